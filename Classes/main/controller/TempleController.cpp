/*
 * Turns temple messages from the server into changes of the temple store, award popups and
 * notifications for the screens. A single table pairs each message name with a handler, and init()
 * subscribes them all, after which an arriving message runs its handler directly. A handler that
 * needs the body parses it first and returns with nothing changed when that fails. Stores are
 * updated before the UI name is posted, so listeners read the new state. The table's sect rows
 * lead to handlers defined in TempleControllerSect.cpp.
 */
#include "Classes/main/controller/TempleController.h"

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/Msg.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/controller/CharacterControllerSupport.h"
#include "Classes/main/controller/TempleControllerSupport.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TempleManager.h"
#include "Classes/main/object/FriendArena.h"
#include "Classes/main/object/KickGhosts.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/TempleGhostInMy.h"
#include "Classes/main/object/TempleGoastResult.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/cocoa/MMBool.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// Spares each row the class name. It is undefined again right after the table, so the short name
// cannot clash with anything later.
#define HANDLER(method) callfuncO_selector(TempleController::method)

// Every name the controller observes, in registration order.
const Controller::Subscription kRows[] = {
    {"GhostStatus", HANDLER(getGoastStatus)},
    {"SendGhostResult", HANDLER(getSendResult)},
    {"KickGhost", HANDLER(getKickGoast)},
    {"LevelUpTower", HANDLER(getLevelUpTower)},
    {"DataUpgradeActorRank", HANDLER(getAdvanceResult)},
    {"DataReduceActorRank", HANDLER(getReduceActorRankData)},
    {"DataTakeBelieverRankAward", HANDLER(getTakeBelieverRankAwardData)},
    {"DataSelectSect", HANDLER(selectSect)},
    {"DataChangeSect", HANDLER(changeSect)},
    {"DataChangeTempleMap", HANDLER(getChangeTempleMapData)},
    {"DataClearChangeTempleMapTime", HANDLER(getClearChangeTempleMapTimeData)},
    {"DataGetTempleListOfMap", HANDLER(getGetTempleListOfMapData)},
    {"DataGetSectItemList", HANDLER(GetSectItemListData)},
    {"DataBuySectItem", HANDLER(BuySectItem)},
    {"DataTakeSectTitleAward", HANDLER(TypeTakeSectTitleAward)},
    {"DataTakeSectCreditAward", HANDLER(GetSectRankAward)},
    {"DataGetSectRankInfo", HANDLER(GetSectRankInfoData)},
    {"DataGetSectAllJobInfo", HANDLER(getSectAllJobInfo)},
    {"DataAttackTemple", HANDLER(getAttackTempleData)},
    {"DataBuyTaoFaLing", HANDLER(getBuyTaoFaLingData)},
    {"DataGetMapTempleCount", HANDLER(getGetMapTempleCountData)},
    {"DataSectAttackReportList", HANDLER(getSectAttackReportListData)},
    {"DataSectStrikeback", HANDLER(getSectStrikebackData)},
    {"DataAttackTempleNeedRefresh", HANDLER(getAttackTempleNeedRefreshData)},
    {"DataSectStrikebackResult", HANDLER(getSectStrikebackResultData)},
    {"DataSectTempleReturnToBase", HANDLER(getSectTempleReturnToBaseData)},
};

#undef HANDLER

// Built from kRows, so it has to follow it. Subscribing, unsubscribing and the count and name
// queries all go through this one table, and a new row therefore needs no change elsewhere.
const Controller::SubscriptionTable kSubscriptions(kRows);

using templecontroller::parseBody;
using charactercontroller::dec;

// Returns a new record whose one reference belongs to the caller. The id becomes decimal text, the
// form used for ids throughout the store, while the name is taken as it came.
TempleGhostInMy* newGhost(const Vx::Protocol::GhostInMyTemple& wire)
{
    auto* ghost = new TempleGhostInMy();
    ghost->senderId = dec(wire.senderid());
    ghost->senderName = wire.sendername();
    return ghost;
}

}  // namespace

TempleController* TempleController::create()
{
    // Deleting directly is right only because autorelease() has not been called yet; after that
    // call the pool would release an object that is already gone.
    auto* controller = new TempleController();
    if (!controller->init()) {
        delete controller;
        return nullptr;
    }
    controller->autorelease();
    return controller;
}

