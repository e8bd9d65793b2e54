/*
 * Loads the character, player, VIP, award and name tables into retained containers and answers
 * lookups, copies and derived values from them. Companions and monsters share one dictionary by
 * type id, and companions also go into a list in table order, from which the collection book is
 * built. The loaders must run before the lookups, which mostly answer null or empty values until
 * then. Lookups hand out the shared table objects, while copyNpcByType and getHuashenDataByLevel
 * make new ones for the caller. The book also needs the current player to tell which companions
 * are owned.
 */
#include "Classes/main/manager/PersonManager.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "Classes/framework/ConfigHelper.h"
#include "Classes/framework/Maths.h"
#include "Classes/framework/utils/TemplateLookup.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/interface/HuashenAble.h"
#include "Classes/main/object/CollectHeroAward.h"
#include "Classes/main/object/CombineBuddaData.h"
#include "Classes/main/object/HuashenData.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/RechargeData.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/SoulNPC.h"
#include "Classes/main/object/StrengthenData.h"
#include "Classes/main/object/VIPData.h"
#include "Classes/main/object/VipAwardV.h"
#include "Classes/main/object/XPlayerData.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"

namespace {

PersonManager* s_instance = nullptr;

// The top-tier companions of the collection book, in book order.
const char* const kTopTierTypes[] = {"10385", "10079", "10080", "10081", "10082", "10083", "10084", "10085",
                                     "10086", "10112", "10113", "10114", "10115", "10120", "10121", "10264",
                                     "10265", "10266", "10267", "10268", "10269", "10270", "10271", "10272",
                                     "10273", "10274", "10396", "10407", "10418", "10429"};

// Makes a container on first need and keeps an existing one. The parameter is a reference to the
// pointer, so the member itself is set. The retain is what keeps it, since create() returns an
// autoreleased object. A loader run again therefore adds to what is there; it does not start
// empty.
template <typename T>
void ensure(T*& container)
{
    if (container == nullptr) {
        container = T::create();
        container->retain();
    }
}

// Every row of "config/<file>".
template <typename PerRow>
void readTable(ConfigHelper* helper, const char* file, PerRow perRow)
{
    ConfigHelper::forEachRow(helper, "PersonManager", file, perRow);
}

// Builds a column name with a number in it: numbered("karma", 3, "DemandId") gives
// "karma3DemandId".
std::string numbered(const char* stem, int n, const char* tail = "")
{
    return stem + std::to_string(n) + tail;
}

// The text fields a copy takes from its template: all but the collection
// index, the sort value and the potential.
void copyTemplate(const Character& from, Character& to)
{
    to.instanceId = from.instanceId;
    to.typeId = from.typeId;
    to.code = from.code;
    to.name = from.name;
    to.description = from.description;
    to.sortValue2 = from.sortValue2;
    to.quality = from.quality;
    to.gender = from.gender;
    to.baseAttack = from.baseAttack;
    to.baseDefense = from.baseDefense;
    to.baseMagic = from.baseMagic;
    to.baseHp = from.baseHp;
    to.geniusMagicType = from.geniusMagicType;
    to.spiritToRecruit = from.spiritToRecruit;
    for (int i = 0; i < 6; ++i) {
        to.relationName[i] = from.relationName[i];
        to.relationDescription[i] = from.relationDescription[i];
        to.karmaDemandTypeInt[i] = from.karmaDemandTypeInt[i];
        to.karmaDemandId[i] = from.karmaDemandId[i];
    }
    to.evoluationLevel = from.evoluationLevel;
    to.evoluationTargetId = from.evoluationTargetId;
    to.OffsetX = from.OffsetX;
    to.OffsetY = from.OffsetY;
    to.evolveRequiredLevel = from.evolveRequiredLevel;
    to.compelPrice = from.compelPrice;
    to.cardMeritNum = from.cardMeritNum;
    to.spiritMeritNum = from.spiritMeritNum;
    for (int i = 0; i < 3; ++i) to.mifaId[i] = from.mifaId[i];
    to.ActorRankID = from.ActorRankID;
    to.BookLimit = from.BookLimit;
    for (int i = 0; i < 7; ++i) {
        to.arcaneTalentId[i] = from.arcaneTalentId[i];
        to.gradeNeedStr[i] = from.gradeNeedStr[i];
    }
    // copyNpcByType replaces this value with a sum it computes from the copied base stats.
    to.baseBattlePower = from.baseBattlePower;
    to.relation = from.relation;
}

// Writes six text fields and leaves the rest of the record, such as baseBattlePower, as the caller
// passed it.
void fillRecord(const Character& from, TemplateRecord& out)
{
    out.name = from.name;
    out.code = from.code;
    out.quality = from.quality;
    out.description = from.description;
    out.typeId = from.typeId;
    out.gender = from.gender;
}

int toInt(const std::string& text)
{
    return strtoi(text);
}

}  // namespace

