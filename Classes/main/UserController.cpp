/*
 * Turns named notifications into session steps and messages to the player. init subscribes one
 * handler per row of kSubscriptions; a handler that needs the body parses it through replybody,
 * then acts on GameManager, GameInfo, the message box or the loading display. Handlers that end
 * the session call endSession before showing their notice, and the way back to the login screen is
 * the "uiQuit" notification. Award handlers stop at a body that does not parse, while notice
 * handlers go on with whatever text they have.
 */
#include "Classes/main/UserController.h"

#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/uiMain/UILoading.h"

#include "marmot/cocoa/MMString.h"
#include "marmot/support/MMNotificationCenter.h"

#include <vector>

namespace {

// Ties a notification's name to the member called for it; the name is also the key by which the
// observer is removed.
struct Subscription {
    const char* name;
    marmot::SEL_CallFuncO handler;
};

// Read by both init and unsubscribeAll, so a row added here is subscribed and removed without
// further code. The names must match those posted exactly, or the handler is not called.
const Subscription kSubscriptions[] = {
    {"generalError", callfuncO_selector(UserController::generalError)},
    {"AnotherOnline", callfuncO_selector(UserController::antoherLogin)},
    {"AccountFrozen", callfuncO_selector(UserController::accountFrozen)},
    {"LevelUpAward", callfuncO_selector(UserController::getLevelUpAward)},
    {"RetrieveLevelAward", callfuncO_selector(UserController::retrieveLevelAward)},
    {"ExecutionError", callfuncO_selector(UserController::executionError)},
    {"netError", callfuncO_selector(UserController::netError)},
    {"KickedOff", callfuncO_selector(UserController::kickOff)},
    {"SystemMessage", callfuncO_selector(UserController::systemMessage)},
    {"DataTakeCommentAward", callfuncO_selector(UserController::commentAward)},
    {"VersionTooLow", callfuncO_selector(UserController::getVersionLow)},
    {"reconnect", callfuncO_selector(UserController::reconnect)},
    {"connectError", callfuncO_selector(UserController::connectError)},
    {"connected", callfuncO_selector(UserController::connected)},
    {"removeLoading", callfuncO_selector(UserController::removeLoading)},
};

std::string word(const char* key)
{
    return WordController::GetInstance()->GetWordByKey(key);
}

// A one-button notice without answer, background shown, no close button.
void showNotice(const std::string& text)
{
    // The pointer from c_str() is good only while text lives, that is, for the length of this
    // call.
    Singleton<MessageBoxManager>::getInstance()->setMsg(text.c_str(), 0, nullptr, true, false);
}

void showToast(const std::string& text)
{
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(text.c_str());
}

void hideLoading()
{
    Singleton<UILoading>::getInstance()->removeLoading();
}

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

void postQuit()
{
    centre()->postNotification("uiQuit", marmot::MMString::create("1"));
}

// The answer to the frozen-account notice: the connection is closed for
// good, so the player goes back to the login screen, as after a kick.
class FrozenAccountAnswer : public MessageBoxCallBack {
public:
    // All three ways of leaving the box post the quit, so however it is closed the player does not
    // stay in a game whose session has ended.
    void msgBoxCallBackOK(marmot::MMObject*) override { postQuit(); }
    void msgBoxCallBackCancel(marmot::MMObject*) override { postQuit(); }
    void msgBoxCallBackClose(marmot::MMObject*) override { postQuit(); }
};

MessageBoxCallBack* frozenAccountAnswer()
{
    // A single static object, because the box receives a plain pointer and answers later, after
    // accountFrozen has returned. It holds no state, so several boxes can share it.
    static FrozenAccountAnswer s_answer;
    return &s_answer;
}

}  // namespace

// Returns null when init fails. The controller is autoreleased, so a caller that wants to keep it
// must retain it or hand it to an owner that does.
UserController* UserController::create()
{
    auto* controller = new UserController();
    if (!controller->init()) {
        delete controller;
        return nullptr;
    }
    controller->autorelease();
    return controller;
}

bool UserController::init()
{
    for (const Subscription& subscription : kSubscriptions) {
        // The null last argument names no particular sender object for the subscription.
        centre()->addObserver(this, subscription.handler, subscription.name, nullptr);
    }
    return true;
}

void UserController::unsubscribeAll()
{
    for (const Subscription& subscription : kSubscriptions) centre()->removeObserver(this, subscription.name);
}

void UserController::generalError(marmot::MMObject* msg)
{
    Vx::Protocol::GeneralError error;
    replybody::parseNotice(msg, error, "UserController::generalError");
    // The player sees a general text from the word table rather than an empty toast when the error
    // carries none.
    showToast(error.message().empty() ? word("UnknownError") : error.message());
}

