/*
 * Drives the login screen: one panel that switches between start view, server picker, account
 * popup and registration popup, and opens the game connection. Popups and services report back
 * through notifications, most of which end in showLayer, the one place that changes the view. The
 * chosen server lives in the user defaults under "s1" and its state in m_serverState; sign-in
 * state lives in GameInfo. Channel builds sign in through GameChannelManager and sdkLogin, others
 * through Validation and connectSignedIn, and both end in initConnection.
 */
#include "Classes/ui/GameLogin/LoginPanel.h"

#include <cstring>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/AnalyticsCpp.h"
#include "Classes/main/AnalyticsTracker.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/ServerConfig.h"
#include "Classes/main/ServerManager.h"
#include "Classes/main/Validation.h"
#include "Classes/main/channel/GameChannelManager.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/GameLogin/ChannelBingLayer.h"
#include "Classes/ui/GameLogin/LoginAccountLayer.h"
#include "Classes/ui/GameLogin/LoginHooks.h"
#include "Classes/ui/GameLogin/LoginRegistLayer.h"
#include "Classes/ui/GameLogin/ServiceNewLayer.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/tips/announcements/AnnounceHttp.h"
#include "Classes/ui/tips/announcements/AnnounceOfLogin.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "Classes/ui/uiMain/UILoadingOfLocal.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "extensions/network/MMHttpClient.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureCache.h"

namespace {

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

marmot::MMUserDefault* defaults()
{
    return marmot::MMUserDefault::sharedUserDefault();
}

const char* word(const char* key)
{
    return WordController::GetInstance()->GetWordByKey(key);
}

void toast(const char* key)
{
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(word(key));
}

UILoading* loading()
{
    return Singleton<UILoading>::getInstance();
}

// The small node helpers accept null, so a layout that lacks a node, or a panel whose members are
// already released, is passed over quietly.
void show(marmot::MMNode* node, bool visible)
{
    if (node != nullptr) node->setVisible(visible);
}

void setX(marmot::MMNode* node, float x)
{
    if (node != nullptr) node->setPositionX(x);
}

marmot::MMNode* childOf(marmot::MMNode* node, int tag)
{
    return node != nullptr ? node->getChildByTag(tag) : nullptr;
}

}  // namespace