PersonManager* PersonManager::shareManager()
{
    if (s_instance == nullptr) {
        s_instance = new PersonManager();
        // Seeds the process-wide std::rand that getRandomHeroName draws from. It runs when an
        // instance is made, so also after resetForTests.
        std::srand(static_cast<unsigned int>(std::time(nullptr)));
    }
    return s_instance;
}

void PersonManager::resetForTests()
{
    delete s_instance;
    s_instance = nullptr;
}

// These containers exist from the start because some users take them as they are: getNPCArray
// returns a quality list directly, and initTujianNpc clears m_topTier without making it first.
PersonManager::PersonManager()
{
    ensure(m_rechargeList);
    ensure(m_realRechargeList);
    for (auto& list : m_qualityLists) ensure(list);
    ensure(m_topTier);
}

PersonManager::~PersonManager()
{
    MM_SAFE_RELEASE(m_templates);
    MM_SAFE_RELEASE(m_templateList);
    MM_SAFE_RELEASE(m_players);
    MM_SAFE_RELEASE(m_surnames);
    MM_SAFE_RELEASE(m_maleNames);
    MM_SAFE_RELEASE(m_femaleNames);
    MM_SAFE_RELEASE(m_levelAwards);
    MM_SAFE_RELEASE(m_strengthen);
    MM_SAFE_RELEASE(m_huashen);
    MM_SAFE_RELEASE(m_combineList);
    MM_SAFE_RELEASE(m_vip);
    MM_SAFE_RELEASE(m_collectAwards);
    for (auto& list : m_qualityLists) MM_SAFE_RELEASE(list);
    MM_SAFE_RELEASE(m_topTier);
    MM_SAFE_RELEASE(m_ownedTopTier);
    MM_SAFE_RELEASE(m_workingTemplates);
    MM_SAFE_RELEASE(m_me);
    MM_SAFE_RELEASE(m_noviceWelfareAwards);
    MM_SAFE_RELEASE(m_rechargeList);
    MM_SAFE_RELEASE(m_realRechargeList);
    // The login notices' list is handed over by its maker (AnnounceHttp).
    MM_SAFE_RELEASE(m_loginNotices);
}

// ---- Current player ----

void PersonManager::setMe(Person* person)
{
    // Retains the new person before releasing the old, so passing the current one again cannot
    // free it in between. Null clears the current player.
    if (person) person->retain();
    if (m_me) m_me->release();
    m_me = person;
}

void PersonManager::initPersonData()
{
    if (m_me) m_me->initMyData();
}

// ---- Loaders ----

