// The character controller's parse routines: one wire record into one model
// record. Shared by the other controllers.
#include "Classes/main/controller/CharacterController.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/utils/LvUtils.h"
#include "Classes/framework/utils/TemplateLookup.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/AnalyticsTracker.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/CharacterControllerSupport.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/controller/ViewedTeamStore.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/interface/HuashenAble.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/manager/HorseManager.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/SoulNPC.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/cocoa/MMArray.h"

using namespace charactercontroller;

namespace {

// The low 32 bits of a 64-bit wire value, for the setters that take an int.
int narrow(int64_t value)
{
    // Going through the unsigned types keeps exactly the low 32 bits, so a value past the int
    // range wraps instead of stopping at the limit: 4294967301 (2^32 + 5) comes back as 5 and
    // 4294967295 as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// A double truncated toward zero, kept within 64 bits.
int64_t truncated(double value)
{
    // NaN compares false with everything, so both range tests below would let it through to the
    // cast, whose result is undefined for it.
    if (std::isnan(value)) return 0;
    // The limit sits a little under INT64_MAX (about 9.223e18), so no double that rounds up to
    // 2^63 reaches the cast. A value between the two limits is reported as INT64_MAX as well.
    if (value >= 9.2e18) return INT64_MAX;
    if (value <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(value);
}

// Copies repeated flags into a fixed array; the extra ones are dropped.
template <typename Repeated>
void copyFlags(const Repeated& from, bool* to, int capacity, const char* what)
{
    // Slots past the end of the sent list are not written, so they keep what the array held
    // before. With a capacity of 3 and 5 flags sent, slots 0 to 2 are written, the surplus is
    // logged once and the loop ends.
    for (int i = 0; i < from.size(); ++i) {
        if (i >= capacity) {
            marmot::MMLog("CharacterController: %d %s flags, %d kept", from.size(), what, capacity);
            break;
        }
        to[i] = from.Get(i);
    }
}

// Collects the required fields a record lacks and logs them once.
class MissingFields {
public:
    // m_what is kept as a bare pointer, so the text passed in must outlive the object; the callers
    // here pass literals. The id is moved into a string of its own, so a temporary will do.
    MissingFields(const char* what, std::string id) : m_what(what), m_id(std::move(id)) {}
    ~MissingFields()
    {
        // Logging from the destructor gives one line for all the failed checks, written when the
        // parse routine returns. A complete record logs nothing.
        if (!m_fields.empty()) {
            marmot::MMLog("CharacterController: %s %s lacks%s; kept as it was", m_what, m_id.c_str(), m_fields.c_str());
        }
    }
    // Hands the flag back unchanged, so a call can stand as the condition of the assignment it
    // guards. Each name is added with a space in front, as in " level exp", which is why the log
    // text has none after "lacks".
    bool check(bool present, const char* field)
    {
        if (!present) m_fields += std::string(" ") + field;
        return present;
    }

private:
    const char* m_what;
    std::string m_id;
    std::string m_fields;
};

}  // namespace

// ---- Character ----

void CharacterController::parseCharacter(const Vx::Protocol::CharacterInfo& info)
{
    // The record is merged into the player held: a field guarded by its has_ test keeps the old
    // value when the message lacks it. The few fields copied without such a test are overwritten
    // every time.
    PersonManager* people = PersonManager::shareManager();
    Person* person = people->getMe();
    // Remembered because the new object is handed to the manager further down, after its basic
    // figures are filled in.
    const bool created = person == nullptr;
    if (created) {
        person = new Person();
        person->autorelease();
    }
    // -1 means that no new feature is to be announced, which is also the case when the message has
    // no level.
    int newFunction = -1;

    // Written without a presence test, so a caller whose message may lack the id has to fill it in
    // first, as updateCharacterInfo does.
    person->id = dec(info.id());
    if (info.has_name()) {
        // A name past a name's limit is drawn as nothing: the one held stays.
        if (replybody::withinNameLimit(info.name())) person->name = info.name();
        else marmot::MMLog("CharacterController::parseCharacter: left out name (past its limit; the value held kept)");
    }
    if (info.has_level()) {
        person->level = dec(info.level());
        newFunction = LvUtils::triggerNewFun(info.level());
    }
    if (info.has_dollar()) person->dollar = dec(info.dollar());
    if (info.has_coin()) person->coin = dec(info.coin());
    if (info.has_exp()) person->exp = dec(info.exp());
    // A negative figure is stored as "0", so -3 is held as "0" and not as "-3".
    if (info.has_qi()) person->qi = info.qi() < 0 ? "0" : dec(info.qi());
    if (info.has_qishi()) person->qishi = dec(info.qishi());
    if (info.has_stamina()) person->stamina = dec(info.stamina());
    if (info.has_nextlevelexp()) person->nextLevelExp = dec(info.nextlevelexp());
    if (info.has_merit()) person->merit = dec(info.merit());
    // Capped from above at 15: 18 is stored as "15", while 7 stays "7".
    if (info.has_vip()) person->vip = dec(info.vip() > 15 ? 15 : info.vip());
    if (info.has_vipexp()) person->vipExp = dec(info.vipexp());
    if (info.has_hastoppedup()) person->hasToppedUp = info.hastoppedup();
    if (info.has_buystaminatime()) person->buyStaminaTime = dec(info.buystaminatime());
    if (info.has_hastakenfirsttopupaward()) person->hasTakenFirstTopUpAward = info.hastakenfirsttopupaward();
    if (info.has_buyqitime()) person->buyQiTime = dec(info.buyqitime());
    if (info.has_battlepower()) {
        person->battlePower = dec(info.battlepower());
        // The first value of a record is the base of the battle-power figure.
        if (strtoi(person->oldBattlePower) == 0) {
            // If 5000 is the first figure to arrive, all three fields become "5000", which gives
            // getUpdateBattlePowerData a base to compare with. A later 5200 arriving here changes
            // battlePower alone and leaves the old and new pair as it was.
            person->oldBattlePower = person->battlePower;
            person->newBattlePower = person->battlePower;
        }
    }
    if (info.has_towerlevel()) person->towerLevel = dec(info.towerlevel());
    // The flags are not cleared first, so a list shorter than the array leaves the remaining award
    // flags as they were held.
    copyFlags(info.levelawardretrieved(), person->levelAwardRetrieved, Person::kLevelAwardFlags, "level-award");
    if (info.has_secondtoppedup()) person->secondToppedUp = info.secondtoppedup();
    if (info.has_hastakensecondtopupaward()) person->hasTakenSecondTopUpAward = info.hastakensecondtopupaward();

    if (newFunction != -1) {
        // The id is stored before the post, so a handler of uiNewFun can already read it.
        GameInfo::getInstance()->NewFunId = newFunction;
        post("uiNewFun");
    }
    // An existing player was changed in place; a newly made one has to be handed over before getMe
    // can return it.
    if (created) people->setMe(person);

    // The presence of templelevel decides for all four fields. The other three are copied without
    // a test of their own, so one that is absent takes the message's default.
    if (info.has_templelevel()) {
        person->templeLevel = dec(info.templelevel());
        person->believerNumber = dec(info.believernumber());
        person->godStamina = dec(info.godstamina());
        person->buyGodStaminaTime = dec(info.buygodstaminatime());
    }
    if (info.has_boughtattackleveltime()) CharacterHooks::setTaskResetCount(info.boughtattackleveltime());
    if (info.has_userguidestep()) CharacterHooks::finishedGuideStage(info.userguidestep());
    if (info.has_todayrefreshhorsegeniuscount()) {
        person->setTodayRefreshHorseGeniusCount(info.todayrefreshhorsegeniuscount());
    }
    if (info.has_horsegeniusinterferecount()) person->setHorseGeniusInterfereCount(info.horsegeniusinterferecount());
    if (info.has_todaydollarrefreshhorsetime()) person->setDollarRefreshHorseLimit(info.todaydollarrefreshhorsetime());
    if (info.has_horseinterferecount()) person->setHorseInterfereCount(info.horseinterferecount());

    GameInfo* game = GameInfo::getInstance();
    // Flags are told apart by their index alone. All that fit go into the player's array, and
    // indexes 0, 6, 11 and 13 are mirrored into GameInfo as well.
    for (int i = 0; i < info.activityopening_size(); ++i) {
        const bool open = info.activityopening(i);
        // Tested before the write, so an index past the array is neither stored nor mirrored.
        // Flags missing from a shorter list keep their earlier values.
        if (i >= Person::kActivityFlags) {
            marmot::MMLog("CharacterController: %d activity flags, %d kept", info.activityopening_size(),
                          Person::kActivityFlags);
            break;
        }
        person->activityOpening[i] = open;
        if (i == 0) game->ActivityOpen0 = open;
        if (i == 6) game->ShowGiftCode = open;
        if (i == 11) {
            game->IsReview = open;
            // The local setting can turn the flag on but not off: "true" overrides a sent false,
            // and any other text leaves the sent value standing. It is read when index 11 arrives,
            // so a shorter list does not consult it.
            if (ConfigTXT().readString("ModeReview") == "true") game->IsReview = true;
        }
        if (i == 13) game->PingjiaClosed = open;
    }
    // Cleared before the copy, so a skill past the end of a shorter list ends up disabled instead
    // of keeping its old flag.
    for (bool& enabled : person->mainCharacterSkillEnabled) enabled = false;
    copyFlags(info.maincharacterskillenabled(), person->mainCharacterSkillEnabled, Person::kSkillFlags, "skill");

    if (info.has_invitationcodeentered()) person->setInvitationCodeEntered(info.invitationcodeentered());
    if (info.has_lingshicount()) person->setLingshiCount(info.lingshicount());
    if (info.has_ganwu()) person->setMyGanwu(info.ganwu());
    if (info.has_zhihui()) person->setMyZhihui(info.zhihui());
    if (info.has_jinshenlevel()) person->jinshenLevel = dec(info.jinshenlevel());
    if (info.has_cantakearenatopaward()) person->setCanTakeArenaTopAward(info.cantakearenatopaward());
    if (info.has_monthvipactivated()) person->monthVipActivated = info.monthvipactivated();
    // This flag and the next have no presence test: a message without them overwrites the held
    // values with the message defaults.
    person->setHasTakenDailyTopUpAward(info.hastakendailytopupaward());
    person->setHasToppedUpToday(info.hastoppeduptoday());

    if (info.has_secttype()) person->setsectType(info.secttype());
    if (info.has_mapoftemple()) person->setmapOfTemple(narrow(info.mapoftemple()));
    if (info.has_templedefence()) person->settempleDefence(info.templedefence());
    if (info.has_sectcredit()) person->setsectCredit(narrow(info.sectcredit()));
    if (info.has_sectcreditrank()) person->setSectCreditRank(info.sectcreditrank());
    if (info.has_sectfeats()) person->setsectFeats(narrow(info.sectfeats()));
    if (info.has_sectjob()) person->setsectJob(info.sectjob());
    if (info.has_secttitle()) person->setsectTitle(info.secttitle());
    if (info.has_hastakesecttitledailyaward()) person->setHasTakeSectTitleDailyAward(info.hastakesecttitledailyaward());
    if (info.has_secttaofaling()) person->setSectTaoFaLing(info.secttaofaling());
    if (info.has_changetemplemapremainingseconds()) {
        person->setChangeTempleMapRemainingSeconds(narrow(info.changetemplemapremainingseconds()));
    }
    if (info.has_secttitleid()) person->setsectTitleID(info.secttitleid());
    if (info.has_secttitlelv()) person->setsectTitleLv(info.secttitlelv());
    if (info.has_secttotalcredit()) person->setsectTotalCredit(narrow(info.secttotalcredit()));
    if (info.has_sectcreditrank()) person->setsectCreditRank(info.sectcreditrank());
    if (info.has_maxtempledefence()) person->setmaxTempleDefence(info.maxtempledefence());
    if (info.has_sectjobid()) person->setjobid(info.sectjobid());
    if (info.has_todaybuytaofalingtimes()) person->settodayBuyTaoFaLingTimes(info.todaybuytaofalingtimes());
    if (info.has_activitytopupdollar()) person->setActivityTopUpDollar(info.activitytopupdollar());
    if (info.has_hasunopitionstatus()) CharacterHooks::setUnOpitionStatus(info.hasunopitionstatus());
}

void CharacterController::updateCharacterInfo(marmot::MMObject* msg)
{
    // The player must already exist here, because the held id and level are both needed below.
    // parseCharacter on its own would make a new record instead.
    Person* person = PersonManager::shareManager()->getMe();
    if (person == nullptr) {
        marmot::MMLog("CharacterController::updateCharacterInfo: no player record yet");
        return;
    }
    Vx::Protocol::UpdateCharacterProperty reply;
    if (!parseBody(msg, reply, "updateCharacterInfo")) return;
    if (!reply.has_character()) {
        marmot::MMLog("CharacterController::updateCharacterInfo: no character record; nothing to apply");
        return;
    }
    // The reply gives read access only, so a copy is taken that can have its id filled in.
    Vx::Protocol::CharacterInfo character = reply.character();
    if (!character.has_id()) {
        // The id is copied always: the player's own stays.
        replybody::LeftOut("CharacterController::updateCharacterInfo").note("the character's id (the one held kept)");
        // The held text goes in as a number and comes back as the same text: "1024" becomes 1024
        // here, and parseCharacter writes "1024" again.
        character.set_id(std::strtoll(person->id.c_str(), nullptr, 10));
    }
    AnalyticsRecorder::Account* account = AnalyticsTracker::getInstance()->getAccount();
    if (character.has_level() && account) {
        // This comparison has to come before parseCharacter, which overwrites the held level. With
        // "11" held and 12 arriving, the event "2level=>12" is recorded; a repeated 12 records
        // nothing.
        const std::string level = dec(character.level());
        if (person->level.empty() || person->level != level) {
            account->setLevel(character.level());
            account->onEvent("2level=>" + level);
        }
    }
    parseCharacter(character);
    // Posted after the merge, so screens that redraw on it read the new figures.
    post("UIUpdatePersonData");
}

// ---- Companions ----

void CharacterController::parseNpc(NPC* npc, const Vx::Protocol::Npc& record)
{
    // Apart from the name, the fields are copied without presence tests, so the record has to be a
    // full one: a field it lacks overwrites the held value with the message default.
    if (npc == nullptr) return;
    if (record.has_name()) npc->name = record.name();
    npc->instanceId = dec(record.id());
    npc->typeId = dec(record.typeid_());
    npc->attack = dec(record.attack());
    npc->defense = dec(record.defense());
    npc->level = dec(record.level());
    npc->magic = dec(record.magic());
    npc->maxhp = dec(record.maxhp());
    npc->position = dec(record.position());
    npc->quality = dec(record.npcclass());
    npc->ismain = record.ismain();
    // The wire's battle power is held as the companion's sort value, as parseEquip does for
    // equipment.
    npc->sortValue = dec(record.battlepower());
    npc->potential = dec(record.potential());
    npc->relation = dec(record.relation());
    // refreshHuashen looks its values up by this level, so it has to run after this routine and
    // not before.
    npc->evolvelevel = dec(record.evolvelevel());
    npc->inhufa = record.inhufa();
    npc->baseAttack = dec(record.baseattack());
    npc->baseDefense = dec(record.basedefense());
    npc->baseHp = dec(record.basehp());
    npc->baseMagic = dec(record.basemagic());
    npc->activatedMifaIndex = record.activatedmifaindex();
}

// Copies the merit cost, the four bonuses and the drug number from one holder to another. The
// source pointer is not kept, so the caller may delete the source afterwards. A null on either
// side leaves the target unchanged.
void CharacterController::parseHuashen(HuashenAble* to, const HuashenAble* from)
{
    if (to == nullptr || from == nullptr) return;
    to->consumeMerit = from->consumeMerit;
    to->buffAttack = from->buffAttack;
    to->buffDefense = from->buffDefense;
    to->buffHp = from->buffHp;
    to->buffMagic = from->buffMagic;
    to->drugNum = from->drugNum;
}

// Brings the companion's bonuses in line with its evolvelevel, so it is called again whenever
// parseNpc has set that field. The callers skip it at level 0.
void CharacterController::refreshHuashen(NPC* npc)
{
    if (npc == nullptr) return;
    HuashenAble* values = PersonManager::shareManager()->getHuashenDataByLevel(npc->evolvelevel);
    parseHuashen(npc, values);
    // The looked-up object belongs to this function and is freed here. A null result is harmless:
    // parseHuashen returns at once and deleting null does nothing.
    delete values;
}

// Copies the template of the record's type and lays the record's values over it. Returns null when
// the type has no template, so callers must test for it. The callers also release the object once
// they have added it to a list.
NPC* CharacterController::makeCompanion(const Vx::Protocol::Npc& record)
{
    const std::string typeId = dec(record.typeid_());
    // The cast is not checked at run time; it relies on NPC_TYPE_NPC yielding a companion object.
    auto* npc = static_cast<NPC*>(PersonManager::shareManager()->copyNpcByType(typeId, NPC_TYPE_NPC));
    if (npc == nullptr) {
        marmot::MMLog("CharacterController: no companion type %s, companion %s skipped", typeId.c_str(),
                      dec(record.id()).c_str());
        return nullptr;
    }
    // A record without a name leaves the template's name in place.
    parseNpc(npc, record);
    return npc;
}

void CharacterController::parseSoulNpc(SoulNPC* soul, const Vx::Protocol::Spirit& record)
{
    // The count, like the ids, is held as text and replaces the old one; it is not added to it.
    if (soul == nullptr) return;
    soul->instanceId = dec(record.id());
    soul->typeId = dec(record.typeid_());
    soul->count = dec(record.count());
}

// ---- Items, equipment, magic items and mounts ----

void CharacterController::parseMagic(MagicWeapon* magic, const Vx::Protocol::Magic& record)
{
    if (magic == nullptr) return;
    // A value the record lacks keeps the one the item has.
    MissingFields missing("magic item", dec(record.id()));
    if (missing.check(record.has_id(), "id")) magic->instanceId = dec(record.id());
    // The last positive bonus of the four wins.
    const double bonuses[] = {record.buffattack(), record.buffdefense(), record.buffmagic(), record.buffhp()};
    // The type is the place in the array plus 1: attack 1, defense 2, magic 3, hp 4. With attack
    // 10 and hp 55.7 the loop sets type 1 and then overwrites it with type 4 and "55". With no
    // positive bonus, both fields stay as they were.
    for (int kind = 0; kind < 4; ++kind) {
        if (bonuses[kind] > 0) {
            magic->buffType = kind + 1;
            magic->buffValue = dec(truncated(bonuses[kind]));
        }
    }
    // Copied without a check, so a record lacking it stores the message default and no log line
    // mentions it.
    magic->magicpower = dec(record.magicpower());
    if (missing.check(record.has_power(), "power")) magic->power = dec(record.power());
    if (missing.check(record.has_level(), "level")) magic->level = dec(record.level());
    if (missing.check(record.has_equiptorid(), "equiptorid")) magic->equiptorid = dec(record.equiptorid());
    // A slot outside its enumeration reads 0, not worn.
    if (missing.check(record.has_equippart() ||
                          replybody::outsideEnumeration(record, Vx::Protocol::Magic::kEquippartFieldNumber),
                      "equippart"))
        magic->equippart = dec(record.equippart());
    if (missing.check(record.has_exp(), "exp")) magic->exp = dec(record.exp());
    if (missing.check(record.has_nextlevelexp(), "nextlevelexp")) {
        // A negative figure is replaced by the item's current exp, so the exp line above has to
        // run first. With exp 300 and nextlevelexp -1, both fields hold "300".
        magic->nextlevelexp = record.nextlevelexp() < 0 ? magic->exp : dec(record.nextlevelexp());
    }
    if (missing.check(record.has_satisfied(), "satisfied")) magic->satisfied = record.satisfied();
}

void CharacterController::parseEquip(Equipe* equip, const Vx::Protocol::Equip& record)
{
    if (equip == nullptr) return;
    MissingFields missing("piece", dec(record.id()));
    if (missing.check(record.has_id(), "id")) equip->instanceId = dec(record.id());
    // The first positive stat of the four is the main stat.
    const int stats[] = {record.attack(), record.defense(), record.magic(), record.hp()};
    // Types count as in parseMagic, but here the loop stops at the first hit. With attack 0,
    // defense 40 and hp 90, the piece gets type 2 and "40", and the hp is not looked at. With no
    // positive stat, the held pair stays.
    for (int kind = 0; kind < 4; ++kind) {
        if (stats[kind] > 0) {
            equip->mainStatType = kind + 1;
            equip->mainStatValue = dec(stats[kind]);
            break;
        }
    }
    if (missing.check(record.has_level(), "level")) equip->level = dec(record.level());
    if (missing.check(record.has_equiptorid(), "equiptorid")) equip->equiptorid = dec(record.equiptorid());
    if (missing.check(record.has_battlepower(), "battlepower")) equip->sortValue = dec(record.battlepower());
    if (missing.check(record.has_satisfied(), "satisfied")) equip->satisfied = record.satisfied();
}

void CharacterController::paseItem(sClient::Item* item, const Vx::Protocol::Item& record)
{
    // An item's type is held in its id field and comes from itemFromTemplate; the record's own id
    // goes into instanceId. Mixing up the two would change the kind of item.
    if (item == nullptr) return;
    item->instanceId = dec(record.id());
    item->count = dec(record.count());
}

void CharacterController::parseHorse(HorseOne* horse, const Vx::Protocol::Horse& record)
{
    // The figures are copied without presence tests, so a partial record overwrites them with
    // message defaults.
    if (horse == nullptr) return;
    horse->instanceId = dec(record.id());
    horse->equiptorid = dec(record.equiptorid());
    horse->level = dec(record.level());
    horse->attack = dec(record.attack());
    horse->defense = dec(record.defense());
    horse->hp = dec(record.hp());
    horse->magic = dec(record.magic());
    horse->equiptorid = dec(record.equiptorid());
    // Talent slots past the end of the sent list are not touched, so they keep what the mount or
    // its template already had.
    for (int i = 0; i < record.geniusids_size(); ++i) {
        // Tested before the write, since geniusIds has kGeniusSlots places; further talents are
        // logged once and dropped.
        if (i >= HorseData::kGeniusSlots) {
            marmot::MMLog("CharacterController: mount %s with %d talents, %d kept", horse->instanceId.c_str(),
                          record.geniusids_size(), HorseData::kGeniusSlots);
            break;
        }
        horse->geniusIds[i] = dec(record.geniusids(i));
    }
    horse->satisfied = record.satisfied();
}

Equipe* CharacterController::equipFromTemplate(const std::string& typeId)
{
    Equipe* equip = ItemManager::shareManager()->copyEquipByType(typeId);
    // An unknown type is logged here and passed on as null, so the caller has to test the result.
    if (equip == nullptr) marmot::MMLog("CharacterController: no equipment template %s", typeId.c_str());
    return equip;
}

MagicWeapon* CharacterController::magicFromTemplate(const std::string& typeId)
{
    MagicWeapon* magic = ItemManager::shareManager()->copyMagicByType(typeId);
    if (magic == nullptr) marmot::MMLog("CharacterController: no magic item template %s", typeId.c_str());
    return magic;
}

sClient::Item* CharacterController::itemFromTemplate(const std::string& typeId)
{
    // The result can be null, or an object whose id differs from the type asked for; the two cases
    // are told apart below.
    sClient::Item* item = ItemManager::shareManager()->copyItemByType(typeId);
    if (item == nullptr) {
        marmot::MMLog("CharacterController: no item template %s", typeId.c_str());
    } else if (item->id != typeId) {
        // Made from the table's stand-in: the item keeps the type the server
        // sent, so nothing takes it for the stand-in's own kind.
        marmot::MMLog("CharacterController: item type %s is not in the item table", typeId.c_str());
        item->id = typeId;
    }
    return item;
}

HorseOne* CharacterController::horseFromTemplate(const std::string& typeId)
{
    // The mount table stands in "60009" for a type it lacks.
    return static_cast<HorseOne*>(HorseManager::shareManager()->getHorseByType(typeId, HORSE_TYPE_ONE));
}

// ---- Another player's lineup ----

void CharacterController::parseTeamInfo(const Vx::Protocol::TeamInfo& team)
{
    // The lineup goes into this separate store, so looking at another player leaves the user's own
    // record unchanged.
    ViewedTeamStore* store = CharacterHooks::viewedTeam;
    if (store == nullptr) {
        marmot::MMLog("CharacterController::parseTeamInfo: no viewed-player store, lineup not shown");
        return;
    }
    const Vx::Protocol::AllInfo& info = team.info();
    store->setViewedExp(dec(info.exp()), dec(info.nextlevelexp()));

    // Each list is emptied before it is filled, so a new lineup replaces the last one viewed
    // instead of adding to it.
    store->releaseNpcList();
    for (const Vx::Protocol::Npc& record : info.npclist()) {
        NPC* npc = makeCompanion(record);
        if (npc == nullptr) continue;
        // The level is held as text, so zero is the string "0". parseNpc has set it by now,
        // through makeCompanion.
        if (npc->evolvelevel != "0") refreshHuashen(npc);
        store->addNpc(npc);
        // Gives up this function's own reference after the store has been handed the object.
        // Releasing before addNpc could destroy the companion too early.
        npc->release();
    }
    store->releaseEquipList();
    addEquips(store, info.equiplist());
    store->releaseWugongList();
    addMagics(store, info.magiclist());
    store->releaseHorse();
    for (const Vx::Protocol::Horse& record : info.horselist()) {
        HorseOne* horse = horseFromTemplate(dec(record.typeid_()));
        if (horse == nullptr) continue;
        parseHorse(horse, record);
        store->addHorse(horse);
        horse->release();
    }
    // Posted once everything is in the store, so the view does not open on a half-filled lineup.
    post("UIViewTeam");
}

// ---- Awards ----

void CharacterController::applyAwardFigures(const google::protobuf::RepeatedPtrField<Vx::Protocol::Award>& awards)
{
    // An empty list returns before the player is looked up.
    if (awards.empty()) return;
    Person* person = me("applyAwardFigures");
    if (person == nullptr) return;
    // The figures are held as text, so each sum goes through a number: "120" plus 30 becomes
    // "150". An empty figure counts as 0.
    auto add = [](std::string& figure, int64_t amount) {
        figure = dec(std::strtoll(figure.c_str(), nullptr, 10) + amount);
    };
    // Set by the two handled types, so a list with several such awards leads to one post and a
    // list with none leads to no post.
    bool changed = false;
    for (const Vx::Protocol::Award& award : awards) {
        // Used when the award lacks the field for its own type: a type 101 award without coin but
        // with a shadow count of 50 adds 50 coins.
        const int64_t shown = award.shadowentity().count();
        switch (static_cast<int>(award.entitytype())) {
        case 101:
            add(person->coin, award.has_coin() ? award.coin() : shown);
            changed = true;
            break;
        case 105:
            add(person->dollar, award.has_dollar() ? award.dollar() : shown);
            changed = true;
            break;
        default:
            break;
        }
    }
    // The figures on screen follow, as after a property update.
    if (changed) post("UIUpdatePersonData");
}

std::string CharacterController::optAwardToStr(const Vx::Protocol::Award& award)
{
    const Vx::Protocol::ShadowEntity& shadow = award.shadowentity();
    // A type not handled below keeps id 0 and count 0 and is still passed on to
    // createAwardToString.
    int64_t id = 0;
    int count = 0;
    switch (static_cast<int>(award.entitytype())) {
    case 2:
    case 3:
    case 5:
    case 7:
        id = shadow.typeid_();
        count = shadow.count();
        break;
    case 8:
        id = shadow.typeid_();
        // This type counts as one piece, whatever count the shadow entity carries.
        count = 1;
        break;
    case 10:
        // The type comes from the companion record inside the award, not from the shadow entity.
        id = award.npc().typeid_();
        count = 1;
        break;
    case 12:
        // Integer division drops the last digit of the type id: 123456 becomes 12345.
        id = shadow.typeid_() / 10;
        count = shadow.count();
        break;
    case 101:
        // Coins are given a fixed item id, as are dollars below with 40095, and the amount is read
        // from the award's own field.
        id = 40094;
        count = award.coin();
        break;
    case 105:
        id = 40095;
        count = award.dollar();
        break;
    default:
        break;
    }
    return UIHelper::createAwardToString(static_cast<int>(award.entitytype()), dec(id), count);
}

// ---- Removal ----

namespace charactercontroller {

// Sets the count outright and does not add to it: 3 stores "3", while 0 or less takes the spirit
// out of the list. Returns false when the player holds no spirit of that type; none is created
// then.
bool setHeldSpiritCount(Person* person, const std::string& typeId, int64_t count)
{
    SoulNPC* held = person->getSoulNPCByID(typeId);
    if (held == nullptr) return false;
    if (count > 0) {
        held->count = dec(count);
    } else {
        person->getSoulNPCList()->removeObject(held);
    }
    return true;
}

// Removes a companion and takes off what it wore. The gear itself stays in the player's lists,
// with "0" as its wearer, so it can be given to another companion.
void forgetCompanion(Person* person, NPC* npc)
{
    if (person == nullptr || npc == nullptr) return;
    // Copied before the removal, because removeNpc may drop the last reference to the companion;
    // npc must not be used after that call.
    const std::string wearer = npc->instanceId;
    person->removeNpc(npc);
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(person->getEquipList(), object)
    {
        auto* equip = dynamic_cast<Equipe*>(object);
        if (equip && equip->equiptorid == wearer) equip->equiptorid = "0";
    }
    MMARRAY_FOREACH(person->getWugongList(), object)
    {
        auto* magic = dynamic_cast<MagicWeapon*>(object);
        if (magic && magic->equiptorid == wearer) {
            magic->equiptorid = "0";
            // A magic item also records the slot it is worn in, so that is reset together with the
            // wearer; "0" is the value for not worn.
            magic->equippart = "0";
        }
    }
    MMARRAY_FOREACH(person->getHorseList(2), object)
    {
        auto* horse = dynamic_cast<HorseOne*>(object);
        if (horse && horse->equiptorid == wearer) horse->equiptorid = "0";
    }
}

}  // namespace charactercontroller
