// The character controller's companion replies: awards, draws, spirit
// stones, new companions, hero creation, feeding, spirit release, evolution
// and fusion; the companion-set goals' status.
#include "Classes/main/controller/CharacterController.h"

#include <cstdlib>

#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/AnalyticsCpp.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/CharacterControllerSupport.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/TianyuanCollectData.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/SoulNPC.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMBool.h"
#include "marmot/cocoa/MMString.h"

using namespace charactercontroller;

namespace {

// Applies companion replies to the player's Person record, or to the goals in TaskManager, and
// tells the screens through posted notices. A handler parses its body first and changes nothing if
// that fails; those that work on the Person then fetch it with me() and stop on null. Records
// obtained from copyOf, makeCompanion, magicFromTemplate or new come with a reference, which is
// released once a list or a notice has taken the record. Type lookups can fail, so their results
// are checked for null before use.
Character* copyOf(const std::string& typeId, NPC_TYPE kind, const char* handler)
{
    Character* copy = PersonManager::shareManager()->copyNpcByType(typeId, kind);
    if (copy == nullptr) marmot::MMLog("CharacterController::%s: no companion type %s", handler, typeId.c_str());
    return copy;
}

// Posts a record the handler made and gives up the handler's reference.
void postAndRelease(const char* name, Character* record)
{
    // The release comes second so that the record is alive while the notice is posted; callers
    // must not use it afterwards.
    post(name, record);
    record->release();
}

// Works on the player's own list, as the result of stdSort is not used. Handlers call it after
// adding or dropping companions, so that the order fits the new content.
void sortCompanions(Person* person)
{
    UIHelper::stdSort(person->getNpcList(), Person::compareNPCList);
}

}  // namespace

void CharacterController::getAward(marmot::MMObject* msg)
{
    Vx::Protocol::GetAward reply;
    if (!parseBody(msg, reply, "getAward")) return;
    UIHelper::dealWithAward(reply.awardlist(), nullptr, 0);
}

// Shared by the plain counter reply and both kinds of draw reply. No field is checked for
// presence, so one the server leaves out is stored as its default. The low draws are turned round
// on the way: with 2 used today, 3 is stored.
void CharacterController::parseGetRecruitInfo(const Vx::Protocol::GetRecruitInfo& info)
{
    Person* person = me("parseGetRecruitInfo");
    if (person == nullptr) return;
    person->setFirstRecruitMiddle(info.donefirstrecruitmiddle());
    person->setFirstRecruitHigh(info.donefirstrecruithigh());
    person->setNextRecruitLowTime(info.nextrecruitlowtime());
    person->setNextRecruitMiddleTime(info.nextrecruitmiddletime());
    person->setNextRecruitHighTime(info.nextrecruithightime());
    // The server counts the free draws used today; the record keeps those left of 5.
    person->setTodayRecruitLowCount(5 - info.todayrecruitlowcount());
    person->setLowrecruititemcount(info.lowrecruititemcount());
    person->setMidrecruititemcount(info.midrecruititemcount());
    person->setHighrecruititemcount(info.highrecruititemcount());
    GameInfo::getInstance()->setIsUpdatePointPossible(true);
}

void CharacterController::getRecruitData(marmot::MMObject* msg)
{
    Vx::Protocol::GetRecruitInfo reply;
    if (!parseBody(msg, reply, "getRecruitData")) return;
    parseGetRecruitInfo(reply);
    post("UICardsUpdate");
}

// Stores the new counters, then posts one notice per award of kind 2 or 10; other kinds are passed
// over. The copies are made for showing only: nothing here adds them to the player's lists.
void CharacterController::parseRecruitNpc(const Vx::Protocol::RecruitNpc& reply)
{
    parseGetRecruitInfo(reply.recruitinfo());
    for (const Vx::Protocol::Award& award : reply.awardlist()) {
        const int kind = static_cast<int>(award.entitytype());
        if (kind == 2) {
            const Vx::Protocol::ShadowEntity& shadow = award.shadowentity();
            // The cast is unchecked, so copyNpcByType has to make a SoulNPC for NPC_TYPE_SOUL; a
            // different class there would break the write to count below.
            auto* soul = static_cast<SoulNPC*>(copyOf(dec(shadow.typeid_()), NPC_TYPE_SOUL, "parseRecruitNpc"));
            if (soul == nullptr) continue;
            soul->count = dec(shadow.count());
            postAndRelease("UICharacterShowNPC", soul);
        } else if (kind == 10) {
            Character* shown = copyOf(dec(award.npc().typeid_()), NPC_TYPE_CHARACTER, "parseRecruitNpc");
            if (shown == nullptr) {
                showToast(word("NPCNoneData"));
                // Unlike a missing soul type, which skips just its own award, a missing companion
                // type ends the loop: the awards after it are not shown. The counters are already
                // stored, and getRecruitNpcData still posts its update.
                return;
            }
            postAndRelease("UICharacterShowNPC", shown);
        }
    }
}

