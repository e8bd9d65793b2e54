// The character controller's player-state handlers: battle power, companion
// list updates and deletions, rename, unopened features, the finished guide
// and another player's lineup.
#include "Classes/main/controller/CharacterController.h"

#include <cstdlib>

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/AnalyticsTracker.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/CharacterControllerSupport.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/protocol/Morvane.pb.h"

using namespace charactercontroller;

// Stores a new battle power and tells the screens about it when it has changed and nothing else is
// in progress. A failed parse, a missing figure or a missing player leaves the held values alone.
void CharacterController::getUpdateBattlePowerData(marmot::MMObject* msg)
{
    Vx::Protocol::UpdateBattlePower reply;
    if (!parseBody(msg, reply, "getUpdateBattlePowerData")) return;
    // A body without the figure is not a battle power of 0: the one held stays.
    if (!reply.has_battlepower()) {
        replybody::LeftOut("CharacterController::getUpdateBattlePowerData").note("battlepower (the value held kept)");
        return;
    }
    Person* person = me("getUpdateBattlePowerData");
    if (person == nullptr) return;
    const int power = reply.battlepower();
    // The current figure has to move to the old one before it is overwritten. With 5000 held and
    // 5200 arriving, old becomes "5000" and new "5200"; in the reverse order the two would be
    // equal and the post below would not go out.
    person->oldBattlePower = person->newBattlePower;
    person->newBattlePower = dec(power);
    person->battlePower = dec(power);
    GameInfo* game = GameInfo::getInstance();
    // While one of these four flags is set, the figures are still stored but the change is not
    // announced.
    const bool busy = game->getIsFightStart() || game->getIsCharacterLvUp() || game->getIsTempleLvUp() ||
                      game->getIsAlchemyLvUp();
    if (strtoi(person->oldBattlePower) != power && !busy) post("UIUpdateBattlePower");
}

// Brings held companions up to date from the sent records. It does not add companions: an id the
// player does not hold is logged and skipped.
void CharacterController::getUpdateNpcListData(marmot::MMObject* msg)
{
    Vx::Protocol::UpdateNpcList reply;
    if (!parseBody(msg, reply, "getUpdateNpcListData")) return;
    Person* person = me("getUpdateNpcListData");
    if (person == nullptr) return;
    for (const Vx::Protocol::Npc& record : reply.list()) {
        NPC* npc = person->getNpcByID(dec(record.id()));
        if (npc == nullptr) {
            marmot::MMLog("CharacterController::getUpdateNpcListData: no companion %s", dec(record.id()).c_str());
            continue;
        }
        // With the type unchanged, the object is updated in place, so pointers to it elsewhere
        // stay valid.
        if (npc->typeId == dec(record.typeid_())) {
            parseNpc(npc, record);
            // Has to follow parseNpc, because the bonuses are looked up by the level just written.
            if (strtoi(npc->evolvelevel) > 0) refreshHuashen(npc);
            continue;
        }
        // Another template now: a new object (the old one stays when the new
        // type has no template).
        NPC* replacement = makeCompanion(record);
        if (replacement == nullptr) continue;
        if (strtoi(replacement->evolvelevel) > 0) refreshHuashen(replacement);
        person->removeNpc(npc);
        person->addNpc(replacement);
        person->updataNpcList();
        // makeCompanion left a reference with this function; it is given up after addNpc has been
        // handed the object.
        replacement->release();
    }
    // Sorted once after the loop, since the records may have changed values or swapped objects.
    UIHelper::stdSort(person->getNpcList(), Person::compareNPCList);
    post("UIUpdateNPC");
}

void CharacterController::getDeleteNpcData(marmot::MMObject* msg)
{
    Vx::Protocol::DeleteNpc reply;
    if (!parseBody(msg, reply, "getDeleteNpcData")) return;
    Person* person = me("getDeleteNpcData");
    if (person == nullptr) return;
    for (int64_t id : reply.npcids()) {
        // An id that is not held is passed over. forgetCompanion also takes the gear off, which
        // removing the companion alone would not show here.
        if (NPC* npc = person->getNpcByID(dec(id))) forgetCompanion(person, npc);
    }
    // Run once after all the deletions, not for each one.
    person->updataNpcList();
}

void CharacterController::getChangeNameData(marmot::MMObject* msg)
{
    Vx::Protocol::ChangeName reply;
    // Nothing is read from the reply beyond its parsing; the held name is not changed here. The
    // toast and both posts depend on the parse succeeding.
    if (!parseBody(msg, reply, "getChangeNameData")) return;
    showToast(word("RoleNameMS"));
    post("UIUpdatePersonData");
    post("UIUpdateChangeName");
}

void CharacterController::getHasUnopitionStatusData(marmot::MMObject* msg)
{
    Vx::Protocol::HasUnOpitionStatus reply;
    if (!parseBody(msg, reply, "getHasUnopitionStatusData")) return;
    CharacterHooks::setUnOpitionStatus(reply.hasunopitionstatus());
    post("UPDATEPANELPOINT");
}

void CharacterController::getFinishGuideData(marmot::MMObject* msg)
{
    Vx::Protocol::FinishGuide reply;
    if (!parseBody(msg, reply, "getFinishGuideData")) return;
    if (AnalyticsRecorder::Account* account = AnalyticsTracker::getInstance()->getAccount()) {
        account->onReward(0, word("NewerGuide"));
    }
}

// Shares parseTeamInfo with getSectViewTeamData, so both replies fill the same store and the later
// one replaces the earlier.
void CharacterController::getViewTeamData(marmot::MMObject* msg)
{
    Vx::Protocol::TeamInfo reply;
    if (!parseBody(msg, reply, "getViewTeamData")) return;
    parseTeamInfo(reply);
}

void CharacterController::getSectViewTeamData(marmot::MMObject* msg)
{
    Vx::Protocol::TeamInfo reply;
    if (!parseBody(msg, reply, "getSectViewTeamData")) return;
    parseTeamInfo(reply);
}
