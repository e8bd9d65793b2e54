#include "Classes/main/controller/TempleController.h"

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/Msg.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/cocoa/MMBool.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

#define HANDLER(method) callfuncO_selector(TempleController::method)

// Every name the controller observes, in registration order.
const Controller::Subscription kRows[] = {
    {"DataUpgradeActorRank", HANDLER(getAdvanceResult)},
    {"DataReduceActorRank", HANDLER(getReduceActorRankData)},
};

#undef HANDLER

const Controller::SubscriptionTable kSubscriptions(kRows);

// False when there is no message; a body that is empty or cut is used as far
// as it parsed.
template <typename Message>
bool parseBody(marmot::MMObject* object, Message& message, const char* handler)
{
    auto* msg = dynamic_cast<Msg*>(object);
    if (msg == nullptr) {
        marmot::MMLog("TempleController::%s: no message", handler);
        return false;
    }
    if (msg->getBody() && msg->getLength() > 0) {
        if (!message.ParsePartialFromArray(msg->getBody(), msg->getLength()))
            marmot::MMLog("TempleController::%s: the reply does not parse; using what it gave", handler);
    } else {
        marmot::MMLog("TempleController::%s: empty reply", handler);
    }
    return true;
}

}  // namespace

TempleController* TempleController::create()
{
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
    if (!reply.has_issuccess()) marmot::MMLog("TempleController::getAdvanceResult: no success flag; taken as refused");
    const bool success = reply.has_issuccess() && reply.issuccess();
    m_notificationCenter->postNotification("UI_AdvanceResult", marmot::MMBool::create(success));
}

void TempleController::getReduceActorRankData(marmot::MMObject* msg)
{
    Vx::Protocol::ReduceActorRank reply;
    if (!parseBody(msg, reply, "getReduceActorRankData")) return;
    // Display only: the items reach the bag through the server's own pushes.
    UIHelper::dealWithAward(reply.items(), nullptr, 0);
    if (Person* me = PersonManager::shareManager()->getMe()) {
        me->updataNpcList();
    } else {
        marmot::MMLog("TempleController::getReduceActorRankData: no player record yet");
    }
    m_notificationCenter->postNotification("UIReduceActor");
}