void CharacterController::getRecruitNpcData(marmot::MMObject* msg)
{
    Vx::Protocol::RecruitNpc reply;
    if (!parseBody(msg, reply, "getRecruitNpcData")) return;
    parseRecruitNpc(reply);
    post("UICardsUpdate");
}

// Keeps the results of a draw on the Person instead of posting them one by one: first the ids,
// then one AwardData per award of kind 2 or 10. The notice that shows them carries no data, so
// both lists must be filled before it goes out.
void CharacterController::getSchilianchouData(marmot::MMObject* msg)
{
    Vx::Protocol::RecruitNpcsList reply;
    if (!parseBody(msg, reply, "getSchilianchouData")) return;
    parseGetRecruitInfo(reply.recruitinfo());
    Person* person = me("getSchilianchouData");
    if (person == nullptr) return;
    // Must come before the adds below, or it would act on the new results instead of the previous
    // ones.
    person->releaseShilianchouData();
    for (int64_t id : reply.npcids()) person->addShilianchouNPCID(marmot::MMString::create(dec(id)));
    for (const Vx::Protocol::Award& award : reply.awardlist()) {
        const int kind = static_cast<int>(award.entitytype());
        if (kind != 2 && kind != 10) continue;
        const std::string typeId = dec(award.shadowentity().typeid_());
        Character* source = nullptr;
        // Ownership differs between the branches: copyOf gives a copy this handler must release,
        // while getCharacterByType gives a record it only borrows. That is why the release at the
        // end of the loop is for kind 2 alone.
        if (kind == 2) {
            source = copyOf(typeId, NPC_TYPE_SOUL, "getSchilianchouData");
        } else {
            source = PersonManager::shareManager()->getCharacterByType(typeId);
            if (source == nullptr) marmot::MMLog("CharacterController::getSchilianchouData: no companion type %s", typeId.c_str());
        }
        // An award whose type is not found is left out of the list; the rest of the draw goes on.
        if (source == nullptr) continue;
        auto* entry = new AwardData();
        entry->kind = kind;
        entry->name = kind == 2 ? source->name + word("SoulStone") : source->name;
        entry->code = source->code;
        entry->quality = source->quality;
        entry->description = source->description;
        // Counts are kept as text: a soul award of 20 gives "20", while a companion counts as "1"
        // whatever the reply says.
        entry->count = kind == 2 ? dec(award.shadowentity().count()) : "1";
        entry->displayKind = "0";
        entry->isPlayerValue = 0;
        entry->typeId = source->typeId;
        entry->isSoulStone = kind == 2;
        person->addShilianchouAward(entry);
        // Drops the reference from new; from here the player's list is what keeps the entry.
        entry->release();
        // Only now, as the entry above was filled from the source's fields.
        if (kind == 2) source->release();
    }
    post("UIShowShilianchouNPC");
    post("UICardsUpdate");
}

void CharacterController::getSpiritData(marmot::MMObject* msg)
{
    Vx::Protocol::GetSpirit reply;
    if (!parseBody(msg, reply, "getSpiritData")) return;
    Person* person = me("getSpiritData");
    if (person == nullptr) return;
    const Vx::Protocol::Spirit& record = reply.spirit();
    const std::string typeId = dec(record.typeid_());
    // True means the player already holds this type and the count has been set on that record.
    // Only otherwise is a new one built, so a type does not end up in the list twice.
    if (setHeldSpiritCount(person, typeId, record.count())) return;
    auto* soul = static_cast<SoulNPC*>(copyOf(typeId, NPC_TYPE_SOUL, "getSpiritData"));
    if (soul == nullptr) return;
    parseSoulNpc(soul, record);
    person->addSoulNPC(soul);
    soul->release();
}