bool TempleController::init()
{
    // The base goes first, and if it fails no name is subscribed, so create() can delete the
    // object without leaving observers that point at it.
    if (!Controller::init()) return false;
    // Every row has its handler: no fallback is needed.
    kSubscriptions.subscribe(this, nullptr);
    return true;
}

void TempleController::unsubscribeAll()
{
    kSubscriptions.unsubscribe(this);
}

int TempleController::subscriptionCount()
{
    return kSubscriptions.count();
}

const char* TempleController::subscriptionName(int index)
{
    return kSubscriptions.name(index);
}

void TempleController::getAdvanceResult(marmot::MMObject* msg)
{
    Vx::Protocol::UpgradeActorRank reply;
    if (!parseBody(msg, reply, "getAdvanceResult")) return;
    // A missing flag is logged so that it can be told from a real refusal. Listeners get false for
    // both.
    if (!reply.has_issuccess()) marmot::MMLog("TempleController::getAdvanceResult: no success flag; taken as refused");
    const bool success = reply.has_issuccess() && reply.issuccess();
    // Posted for a refusal as well, so a waiting screen gets its answer; only a body that cannot
    // be parsed posts nothing.
    m_notificationCenter->postNotification("UI_AdvanceResult", marmot::MMBool::create(success));
}

void TempleController::getReduceActorRankData(marmot::MMObject* msg)
{
    Vx::Protocol::ReduceActorRank reply;
    if (!parseBody(msg, reply, "getReduceActorRankData")) return;
    // Display only: the items reach the bag through the server's own pushes.
    UIHelper::dealWithAward(reply.items(), nullptr, 0);
    // The lists are rebuilt before the notification, so a screen redrawing on it does not read the
    // old lineup. A missing player skips the rebuild but not the notification.
    if (Person* me = PersonManager::shareManager()->getMe()) {
        me->updataNpcList();
    } else {
        marmot::MMLog("TempleController::getReduceActorRankData: no player record yet");
    }
    m_notificationCenter->postNotification("UIReduceActor");
}

// Works in two stages: first the message is filtered, then the store is emptied and refilled from
// what remains. The early returns all lie in the first stage, so a refused message leaves the old
// state whole.
void TempleController::getGoastStatus(marmot::MMObject* msg)
{
    const char* const who = "TempleController::getGoastStatus";
    Vx::Protocol::GhostStatus reply;
    if (!replybody::readList(msg, reply, who)) return;
    // A believer is sent a ghost and a ghost caught or told of by its
    // target's or sender's id: one without it, or with a name its row cannot
    // draw, is left out, the others kept.
    replybody::LeftOut leftOut(who);
    // Shared by the sent and the returned list, whose entries are of the same type and are both
    // useless without a target.
    auto sentNamed = [](const Vx::Protocol::MySentGhost& g) { return g.has_targetid(); };
    if (!leftOut.keepShown(reply.mutable_friendlist(), "friendlist", charactercontroller::lacksOfPlayer) ||
        !leftOut.keepShown(reply.mutable_ghostlistinmytemple(), "ghostlistinmytemple",
                           [](const Vx::Protocol::GhostInMyTemple& g) -> const char* {
                               if (!g.has_senderid()) return "its sender's id";
                               return replybody::lacksName(g.sendername());
                           }))
        return;
    // Unlike the two lists above, the outcome is not tested: whatever is left out here, the rest
    // of the message is still applied.
    leftOut.leaveOutBad(reply.mutable_sentghostlist(), "sentghostlist", "its target's id", sentNamed);
    leftOut.leaveOutBad(reply.mutable_returnlist(), "returnlist", "its target's id", sentNamed);
    // An escaped ghost is only told of, by its sender's name.
    leftOut.leaveOutBad(reply.mutable_escapedghostlist(), "escapedghostlist");
    TempleManager* temple = TempleManager::shareManager();
    // The message carries the whole state, so old entries must go first; adding on top of them
    // would list believers and ghosts twice.
    temple->removeData();
    temple->releaseFriendList();
    for (const Vx::Protocol::Others& wire : reply.friendlist()) {
        auto* believer = new FriendArena();
        CharacterController::parseFriend(believer, wire);
        temple->addFriends(believer);
        // Drops the reference from new. The store has to hold its own by now, and the same goes
        // for the ghosts and results below.
        believer->release();
    }
    // Runs after the believers are back in the store, since the ids refer to them.
    for (const Vx::Protocol::MySentGhost& sent : reply.sentghostlist()) temple->addXintu(dec(sent.targetid()));
    // Counted after filtering, so it agrees with the number of ghosts added below: of 5 received
    // with 1 left out, it is 4.
    temple->m_nGoastCount = reply.ghostlistinmytemple_size();
    for (const Vx::Protocol::GhostInMyTemple& wire : reply.ghostlistinmytemple()) {
        TempleGhostInMy* ghost = newGhost(wire);
        temple->addCatchableGoast(ghost);
        ghost->release();
    }
    for (const Vx::Protocol::MySentGhost& back : reply.returnlist()) {
        // The returned ghost is matched by its target's id, and the name shown comes from the
        // believer found. That is why the friend list must be refilled before this loop.
        FriendArena* target = temple->getFriendByOnlyID(dec(back.targetid()));
        if (target == nullptr) {
            marmot::MMLog("TempleController::getGoastStatus: returned ghost of %s names no believer; dropped",
                          dec(back.targetid()).c_str());
            continue;
        }
        auto* result = new TempleGoastResult();
        // The type tells the results apart: 1 for a returned ghost that succeeded, 0 for one that
        // did not, and 2 below for an escaped one. Types 0 and 1 carry the target's name, type 2
        // the sender's.
        result->resultType = back.success() ? 1 : 0;
        result->targetName = target->m_name;
        temple->addGoastResult(result);
        result->release();
    }
    for (const Vx::Protocol::GhostInMyTemple& escaped : reply.escapedghostlist()) {
        auto* result = new TempleGoastResult();
        result->resultType = 2;
        result->senderName = escaped.sendername();
        temple->addGoastResult(result);
        result->release();
    }
    // Both are posted only once the believers, ghosts and results are complete, because listeners
    // of either may read any of them.
    m_notificationCenter->postNotification("uiUpdataTemple");
    m_notificationCenter->postNotification("uiShowTempleResult");
}

