/*
 * Turns the channel service's result notifications into calls on the game's notifiers, and passes
 * the game's requests to whichever service is current at that moment. A request returns without
 * its result, which arrives later through the notification centre as a dictionary. An
 * initialisation result can come before the game has set its notifier, so it waits in initState
 * until setInitNotifier replays it. Sign-in and sign-out results do not wait: without a notifier
 * they are dropped.
 */
#include "Classes/main/channel/ChannelSdkBridge.h"

#include <mutex>

#include "Classes/main/channel/ChannelNotifiers.h"
#include "Classes/main/channel/GameRoleInfo.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

ChannelSdkBridge* s_instance = nullptr;
// Held by pointer because a once_flag cannot be re-armed or assigned; resetForTests replaces the
// whole flag so that shareInstance can build a new adapter.
std::once_flag* s_once = new std::once_flag();

// The result code of a service notification; -1 when it carries none.
int codeOf(marmot::MMObject* result)
{
    // A dynamic_cast of null gives null, so a null result, an object of another type and a missing
    // "code" all end as -1, which callers do not take for success.
    auto* dictionary = dynamic_cast<marmot::MMDictionary*>(result);
    if (dictionary == nullptr) return -1;
    auto* code = dynamic_cast<marmot::MMInteger*>(dictionary->objectForKey("code"));
    return code != nullptr ? code->getValue() : -1;
}

std::string textOf(marmot::MMObject* result, const char* key)
{
    auto* dictionary = dynamic_cast<marmot::MMDictionary*>(result);
    auto* text = dictionary != nullptr ? dynamic_cast<marmot::MMString*>(dictionary->objectForKey(key)) : nullptr;
    // A missing text becomes an empty string, so a notifier gets "" and not a null pointer.
    return text != nullptr ? text->getString() : std::string();
}

}  // namespace

ChannelSdkBridge* ChannelSdkBridge::shareInstance()
{
    std::call_once(*s_once, [] {
        // The reference from new stays with s_instance until resetForTests releases it.
        s_instance = new ChannelSdkBridge();
        s_instance->init();
    });
    return s_instance;
}

void ChannelSdkBridge::resetForTests()
{
    if (s_instance != nullptr) {
        // The observers go before the release, so that no later notification is aimed at an
        // adapter that may be gone.
        marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(s_instance);
        s_instance->release();
        s_instance = nullptr;
    }
    delete s_once;
    s_once = new std::once_flag();
}

bool ChannelSdkBridge::init()
{
    initState = -1;
    bMarmotInited = false;
    addNotifications();
    return true;
}

void ChannelSdkBridge::addNotifications()
{
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    centre->addObserver(this, callfuncO_selector(ChannelSdkBridge::initResult), ChannelService::kInitResult, nullptr);
    centre->addObserver(this, callfuncO_selector(ChannelSdkBridge::loginResult), ChannelService::kLoginResult,
                        nullptr);
    centre->addObserver(this, callfuncO_selector(ChannelSdkBridge::logoutResult), ChannelService::kLogoutResult,
                        nullptr);
}

void ChannelSdkBridge::initResult(marmot::MMObject* result)
{
    const bool success = codeOf(result) == 0;
    // A second early result overwrites the first: a failure (0) followed by a success (1) leaves
    // 1, and only the success is replayed.
    if (!bMarmotInited || m_initNotifier == nullptr) {
        // The game has not given its notifier yet: keep the result for it.
        initState = success ? 1 : 0;
        return;
    }
    if (success)
        m_initNotifier->onInitSuccess();
    else
        m_initNotifier->onInitFailed();
}

void ChannelSdkBridge::loginResult(marmot::MMObject* result)
{
    if (codeOf(result) != 0 || m_loginNotifier == nullptr) return;
    // The texts live in these locals because c_str() is valid only as long as its string; a
    // notifier must copy what it wants to keep after the call.
    const std::string uid = textOf(result, "uid");
    const std::string userName = textOf(result, "user_name");
    const std::string token = textOf(result, "user_token");
    m_loginNotifier->onLoginSuccess(uid.c_str(), userName.c_str(), token.c_str());
}

void ChannelSdkBridge::logoutResult(marmot::MMObject* result)
{
    if (codeOf(result) != 0 || m_logoutNotifier == nullptr) return;
    m_logoutNotifier->onLogoutSuccess();
}

void ChannelSdkBridge::setInitNotifier(InitNotifier* notifier)
{
    m_initNotifier = notifier;
    bMarmotInited = true;
    // A null notifier leaves a pending result in place, so the next notifier set still receives
    // it.
    if (notifier == nullptr) return;
    if (initState == 1) {
        // Cleared before the callback, so a result is replayed once even if the notifier calls
        // setInitNotifier again from inside it. An early success sets 1; the first notifier resets
        // it to -1 and is told; a second one finds -1 and hears nothing.
        initState = -1;
        notifier->onInitSuccess();
    } else if (initState == 0) {
        initState = -1;
        notifier->onInitFailed();
    }
}

void ChannelSdkBridge::login()
{
    // The service is looked up on each call and not stored, so one installed later takes over
    // without a new adapter. The observers need no change either, as they listen by notification
    // name.
    ChannelService::current()->login();
}

void ChannelSdkBridge::logout()
{
    ChannelService::current()->logout();
}

ChannelServiceRole ChannelSdkBridge::ConvertGameRoleInfo(const GameRoleInfo& role)
{
    // Copied field by field between two separate structs: a field added to both still needs its
    // line here, or it reaches the service empty.
    ChannelServiceRole out;
    out.serverId = role.serverId;
    out.serverName = role.serverName;
    out.roleName = role.roleName;
    out.roleId = role.roleId;
    out.balance = role.balance;
    out.vipLevel = role.vipLevel;
    out.level = role.level;
    out.partyName = role.partyName;
    return out;
}

void ChannelSdkBridge::updateRoleInfoWith(const GameRoleInfo& role, bool isCreateRole)
{
    ChannelService::current()->uploadRoleInfo(ConvertGameRoleInfo(role), isCreateRole);
}

int ChannelSdkBridge::channelType()
{
    return ChannelService::current()->channelType();
}

std::string ChannelSdkBridge::userId()
{
    return ChannelService::current()->userId();
}

bool ChannelSdkBridge::isFunctionTypeSupported(int kind)
{
    return ChannelService::current()->isFunctionTypeSupported(kind);
}

std::string ChannelSdkBridge::getConfigValue(const std::string& key)
{
    return ChannelService::current()->getConfigValue(key);
}

void ChannelSdkBridge::enterUserCenter()
{
    // This call and those for the other pages and the toolbar have empty default bodies in
    // ChannelService, so a service that does not override them, such as the fake one, shows
    // nothing.
    ChannelService::current()->enterUserCenter();
}

void ChannelSdkBridge::enterCustomerCenter()
{
    ChannelService::current()->enterCustomerCenter();
}

void ChannelSdkBridge::enterBBS()
{
    ChannelService::current()->enterBBS();
}

void ChannelSdkBridge::showToolBar(int place)
{
    ChannelService::current()->showToolBar(place);
}

void ChannelSdkBridge::hideToolBar()
{
    ChannelService::current()->hideToolBar();
}

void ChannelSdkBridge::pausedGame()
{
    ChannelService::current()->pausedGame();
}