void PersonManager::initNpc(CSVFile*, ConfigHelper* helper)
{
    // The dictionary serves lookups by type id and the list keeps table order for the collection
    // book. They can differ: a repeated id replaces the earlier entry in the dictionary, while the
    // list holds both.
    ensure(m_templates);
    ensure(m_templateList);
    readTable(helper, "XNpc.csv", [this](ConfigHelper& row) {
        auto* npc = new Character();
        row.CSVRead("id", npc->typeId);
        row.CSVRead("name", npc->name);
        row.CSVRead("code", npc->code);
        row.CSVRead("description", npc->description);
        row.CSVRead("gender", npc->gender);
        row.CSVRead("quality", npc->quality);
        row.CSVRead("baseAttack", npc->baseAttack);
        row.CSVRead("baseDefense", npc->baseDefense);
        row.CSVRead("baseMagic", npc->baseMagic);
        row.CSVRead("baseHp", npc->baseHp);
        row.CSVRead("geniusMagicType", npc->geniusMagicType);
        row.CSVRead("spiritToRecruit", npc->spiritToRecruit);
        for (int i = 0; i < 6; ++i) {
            // Columns are numbered from 1 and the arrays from 0, so i = 0 reads "relationName1".
            // The other numbered columns below follow the same rule.
            row.CSVRead(numbered("relationName", i + 1), npc->relationName[i]);
            row.CSVRead(numbered("relationDescription", i + 1), npc->relationDescription[i]);
        }
        row.CSVRead("evoluationLevel", npc->evoluationLevel);
        row.CSVRead("evoluationTargetId", npc->evoluationTargetId);
        row.CSVRead("OffsetX", npc->OffsetX);
        row.CSVRead("OffsetY", npc->OffsetY);
        row.CSVRead("evolveRequiredLevel", npc->evolveRequiredLevel);
        row.CSVRead("gallaryIndex", npc->gallaryIndex);
        row.CSVRead("compelPrice", npc->compelPrice);
        row.CSVRead("cardMeritNum", npc->cardMeritNum);
        row.CSVRead("spiritMeritNum", npc->spiritMeritNum);
        for (int i = 0; i < 3; ++i) row.CSVRead(numbered("mifaId", i + 1), npc->mifaId[i]);
        row.CSVRead("ActorRankID", npc->ActorRankID);
        row.CSVRead("BookLimit", npc->BookLimit);
        for (int i = 0; i < 7; ++i) row.CSVRead(numbered("arcaneTalentId", i + 1), npc->arcaneTalentId[i]);
        for (int i = 0; i < 7; ++i) row.CSVRead(numbered("gradeNeedStr", i + 1), npc->gradeNeedStr[i]);
        for (int i = 0; i < 6; ++i) row.CSVRead(numbered("karma", i + 1, "DemandTypeInt"), npc->karmaDemandTypeInt[i]);
        for (int i = 0; i < 6; ++i) row.CSVRead(numbered("karma", i + 1, "DemandId"), npc->karmaDemandId[i]);
        npc->kind = NPC_TYPE_CHARACTER;
        m_templates->setObject(npc, npc->typeId);
        m_templateList->addObject(npc);
        // Both containers hold their own reference by now, so the one from new is given up. The
        // other loaders hand over their rows in the same way.
        npc->release();
    });
    // Loading the companions also makes them reachable through TemplateLookup. Running it again
    // merely sets equal finders, since they hold no instance.
    installHooks();
}

void PersonManager::initXPlayer(CSVFile*, ConfigHelper* helper)
{
    ensure(m_players);
    readTable(helper, "XPlayer.csv", [this](ConfigHelper& row) {
        auto* data = new XPlayerData();
        row.CSVRead("id", data->id);
        row.CSVRead("upgradeNeed", data->upgradeNeed);
        row.CSVRead("rewardStr", data->rewardStr);
        // The key is the row's id, and getXPlayerDataByLevel looks up a level under it, so the
        // table's ids have to be the level numbers.
        m_players->setObject(data, data->id);
        data->release();
    });
}

// Monsters go into the same dictionary as the companions but not into m_templateList, so they stay
// out of the book's quality lists. A monster with a companion's id replaces it for lookups if this
// loader runs later. Five columns are read; the other fields keep the defaults of the class.
void PersonManager::initThirdNpc(CSVFile*, ConfigHelper* helper)
{
    ensure(m_templates);
    readTable(helper, "XMonster.csv", [this](ConfigHelper& row) {
        auto* monster = new NPC();
        row.CSVRead("id", monster->typeId);
        row.CSVRead("name", monster->name);
        row.CSVRead("code", monster->code);
        row.CSVRead("gender", monster->gender);
        row.CSVRead("quality", monster->quality);
        monster->kind = NPC_TYPE_NPC;
        m_templates->setObject(monster, monster->typeId);
        monster->release();
    });
}

void PersonManager::initCombineNPC(CSVFile*, ConfigHelper* helper)
{
    ensure(m_combineList);
    readTable(helper, "XEvolution.csv", [this](ConfigHelper& row) {
        auto* recipe = new CombineBuddaData();
        row.CSVRead("id", recipe->id);
        row.CSVRead("targetId", recipe->targetId);
        for (int i = 0; i < 8; ++i) row.CSVRead(numbered("requirement", i + 1), recipe->requirement[i]);
        row.CSVRead("drugCount", recipe->drugCount);
        row.CSVRead("prerequisite", recipe->prerequisite);
        row.CSVRead("openLevel", recipe->openLevel);
        row.CSVRead("vipRequirement", recipe->vipRequirement);
        // Kept as a plain list in table order, because recipes are searched by their target and
        // not by their own id.
        m_combineList->addObject(recipe);
        recipe->release();
    });
}