// Sets what is left of the spirit stones and shows the recruited companion. The companion itself
// is not added to the player here.
void CharacterController::getRecruitBySpirit(marmot::MMObject* msg)
{
    Vx::Protocol::RecruitBySpirit reply;
    if (!parseBody(msg, reply, "getRecruitBySpirit")) return;
    Person* person = me("getRecruitBySpirit");
    if (person == nullptr) return;
    const std::string typeId = dec(reply.typeid_());
    Character* shown = copyOf(typeId, NPC_TYPE_NPC, "getRecruitBySpirit");
    // Done whether or not the copy was found, so a type without a template still has its stones
    // corrected; it just gets no notice.
    setHeldSpiritCount(person, typeId, reply.newcount());
    if (shown) postAndRelease("UICharacterShowNPC", shown);
}

// Adds a new companion and then its innate magic item. The two steps fail separately: without a
// template for one, the other is still added.
void CharacterController::addDisciple(marmot::MMObject* msg)
{
    Vx::Protocol::NewNpc reply;
    if (!parseBody(msg, reply, "addDisciple")) return;
    Person* person = me("addDisciple");
    if (person == nullptr) return;
    // Without the companion's id and type there is nothing to add, and the
    // innate magic item alone would belong to no one.
    if (!reply.has_thenpc() || !reply.thenpc().has_id() || !reply.thenpc().has_typeid_()) {
        marmot::MMLog("CharacterController::addDisciple: GetNpc without its companion's id or type");
        return;
    }
    // Null skips both the add and the sort. On success the list takes its own reference before
    // this one is released.
    if (NPC* npc = makeCompanion(reply.thenpc())) {
        person->addNpc(npc);
        npc->release();
        sortCompanions(person);
    }
    MagicWeapon* magic = nullptr;
    // A reply with no geniusmagic at all ends in the log line too: protobuf then returns the
    // default instance, for which both checks are false.
    if (reply.geniusmagic().has_id() && reply.geniusmagic().has_typeid_())
        magic = magicFromTemplate(dec(reply.geniusmagic().typeid_()));
    else
        marmot::MMLog("CharacterController::addDisciple: GetNpc without its innate magic item's id or type");
    if (magic) {
        parseMagic(magic, reply.geniusmagic());
        person->addWugong(magic);
        magic->release();
    }
    // Called last, once the companion and the item are both in place, so that what it rebuilds
    // takes them in.
    person->updataNpcList();
}

// Decides between success and refusal. Error 0 or no error field counts as success; codes 1 to 3
// refuse with their own message, and a code the switch does not name refuses without one. Only
// success marks the role as created and reports it to analytics.
void CharacterController::createResult(marmot::MMObject* msg)
{
    Vx::Protocol::CreateCharacterResult reply;
    if (!parseBody(msg, reply, "createResult")) return;
    // Protobuf keeps an enum value it does not know among the unknown fields, so has_error() is
    // false for it. Without this check such a refusal would pass for a reply with no error and be
    // handled as success below.
    if (!reply.has_error() &&
        replybody::outsideEnumeration(reply, Vx::Protocol::CreateCharacterResult::kErrorFieldNumber)) {
        // An error newer than this client's table is still a refusal: no
        // hero is made, the player is told and may try again.
        marmot::MMLog("CharacterController::createResult: error code outside the client's table; the hero is not made");
        showNotice(word("UnknownError"));
        post("UICreateHeroResult");
        return;
    }
    bool succeeded = true;
    if (reply.has_error()) {
        const char* key = nullptr;
        switch (static_cast<int>(reply.error())) {
        case 0: break;
        case 1: key = "NameAlreadyExist"; break;
        case 2: key = "NameContainsSpecialCharacter"; break;
        case 3: key = "NameContainsSensitiveWord"; break;
        default: succeeded = false; break;
        }
        if (key) {
            showNotice(word(key));
            succeeded = false;
        }
    }
    if (succeeded) {
        GameInfo* game = GameInfo::getInstance();
        // Read before the role is reported: a player who skips the guide stops counting as new at
        // this point.
        if (game->getIsSkipNewplayerGuide()) game->setIsNew(false);
        setCreateRoleFlag();
        AnalyticsCpp::onCreateRole(game->CreateName.c_str());
    }
    // Posted for success and refusal alike, provided the reply carried the field; a reply without
    // it gets the success steps but no notice.
    if (reply.has_error()) post("UICreateHeroResult");
}