LoginPanel* LoginPanel::create()
{
    auto* panel = new LoginPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

LoginPanel::~LoginPanel()
{
    releaseMembers();
}

bool LoginPanel::init()
{
    m_specialbg = nullptr;
    if (LoginHooks::setDealWithFinishGuideStep)
        LoginHooks::setDealWithFinishGuideStep(true);
    else
        LoginHooks::missing("NewPlayerGuideManager");
    if (MainSceneHooks::setFirstGetLevelData)
        MainSceneHooks::setFirstGetLevelData();
    else
        MainSceneHooks::missing("TaskManager");
    PersonManager::shareManager()->initPersonData();
    // The requests for the app's authorisation and the notices start here, before the layout's
    // members are bound, so nothing in init may touch those nodes.
    GameInfo::getInstance()->sendAppAuth();
    (new AnnounceHttp())->sendAnnounceCmd();
    // This wheel stays until something removes it, which showAnnounce does when it gets past its
    // early return.
    loading()->addLoading(false, false, false);
    // '1' is the state that lets onStartGame go on. It is a starting value only: initMainLayer
    // replaces it with the state of the server it picks.
    m_serverState = '1';
    return true;
}

void LoginPanel::onEnter()
{
    // The observers have to be in place before the channel login and changeUI below, because the
    // first is answered through "SDKLOGIN" and the second posts "UI_LOGIN_OPT_OK" itself.
    CommonLayer::onEnter();
    centre()->addObserver(this, callfuncO_selector(LoginPanel::serviceChecked), "UI_SERVICE_CHECKED", nullptr);
    centre()->addObserver(this, callfuncO_selector(LoginPanel::refreshStartLayer), "uiLoadOK", nullptr);
    centre()->addObserver(this, callfuncO_selector(LoginPanel::getUILoginResultData), "UILoginResult", nullptr);
    centre()->addObserver(this, callfuncO_selector(LoginPanel::showAnnounce), "UIAnnouceOfLogin", nullptr);
    centre()->addObserver(this, callfuncO_selector(LoginPanel::optResponse), "UI_LOGIN_OPT_OK", nullptr);
    centre()->addObserver(this, callfuncO_selector(LoginPanel::showRegist), "UI_LOGIN_SHOW_REGIST", nullptr);
    centre()->addObserver(this, callfuncO_selector(LoginPanel::onAccount), "UI_LOGIN_SHOW_LOGIN", nullptr);
    centre()->addObserver(this, callfuncO_selector(LoginPanel::adSelf), "ADS", nullptr);
    // The panel can enter the stage more than once, but the automatic layout may be applied only
    // once to the same nodes.
    if (!m_laidOut) {
        m_laidOut = true;
        if (m_mainLayer != nullptr) AutoLayer::shared()->setAutoLayout(m_mainLayer, AutoLayer::shared()->getScaleX(), 960);
    }
    centre()->addObserver(this, callfuncO_selector(LoginPanel::sdkLogin), "SDKLOGIN", nullptr);
    GameInfo* info = GameInfo::getInstance();
    if (info->IsChannelLogin) {
        // A channel user id stored by an earlier sdkLogin opens the binding popup straight away;
        // without one the channel has to sign the player in first.
        if (info->OfferChannelBind && !defaults()->getStringForKey("sdkuuid").empty())
            openChannelBinding();
        else
            GameChannelManager::getInstance()->login();
    }
    changeUI();
}

void LoginPanel::onExit()
{
    // The observers go first, so that no notification reaches the panel after its members are
    // released.
    centre()->removeAllObservers(this);
    releaseMembers();
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile("image/ui/login/login.plist");
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey("image/ui/login/login.png");
    CommonLayer::onExit();
}

void LoginPanel::releaseMembers()
{
    // The table holds the addresses of the members, so the loop can null each one as well as
    // release it; onExit and the destructor both come here. A member newly bound in
    // onAssignCCBMemberVariable needs an entry here too, or its reference is never given back.
    marmot::MMNode** nodes[] = {reinterpret_cast<marmot::MMNode**>(&m_mainLayer),
                                reinterpret_cast<marmot::MMNode**>(&m_serviceLayer),
                                reinterpret_cast<marmot::MMNode**>(&m_startS),
                                reinterpret_cast<marmot::MMNode**>(&m_startN),
                                reinterpret_cast<marmot::MMNode**>(&m_versionLabel),
                                &m_nodeData,
                                &m_nodeNodata,
                                &m_specialbg,
                                reinterpret_cast<marmot::MMNode**>(&m_switchAccountBtn),
                                &m_switchAccountSprite,
                                &m_btnGongGao};
    for (marmot::MMNode** node : nodes) {
        if (*node != nullptr) (*node)->release();
        *node = nullptr;
    }
}

bool LoginPanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "mainLayer") bindLayoutMember(m_mainLayer, node, name);
    else if (member == "serviceLayer") bindLayoutMember(m_serviceLayer, node, name);
    else if (member == "start_s") bindLayoutMember(m_startS, node, name);
    else if (member == "start_n") bindLayoutMember(m_startN, node, name);
    else if (member == "m_lVersionLabel") bindLayoutMember(m_versionLabel, node, name);
    else if (member == "nodeData") bindLayoutMember(m_nodeData, node, name);
    else if (member == "nodeNodata") bindLayoutMember(m_nodeNodata, node, name);
    else if (member == "specialbg") bindLayoutMember(m_specialbg, node, name);
    else if (member == "switchAccountBtn") bindLayoutMember(m_switchAccountBtn, node, name);
    else if (member == "switchAccountSprite") bindLayoutMember(m_switchAccountSprite, node, name);
    else if (member == "btnGongGao") bindLayoutMember(m_btnGongGao, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler LoginPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    // Null tells the loader that the selector is not this panel's.
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "onAccount") == 0) return menu_selector(LoginPanel::onAccount);
    if (std::strcmp(name, "onService") == 0) return menu_selector(LoginPanel::onService);
    if (std::strcmp(name, "onStartGame") == 0) return menu_selector(LoginPanel::onStartGame);
    if (std::strcmp(name, "onGuest") == 0) return menu_selector(LoginPanel::onGuest);
    if (std::strcmp(name, "giveInfo") == 0) return menu_selector(LoginPanel::giveInfo);
    if (std::strcmp(name, "onTurnAccount") == 0) return menu_selector(LoginPanel::onTurnAccount);
    return nullptr;
}