// Builds a dictionary of dictionaries: the quality text leads to an inner dictionary, and the
// level text in it to the row. Quality "3" at level "2" is thus found in two steps, as
// getStrengthenData does.
void PersonManager::initStrengthen(CSVFile*, ConfigHelper* helper)
{
    ensure(m_strengthen);
    readTable(helper, "XNpcStrengthen.csv", [this](ConfigHelper& row) {
        auto* data = new StrengthenData();
        row.CSVRead("quality", data->quality);
        row.CSVRead("diyerLv", data->diyerLv);
        row.CSVRead("attackAdd", data->attackAdd);
        row.CSVRead("defendAdd", data->defendAdd);
        row.CSVRead("hpAdd", data->hpAdd);
        row.CSVRead("mpAdd", data->mpAdd);
        auto* byLevel = dynamic_cast<marmot::MMDictionary*>(m_strengthen->objectForKey(data->quality));
        // The first row of a quality makes its inner dictionary. That is autoreleased, and the
        // outer dictionary's reference keeps it.
        if (byLevel == nullptr) {
            byLevel = marmot::MMDictionary::create();
            m_strengthen->setObject(byLevel, data->quality);
        }
        byLevel->setObject(data, data->diyerLv);
        data->release();
    });
}

namespace {

// The list and the count are references to the caller's members, so one routine serves surnames,
// male names and female names.
void readNames(ConfigHelper* helper, const char* file, const char* column, marmot::MMArray*& list, int& count)
{
    ensure(list);
    readTable(helper, file, [&](ConfigHelper& row) {
        std::string value;
        row.CSVRead(column, value);
        list->addObject(marmot::MMString::create(value));
    });
    // Taken from the list and not counted per row, so it also fits when a second load has appended
    // to the same list.
    count = static_cast<int>(list->count());
}

}  // namespace

void PersonManager::initHeroName(CSVFile*, ConfigHelper* helper)
{
    readNames(helper, "HeroFirstName.csv", "FirstName", m_surnames, m_surnameCount);
}

void PersonManager::initManName(CSVFile*, ConfigHelper* helper)
{
    readNames(helper, "HeroMan.csv", "ManName", m_maleNames, m_maleNameCount);
}

void PersonManager::initWomanName(CSVFile*, ConfigHelper* helper)
{
    readNames(helper, "HeroWoman.csv", "WomanName", m_femaleNames, m_femaleNameCount);
}

void PersonManager::initHuashenData(CSVFile*, ConfigHelper* helper)
{
    ensure(m_huashen);
    readTable(helper, "XNpcEvolution.csv", [this](ConfigHelper& row) {
        auto* data = new HuashenData();
        row.CSVRead("id", data->id);
        row.CSVRead("consumeMerit", data->consumeMerit);
        row.CSVRead("buffAttack", data->buffAttack);
        row.CSVRead("buffDefense", data->buffDefense);
        row.CSVRead("buffHp", data->buffHp);
        row.CSVRead("buffMagic", data->buffMagic);
        row.CSVRead("drugNum", data->drugNum);
        // Keyed by id, under which getHuashenDataByLevel looks up its level.
        m_huashen->setObject(data, data->id);
        data->release();
    });
}

void PersonManager::initVIP(CSVFile*, ConfigHelper* helper)
{
    ensure(m_vip);
    // Reset before the rows are read, so the maximum belongs to this load alone.
    m_maxVipLevel = 0;
    readTable(helper, "XVip.csv", [this](ConfigHelper& row) {
        auto* data = new VIPData();
        row.CSVRead("id", data->id);
        row.CSVRead("level", data->level);
        row.CSVRead("exp", data->exp);
        row.CSVRead("buyStaminaLimit", data->buyStaminaLimit);
        row.CSVRead("trainHorseLimit", data->trainHorseLimit);
        row.CSVRead("description", data->description);
        row.CSVRead("vipAwardID", data->vipAwardID);
        row.CSVRead("dailyArenaPoint", data->dailyArenaPoint);
        // Keyed by the level and not by the id, because getVIPByLv asks by level.
        m_vip->setObject(data, data->level);
        // Takes the largest level met, so the rows may stand in any order. getVIPByLv(int) caps
        // its argument with it.
        m_maxVipLevel = std::max(m_maxVipLevel, toInt(data->level));
        data->release();
    });
}