// Drops the companions that were fed to another. Ids the player does not own are skipped, so
// handling the same reply twice does no harm to the list.
void CharacterController::getNpcEatenData(marmot::MMObject* msg)
{
    Vx::Protocol::NpcEaten reply;
    if (!parseBody(msg, reply, "getNpcEatenData")) return;
    Person* person = me("getNpcEatenData");
    if (person == nullptr) return;
    bool eaten = false;
    for (int64_t id : reply.npcids()) {
        NPC* npc = person->getNpcByID(dec(id));
        if (npc == nullptr) continue;
        forgetCompanion(person, npc);
        eaten = true;
    }
    // The lineup and the bench are rebuilt too, or they would still hold the
    // companions fed away (a fusion's consumed ones are dropped the same way).
    if (eaten) person->updataNpcList();
    sortCompanions(person);
}

void CharacterController::getReleaseSoulData(marmot::MMObject* msg)
{
    Vx::Protocol::ReleaseSoul reply;
    if (!parseBody(msg, reply, "getReleaseSoulData")) return;
    Person* person = me("getReleaseSoulData");
    if (person == nullptr) return;
    // newmerit is the total and replaces the stored one, while merit is the amount the notice
    // carries: with newmerit 500 and merit 20, "500" is stored and "20" is posted.
    person->merit = dec(reply.newmerit());
    person->updataNpcList();
    post("UIReleaseSoul", marmot::MMString::createWithFormat("%d", reply.merit()));
}

void CharacterController::getEvolveLevelData(marmot::MMObject* msg)
{
    Vx::Protocol::EvolveLevel reply;
    if (!parseBody(msg, reply, "getEvolveLevelData")) return;
    // The screen waits for this answer either way; a reply without the flag
    // counts as refused.
    if (!reply.has_success()) marmot::MMLog("CharacterController::getEvolveLevelData: no success flag");
    post("UIEvolveLevel", marmot::MMBool::create(reply.has_success() && reply.success()));
}

// Covers two cases in one reply: a companion that turns into another type, and a hero who gets a
// new innate magic item. Either part may be absent. shownType gathers the type to show, and its
// start value "0" means that there is none.
void CharacterController::getEvolveData(marmot::MMObject* msg)
{
    Vx::Protocol::Evolve reply;
    if (!parseBody(msg, reply, "getEvolveData")) return;
    Person* person = me("getEvolveData");
    if (person == nullptr) return;
    std::string shownType = "0";
    if (reply.has_originalactor()) {
        if (NPC* original = person->getNpcByID(dec(reply.originalactor()))) {
            // Read before forgetCompanion, since the companion may no longer exist after it.
            shownType = original->evoluationTargetId;
            forgetCompanion(person, original);
        }
    }
    NPC* hero = person->getHeroNPC();
    // As for a new companion's: an innate item without its id or type could
    // be told from no other; the hero keeps the one he has.
    if (reply.has_newgeniusmagic() &&
        (!reply.newgeniusmagic().has_id() || !reply.newgeniusmagic().has_typeid_())) {
        marmot::MMLog("CharacterController::getEvolveData: Evolve without its new innate magic item's id or type");
        // Clearing the pointer skips the whole exchange below, so the old item stays and shownType
        // is not replaced by the hero's type.
        hero = nullptr;
    }
    if (reply.has_newgeniusmagic() && hero) {
        // The old innate item has to go before the new one is added; looked up afterwards, the
        // search could find the new item instead.
        if (MagicWeapon* innate = person->getTalentMagicWeaponByNPCID(hero->instanceId)) {
            person->getWugongList()->removeObject(innate);
        }
        if (MagicWeapon* magic = magicFromTemplate(dec(reply.newgeniusmagic().typeid_()))) {
            parseMagic(magic, reply.newgeniusmagic());
            person->addWugong(magic);
            magic->release();
        }
        // The hero wins if both cases occur: an original with target "201" and a hero of type
        // "305" lead to a notice with "305".
        shownType = hero->typeId;
    }
    person->updataNpcList();
    sortCompanions(person);
    if (shownType != "0") post("UIShowHuashenBudda", marmot::MMString::create(shownType));
}