void LoginPanel::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader*)
{
    // The tags equal the view numbers, which is how showLayer finds the current view with
    // getChildByTag. They must be set before the first showLayer call below.
    m_currentView = kStartView;
    if (m_mainLayer != nullptr) m_mainLayer->setTag(kStartView);
    if (m_serviceLayer != nullptr) m_serviceLayer->setTag(kServerView);
    // This text doubles as a flag: as long as the label still shows it, no server has been picked,
    // and initServiceLayer asks for the list instead of opening the picker. It has to be set
    // before showLayer, which may put a server's name in its place.
    if (m_startN != nullptr) m_startN->setString(word("PChooseServer"));
    showLayer(kStartView);
    if (m_versionLabel != nullptr) {
        m_versionLabel->setFontSize(24);
        // The short version, which the login command sends too; the version id
        // (bundle id, version and build) is for the app services.
        m_versionLabel->setString(("V" + GameInfo::getInstance()->ShortVersion).c_str());
    }
    // The background is taken to be the layout root's first child; if that is no sprite, the
    // layout's own picture stays.
    marmot::MMArray* children = node != nullptr ? node->getChildren() : nullptr;
    auto* background = children != nullptr && children->count() > 0
                           ? dynamic_cast<marmot::MMSprite*>(children->objectAtIndex(0))
                           : nullptr;
    if (background != nullptr) {
        marmot::MMTexture2D* texture = marmot::MMTextureCache::sharedTextureCache()->addImage("bg_018.jpg");
        if (texture != nullptr) {
            background->setTexture(texture);
            const marmot::MMSize size = texture->getContentSize();
            // A new texture does not bring its own size with it; without this the sprite would
            // keep showing the old picture's rectangle.
            background->setTextureRect(marmot::MMRect(0, 0, size.width, size.height));
        }
    }
}

// Arranges the start view for channel or own accounts. In both groups child 1 is the entry that
// channel builds hide, and child 2 the one that stays.
void LoginPanel::changeUI()
{
    show(m_specialbg, false);
    GameInfo* info = GameInfo::getInstance();
    marmot::MMNode* captions = childOf(m_nodeNodata, 134);
    if (info->IsChannelLogin) {
        marmot::MMLog("login onenter1");
        show(childOf(captions, 1), false);
        // With its neighbour hidden, the remaining entry moves to the middle at 0; in the other
        // case below it goes back to 160.
        setX(childOf(captions, 2), 0);
        marmot::MMLog("login onenter2");
        show(childOf(m_nodeNodata, 1), false);
        setX(childOf(m_nodeNodata, 2), 0);
        marmot::MMLog("login onenter3");
        marmot::MMLog("isSupportSwitchAccount:%s", "false");
        if (m_switchAccountBtn != nullptr) {
            m_switchAccountBtn->setEnabled(false);
            m_switchAccountBtn->setVisible(false);
        }
        show(m_switchAccountSprite, false);
        marmot::MMLog("login onenter4");
        // Set before the channel has answered; what holds the game back is the separate SDK flag
        // that onStartGame tests first.
        info->setLogined(true);
        centre()->postNotification("UI_LOGIN_OPT_OK");
        // Hidden until there are notices: showAnnounce makes the button visible again.
        show(m_btnGongGao, false);
        marmot::MMLog("login onenter5");
        return;
    }
    show(childOf(captions, 1), true);
    show(childOf(captions, 2), true);
    setX(childOf(captions, 2), 160);
    show(childOf(m_nodeNodata, 1), true);
    show(childOf(m_nodeNodata, 2), true);
    setX(childOf(m_nodeNodata, 2), 160);
    if (m_switchAccountBtn != nullptr) {
        m_switchAccountBtn->setEnabled(true);
        m_switchAccountBtn->setVisible(true);
    }
    show(m_switchAccountSprite, true);
    show(m_btnGongGao, true);
    // Each time the screen opens without a channel, the player counts as signed out, so
    // onStartGame signs him in anew from the stored account.
    info->setLogined(false);
}

