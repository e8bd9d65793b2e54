/*
 * Takes a channel sign-in from the service's callback to the game's own login and reports the
 * player's role back to the service. The login notifier stores l_uid and posts "cavlosdkLogin";
 * the manager observes that name, sends l_uid to the account service over HTTP and posts
 * "SDKLOGIN" once the reply has the length of a token. init() must run before login(), because it
 * hands over the notifiers and registers the observer. l_uid is shared by these steps: the
 * notifier writes it, and the check request and the final notification read it.
 */
#include "Classes/main/channel/GameChannelManager.h"

#include <vector>

#include "Classes/framework/DefineConfig.h"
#include "Classes/framework/Singleton.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/ServerConfig.h"
#include "Classes/main/ServerManager.h"
#include "Classes/main/StoreUtils.h"
#include "Classes/main/channel/ChannelSdk.h"
#include "Classes/main/channel/GameChannelNotifiers.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "extensions/network/MMHttpClient.h"
#include "extensions/network/MMHttpRequest.h"
#include "extensions/network/MMHttpResponse.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/support/user_default/MMUserDefault.h"

using marmot::extension::MMHttpClient;
using marmot::extension::MMHttpRequest;
using marmot::extension::MMHttpResponse;

std::string l_uid;

namespace {

GameChannelManager* s_instance = nullptr;

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

void toast(const char* key)
{
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(WordController::GetInstance()->GetWordByKey(key));
}

}  // namespace

// ---- Notifiers ----

void GameLoginNotifier::onLoginSuccess(const char* uid, const char*, const char*)
{
    // The type prefix keeps equal user ids of different channels apart: type 7 and uid "42" give
    // "7_42". A null uid counts as empty text, because a std::string cannot be built from null.
    // The id is stored before the post, since the observer builds its request from it.
    l_uid = std::to_string(ChannelSdk::getChannelType()) + "_" + (uid != nullptr ? uid : "");
    centre()->postNotification("cavlosdkLogin");
}

void GameLogoutNotifier::onLogoutSuccess()
{
    marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
    // A bound channel account signs out of the channel only; the player stays.
    if (defaults->getStringForKey("channelBing") == "true") return;
    GameInfo* info = GameInfo::getInstance();
    // Reached only for an unbound account. The flags and the stored name are reset before the
    // interface is told to leave, so its handlers find the signed-out state.
    info->setLogined(false);
    info->setSDKLogined(false);
    defaults->setStringForKey("username", "");
    defaults->flush();
    marmot::MMString* one = new marmot::MMString("1");
    centre()->postNotification("uiQuit", one);
    one->release();
    centre()->postNotification("UI_LOGIN_OPT_OK");
}

// ---- Manager ----

GameChannelManager* GameChannelManager::getInstance()
{
    // Made on first use without a lock, which relies on the main-thread rule. The reference from
    // new stays with s_instance until resetForTests() releases it.
    if (s_instance == nullptr) s_instance = new GameChannelManager();
    return s_instance;
}

void GameChannelManager::resetForTests()
{
    if (s_instance != nullptr) {
        // The observer and the three notifiers are detached before the release, because the
        // destructor deletes the notifiers and the service would otherwise keep pointers to freed
        // objects.
        centre()->removeAllObservers(s_instance);
        ChannelSdk::setInitNotifier(nullptr);
        ChannelSdk::setLoginNotifier(nullptr);
        ChannelSdk::setLogoutNotifier(nullptr);
        s_instance->release();
        s_instance = nullptr;
    }
    l_uid.clear();
}

// The manager owns the notifiers. Deleting them is harmless when init() never ran, as the pointers
// are then still null.
GameChannelManager::~GameChannelManager()
{
    delete m_initNotifier;
    delete m_loginNotifier;
    delete m_logoutNotifier;
}

void GameChannelManager::init()
{
    // Testing one pointer is enough, because the three notifiers are made together. A later init()
    // hands the same objects to the service again.
    if (m_initNotifier == nullptr) {
        m_initNotifier = new GameInitNotifier();
        m_loginNotifier = new GameLoginNotifier();
        m_logoutNotifier = new GameLogoutNotifier();
    }
    ChannelSdk::setInitNotifier(m_initNotifier);
    ChannelSdk::setLoginNotifier(m_loginNotifier);
    ChannelSdk::setLogoutNotifier(m_logoutNotifier);
    centre()->addObserver(this, callfuncO_selector(GameChannelManager::sdkLogin), "cavlosdkLogin", nullptr);
}

void GameChannelManager::login()
{
    ChannelSdk::login();
}

void GameChannelManager::logout()
{
    ChannelSdk::logout();
}

