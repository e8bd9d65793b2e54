/*
 * Runs the settings popup: it takes its nodes and button handlers from the layout by name, dresses
 * them, and reacts to presses. The layout reader calls the assigning and resolving hooks, and
 * onNodeLoaded then sets the first look from MediaManager and GameInfo. Between onEnter and onExit
 * the popup listens for "isChannelBind", so the question sent by onBing is answered in bingResult.
 * The download button posts a request to the configured host and opens the address in the reply. A
 * node the layout left out stays null, so code that touches one tests it first.
 */
#include "Classes/ui/panel/Settings/SystemSetting.h"

#include <cstring>
#include <string>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/StoreUtils.h"
#include "Classes/main/manager/MediaManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/GameLogin/LoginRegistLayer.h"
#include "Classes/ui/panel/Settings/CDKeyPanel.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/tips/announcements/GongGao.h"
#include "extensions/network/MMHttpClient.h"
#include "extensions/network/MMHttpRequest.h"
#include "extensions/network/MMHttpResponse.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/support/user_default/MMUserDefault.h"

namespace {

// A null node is one the layout did not supply; skipping it here lets onNodeLoaded name whole
// groups without testing each pointer.
void setShown(marmot::MMNode* node, bool shown)
{
    if (node) node->setVisible(shown);
}

}  // namespace

// Gives back the reference held for each bound member. The macro passes over null, so a layout
// that filled only some members is destroyed the same way.
SystemSetting::~SystemSetting()
{
    MM_SAFE_RELEASE(m_pInfo);
    MM_SAFE_RELEASE(music_lable);
    MM_SAFE_RELEASE(effect_lable);
    MM_SAFE_RELEASE(CDKeyNode);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(giftBtn);
    MM_SAFE_RELEASE(musicStatus);
    MM_SAFE_RELEASE(effectStatus);
    MM_SAFE_RELEASE(announceStatus);
    MM_SAFE_RELEASE(giftStatus);
    MM_SAFE_RELEASE(BangDing);
    MM_SAFE_RELEASE(bingBtn);
    MM_SAFE_RELEASE(BingTTF);
    MM_SAFE_RELEASE(Download);
    MM_SAFE_RELEASE(downBtn);
    MM_SAFE_RELEASE(DownTTF);
}

SystemSetting* SystemSetting::create()
{
    auto* popup = new SystemSetting();
    // When init fails nobody else holds the object yet, so it is deleted directly instead of going
    // through the reference count.
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    // The reference from new goes to the autorelease pool, so a caller has to add the popup to a
    // parent or retain it before the pool is drained.
    popup->autorelease();
    return popup;
}

// The literals must equal the names stored in the layout, so renaming a member here without
// changing the layout leaves it unbound. False tells the reader that this object did not take the
// node, either because the target is another object or because the name is unknown.
bool SystemSetting::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || !name) return false;
    // Copied into a string so that the comparisons below test the text and not the pointer.
    const std::string n = name;
    if (n == "m_pInfo") bindLayoutMember(m_pInfo, node, name);
    else if (n == "music_lable") bindLayoutMember(music_lable, node, name);
    else if (n == "effect_lable") bindLayoutMember(effect_lable, node, name);
    else if (n == "CDKeyNode") bindLayoutMember(CDKeyNode, node, name);
    else if (n == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (n == "giftBtn") bindLayoutMember(giftBtn, node, name);
    else if (n == "musicStatus") bindLayoutMember(musicStatus, node, name);
    else if (n == "effectStatus") bindLayoutMember(effectStatus, node, name);
    else if (n == "announceStatus") bindLayoutMember(announceStatus, node, name);
    else if (n == "giftStatus") bindLayoutMember(giftStatus, node, name);
    else if (n == "BangDing") bindLayoutMember(BangDing, node, name);
    else if (n == "bingBtn") bindLayoutMember(bingBtn, node, name);
    else if (n == "BingTTF") bindLayoutMember(BingTTF, node, name);
    else if (n == "Download") bindLayoutMember(Download, node, name);
    else if (n == "downBtn") bindLayoutMember(downBtn, node, name);
    else if (n == "DownTTF") bindLayoutMember(DownTTF, node, name);
    else return false;
    return true;
}

// Maps a button's handler name in the layout to a method. "onClose" has no entry because
// onNodeLoaded hands it to the frame's middle button in code.
marmot::SEL_MenuHandler SystemSetting::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || !name) return nullptr;
    if (std::strcmp(name, "onMusic") == 0) return menu_selector(SystemSetting::onMusic);
    if (std::strcmp(name, "onEffect") == 0) return menu_selector(SystemSetting::onEffect);
    if (std::strcmp(name, "onAnnounce") == 0) return menu_selector(SystemSetting::onAnnounce);
    if (std::strcmp(name, "onCDKey") == 0) return menu_selector(SystemSetting::onCDKey);
    if (std::strcmp(name, "onBing") == 0) return menu_selector(SystemSetting::onBing);
    if (std::strcmp(name, "onDownload") == 0) return menu_selector(SystemSetting::onDownload);
    return nullptr;
}