void LoginPanel::placeAtCentre(marmot::MMNode* node)
{
    // The centre is given in world space, and the position must be in the panel's own space.
    node->setPosition(convertToNodeSpaceAR(SmartRes::sharedRes()->getCenter()));
}

// Leaves the current view and opens the asked one. Asking for the current view again is allowed
// and rebuilds or refreshes it, which is how the start view picks up a changed server or account.
void LoginPanel::showLayer(int view)
{
    // An unknown view is refused before anything is hidden, so the screen never ends up empty
    // because of it.
    if (view < kStartView || view > kRegistView) return;
    // The start and server views belong to the layout and are only hidden for later use, while the
    // popups are thrown away and built anew. A popup that has already removed itself, as
    // LoginAccountLayer does before it posts, is simply not found.
    if (marmot::MMNode* current = getChildByTag(m_currentView)) {
        if (m_currentView == kStartView || m_currentView == kServerView)
            current->setVisible(false);
        else
            current->removeFromParentAndCleanup(true);
    }
    if (view == kStartView) {
        initMainLayer();
    } else if (view == kServerView) {
        initServiceLayer();
    } else if (view == kAccountView) {
        marmot::MMNode* layer = UIHelper::getCCBLayer("mmb/", "LoginAccountLayer", LoginAccountLayerLoader::loader(),
                                                      nullptr, "CommonInfo", CommonInfoLoader::loader());
        if (layer != nullptr) {
            placeAtCentre(layer);
            addChild(layer, 7, kAccountView);
        }
    } else {
        auto* layer = dynamic_cast<LoginRegistLayer*>(UIHelper::getCCBLayer(
            "mmb/", "LoginRegistLayer", LoginRegistLayerLoader::loader(), nullptr, "CommonInfo",
            CommonInfoLoader::loader()));
        if (layer != nullptr) {
            placeAtCentre(layer);
            // 1 binds the guest account and 0 registers a new one; showRegist has set the flag
            // just before it calls this method.
            layer->setMode(m_registBind ? 1 : 0);
            addChild(layer, 8, kRegistView);
        }
    }
    // Recorded even when a popup could not be built; show then gets null, and the next call finds
    // nothing to remove.
    m_currentView = view;
    show(getChildByTag(view), true);
}

// Fills the start view from the user defaults and the server list: a stored user name selects the
// node with data, and the stored server key selects the server shown.
void LoginPanel::initMainLayer()
{
    const bool hasUser = !defaults()->getStringForKey("username").empty();
    show(m_nodeData, hasUser);
    show(m_nodeNodata, !hasUser);

    marmot::MMDictionary* servers = Singleton<ServerManager>::getInstance()->getServerDic();
    // Before the list has come, the label keeps the "choose a server" text and m_serverState keeps
    // its value.
    if (servers == nullptr || servers->count() == 0) return;
    const std::string stored = defaults()->getStringForKey("s1");
    // A stored key that the current list no longer holds gives null and is treated like no key at
    // all.
    ServerConfig* chosen = stored.empty() ? nullptr : dynamic_cast<ServerConfig*>(servers->objectForKey(stored));
    bool writeS1 = false;
    if (chosen == nullptr) {
        // The highest list number, counted as a number ("10" after "2").
        int highest = 0;
        marmot::MMDictElement* element = nullptr;
        MMDICT_FOREACH(servers, element)
        {
            const int number = atoi(element->getStrKey());
            // The dictionary's order says nothing about age or number, so all keys are compared:
            // "2", "10" and "9" leave 10.
            if (number >= highest) highest = number;
        }
        // The number is turned back into text to look it up, so the list's keys have to be plain
        // decimals without leading zeros.
        chosen = dynamic_cast<ServerConfig*>(servers->objectForKey(std::to_string(highest)));
        writeS1 = true;
    }
    if (chosen == nullptr) return;
    // Only the first character of the state counts; an empty state becomes '\0', which onStartGame
    // treats as not open.
    m_serverState = chosen->getStatus().empty() ? '\0' : chosen->getStatus()[0];
    if (m_startS != nullptr) m_startS->setString((chosen->getKey() + word("District")).c_str());
    if (m_startN != nullptr) m_startN->setString(chosen->getName().c_str());
    // Written only when the server was picked here, so a player's own choice is not overwritten.
    // onStartGame and onGuest refuse to go on without "s1".
    if (writeS1) {
        defaults()->setIntegerForKey("lastCount", 1);
        defaults()->setStringForKey("s1", chosen->getKey());
        defaults()->flush();
    }
}