int GameChannelManager::getChannelType()
{
    return ChannelSdk::getChannelType();
}

void GameChannelManager::upRoleInfo(bool isCreate)
{
    GameRoleInfo role = getGameRoelInfo();
    ChannelSdk::updateRoleInfoWith(role, isCreate);
}

std::string GameChannelManager::checkUrl()
{
    // The values are escaped: a user id or code with "&" or "=" must not
    // change what the check asks.
    return _getNetAddress() + "/achieve-kq-master" + "/asset/cavlo/loginios?userId=" + UrlEncode(l_uid) +
           "&channelname=" + UrlEncode(GameInfo::getInstance()->ChannelCode) +
           "&packagename=" + UrlEncode(StoreUtils::shareUtils()->getBundleId());
}

void GameChannelManager::sdkLogin(marmot::MMObject*)
{
    MMHttpRequest* request = new MMHttpRequest();
    request->setUrl(checkUrl().c_str());
    // The request is a POST, but its values travel in the query string built by checkUrl(); no
    // body is set here.
    request->setRequestType(MMHttpRequest::kHttpPost);
    request->setHeaders(std::vector<std::string>{"Content-Type:application/json"});
    request->setResponseCallback(this, httpresponse_selector(GameChannelManager::onLoginHttpComplete));
    MMHttpClient::getInstance()->send(request);
    request->release();
    Singleton<UILoading>::getInstance()->addLoading(false, false, false);
}

void GameChannelManager::onLoginHttpComplete(MMHttpClient*, MMHttpResponse* response)
{
    // Comes before the early returns, so the loading view added by sdkLogin() is also taken down
    // when the check fails.
    Singleton<UILoading>::getInstance()->removeLoading();
    if (response == nullptr) return;
    if (!response->isSucceed()) {
        marmot::MMLog("response fail %s  \n  error buf:%s", response->getHttpRequest()->getUrl(),
                      response->getErrorBuffer());
        return;
    }
    const std::vector<char>* data = response->getResponseData();
    // The response is a plain byte vector without a terminator, so the text is built from its
    // range.
    const std::string reply(data->begin(), data->end());
    // Length alone decides: exactly 32 bytes is taken as the token, and any other length as a
    // refusal.
    if (reply.size() == 32) {
        toast("LoginSuccess");
        marmot::MMArray* answer = new marmot::MMArray();
        answer->init();
        marmot::MMString* uid = new marmot::MMString(l_uid);
        marmot::MMString* token = new marmot::MMString(reply);
        // The order is part of the "SDKLOGIN" message: the channel user id at index 0, the token
        // at index 1.
        answer->addObject(uid);
        answer->addObject(token);
        uid->release();
        token->release();
        centre()->postNotification("SDKLOGIN", answer);
        answer->release();
        return;
    }
    // The empty check keeps reply[0] from being read as a code. A reply of "3" shows
    // "AccountOrPasswordW"; "0", "7" or an empty reply shows "LoginFailureR".
    const char first = reply.empty() ? '\0' : reply[0];
    toast(first >= '1' && first <= '4' ? "AccountOrPasswordW" : "LoginFailureR");
}

GameRoleInfo getGameRoelInfo()
{
    GameRoleInfo role;
    role.serverId = "0";
    marmot::MMDictionary* servers = Singleton<ServerManager>::getInstance()->getServerDic();
    const std::string picked = marmot::MMUserDefault::sharedUserDefault()->getStringForKey("s1");
    // The cast gives null both for a missing entry and for one of another type, so either case
    // keeps server id "0" and an empty name.
    auto* server = servers != nullptr ? dynamic_cast<ServerConfig*>(servers->objectForKey(picked)) : nullptr;
    if (server != nullptr) {
        role.serverName = server->getName();
        role.serverId = server->getServerId();
    }
    if (Person* me = PersonManager::shareManager()->getMe()) {
        role.roleId = me->id;
        role.roleName = me->name;
        role.balance = me->dollar;
        role.vipLevel = me->vip;
        role.level = me->level;
    }
    role.partyName = "无";
    return role;
}

bool GameChannelManager::upInfoToChannel(int kind)
{
    // Tested before the player, so a missing player counts as a failure only while the channel
    // sign-in is on.
    if (!GameInfo::getInstance()->IsChannelLogin) return true;
    if (PersonManager::shareManager()->getMe() == nullptr) return false;
    // Only kind 2 is reported as a creation; 0 and 1 both go out as ordinary updates.
    getInstance()->upRoleInfo(kind == 2);
    return true;
}

void GameChannelManager::installHooks()
{
    CharacterHooks::upInfoToChannel = &GameChannelManager::upInfoToChannel;
}
