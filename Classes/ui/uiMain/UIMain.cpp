/*
 * Runs the main screen as one layer whose children are swapped as the game moves on: logo, login,
 * hero creation, opening comic, help page, battle. init copies the configuration into GameInfo and
 * shows the logo; the logo's action leads to a ping or an app id request, and the notification
 * that follows loads the managers, fades the logo and hands over to the login screen. From there
 * notifications drive the changes, and children are mostly found again by tag. m_logo and
 * m_helpPage are plain pointers to children, so they must be cleared wherever all children are
 * removed. Screens of other features come through MainSceneHooks, and an empty hook is passed
 * over.
 */
#include "Classes/ui/uiMain/UIMain.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/DefineConfig.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/LvUtils.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/StoreUtils.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/MediaManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/manager/UIEffectsManager.h"
#include "Classes/ui/GameLogin/DownLoadResources.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/tips/TipLayer.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "Classes/ui/uiMain/ScreenVeils.h"
#include "Classes/ui/uiMain/UILoadingOfLocal.h"
#include "extensions/MMBReader/MMNodeLoader.h"
#include "extensions/network/MMHttpClient.h"
#include "extensions/network/MMHttpRequest.h"
#include "extensions/network/MMHttpResponse.h"
#include "marmot/MMDirector.h"
#include "marmot/actions/MMCallFunc.h"
#include "marmot/actions/MMFadeTo.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemFont.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/support/user_default/MMUserDefault.h"

using marmot::MMObject;
using marmot::extension::MMHttpClient;
using marmot::extension::MMHttpRequest;
using marmot::extension::MMHttpResponse;

namespace {

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

std::string config(const char* key)
{
    return ConfigTXT().readString(key);
}

// Loads "mmb/<name>" with the loader a feature registered, or logs that the
// screen is not built. Autoreleased, or null.
marmot::MMNode* loadScreen(const char* name, const std::function<marmot::extension::MMNodeLoader*()>& loader,
                           MMObject* owner)
{
    if (!loader) {
        MainSceneHooks::missing(name);
        return nullptr;
    }
    marmot::extension::MMNodeLoader* made = loader();
    if (made == nullptr) return nullptr;
    return UIHelper::getCCBLayer("mmb/", name, made, owner);
}

// The integer of a posted MMString (0 when there is none).
int stringValue(MMObject* object)
{
    // The cast copes with null and with other types. A missing string and "0" both give 0, so
    // showHelpPageFromPreGuide treats a post without a string as step 0.
    auto* text = dynamic_cast<marmot::MMString*>(object);
    return text ? std::atoi(text->getCString()) : 0;
}

// The player's level as an integer (0 while no player record exists).
int playerLevel()
{
    if (!MainSceneHooks::playerValue) {
        MainSceneHooks::missing("PersonManager");
        return 0;
    }
    // The level is held as text, and text without leading digits reads as 0. updataPanel only asks
    // whether the level is above 1, so 0 and 1 mean the same to it.
    return std::atoi(MainSceneHooks::playerValue(MainSceneHooks::PlayerValue::Level).c_str());
}

}  // namespace

// When the layer cannot be made, the scene is still returned, without it. The tag given here is
// the one isBattleScreenOpen looks for on the running scene.
marmot::MMScene* UIMain::scene()
{
    marmot::MMScene* scene = marmot::MMScene::create();
    UIMain* layer = UIMain::create();
    if (layer != nullptr) scene->addChild(layer, 0, kSceneTag);
    return scene;
}