// Opens the picker in the server view, or starts a query for the server list when no server has
// been shown yet. In that second case no picker is built by this call.
void LoginPanel::initServiceLayer()
{
    if (m_serviceLayer == nullptr) return;
    // The view is reused, so the previous picker is removed first; otherwise each visit would
    // stack another one on top.
    m_serviceLayer->removeChildByTag(kPickerTag, true);
    if (m_startN != nullptr && m_startN->getString() == std::string(word("PChooseServer"))) {
        loading()->addLoading(false, false, false);
        // The limit is set on the shared client and before queryServices, so that it already holds
        // for this request.
        marmot::extension::MMHttpClient::getInstance()->setTimeoutForConnect(10);
        Singleton<ServerManager>::getInstance()->queryServices();
        return;
    }
    marmot::MMNode* picker =
        UIHelper::getCCBLayer("mmb/", "ServiceNewLayer", ServiceNewLayerLoader::loader(), nullptr, "ServiceNewCell",
                              ServiceNewCellLoader::loader());
    if (picker == nullptr) return;
    picker->setTag(kPickerTag);
    m_serviceLayer->addChild(picker);
}

// Checks in turn the channel sign-in, the network, the chosen server and its state, and only then
// connects. The first check that fails ends the tap.
void LoginPanel::onStartGame(marmot::MMObject*)
{
    // From here on, notices that arrive unasked no longer pop up; showAnnounce only shows their
    // button.
    m_playerBegan = true;
    marmot::MMLog("启动游戏!");
    GameInfo* info = GameInfo::getInstance();
    // Without a finished channel sign-in the tap starts one, and the player has to tap again once
    // it is done.
    if (info->IsChannelLogin && !info->getSDKLogined()) {
        GameChannelManager::getInstance()->login();
        return;
    }
    info->setIsNew(false);
    if (!GameManager::shareManager()->checkNet()) return;
    Singleton<UILoadingOfLocal>::getInstance()->setLoading(true, false);
    if (defaults()->getStringForKey("s1").empty()) {
        toast("PChooseAServerGame");
        return;
    }
    // For example '2' shows the maintenance text, while '3' and '\0' both show the "not open"
    // text. The list is then queried again, since the state held here may be out of date.
    if (m_serverState != '1') {
        // Maintenance ('2'), not yet open ('3') and any unknown state.
        toast(m_serverState == '2' ? "ServerMaintain" : "ServerNoOpen");
        loading()->addLoading(true, false, false);
        Singleton<ServerManager>::getInstance()->queryServices();
        return;
    }
    // A channel player connects with the channel's id and token, a signed-in one with the stored
    // name and GameInfo's token. Anyone else is signed in first, and optLogin makes the
    // connection.
    if (info->IsChannelLogin) {
        GameManager::shareManager()->initConnection(info->getSDKUid(), info->getSDKToken());
    } else if (info->getLogined()) {
        GameManager::shareManager()->initConnection(defaults()->getStringForKey("username"), info->getToken());
    } else {
        Validation* client = new Validation();
        client->doit(Validation::kLogin, defaults()->getStringForKey("username"),
                     defaults()->getStringForKey("password"), false, "");
        client->setRespone(this, callfuncO_selector(LoginPanel::optLogin));
    }
}