void PersonManager::initCollectAward(CSVFile*, ConfigHelper* helper)
{
    ensure(m_collectAwards);
    readTable(helper, "XRewardCollection.csv", [this](ConfigHelper& row) {
        auto* award = new CollectHeroAward();
        row.CSVRead("id", award->id);
        row.CSVRead("description", award->description);
        row.CSVRead("awardString", award->awardString);
        row.CSVRead("collectionType", award->collectionType);
        // Progress, requirement and the taken flag are not read from the table; they start at
        // these values.
        award->progress = "0";
        award->requirement = "0";
        award->taken = false;
        // A zero-based position derived from the id: id "4" gives 3. It follows the id and not the
        // row's place in the file.
        award->index = toInt(award->id) - 1;
        m_collectAwards->addObject(award);
        award->release();
    });
}

void PersonManager::initVIPAward(CSVFile*, ConfigHelper* helper)
{
    ensure(m_levelAwards);
    // Captured by reference below so that it advances from row to row. Unlike the index in
    // initCollectAward it is the row's place in the file, starting at 0 with each load.
    int index = 0;
    readTable(helper, "XRewardLevel.csv", [this, &index](ConfigHelper& row) {
        auto* award = new VipAwardV();
        row.CSVRead("level", award->level);
        row.CSVRead("npcId", award->npcId);
        row.CSVRead("vipExp", award->vipExp);
        row.CSVRead("vipExpTitle", award->vipExpTitle);
        row.CSVRead("discipleSynopsis", award->discipleSynopsis);
        award->index = index++;
        // Until this is set, getVipAwardAry counts the award as open and adds it to a caller's
        // array.
        award->taken = false;
        m_levelAwards->addObject(award);
        award->release();
    });
}

// Installs the two finders that read this manager's templates. They differ for an unknown id: the
// companion finder goes through getCharacterByType and gets its default character, while the soul
// stone finder reads the dictionary itself and reports failure. Both fetch the manager when
// called, so they keep working after resetForTests.
void PersonManager::installHooks()
{
    TemplateLookup::setFinder(TemplateLookup::Companion, [](const std::string& id, int, TemplateRecord& out) {
        Character* found = shareManager()->getCharacterByType(id);
        if (found) fillRecord(*found, out);
        return found != nullptr;
    });
    TemplateLookup::setFinder(TemplateLookup::SoulStone, [](const std::string& id, int, TemplateRecord& out) {
        marmot::MMDictionary* templates = shareManager()->getAllNpcDic();
        auto* found = templates ? dynamic_cast<Character*>(templates->objectForKey(id)) : nullptr;
        if (found) fillRecord(*found, out);
        return found != nullptr;
    });
}

// ---- Templates ----

Character* PersonManager::getCharacterByType(const std::string& typeId)
{
    if (m_templates == nullptr) return nullptr;
    if (auto* found = dynamic_cast<Character*>(m_templates->objectForKey(typeId))) return found;
    // An unknown id gives the default character, so a result does not prove that the id exists. It
    // is null when the default is missing too.
    return dynamic_cast<Character*>(m_templates->objectForKey("10001"));
}

// Makes an independent character from a template; the caller owns the one reference. There is no
// default here: an unknown type or kind gives null. The steps depend on their order, as the battle
// power is summed from the copied base stats and written over the copied value.
Character* PersonManager::copyNpcByType(const std::string& typeId, NPC_TYPE kind)
{
    auto* from = m_templates ? dynamic_cast<Character*>(m_templates->objectForKey(typeId)) : nullptr;
    if (from == nullptr) return nullptr;
    Character* copy = nullptr;
    // The requested kind picks the class, not the template's own kind, so a companion template can
    // be copied as a soul.
    switch (kind) {
    case NPC_TYPE_CHARACTER: copy = new Character(); break;
    case NPC_TYPE_NPC: copy = new NPC(); break;
    case NPC_TYPE_SOUL: copy = new SoulNPC(); break;
    default:
        marmot::MMLog("PersonManager: no character kind %d (type %s)", kind, typeId.c_str());
        return nullptr;
    }
    // copyTemplate does not carry the kind over, so it is set here.
    copy->kind = kind;
    copyTemplate(*from, *copy);
    copy->initTalent();
    copy->initGrade();
    copy->initPerfectMatchActiveData();
    // The innate magic item's kind adds its battle power (the lookup falls
    // back to the default magic item itself).
    TemplateRecord magic;
    TemplateLookup::find(TemplateLookup::MagicItem, copy->geniusMagicType, magic);
    // Attack and defense count twice, HP and magic once, and the innate magic item's power is
    // added. With attack 100, defense 50, HP 300, magic 20 and an item power of 40 the result is
    // 200 + 100 + 300 + 20 + 40 = 660.
    const long base = 2L * toInt(copy->baseAttack) + 2L * toInt(copy->baseDefense) + toInt(copy->baseHp) +
                      toInt(copy->baseMagic) + toInt(magic.baseBattlePower);
    copy->baseBattlePower = itostr(base);
    return copy;
}