// No button of this layout is served through control events, so every name resolves to null.
marmot::extension::SEL_CCControlHandler SystemSetting::onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                                    const char* name)
{
    return nullptr;
}

// Needs the members to be bound already, since it only dresses what it finds.
void SystemSetting::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader)
{
    if (m_pInfo) {
        m_pInfo->setInfoUIType(6);
        m_pInfo->setInfoBtnType(1);
        m_pInfo->setTitle("设置", true);
        m_pInfo->setSubTitle("", false);
        m_pInfo->setLabelString(CommonInfo_BtnMiddle, "关闭");
        m_pInfo->showDownBg(true);
        m_pInfo->setBtnCallBack(CommonInfo_BtnMiddle, this, menu_selector(SystemSetting::onClose));
        // The frame's own close button is hidden, which leaves the middle button wired above as
        // the frame's way out.
        if (marmot::MMNode* close = m_pInfo->getBtnByType(CommonInfo_BtnClose)) close->setVisible(false);
        m_pInfo->setInfoName("SystemSetting");
    }
    // Only reads the two states; the handlers onMusic and onEffect are what change them.
    MediaManager* media = MediaManager::shareManager();
    showOpenStatus(musicStatus, media->getBackgroundMuiscCanBePlay());
    showOpenStatus(effectStatus, media->getTouchMuiscEfficCanBePlay());
    // One flag drives the whole gift-code group: with ShowGiftCode false the node, its status
    // picture and its button all disappear together.
    const bool gift = GameInfo::getInstance()->ShowGiftCode;
    setShown(CDKeyNode, gift);
    setShown(giftStatus, gift);
    setShown(giftBtn, gift);
    // Binding and download share a single flag, so these six nodes are shown or hidden as one;
    // there is no state with just one of the two features.
    const bool channel = GameInfo::getInstance()->ShowBindAndDownload;
    setShown(BangDing, channel);
    setShown(bingBtn, channel);
    setShown(BingTTF, channel);
    setShown(Download, channel);
    setShown(downBtn, channel);
    setShown(DownTTF, channel);
}

// Lower numbers are served first, so the menu at -2149 gets a touch before the frame at -2148.
// Keep that order, or the frame can take presses meant for the buttons.
void SystemSetting::onEnter()
{
    TipLayer::onEnter();
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(-2148, false);
    if (m_pMenu) m_pMenu->setTouchPriority(-2149);
    // Registered on entering and removed in onExit, so an answer that arrives while the popup is
    // off stage does not reach it.
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(SystemSetting::bingResult), "isChannelBind", nullptr);
}

void SystemSetting::onExit()
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    TipLayer::onExit();
}

// Forwards the value to the frame as well. onEnter sets the frame back to -2148, so a value given
// before the popup enters the stage does not last there.
void SystemSetting::setTipLayerTouchPriority(int p)
{
    setTouchPriority(p);
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(p, false);
}

// A missing sprite or a frame absent from the cache leaves the old picture in place instead of
// clearing it.
void SystemSetting::showOpenStatus(marmot::MMSprite* sprite, bool on)
{
    if (!sprite) return;
    if (marmot::MMSpriteFrame* frame = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(
            on ? "ft_zhujiemian_009.png" : "ft_zhujiemian_010.png"))
        sprite->setDisplayFrame(frame);
}

// Draws whatever state musicCtrl returns, so the picture follows MediaManager and the popup keeps
// no flag of its own. onEffect works the same way.
void SystemSetting::onMusic(marmot::MMObject* sender)
{
    showOpenStatus(musicStatus, MediaManager::shareManager()->musicCtrl());
}

void SystemSetting::onEffect(marmot::MMObject* sender)
{
    showOpenStatus(effectStatus, MediaManager::shareManager()->effectCtrl());
}

void SystemSetting::onAnnounce(marmot::MMObject* sender)
{
    // onClose can drop the last reference to this popup. The extra one keeps the object alive
    // until release, which therefore has to stay the last statement.
    retain();
    if (auto* announcements =
            dynamic_cast<GongGao*>(UIHelper::getCCBLayer("mmb/", "CommonInfo", GongGaoLoader::loader(), nullptr))) {
        announcements->setPosition(SmartRes::sharedRes()->getCenter());
        Singleton<TipManager>::getInstance()->addTip(announcements);
    }
    // Runs even when the announcements could not be built, so the settings popup closes either
    // way.
    onClose(nullptr);
    release();
}