void LoginPanel::onGuest(marmot::MMObject*)
{
    m_playerBegan = true;
    GameInfo* info = GameInfo::getInstance();
    info->setIsNew(false);
    if (!GameManager::shareManager()->checkNet()) return;
    if (defaults()->getStringForKey("s1").empty()) {
        toast("PChooseAServerGame");
        return;
    }
    // A guest who is not signed in is asked first; the sign-in starts in msgBoxCallBackOK, so
    // closing the box sends nothing.
    if (!info->getLogined()) {
        Singleton<MessageBoxManager>::getInstance()->setMsg(word("DirectPlayAndC"), 1, this, true, false);
        return;
    }
    GameManager::shareManager()->initConnection(defaults()->getStringForKey("GuestA"), info->getToken());
}

// The fourth argument, true, is what differs from the sign-in in onStartGame, and the answer goes
// to optGuestLogin because a refused guest is handled differently from a refused account.
void LoginPanel::msgBoxCallBackOK(marmot::MMObject*)
{
    Validation* client = new Validation();
    client->doit(Validation::kLogin, defaults()->getStringForKey("GuestA"), defaults()->getStringForKey("GuestP"), true,
                 "");
    client->setRespone(this, callfuncO_selector(LoginPanel::optGuestLogin));
    loading()->addLoading(false, false, false);
}

// Serves both the account button and the "UI_LOGIN_SHOW_LOGIN" notification. Only without a
// channel does it open the account popup; with one, the channel's own login takes its place.
void LoginPanel::onAccount(marmot::MMObject*)
{
    m_playerBegan = true;
    GameInfo* info = GameInfo::getInstance();
    if (!info->IsChannelLogin) {
        showLayer(kAccountView);
        return;
    }
    if (info->OfferChannelBind) return;
    // Cleared before the new login is asked for, so that onStartGame cannot connect with the
    // previous user's id and token while the answer is pending.
    info->setSDKLogined(false);
    if (info->getLogined()) GameChannelManager::getInstance()->logout();
    GameChannelManager::getInstance()->login();
}

void LoginPanel::onService(marmot::MMObject*)
{
    m_playerBegan = true;
    showLayer(kServerView);
}

void LoginPanel::onTurnAccount(marmot::MMObject*)
{
    if (GameInfo::getInstance()->IsChannelLogin) {
        // Dropping the flag is enough here: the next tap on start finds it false and calls the
        // channel's login.
        GameInfo::getInstance()->setSDKLogined(false);
        return;
    }
    onAccount();
}

void LoginPanel::giveInfo(marmot::MMObject*)
{
    // A non-null argument marks the player's own wish and gets past the check that holds back late
    // notices.
    showAnnounce(this);
}

void LoginPanel::openChannelBinding()
{
    ChannelBingLayer* layer = ChannelBingLayer::create();
    if (layer != nullptr) {
        placeAtCentre(layer);
        addChild(layer, 99999);
    }
    // The stored name is emptied whether or not the popup could be made, so the start view next
    // shows the node without data.
    defaults()->setStringForKey("username", "");
    defaults()->flush();
}

// Takes the channel's answer, an array with the user id first and the token second. A missing
// array, a short one or an entry that is no string gives empty text instead of failing.
void LoginPanel::sdkLogin(marmot::MMObject* answer)
{
    auto* array = dynamic_cast<marmot::MMArray*>(answer);
    auto textAt = [array](unsigned int i) {
        auto* text = array != nullptr && i < array->count() ? dynamic_cast<marmot::MMString*>(array->objectAtIndex(i))
                                                            : nullptr;
        return text != nullptr ? text->getString() : std::string();
    };
    const std::string uid = textAt(0);
    const std::string token = textAt(1);
    // Stored ahead of the binding check, because onEnter reads this key to decide whether to open
    // the binding popup.
    defaults()->setStringForKey("sdkuuid", uid);
    defaults()->flush();
    GameInfo* info = GameInfo::getInstance();
    // Where binding is offered, the answer does not sign the player in: it opens the popup unless
    // the binding is marked "true", and neither the flags nor the notification below are touched.
    if (info->OfferChannelBind) {
        if (defaults()->getStringForKey("channelBing") != "true") openChannelBinding();
        return;
    }
    info->setSDKUid(uid);
    info->setToken(token);
    info->setLogined(true);
    info->setSDKToken(token);
    info->setSDKLogined(true);
    // initMainLayer takes an empty name to mean no user, so an empty id is stored as a single
    // space to bring up the node with data.
    defaults()->setStringForKey("username", uid.empty() ? std::string(" ") : uid);
    defaults()->flush();
    // Posted after the name is stored, since the start view that it refreshes reads that name.
    centre()->postNotification("UI_LOGIN_OPT_OK");
    // showAnnounce set this when notices came before the sign-in. They are shown once,
    // MMToast::kSeconds later, now that the SDK flag lets them through.
    if (m_noticesWait) {
        m_noticesWait = false;
        scheduleOnce(schedule_selector(LoginPanel::showWaitingNotices), MMToast::kSeconds);
    }
    AnalyticsTracker::getInstance()->setUsername("VEdor", uid);
    AnalyticsCpp::onLogin(uid.c_str());
}