// Has no default character, unlike getCharacterByType: an unknown type gives an empty string,
// which lets a caller tell the two cases apart.
std::string PersonManager::getNpcCodeByType(const std::string& typeId)
{
    auto* found = m_templates ? dynamic_cast<Character*>(m_templates->objectForKey(typeId)) : nullptr;
    return found ? found->code : std::string();
}

XPlayerData* PersonManager::getXPlayerDataByLevel(const std::string& level)
{
    return m_players ? dynamic_cast<XPlayerData*>(m_players->objectForKey(level)) : nullptr;
}

// Joins a random surname and a random given name. A sex of 1 draws from the male names and any
// other value from the female ones. A list that is missing or empty adds nothing, so the result
// can be half a name or empty but is never null.
marmot::MMString* PersonManager::getRandomHeroName(int sex)
{
    auto pick = [](marmot::MMArray* list, int count) -> std::string {
        // Tests the count before the remainder below, which would otherwise divide by zero, and
        // refuses a count larger than the list so that the index stays inside it.
        if (list == nullptr || count <= 0 || static_cast<unsigned int>(count) > list->count()) return std::string();
        auto* entry = dynamic_cast<marmot::MMString*>(list->objectAtIndex(static_cast<unsigned int>(std::rand() % count)));
        return entry ? entry->getString() : std::string();
    };
    const std::string surname = pick(m_surnames, m_surnameCount);
    const std::string given = sex == 1 ? pick(m_maleNames, m_maleNameCount) : pick(m_femaleNames, m_femaleNameCount);
    return marmot::MMString::create(surname + given);
}

// ---- Strengthen and evolution ----

StrengthenData* PersonManager::getStrengthenData(const std::string& quality, const std::string& level)
{
    // A quality allows levels up to its number plus 2: quality "3" answers up to level 5, and
    // level 6 gives null even if the table has such a row.
    if (toInt(level) > toInt(quality) + 2 || m_strengthen == nullptr) return nullptr;
    auto* byLevel = dynamic_cast<marmot::MMDictionary*>(m_strengthen->objectForKey(quality));
    return byLevel ? dynamic_cast<StrengthenData*>(byLevel->objectForKey(level)) : nullptr;
}

// Gives the second minus the first, so the older value comes first: "120" and "150" give "30".
std::string PersonManager::getStringDiff(const std::string& a, const std::string& b)
{
    return itostr(static_cast<long>(toInt(b)) - toInt(a));
}

// Writes what the step from this level to the next adds. The table holds running totals, so the
// gain is the next row minus the current one: attack 120 at level 2 and 150 at level 3 give "30".
// When a row is missing, out keeps its old values, so the caller should fill in what it wants to
// see then.
void PersonManager::optStrengthenAdd(StrengthenData* out, const std::string& quality, int level)
{
    if (out == nullptr) return;
    // Past the cap of getStrengthenData this is null: quality "3" at level 5 asks for level 6 and
    // leaves out untouched.
    StrengthenData* next = getStrengthenData(quality, itostr(level + 1L));
    if (next == nullptr) return;
    // There is no row to subtract below the first level, so the next row's totals are themselves
    // the gain.
    if (level <= 0) {
        out->hpAdd = next->hpAdd;
        out->attackAdd = next->attackAdd;
        out->defendAdd = next->defendAdd;
        out->mpAdd = next->mpAdd;
        return;
    }
    StrengthenData* current = getStrengthenData(quality, itostr(level));
    if (current == nullptr) return;
    out->hpAdd = getStringDiff(current->hpAdd, next->hpAdd);
    out->attackAdd = getStringDiff(current->attackAdd, next->attackAdd);
    out->defendAdd = getStringDiff(current->defendAdd, next->defendAdd);
    out->mpAdd = getStringDiff(current->mpAdd, next->mpAdd);
}