void SystemSetting::onCDKey(marmot::MMObject* sender)
{
    // The second name and loader pair lets the reader build the CommonInfo frame embedded in the
    // layout. Unlike onAnnounce, this leaves the settings popup open underneath.
    auto* popup = dynamic_cast<CDKeyPanel*>(UIHelper::getCCBLayer("mmb/", "CDKeyPanel", CDKeyPanelLoader::loader(),
                                                                  nullptr, "CommonInfo", CommonInfoLoader::loader()));
    if (!popup) return;
    popup->setPosition(SmartRes::sharedRes()->getCenter());
    Singleton<TipManager>::getInstance()->addTip(popup);
}

// Only sends the question; the result is handled in bingResult, which reads the same "sdkuuid"
// entry again for the bind layer.
void SystemSetting::onBing(marmot::MMObject* sender)
{
    const std::string uid = marmot::MMUserDefault::sharedUserDefault()->getStringForKey("sdkuuid");
    GameInfo::getInstance()->isChannelBind("cavlo", uid, "VEdor");
}

// Expects an array with a number first and, for some codes, a text second. Code 0 opens the bind
// layer, 1 shows a fixed message, and other codes show the server's text. For example, 3 with a
// text opens a message box, while 3 alone ends at the count test without showing anything.
void SystemSetting::bingResult(marmot::MMObject* object)
{
    auto* answer = dynamic_cast<marmot::MMArray*>(object);
    if (!answer || answer->count() == 0) return;
    auto* code = dynamic_cast<marmot::MMInteger*>(static_cast<marmot::MMObject*>(answer->objectAtIndex(0)));
    if (!code) return;
    if (code->getValue() == 0) {
        auto* layer = dynamic_cast<LoginRegistLayer*>(UIHelper::getCCBLayer(
            "mmb/", "LoginRegistLayer", LoginRegistLayerLoader::loader(), nullptr, "CommonInfo",
            CommonInfoLoader::loader()));
        if (!layer) return;
        // The layer becomes a child of this popup, so closing the settings takes it away too.
        addChild(layer);
        layer->setTipLayerTouchPriority(kBindLayerPriority);
        layer->setMode(2);
        layer->setChannelUid(marmot::MMUserDefault::sharedUserDefault()->getStringForKey("sdkuuid"));
        layer->setChannelPlatform("cavlo");
        return;
    }
    if (code->getValue() == 1) {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("该账号已绑定");
        return;
    }
    // Entry 1 is read below, so at least two entries must be present.
    if (answer->count() < 2) return;
    auto* text = dynamic_cast<marmot::MMString*>(static_cast<marmot::MMObject*>(answer->objectAtIndex(1)));
    if (!text) return;
    MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
    boxes->setMsg(text->getCString(), 0, nullptr, true, false);
    boxes->setMsgLabel("", "确定", "");
}

// The channel is appended as it stands and becomes the last path segment: "abc" gives an address
// ending in "k4/abc".
std::string SystemSetting::downloadUrl(const std::string& channel)
{
    ConfigTXT config;
    std::string host = config.readString("SkinDownloadHost");
    if (host.empty()) host = "127.0.0.1";
    return "http://" + host + ":1080/vxw/tools/skin/download/k4/" + channel;
}

// Returns as soon as the request is handed over; the reply comes later in downloadCallback.
void SystemSetting::onDownload(marmot::MMObject* sender)
{
    ConfigTXT config;
    auto* request = new marmot::extension::MMHttpRequest();
    request->setUrl(downloadUrl(config.readString("Channel")).c_str());
    request->setRequestType(marmot::extension::MMHttpRequest::kHttpPost);
    request->setResponseCallback(this, httpresponse_selector(SystemSetting::downloadCallback));
    marmot::extension::MMHttpClient::getInstance()->send(request);
    // Balances the new above; this method keeps no pointer to the request.
    request->release();
}

// A failed request ends here without telling the player. On success the whole body is taken as the
// address, so the server must send nothing else in it.
void SystemSetting::downloadCallback(marmot::extension::MMHttpClient* client,
                                     marmot::extension::MMHttpResponse* response)
{
    if (!response || !response->isSucceed()) return;
    const std::vector<char>* body = response->getResponseData();
    // The address comes from the server: only a web address is opened, as a
    // single argument and never through a shell (the opener refuses others).
    StoreUtils::shareUtils()->openNSURL(std::string(body->begin(), body->end()));
}

// May destroy the popup when its parent held the last reference, so a caller must not touch
// members afterwards unless it retained the popup first, as onAnnounce does.
void SystemSetting::onClose(marmot::MMObject* sender)
{
    removeFromParent();
}

// Only message box case 0 leads to the top-up screen; OK in any other case does nothing.
void SystemSetting::msgBoxCallBackOK(marmot::MMObject* obj)
{
    if (getMessageBoxCase() == 0)
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIChangeToRecharge");
}

void SystemSetting::msgBoxCallBackCancel(marmot::MMObject* obj) {}

void SystemSetting::msgBoxCallBackClose(marmot::MMObject* obj) {}