void LoginPanel::optLogin(marmot::MMObject* reply)
{
    auto* text = dynamic_cast<marmot::MMString*>(reply);
    connectSignedIn(text != nullptr ? text->getString() : std::string(), defaults()->getStringForKey("username"));
}

// The common end of the account and guest sign-ins: a short reply is an error, a missing token
// means the login service gave none, and otherwise the player connects under the given account.
void LoginPanel::connectSignedIn(const std::string& reply, const std::string& account)
{
    // The same limit as in the account popup: 10 characters are still a refusal, 11 are a success.
    if (reply.size() < 11) {
        optErrorMsg(reply);
        return;
    }
    GameInfo* info = GameInfo::getInstance();
    if (info->getToken().empty()) {
        toast("ServerMaintainLoginGL");
        // The request's wheel has no time-out and blocks every touch.
        loading()->removeLoading();
        return;
    }
    info->setLogined(true);
    GameManager::shareManager()->initConnection(account, info->getToken());
}

// Refusals that begin with '1' to '4' are caught before connectSignedIn, because its way through
// optErrorMsg would wipe the stored "username" and "password". Any other short reply, such as "7",
// goes on and ends in the general failure text, with the guest kept.
void LoginPanel::optGuestLogin(marmot::MMObject* reply)
{
    auto* text = dynamic_cast<marmot::MMString*>(reply);
    const std::string r = text != nullptr ? text->getString() : std::string();
    const char first = r.empty() ? '\0' : r[0];
    if (r.size() < 11 && first >= '1' && first <= '4') {
        // The world does not know the guest kept here (it lost the books
        // that held him): he is forgotten, so that the guest's button makes
        // a new one, and the player is told why. A stored account is not
        // the guest's and stays.
        defaults()->setStringForKey("GuestA", "");
        defaults()->setStringForKey("GuestP", "");
        defaults()->flush();
        toast("GuestNotInWorld");
        loading()->removeLoading();
        Singleton<UILoadingOfLocal>::getInstance()->setLoading(false, false);
        showLayer(kStartView);
        return;
    }
    // The connection names the guest the token was handed to: the stored
    // "username" is another account's, or none, and the world signs a
    // token in only with the account it was handed to.
    connectSignedIn(r, defaults()->getStringForKey("GuestA"));
}

void LoginPanel::optErrorMsg(const std::string& reply)
{
    const char first = reply.empty() ? '\0' : reply[0];
    if (first >= '1' && first <= '4') {
        // The refused account has to be gone before showLayer runs, since the start view chooses
        // its node by the stored name.
        defaults()->setStringForKey("username", "");
        defaults()->setStringForKey("password", "");
        defaults()->flush();
        toast("AccountOrPasswordW");
        loading()->removeLoading();
        Singleton<UILoadingOfLocal>::getInstance()->setLoading(false, false);
        showLayer(kStartView);
        return;
    }
    // Other failures say nothing against the account, so it stays stored and the view does not
    // change; the player can simply try again.
    toast("LoginFailureR");
    loading()->removeLoading();
}