// The layer joins the autorelease pool only after init succeeded; a failed one is deleted at once.
// Its destructor runs in that case too, which is harmless because init fails before the layer is
// registered anywhere.
UIMain* UIMain::create()
{
    UIMain* layer = new UIMain();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

UIMain::~UIMain()
{
    // The effects hold the scene unretained: leave them no dangling pointer.
    UIEffectsManager* effects = UIEffectsManager::shareManager();
    // The check matters when a newer UIMain has registered before this one is destroyed: clearing
    // without it would take the newer layer away from the effects.
    if (effects->getUIMain() == this) effects->registeredUIMain(nullptr);
}

bool UIMain::init()
{
    if (!marmot::MMLayer::init()) return false;

    GameInfo* info = GameInfo::getInstance();
    StoreUtils* store = StoreUtils::shareUtils();
    ConfigTXT cfg;
    const std::string version = cfg.readString("Version");
    info->ShortVersion = version;
    std::string channel = cfg.readString("MirvoChannel");
    // The first non-empty value wins: MirvoChannel, then channelCode, then "IAP". With
    // MirvoChannel empty and channelCode "self", the channel is "self".
    if (channel.empty()) channel = cfg.readString("channelCode");
    if (channel.empty()) channel = "IAP";
    info->ChannelCode = channel;
    info->AppVersionId = store->getAppVersionId();
    info->ShortVersion = store->getShortVersion();
    info->BundleId = store->getBundleId();
    // The store's version id takes precedence; the configured Version stands in only when the
    // store gives an empty one.
    if (info->AppVersionId.empty()) info->AppVersionId = version;
    info->AbMode = cfg.readInt("ab_mode");
    info->AbFightMode = cfg.readInt("ab_fightMode");
    info->AbBtnColor = cfg.readColor("ab_btnColor");
    info->AbTaskDownColor = cfg.readColor("ab_taskDownColor");
    info->AbTaskNormalColor = cfg.readColor("ab_taskNormalColor");
    info->AbTaskDisableColor = cfg.readColor("ab_taskDisableColor");

    marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
    if (cfg.readString("Mode") == "debug") defaults->setBoolForKey("isNormal", false);

    const std::string channelCode = cfg.readString("channelCode");
    // A channel login needs a code other than "none" and "self" and no stored "channelBing" of
    // "true". The rest of this layer only asks whether channelCode is empty, so "self" follows the
    // channel start-up path (logo1.png, sendAppId) while IsChannelLogin stays false.
    info->IsChannelLogin = !channelCode.empty() && channelCode != "none" && channelCode != "self" &&
                           defaults->getStringForKey("channelBing") != "true";
    marmot::MMLog("change is :%s", info->IsChannelLogin ? "true" : "false");

    initLogin();
    initMain();
    return true;
}

void UIMain::addLogo(const char* file)
{
    // The white ground shares z-order 0 with the logo, so being added first is what puts it
    // behind.
    addChild(marmot::MMLayerColor::create(marmot::mmColor4B{255, 255, 255, 255}), 0);
    m_logo = marmot::MMSprite::create(file);
    if (m_logo == nullptr) {
        // Without its picture the hold still runs on an empty logo.
        marmot::MMLog("UIMain: no logo %s", file);
        m_logo = marmot::MMSprite::create();
    }
    m_logo->setPosition(SmartRes::sharedRes()->getCenter());
    addChild(m_logo, 0, kLogoTag);
    // The logo is already opaque: fading to 255 holds it for one second.
    m_logo->runAction(marmot::MMSequence::create(
        marmot::MMFadeTo::create(1.0f, 255),
        marmot::MMCallFunc::create(this, callfunc_selector(UIMain::showSplashLayer)), nullptr));
}

// Picks how start-up goes on after the logo's hold. With a channel code, showSplashLayer only
// sends the app id and stops, so the observer that carries on in onPingOver is registered before
// the logo's action can run. Without a code, onPingOver is reached through "pingover", which
// onEnter observes.
void UIMain::initLogin()
{
    if (config("channelCode").empty()) {
        addLogo("logo.png");
    } else {
        centre()->addObserver(this, callfuncO_selector(UIMain::onPingOver), "AppIDComplete", nullptr);
        addLogo("logo1.png");
    }
}

// Key events must be enabled for keyBackClicked and keyMenuClicked to be called. The layer also
// makes itself known to GameInfo and to the effects manager, and the destructor withdraws the
// second registration.
void UIMain::initMain()
{
    m_exitPrompt = false;
    m_downloadRunning = false;
    setKeypadEnabled(true);
    GameInfo::getInstance()->setScene(this);
    UIEffectsManager::shareManager()->registeredUIMain(this);
}

void UIMain::onEnter()
{
    marmot::MMLayer::onEnter();
    centre()->addObserver(this, callfuncO_selector(UIMain::updataPanel), "uiCreateHelpPage", nullptr);
    centre()->addObserver(this, callfuncO_selector(UIMain::battlePanelShow), "UI_Battle_Start", nullptr);
    centre()->addObserver(this, callfuncO_selector(UIMain::quit), "uiQuit", nullptr);
    centre()->addObserver(this, callfuncO_selector(UIMain::showOpeningComicsOve), "UIOpeningComics", nullptr);
    centre()->addObserver(this, callfuncO_selector(UIMain::showHelpPageFromPreGuide), "UIShowGameFroPreGuide",
                          nullptr);
    centre()->addObserver(this, callfuncO_selector(UIMain::downloadOver), "DownloadComplete", nullptr);
    centre()->addObserver(this, callfuncO_selector(UIMain::restartDownLoadConfig), "RestartDownLoadConfig", nullptr);
    centre()->addObserver(this, callfuncO_selector(UIMain::onPingOver), "pingover", nullptr);
}

void UIMain::onExit()
{
    // This takes off all of the layer's observers, including those added outside onEnter by
    // initLogin and onLogoFinishOver.
    centre()->removeAllObservers(this);
    ScreenVeils::restoreAll();
    marmot::MMLayer::onExit();
}

void UIMain::visit()
{
    // The scene's veils, the guide's beside this layer included.
    if (isVisible()) ScreenVeils::keepTopmost(getParent() != nullptr ? getParent() : this);
    marmot::MMLayer::visit();
}

// Chooses one of three ways on from the logo. A channel build sends its app id and waits for the
// notification; a stored user name goes straight to the ping; a first start shows a button and
// waits for startApp. The connect time-out is 30 for the ping and 2 for the first start's hello,
// so startApp has to raise it again before it goes on.
void UIMain::showSplashLayer()
{
    marmot::MMLog("showSplashLayer");
    if (!config("channelCode").empty()) {
        GameInfo::getInstance()->sendAppId();
        return;
    }
    MMHttpClient* http = MMHttpClient::getInstance();
    if (!marmot::MMUserDefault::sharedUserDefault()->getStringForKey("username").empty()) {
        http->setTimeoutForConnect(30);
        onLogoShowhOver(nullptr, nullptr);
        return;
    }

    // First start: a short hello to the start address, then the start button.
    http->setTimeoutForConnect(2);
    const std::string startUrl = config("startUrl");
    if (!startUrl.empty()) {
        MMHttpRequest* request = new MMHttpRequest();
        request->setRequestType(MMHttpRequest::kHttpPost);
        request->setUrl(startUrl.c_str());
        // No response callback is set, so whatever comes back is not looked at and the start
        // button does not wait for it.
        http->send(request);
        request->release();
    }
    if (m_logo == nullptr) return;
    const marmot::MMSize logoSize = m_logo->getContentSize();
    const marmot::MMPoint logoCentre(logoSize.width / 2, logoSize.height / 2);

    marmot::MMLayerColor* band = marmot::MMLayerColor::create(marmot::mmColor4B{31, 124, 201, 120}, 640, 100);
    band->setAnchorPoint(marmot::MMPoint(0.5f, 0.5f));
    // A layer otherwise puts its lower left corner at its position. With this off, the anchor
    // counts and the band's middle lies 275 below the logo's: on a logo 960 high, the band's
    // middle is at 205 and it covers 155 to 255.
    band->ignoreAnchorPointForPosition(false);
    band->setPosition(marmot::MMPoint(logoCentre.x, logoCentre.y - 275));
    m_logo->addChild(band, 0, kStartBandTag);

    marmot::MMMenuItemFont* item =
        marmot::MMMenuItemFont::create("进  入", this, menu_selector(UIMain::startApp));
    item->setFontSizeObj(50);
    if (auto* label = dynamic_cast<marmot::MMRGBAProtocol*>(item->getLabel()))
        label->setColor(marmot::mmColor3B{59, 69, 118});
    marmot::MMMenu* menu = marmot::MMMenu::create(item, nullptr);
    menu->setAnchorPoint(marmot::MMPoint(0.5f, 0.5f));
    menu->ignoreAnchorPointForPosition(false);
    menu->setPosition(logoCentre);
    const marmot::MMSize menuSize = menu->getContentSize();
    // The item is placed in the menu's own coordinates. As the menu's middle sits on the logo's
    // middle, the same offset of 275 puts the item on the middle of the band, whatever the menu's
    // size.
    item->setPosition(marmot::MMPoint(menuSize.width / 2, menuSize.height / 2 - 275));
    m_logo->addChild(menu, 0, kStartMenuTag);
}

void UIMain::startApp(MMObject* sender)
{
    (void)sender;
    MMHttpClient::getInstance()->setTimeoutForConnect(30);
    if (m_logo != nullptr) {
        // This runs inside the menu item's own callback, so the menu is hidden and not removed; it
        // goes later with the logo, when onLogoFinishOver removes all children.
        if (marmot::MMNode* menu = m_logo->getChildByTag(kStartMenuTag)) menu->setVisible(false);
        if (marmot::MMNode* band = m_logo->getChildByTag(kStartBandTag)) band->setVisible(false);
    }
    onLogoShowhOver(nullptr, nullptr);
}

// Called directly by showSplashLayer and startApp, with both arguments unused. It only starts the
// ping; start-up goes on in onPingOver when "pingover" is posted.
void UIMain::onLogoShowhOver(MMObject* sender, void* data)
{
    (void)sender;
    (void)data;
    GameInfo::getInstance()->isPing();
}

// Goes on after either "pingover" or "AppIDComplete". It settles whether this is a review run
// first, because the promotion, the AB modes and the search paths depend on it, and then starts
// loading behind the logo.
void UIMain::onPingOver(MMObject* object)
{
    (void)object;
    marmot::MMLog("onPingOver");
    GameInfo* info = GameInfo::getInstance();
    // The configuration can only switch the review state on; an IsReview that is already true is
    // kept when ModeReview says otherwise.
    if (config("ModeReview") == "true") info->IsReview = true;
    HelpPage::sendIDFA();
    if (!info->IsReview) {
        if (MainSceneHooks::startPromotion)
            MainSceneHooks::startPromotion(info->BundleId);
        else
            MainSceneHooks::missing("Campaign");
        // The modes init read from the configuration therefore count only in a review run, and the
        // test for mode 5 below can only succeed there.
        info->AbMode = 0;
        info->AbFightMode = 0;
    }
    if (info->IsReview && info->AbMode == 5) {
        marmot::MMFileUtils* files = marmot::MMFileUtils::sharedFileUtils();
        std::vector<std::string> paths = files->getSearchPaths();
        // Search paths are tried in order, so at the front a file in this folder wins over one of
        // the same name elsewhere.
        paths.insert(paths.begin(), "reszh5.0");
        files->setSearchPaths(paths);
        // The review build's font: its system-font name maps to the packaged one.
        marmot::MMLabelTTF::addReplaceTTF("华康圆体W5(P).TTF", "DFPYuanW5-GB");
    }
    marmot::MMNode* logo = getChildByTag(kLogoTag);
    // With no child under the logo's tag there is nothing to fade, and the loading tied to the
    // fade is not started.
    if (logo == nullptr) return;
    // The three steps run strictly in turn: the loading in test happens while the logo is still
    // opaque, then the logo fades for 1.5 seconds, and only then does logoFaded replace it with
    // the login screen.
    logo->runAction(marmot::MMSequence::create(
        marmot::MMCallFunc::create(this, callfunc_selector(UIMain::test)), marmot::MMFadeTo::create(1.5f, 0),
        marmot::MMCallFunc::create(this, callfunc_selector(UIMain::logoFaded)), nullptr));
}

// Does the real loading of start-up in one blocking call: the words first, then the managers, then
// their configuration. The prints between the steps show how far it got, and the flush pushes them
// out together at the end. GetWordByKey in askToExit uses the words from the same controller.
void UIMain::test()
{
    std::printf("test1\n");
    WordController::GetInstance()->loadData();
    std::printf("test2\n");
    GameManager::shareManager()->initManager();
    std::printf("test3\n");
    GameManager::shareManager()->initConfig();
    std::printf("test4\n");
    std::fflush(stdout);
}

// The action's selector takes no arguments, so this passes the call on to the method that has two.
void UIMain::logoFaded()
{
    onLogoFinishOver(nullptr, nullptr);
}

void UIMain::onLogoFinishOver(MMObject* sender, void* data)
{
    (void)sender;
    (void)data;
    marmot::MMLog("onLogoFinishOver");
    // Start-up is over, so a late "AppIDComplete" must not run onPingOver again.
    if (!config("channelCode").empty()) centre()->removeObserver(this, "AppIDComplete");
    MediaManager::shareManager()->playMuiscWithType(0);
    removeAllChildrenWithCleanup(true);
    // The logo was one of the children just removed and is not retained here, so the pointer must
    // not outlive it.
    m_logo = nullptr;
    m_handedOver = true;

    if (marmot::MMNode* login = loadScreen("LoginPanel", MainSceneHooks::loginPanelLoader, nullptr)) {
        login->setPosition(SmartRes::sharedRes()->getCenter());
        addChild(login, 0, kLoginTag);
    }
    GameManager::shareManager()->complete();
    // The observer goes in before initialize starts the download check, so a post made during that
    // call is not missed.
    centre()->addObserver(this, callfuncO_selector(UIMain::thereNeedDownload), "DownLoadLayerShow", nullptr);
    if (!GameInfo::getInstance()->IsReview) {
        DownLoadResources::getInstance()->initialize();
    }
    // The debug bundle's addresses, shown over the login screen only when
    // asked for ("DebugBox=1", which the run command's RUN_DEBUG=1 writes): a
    // player sees the login screen itself.
    if (config("Mode") == "debug" && config("DebugBox") == "1") {
        const std::string text = "Channel:" + config("Channel") + "\n" + "MirvoChannel:" + config("MirvoChannel") +
                                 "\n" + "net:" + _getNetAddress() + "\n" + "down:" + _getDownloadUrl() + "\n";
        MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
        boxes->setMsg(text.c_str(), 0, nullptr, true, false);
        boxes->setMsgLabel("测试模式", "", "");
    }
}

// Expects an array of at least three integers; an element of another type counts as 0. The first
// decides whether there is anything to do, and the other two go to the download screen. For
// example 1, 12, 30 calls makeDownloadScreen(12, 30), while 0, 12, 30 does nothing. The observer
// comes off before the checks, so one post is taken, whatever it holds.
void UIMain::thereNeedDownload(MMObject* totals)
{
    centre()->removeObserver(this, "DownLoadLayerShow");
    auto* array = dynamic_cast<marmot::MMArray*>(totals);
    if (array == nullptr || array->count() < 3) return;
    int values[3] = {0, 0, 0};
    for (unsigned int i = 0; i < 3; ++i) {
        auto* number = dynamic_cast<marmot::MMInteger*>(array->objectAtIndex(i));
        values[i] = number ? number->getValue() : 0;
    }
    if (values[0] <= 0) return;
    // Set before the hook is looked at: askToExit stays blocked until downloadOver, even when no
    // screen can be shown.
    m_downloadRunning = true;
    if (!MainSceneHooks::makeDownloadScreen) {
        MainSceneHooks::missing("DownLoadLayer");
        return;
    }
    if (marmot::MMNode* screen = MainSceneHooks::makeDownloadScreen(values[1], values[2])) addChild(screen, 0);
}

void UIMain::showCreateHeroPanel()
{
    marmot::MMNode* panel = loadScreen("HeroCreatePanel", MainSceneHooks::heroCreatePanelLoader, nullptr);
    if (panel == nullptr) return;
    panel->setPosition(SmartRes::sharedRes()->getCenter());
    addChild(panel, 0, kHeroCreateTag);
}

// Returns the one help page, making it on the first call. A failed creation leaves the pointer
// null, so the next call tries again; callers must be ready for null.
HelpPage* UIMain::ensureHelpPage()
{
    if (m_helpPage != nullptr) return m_helpPage;
    m_helpPage = HelpPage::create();
    if (m_helpPage != nullptr) addChild(m_helpPage, 0, kHelpPageTag);
    return m_helpPage;
}

// Acts only while there is no help page. It makes one and calls the page's message box close
// handler by hand, with no box shown; the case is set first so that it is in place when the
// handler runs.
void UIMain::helpPageFinishingGuide()
{
    if (m_helpPage != nullptr) return;
    if (ensureHelpPage() == nullptr) return;
    m_helpPage->setMessageBoxCase(-1);
    m_helpPage->msgBoxCallBackClose(nullptr);
}

// Builds the game once the data is there. A player past the guide gets the help page and any
// announcements; a new one gets the opening comic, and his help page is made later by
// showHelpPageFromPreGuide or showOpeningComicsOve.
void UIMain::updataPanel(MMObject* object)
{
    (void)object;
    marmot::MMNode* heroCreate = getChildByTag(kHeroCreateTag);
    // The comparison keeps the logo in place should it be the child this tag finds.
    if (heroCreate != nullptr && heroCreate != m_logo) heroCreate->removeFromParentAndCleanup(true);
    // An existing help page means the game is already built, so a repeated post stops here, after
    // the hero panel has been taken away.
    if (m_helpPage != nullptr) return;
    // The lists and the all-info reply alone do not say who plays: without
    // a login that named him, no game and no guide are built for a stranger
    // to the server; the login screen stays, and the sign-in's time-out
    // brings the player back to it.
    const bool hasRecord = MainSceneHooks::hasPlayer && MainSceneHooks::hasPlayer();
    if (!GameInfo::getInstance()->getPlayerNamed() || !hasRecord) {
        marmot::MMLog("UIMain: the game is not built: the server has not named the player (%s)",
                      hasRecord ? "no login reply with his record" : "no player record");
        return;
    }

    marmot::MMLog("产生Helppage!");
    removeChildByTag(kLoginTag, true);
    GameInfo* info = GameInfo::getInstance();
    info->setSubIndex(0);
    Singleton<UILoadingOfLocal>::getInstance()->setLoading(false, false);

    int stage = 0;
    if (MainSceneHooks::finishGuideIndex)
        stage = MainSceneHooks::finishGuideIndex();
    else
        MainSceneHooks::missing("NewPlayerGuideManager");
    // A level above 1 counts as a finished guide whatever stage is stored: level 2 at stage 3
    // becomes stage 11, so the comic and the guide are removed and the new-player flag is not set
    // here.
    if (playerLevel() > 1) stage = 11;
    if (stage >= 11) {
        removeChildByTag(kComicTag, true);
        if (MainSceneHooks::removeGuide) MainSceneHooks::removeGuide();
        marmot::MMDirector::sharedDirector()->setDepthTest(false);
    } else {
        info->setIsNew(true);
    }

    if (info->getIsNew()) {
        LvUtils::initLV();
        // Skipping the guide builds the help page at once, so neither the comic nor the request
        // below is needed.
        if (info->getIsSkipNewplayerGuide()) {
            helpPageFinishingGuide();
            return;
        }
        if (MainSceneHooks::addCompanionCopy)
            MainSceneHooks::addCompanionCopy("11800", 1, "1000", false, "2");
        else
            MainSceneHooks::missing("PersonManager");
        if (MainSceneHooks::createOpeningComic) {
            if (marmot::MMNode* comic = MainSceneHooks::createOpeningComic()) {
                comic->setAnchorPoint(marmot::MMPoint(0, 0));
                comic->setPosition(marmot::MMPoint(0, 0));
                addChild(comic, 0, kComicTag);
                if (MainSceneHooks::setOpeningComicShowType) MainSceneHooks::setOpeningComicShowType(comic, 0);
            }
        } else {
            MainSceneHooks::missing("OpeningComicsStep");
        }
        MMHttpRequest* request = new MMHttpRequest();
        request->setRequestType(MMHttpRequest::kHttpGet);
        const std::string url = _getNetAddress() + "/achieve-kq-master" + "/api/open/getGuildHardOpen";
        request->setUrl(url.c_str());
        // The answer comes later, in responseCallback, and sets GuideMode; the comic is already up
        // by then and does not wait for it.
        request->setResponseCallback(this, httpresponse_selector(UIMain::responseCallback));
        MMHttpClient::getInstance()->send(request);
        request->release();
        return;
    }

    marmot::MMLog("helppage 1");
    ensureHelpPage();
    marmot::MMLog("helppage 2");
    if (MainSceneHooks::hasAnnouncements && MainSceneHooks::hasAnnouncements()) {
        if (marmot::MMNode* popup = loadScreen("CommonInfo", MainSceneHooks::announcementLoader, this)) {
            // Only a TipLayer can be handed to the tip manager; a popup of another type is not
            // shown.
            if (auto* tip = dynamic_cast<TipLayer*>(popup)) {
                tip->setTag(kAnnouncementTag);
                tip->setPosition(marmot::MMPoint(320, 480));
                Singleton<TipManager>::getInstance()->addTip(tip);
            }
        }
    }
}

void UIMain::showHelpPageFromPreGuide(MMObject* step)
{
    GameInfo* info = GameInfo::getInstance();
    // Step 0 makes the help page and keeps it hidden, step 1 shows it with the guide reset to its
    // start but hidden and untouchable, and step 2 shows both. Steps 1 and 2 do nothing unless the
    // player is new. Each case must leave by break, since a return would skip the release at the
    // end.
    switch (stringValue(step)) {
    case 0:
        if (m_helpPage == nullptr && ensureHelpPage() != nullptr) m_helpPage->setVisible(false);
        break;
    case 1:
        if (info->getIsNew()) {
            centre()->postNotification("uiChangePanel", marmot::MMInteger::create(17));
            if (MainSceneHooks::setGuideTouchEnable) MainSceneHooks::setGuideTouchEnable(false);
            if (MainSceneHooks::setGuideVisible) MainSceneHooks::setGuideVisible(false);
            if (MainSceneHooks::setGuideIndex) MainSceneHooks::setGuideIndex(0);
            if (MainSceneHooks::showGuideStep) MainSceneHooks::showGuideStep(0);
            if (m_helpPage != nullptr) m_helpPage->setVisible(true);
        }
        break;
    case 2:
        if (info->getIsNew()) {
            if (m_helpPage != nullptr) m_helpPage->setVisible(true);
            if (MainSceneHooks::setGuideTouchEnable) MainSceneHooks::setGuideTouchEnable(true);
            if (MainSceneHooks::setGuideVisible) MainSceneHooks::setGuideVisible(true);
        }
        break;
    default:
        break;
    }
    // The poster gave the string one extra reference.
    if (step != nullptr) step->release();
}

void UIMain::showOpeningComicsOve(MMObject* object)
{
    (void)object;
    removeChildByTag(kHeroCreateTag, true);
    if (MainSceneHooks::setGuideTouchEnable) MainSceneHooks::setGuideTouchEnable(true);
    helpPageFinishingGuide();
}

void UIMain::showOpeningComics()
{
    if (!MainSceneHooks::createOpeningComic) {
        MainSceneHooks::missing("OpeningComicsStep");
        return;
    }
    marmot::MMNode* comic = MainSceneHooks::createOpeningComic();
    if (comic == nullptr) return;
    comic->setAnchorPoint(marmot::MMPoint(0, 0));
    comic->setPosition(marmot::MMPoint(0, 0));
    // At z-order 10 this showing lies over the children at 0, while updataPanel adds its comic at
    // 0; the show type differs as well, 1 here and 0 there.
    addChild(comic, 10, kComicTag);
    if (MainSceneHooks::setOpeningComicShowType) MainSceneHooks::setOpeningComicShowType(comic, 1);
}

void UIMain::battlePanelShow(MMObject* result)
{
    // One battle at a time: a second start is ignored while a child has the battle tag, the same
    // test isBattleScreenOpen makes.
    if (getChildByTag(kBattleTag) != nullptr) return;
    if (!MainSceneHooks::makeBattleLayer) {
        MainSceneHooks::missing("FightLayer");
        return;
    }
    marmot::MMNode* battle = MainSceneHooks::makeBattleLayer(result, [this](MMObject* choice) {
        battlePanelCbk(choice);
    });
    if (battle == nullptr) return;
    // Hidden only once the battle exists, so a failed creation leaves the player on a visible
    // page.
    if (m_helpPage != nullptr) m_helpPage->setVisible(false);
    addChild(battle, 0, kBattleTag);
    Singleton<UILoadingOfLocal>::getInstance()->setLoading(false, false);
}

// Turns the battle's choice into notifications. 1, 2 and 6 are passed on as a panel change; any
// other value asks for the fight result to be updated, and -1 has the arena updated before that.
// Null or another type counts as 0 and takes the second way. In each case the page comes back and
// the fight flag is cleared.
void UIMain::battlePanelCbk(MMObject* choice)
{
    auto* number = dynamic_cast<marmot::MMInteger*>(choice);
    const int value = number ? number->getValue() : 0;
    if (value == 1 || value == 2 || value == 6) {
        centre()->postNotification("uiChangePanel", number);
    } else {
        if (value == -1) centre()->postNotification("UI_UpdateArenaUI");
        centre()->postNotification("UIUpdateFightResult");
    }
    if (m_helpPage != nullptr) m_helpPage->setVisible(true);
    GameInfo::getInstance()->setIsFightStart(false);
}

void UIMain::quit(MMObject* object)
{
    GameManager::shareManager()->closeSocket();
    GameInfo* info = GameInfo::getInstance();
    if (info->getIsNew()) {
        info->setIsNew(false);
        if (MainSceneHooks::removeGuide) MainSceneHooks::removeGuide();
        marmot::MMDirector::sharedDirector()->setDepthTest(false);
    }
    removeChildByTag(kBattleTag, true);
    removeChildByTag(kHeroCreateTag, true);
    // With the login screen already up there is nothing to go back to, so only the socket, guide,
    // battle and hero panel have been dealt with.
    if (getChildByTag(kLoginTag) != nullptr) return;

    auto* text = dynamic_cast<marmot::MMString*>(object);
    // The argument decides what quitting means: no string ends the application, while any string
    // leads back to the login screen, and "1" removes the tip container as well.
    if (text == nullptr) {
        marmot::MMDirector::sharedDirector()->end();
        return;
    }
    if (std::atoi(text->getCString()) == 1) Singleton<TipManager>::getInstance()->removeContainer();
    if (MainSceneHooks::hasPlayer && MainSceneHooks::hasPlayer() && MainSceneHooks::releaseChatMessages)
        MainSceneHooks::releaseChatMessages();
    removeAllChildrenWithCleanup(true);
    // Left set, this would point to a removed page: ensureHelpPage would return it, and
    // updataPanel would take the game for built and not build it after the next login.
    m_helpPage = nullptr;
    m_logo = nullptr;
    if (marmot::MMNode* login = loadScreen("LoginPanel", MainSceneHooks::loginPanelLoader, this)) {
        login->setPosition(SmartRes::sharedRes()->getCenter());
        addChild(login, 0, kLoginTag);
    }
    // Posted last, so that observers run with the new login screen already in place, if it could
    // be loaded.
    centre()->postNotification("uiLoadOK");
}

void UIMain::downloadOver(MMObject* object)
{
    (void)object;
    // With this cleared, the back and menu keys can bring up the exit prompt again.
    m_downloadRunning = false;
    GameInfo::getInstance()->setIsDownLoadConfig(true);
}

void UIMain::restartDownLoadConfig(MMObject* object)
{
    (void)object;
    DownLoadResources::getInstance()->initialize();
}

// Looks only at the running scene, so the answer is false while a scene without this layer runs,
// even if a UIMain elsewhere has a battle open.
bool UIMain::isBattleScreenOpen()
{
    marmot::MMScene* scene = marmot::MMDirector::sharedDirector()->getRunningScene();
    marmot::MMNode* main = scene ? scene->getChildByTag(kSceneTag) : nullptr;
    return main != nullptr && main->getChildByTag(kBattleTag) != nullptr;
}

// Reads a body of the form mode#level. "2#15abc" sets GuideMode to "2" and the level to 15; "2"
// alone sets just the mode. "2#" gives level 0, which leaves the temple's opening level as it was.
void UIMain::applyGuideVariant(const std::string& body)
{
    GameInfo* info = GameInfo::getInstance();
    const size_t hash = body.find('#');
    if (hash == std::string::npos) {
        info->GuideMode = body;
        return;
    }
    info->GuideMode = body.substr(0, hash);
    // Leading digits only; anything else reads as 0.
    int level = 0;
    for (size_t i = hash + 1; i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i) {
        // Checked before each digit is added, so the level cannot pass 100000 * 10 + 9 = 1000009
        // and stays far from overflowing an int, however many digits come.
        if (level > 100000) break;
        level = level * 10 + (body[i] - '0');
    }
    if (level > 0) LvUtils::setTempleOpenLevel(level);
}

void UIMain::responseCallback(MMHttpClient* client, MMHttpResponse* response)
{
    (void)client;
    if (response == nullptr || !response->isSucceed()) {
        // A failed request falls back to mode "1" and leaves the temple's opening level alone.
        GameInfo::getInstance()->GuideMode = "1";
        return;
    }
    const std::vector<char>* data = response->getResponseData();
    // The string is built from the buffer's bounds because the bytes need not end with a zero.
    applyGuideVariant(std::string(data->begin(), data->end()));
}

void UIMain::askToExit()
{
    // No prompt comes up during a download, while the player is new, or while an earlier prompt is
    // still marked as open. msgBoxCallBackCancel clears that mark, so the keys can ask again.
    if (m_downloadRunning || GameInfo::getInstance()->getIsNew() || m_exitPrompt) return;
    m_exitPrompt = true;
    Singleton<MessageBoxManager>::getInstance()->setMsg(WordController::GetInstance()->GetWordByKey("Exit"), 1, this,
                                                         true, false);
}

void UIMain::keyBackClicked()
{
    askToExit();
}

void UIMain::keyMenuClicked()
{
    askToExit();
}

void UIMain::msgBoxCallBackOK(MMObject* obj)
{
    (void)obj;
    // The frame loop ends after this frame and the process exits with 0.
    marmot::MMDirector::sharedDirector()->end();
}

void UIMain::msgBoxCallBackCancel(MMObject* obj)
{
    (void)obj;
    m_exitPrompt = false;
}

void UIMain::msgBoxCallBackClose(MMObject* obj)
{
    (void)obj;
}