// Returns a new object even for an unknown level, then with the default values of HuashenAble, so
// callers need no null test but must release it.
HuashenAble* PersonManager::getHuashenDataByLevel(const std::string& level)
{
    auto* values = new HuashenAble();
    auto* row = m_huashen ? dynamic_cast<HuashenData*>(m_huashen->objectForKey(level)) : nullptr;
    if (row) {
        values->consumeMerit = row->consumeMerit;
        values->buffAttack = row->buffAttack;
        values->buffDefense = row->buffDefense;
        values->buffHp = row->buffHp;
        values->buffMagic = row->buffMagic;
        values->drugNum = row->drugNum;
    }
    return values;
}

// ---- Fusion, VIP and awards ----

CombineBuddaData* PersonManager::getCombinNPCByTypeID(const std::string& typeId)
{
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(m_combineList, object)
    {
        auto* recipe = dynamic_cast<CombineBuddaData*>(object);
        // Matches the character the recipe produces, not the recipe's id. When several share a
        // target, the first in table order wins.
        if (recipe && recipe->targetId == typeId) return recipe;
    }
    return nullptr;
}

// Levels above the table's highest get the highest row: with 12 as the top, 15 answers row "12".
// The text overload does not cap, and low levels are not raised here.
VIPData* PersonManager::getVIPByLv(int level)
{
    return getVIPByLv(std::to_string(std::min(level, m_maxVipLevel)));
}

VIPData* PersonManager::getVIPByLv(const std::string& level)
{
    return m_vip ? dynamic_cast<VIPData*>(m_vip->objectForKey(level)) : nullptr;
}

marmot::MMArray* PersonManager::getVipAwardAry(marmot::MMArray* out)
{
    // Null asks for the manager's own list, taken awards included; it is borrowed and must not be
    // changed. With an array the open awards are appended to whatever it already holds, and the
    // same array is returned.
    if (out == nullptr) return m_levelAwards;
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(m_levelAwards, object)
    {
        auto* award = dynamic_cast<VipAwardV*>(object);
        if (award && !award->taken) out->addObject(award);
    }
    return out;
}

// ---- Collection book ----

void PersonManager::initTujianNpc()
{
    // The top tier and its owned part are rebuilt on every call, so a call after the player's
    // companions change brings them up to date. The quality lists further down are filled just
    // once.
    ensure(m_ownedTopTier);
    m_ownedTopTier->removeAllObjects();
    m_topTier->removeAllObjects();
    for (const char* typeId : kTopTierTypes) {
        // Ids without a template are left out, so m_topTierCount is the number found and can be
        // lower than the length of the id table.
        if (m_templates && m_templates->objectForKey(typeId)) m_topTier->addObject(m_templates->objectForKey(typeId));
    }
    m_topTierCount = static_cast<int>(m_topTier->count());

    Person* me = m_me;
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(m_topTier, object)
    {
        auto* entry = dynamic_cast<Character*>(object);
        // Without a current player nothing counts as owned, but the lists and counts are still
        // built.
        if (entry == nullptr || me == nullptr) continue;
        if (me->isHavaNPC(entry->typeId)) {
            m_ownedTopTier->addObject(entry);
            continue;
        }
        // Owning one of the ten kinds it evolves from counts as owning it.
        for (int k = 0; k < 10; ++k) {
            // The ten candidates are ten consecutive ids from a base: a base of 20410 checks 20410
            // to 20419. The base is the entry's evoluationTargetId when that is a number other
            // than zero.
            long base = std::strtol(entry->evoluationTargetId.c_str(), nullptr, 10);
            if (base == 0) {
                marmot::MMArray* recipe = WordController::GetInstance()->GetCombineListById(entry->typeId);
                // With no base of its own the entry borrows it from its fusion recipe, but only
                // from a recipe with a single ingredient, where there is no doubt which character
                // leads to it.
                if (recipe && recipe->count() == 1) {
                    auto* only = dynamic_cast<marmot::MMString*>(recipe->objectAtIndex(0));
                    if (only) base = std::strtol(only->getString().c_str(), nullptr, 10);
                }
            }
            if (me->isHavaNPC(itostr(base + k))) {
                m_ownedTopTier->addObject(entry);
                // Stops at the first match so that the entry is added once, even if the player
                // owns several of the candidates.
                break;
            }
        }
    }

    ensure(m_workingTemplates);
    // The filled working list marks that the quality lists are done; filling them again would add
    // every companion twice. When the companion table has not been loaded yet, the method leaves
    // here and a later call can still fill them.
    if (m_workingTemplates->count() > 0 || m_templateList == nullptr) return;
    m_workingTemplates->addObjectsFromArray(m_templateList);
    MMARRAY_FOREACH(m_workingTemplates, object)
    {
        auto* entry = dynamic_cast<Character*>(object);
        if (entry == nullptr) continue;
        for (int q = 0; q < 5; ++q) {
            // Qualities "0" to "4" have a list each; an entry of another quality goes into none of
            // them.
            if (entry->quality == std::to_string(q)) m_qualityLists[q]->addObject(entry);
        }
    }
    for (int q = 0; q < 5; ++q) m_qualityCounts[q] = static_cast<int>(m_qualityLists[q]->count());
}