void LoginPanel::getUILoginResultData(marmot::MMObject* result)
{
    auto* text = dynamic_cast<marmot::MMString*>(result);
    // A result that is no string becomes -1 and is ignored like every value other than 0 and 1.
    const int value = text != nullptr ? text->intValue() : -1;
    if (value == 0) {
        marmot::MMLog("LoginPanel 帐号登录出错拉！被封号啦！ connectServer 结束计时器");
        return;
    }
    if (value != 1) return;
    Person* me = PersonManager::shareManager()->getMe();
    // Id "0" stands for a player who has no character yet, and only he is sent to hero creation
    // from here.
    if (me == nullptr || me->id != "0") return;
    GameInfo::getInstance()->setIsNew(true);
    // Removing the panel may drop its last reference, so it is held until the end. The parent has
    // to be asked for the creation screen first, because after the removal getParent no longer
    // leads to it.
    retain();
    if (auto* main = dynamic_cast<UIMain*>(getParent())) main->showCreateHeroPanel();
    removeFromParentAndCleanup(true);
    release();
}

// Null means the notices came by themselves, non-null that the player asked for them through
// giveInfo.
void LoginPanel::showAnnounce(marmot::MMObject* asked)
{
    marmot::MMArray* notices = PersonManager::shareManager()->getAnnounceOfLoginData();
    // Notices the service answers after the player has begun on this screen
    // (a tap on 游客登录 while the answer was slow: it comes seconds late on a
    // busy machine) wait under the notices button. Popped up over what his
    // tap opened, they took his next tap, and the ring they remove is then
    // his sign-in's; his own tap on the button still shows them.
    if (asked == nullptr && m_playerBegan) {
        if (notices != nullptr && notices->count() > 0) show(m_btnGongGao, true);
        return;
    }
    // Takes down the wheel that init put up, even when there turns out to be nothing to show.
    loading()->removeLoading();
    if (notices == nullptr || notices->count() == 0) return;
    GameInfo* info = GameInfo::getInstance();
    // A channel player sees the notices only after his sign-in; the flag makes sdkLogin bring them
    // up later.
    if (info->IsChannelLogin && !info->getSDKLogined()) {
        m_noticesWait = true;
        return;
    }
    // Tapping the button again replaces the open popup instead of laying a second one over it.
    removeChildByTag(kNoticeTag, true);
    marmot::MMNode* popup = UIHelper::getCCBLayer("mmb/", "AnnounceOfLogin", AnnounceOfLoginLoader::loader(), nullptr,
                                                  "CommonInfo", CommonInfoLoader::loader());
    if (popup == nullptr) return;
    placeAtCentre(popup);
    addChild(popup, 7, kNoticeTag);
    show(m_btnGongGao, true);
}

void LoginPanel::showWaitingNotices(float)
{
    // Passing null counts as unasked, so if the player has begun during the delay, only the button
    // appears.
    showAnnounce(nullptr);
}

// The picker's choice, the loaded list and a finished sign-in all lead here or to the two methods
// below; going through showLayer again makes the start view read the defaults and the server list
// afresh.
void LoginPanel::serviceChecked(marmot::MMObject*)
{
    showLayer(kStartView);
}

void LoginPanel::refreshStartLayer(marmot::MMObject*)
{
    showLayer(kStartView);
}

void LoginPanel::optResponse(marmot::MMObject*)
{
    showLayer(kStartView);
}

void LoginPanel::showRegist(marmot::MMObject* bind)
{
    // The flag must be set before showLayer, which reads it while building the popup. The account
    // popup sends itself as the object for binding and nothing for a plain registration.
    m_registBind = bind != nullptr;
    showLayer(kRegistView);
}

void LoginPanel::adSelf(marmot::MMObject*)
{
    marmot::MMArray* notices = PersonManager::shareManager()->getAnnounceOfLoginData();
    // The promotion is tied to the notices: without any, the hook is not called and not logged as
    // missing either.
    if (notices == nullptr || notices->count() == 0) return;
    if (LoginHooks::enterPromotion)
        LoginHooks::enterPromotion(this, "loginlayer");
    else
        LoginHooks::missing("Campaign");
}

LoginPanelLoader* LoginPanelLoader::loader()
{
    auto* loader = new LoginPanelLoader();
    loader->autorelease();
    return loader;
}

// Building the node already runs LoginPanel::init, so merely loading this layout sends its
// requests and puts up the wheel.
marmot::MMNode* LoginPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return LoginPanel::create();
}