void UserController::antoherLogin(marmot::MMObject* msg)
{
    (void)msg;
    GameInfo* info = GameInfo::getInstance();
    // Cleared before a reconnect of the loading time-out: the notice that
    // reconnect provokes is ignored once.
    if (info->getIsOther()) {
        GameManager::shareManager()->endSession();
        showNotice(word("LoginOtherPlCompel"));
        postQuit();
    }
    // Set after the test, so with the flag clear the first notice only arms it, and the next one
    // ends the session, shows the notice and quits.
    info->setIsOther(true);
}

void UserController::accountFrozen(marmot::MMObject* msg)
{
    (void)msg;
    // The session ends at once, but the quit waits for the player's answer to the box, unlike in
    // kickOff, which posts it straight away.
    GameManager::shareManager()->endSession();
    Singleton<MessageBoxManager>::getInstance()->setMsg(word("BlockAccount").c_str(), 0, frozenAccountAnswer(), true,
                                                         false);
}

void UserController::getLevelUpAward(marmot::MMObject* msg)
{
    // A damaged body would read as the hero's level-up (type 0).
    Vx::Protocol::LevelUpAward award;
    if (!replybody::parseBytes(msg, award, "UserController::getLevelUpAward")) return;
    GameInfo* info = GameInfo::getInstance();
    // The flags are set before the two notifications below, so their observers can read them. A
    // type other than 0, 1 or 2 sets no flag, yet both notifications still go out.
    switch (award.ischaracter()) {
    case 0: info->setIsCharacterLvUp(true); break;
    case 1: info->setIsTempleLvUp(true); break;
    case 2: info->setIsAlchemyLvUp(true); break;
    default: break;
    }
    centre()->postNotification("uiLevelUpAward");
    centre()->postNotification("UIUpdatePersonData");
}

void UserController::retrieveLevelAward(marmot::MMObject* msg)
{
    Vx::Protocol::RetrieveLevelAward award;
    // Returning here also holds back the notification, so observers are not told of an award that
    // could not be read.
    if (!replybody::parseBytes(msg, award, "UserController::retrieveLevelAward")) return;
    UIHelper::dealWithAward(award.awards(), nullptr, 0);
    centre()->postNotification("uiRetrieveLevelAward");
}

void UserController::executionError(marmot::MMObject* msg)
{
    (void)msg;
    showToast(word("CouductError"));
}

void UserController::netError(marmot::MMObject* msg)
{
    (void)msg;
    showNotice(word("ServerBusyReLater"));
    postQuit();
    // The loading display and the reconnecting display are taken down separately; leaving either
    // up would cover the login screen with a wait that nothing ends.
    hideLoading();
    // Nothing reconnects after this.
    Singleton<UILoading>::getInstance()->showReconnecting(false);
}

void UserController::kickOff(marmot::MMObject* msg)
{
    Vx::Protocol::KickedOff kicked;
    replybody::parseNotice(msg, kicked, "UserController::kickOff");
    GameManager::shareManager()->endSession();
    // A kick without a text skips the box, since it would be empty; the session end and the quit
    // happen either way.
    if (!kicked.message().empty()) showNotice(kicked.message());
    postQuit();
}

void UserController::systemMessage(marmot::MMObject* msg)
{
    Vx::Protocol::SystemMessage message;
    replybody::parseNotice(msg, message, "UserController::systemMessage");
    showNotice(message.message());
}

void UserController::commentAward(marmot::MMObject* msg)
{
    Vx::Protocol::TakeCommentAward award;
    if (!replybody::parseBytes(msg, award, "UserController::commentAward")) return;
    // An empty award list is a valid reply: the toast then thanks the player and says the award
    // has been sent, instead of showing an award.
    if (award.award_size() > 0) {
        UIHelper::dealWithAward(award.award(), nullptr, 0);
    } else {
        showToast("谢谢评价，奖励已经发送");
    }
    // Reached with or without listed awards, but not after a body that failed to parse, so a
    // damaged reply does not count the review as done.
    GameInfo::getInstance()->donePingjia();
}

void UserController::getVersionLow(marmot::MMObject* msg)
{
    Vx::Protocol::VersionTooLow message;
    replybody::parseNotice(msg, message, "UserController::getVersionLow");
    showNotice(message.message());
}

void UserController::reconnect(marmot::MMObject* msg)
{
    (void)msg;
    // Only passes the event on; the state of the connection is kept by GameManager, not here, as
    // in the next two handlers.
    GameManager::shareManager()->reConnect();
}

void UserController::connectError(marmot::MMObject* msg)
{
    (void)msg;
    GameManager::shareManager()->closeSocket();
}

void UserController::connected(marmot::MMObject* msg)
{
    (void)msg;
    GameManager::shareManager()->doLogin();
}

void UserController::removeLoading(marmot::MMObject* msg)
{
    (void)msg;
    hideLoading();
}