void TempleController::getSendResult(marmot::MMObject* msg)
{
    Vx::Protocol::SendGhostResult reply;
    if (!parseBody(msg, reply, "getSendResult")) return;
    // Its default, 0, is success: an error code of a newer server is no
    // success, so it is answered with nothing.
    if (!reply.has_error() && replybody::outsideEnumeration(reply, Vx::Protocol::SendGhostResult::kErrorFieldNumber)) {
        marmot::MMLog("TempleController::getSendResult: an error code this client does not know; nothing done");
        return;
    }
    switch (reply.error()) {
    case 0:
        charactercontroller::showToast(charactercontroller::word("NaughtyGhostHarass"));
        // Adds to the marks already held. Nothing is cleared first, because the reply names only
        // the targets of this sending, not the whole state.
        for (const Vx::Protocol::MySentGhost& sent : reply.list())
            TempleManager::shareManager()->addXintu(dec(sent.targetid()));
        m_notificationCenter->postNotification("uiUpdataXintu");
        break;
    case 1: charactercontroller::showNotice(charactercontroller::word("OponentHarassTEnough")); break;
    case 2: charactercontroller::showNotice(charactercontroller::word("MutalTempleLeDiM")); break;
    // A known code other than 0, 1 and 2 ends here, with no box and no notification.
    default: break;
    }
}

void TempleController::getKickGoast(marmot::MMObject* msg)
{
    Vx::Protocol::KickGhost reply;
    if (!parseBody(msg, reply, "getKickGoast")) return;
    // The record exists just to carry the result to listeners. It is released after the post, so a
    // listener that wants it for longer must retain it.
    auto* record = new KickGhosts();
    record->ghost = newGhost(reply.ghost());
    record->merit = dec(reply.merit());
    record->believer = dec(reply.believer());
    m_notificationCenter->postNotification("uiKickGhost", record);
    record->release();
}

void TempleController::getLevelUpTower(marmot::MMObject*)
{
    m_notificationCenter->postNotification("UILevelUpTower");
}

void TempleController::getTakeBelieverRankAwardData(marmot::MMObject* msg)
{
    Vx::Protocol::TakeBelieverRankAward reply;
    if (!parseBody(msg, reply, "getTakeBelieverRankAwardData")) return;
    // A refusal ends here, so no award popup appears for something that was not granted. Neither
    // outcome posts a notification.
    if (!reply.success()) {
        charactercontroller::showToast("领取失败");
        return;
    }
    // Display only: the server's state pushes bring the awards in.
    UIHelper::dealWithAward(reply.award(), nullptr, 0);
}