// Groups 0 to 4 are the companions of that quality and group 5 is the owned top tier; another
// number gives null. The arrays are the manager's own, and group 5 changes with the next
// initTujianNpc.
marmot::MMArray* PersonManager::getNPCArray(int i)
{
    if (i >= 0 && i < 5) return m_qualityLists[i];
    if (i == 5) {
        ensure(m_ownedTopTier);
        return m_ownedTopTier;
    }
    return nullptr;
}

int PersonManager::getTJCountByType(int i)
{
    if (i >= 0 && i < 5) return m_qualityCounts[i];
    // For group 5 this is the size of the whole top tier, while getNPCArray(5) holds the owned
    // part, so the two together read as owned out of total.
    return i == 5 ? m_topTierCount : 0;
}

int PersonManager::getTJShenOwnCount(int i)
{
    const int owned = m_ownedTopTier ? static_cast<int>(m_ownedTopTier->count()) : 0;
    // The owned number is that of the top tier whatever the group; the group sets the upper limit.
    // With 7 owned, a group of 5 answers 5, and an unknown group answers 0.
    return std::min(owned, getTJCountByType(i));
}

void PersonManager::setNoviceWelfareAwardArr(marmot::MMArray* rows)
{
    // Returns early for the same array, which needs no change of references. Otherwise the new one
    // is retained before the old one is released.
    if (rows == m_noviceWelfareAwards) return;
    if (rows) rows->retain();
    if (m_noviceWelfareAwards) m_noviceWelfareAwards->release();
    m_noviceWelfareAwards = rows;
}

RechargeData* PersonManager::getRechargeDataByIndex(int index, bool create)
{
    ensure(m_rechargeList);
    // Must come before the casts below: -1 as an unsigned number would be huge and the loop would
    // go on adding rows.
    if (index < 0) return nullptr;
    // Fills the gap with blank rows up to the index: with 2 rows, index 4 adds three and returns
    // the fifth. Without create a position past the end gives null.
    while (create && static_cast<unsigned int>(index) >= m_rechargeList->count()) {
        auto* row = new RechargeData();
        m_rechargeList->addObject(row);
        row->release();
    }
    if (static_cast<unsigned int>(index) >= m_rechargeList->count()) return nullptr;
    return dynamic_cast<RechargeData*>(m_rechargeList->objectAtIndex(static_cast<unsigned int>(index)));
}

void PersonManager::trimRechargeData(unsigned int count)
{
    // The counterpart to the growing above: drops rows from the end until at most count remain. A
    // dropped row stays in the sorted list until updateRealRechargeDataArr runs again.
    ensure(m_rechargeList);
    while (m_rechargeList->count() > count) m_rechargeList->removeLastObject();
}

// Rebuilds a second list of the same row objects in ascending price. The first list keeps its
// order because getRechargeDataByIndex addresses rows by position. A later change to a row shows
// in both lists, but after a new price, an added row or a trim this has to run again to put the
// sorted list right.
void PersonManager::updateRealRechargeDataArr()
{
    ensure(m_realRechargeList);
    ensure(m_rechargeList);
    std::vector<RechargeData*> rows;
    for (unsigned int i = 0; i < m_rechargeList->count(); ++i)
        if (auto* row = dynamic_cast<RechargeData*>(m_rechargeList->objectAtIndex(i))) rows.push_back(row);
    // A stable sort keeps rows of equal price in the order of the first list.
    std::stable_sort(rows.begin(), rows.end(), [](const RechargeData* a, const RechargeData* b) {
        return a->price < b->price;
    });
    m_realRechargeList->removeAllObjects();
    for (RechargeData* row : rows) m_realRechargeList->addObject(row);
}