// Settles a fusion: the new money total, then the consumed companions with their innate items,
// then the fused companion's picture. The fused companion is only shown here, not added to the
// list.
void CharacterController::geCombineBuddaData(marmot::MMObject* msg)
{
    Vx::Protocol::CombineBudda reply;
    if (!parseBody(msg, reply, "geCombineBuddaData")) return;
    replybody::LeftOut leftOut("CharacterController::geCombineBuddaData");
    noteMissing(leftOut, {{"targetid", reply.has_targetid()}, {"newdollar", reply.has_newdollar()}});
    Person* person = me("geCombineBuddaData");
    if (person == nullptr) return;
    if (reply.has_newdollar()) person->dollar = dec(reply.newdollar());
    for (int64_t id : reply.consumednpc()) {
        NPC* consumed = person->getNpcByID(dec(id));
        if (consumed == nullptr) continue;
        // Its innate magic items go with it.
        marmot::MMArray* innate = marmot::MMArray::create();
        marmot::MMObject* object = nullptr;
        // Matches are gathered first and removed after the loop, as taking items out of an array
        // while walking it would upset the iteration. An item matches if its equippart is 1 and
        // the consumed companion wears it; other items he wears stay in the list.
        MMARRAY_FOREACH(person->getWugongList(), object)
        {
            auto* magic = dynamic_cast<MagicWeapon*>(object);
            if (magic && strtoi(magic->equippart) == 1 && magic->equiptorid == consumed->instanceId) {
                innate->addObject(magic);
            }
        }
        person->getWugongList()->removeObjectsInArray(innate);
        // Comes after the item search, which still needs the companion's instanceId.
        forgetCompanion(person, consumed);
    }
    sortCompanions(person);
    person->updataNpcList();
    // Without its target there is no fused companion to show.
    Character* fused = reply.has_targetid() ? copyOf(dec(reply.targetid()), NPC_TYPE_CHARACTER, "geCombineBuddaData")
                                            : nullptr;
    if (fused) {
        postAndRelease("UI_ShowCombineBudda", fused);
    }
}

// Used by the plain status reply and by the award reply. An entry without an id or without a goal
// in the table is logged and skipped, and the others still take effect.
void CharacterController::parseTianyuanStatus(const Vx::Protocol::TianYuanCollectStatus& status)
{
    TaskManager* goals = TaskManager::shareManager();
    for (const Vx::Protocol::TianYuanCollect& entry : status.collectinfo()) {
        if (!entry.has_id()) {
            marmot::MMLog("CharacterController::parseTianyuanStatus: a goal entry without its id");
            continue;
        }
        TianyuanCollectData* goal = goals->getTianyuanDataByID(dec(entry.id()));
        if (goal == nullptr) {
            marmot::MMLog("CharacterController::parseTianyuanStatus: no goal %s in the table", dec(entry.id()).c_str());
            continue;
        }
        std::vector<std::string> present;
        present.reserve(static_cast<size_t>(entry.existsnpcs_size()));
        for (int64_t type : entry.existsnpcs()) present.push_back(dec(type));
        goal->applyStatus(entry.hastakenaward(), entry.cantakeaward(), present);
    }
    // Sorted once after the loop, when all the statuses are in, and before the notice, so that the
    // screen reads the final order.
    goals->sortTianyuanArr();
    post("UIGetTianYuanList");
}

void CharacterController::getTianYuanCollectStatusData(marmot::MMObject* msg)
{
    Vx::Protocol::TianYuanCollectStatus reply;
    if (!parseBody(msg, reply, "getTianYuanCollectStatusData")) return;
    parseTianyuanStatus(reply);
}

void CharacterController::getTakeTianYuanCollectAwardData(marmot::MMObject* msg)
{
    Vx::Protocol::TakeTianYuanCollectAward reply;
    if (!parseBody(msg, reply, "getTakeTianYuanCollectAwardData")) return;
    UIHelper::dealWithAward(reply.awards(), nullptr, 0);
    if (!reply.has_status()) marmot::MMLog("CharacterController::getTakeTianYuanCollectAwardData: no status");
    // Without a status this reads the default instance, which has no entries: no goal changes, but
    // the sort and the notice still run.
    parseTianyuanStatus(reply.status());
}
