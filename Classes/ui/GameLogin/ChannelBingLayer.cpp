/*
 * Leads a player with an unbound channel account to binding it. Entering shows a warning box;
 * closing it sends the saved channel uid to GameInfo, and the answer comes back as the
 * "isChannelBind" notification. That answer opens the registration form, records the binding and
 * logs the channel out, or shows an error whose closing returns to the warning. m_openBox tells
 * the shared close handler which box was answered, and the stored "channelBing" text decides
 * whether Callback removes the layer.
 */
#include "Classes/ui/GameLogin/ChannelBingLayer.h"

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/channel/GameChannelManager.h"
#include "Classes/ui/GameLogin/LoginRegistLayer.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/messagebox/MessageBoxPanel.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/support/user_default/MMUserDefault.h"

namespace {

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

marmot::MMUserDefault* defaults()
{
    return marmot::MMUserDefault::sharedUserDefault();
}

// Only the exact text "true" counts as bound; any other stored text leaves the player unbound.
bool bound()
{
    return defaults()->getStringForKey("channelBing") == "true";
}

void markBound()
{
    GameInfo::getInstance()->IsChannelLogin = false;
    defaults()->setStringForKey("channelBing", "true");
    // Writes the flag out now, so it does not depend on a later save.
    defaults()->flush();
}

}  // namespace

ChannelBingLayer* ChannelBingLayer::create()
{
    auto* layer = new ChannelBingLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void ChannelBingLayer::onEnter()
{
    marmot::MMLayer::onEnter();
    marmot::MMLayerColor* dim = marmot::MMLayerColor::create(marmot::mmColor4B{50, 50, 50, 150});
    dim->ignoreAnchorPointForPosition(false);
    dim->setAnchorPoint(marmot::MMPoint(0.5f, 0.5f));
    addChild(dim);
    // The layer takes touches one at a time, and mmTouchBegan claims each one offered to it.
    setTouchEnabled(true);
    setTouchMode(marmot::kMMTouchesOneByOne);
    setTouchPriority(kTouchPriority);
    showWarnMsg();
    centre()->addObserver(this, callfuncO_selector(ChannelBingLayer::Callback), "UI_LOGIN_SHOW_LOGIN", nullptr);
    centre()->addObserver(this, callfuncO_selector(ChannelBingLayer::Callback), "UI_LOGIN_OPT_OK", nullptr);
    centre()->addObserver(this, callfuncO_selector(ChannelBingLayer::isChannelBind), "isChannelBind", nullptr);
}

void ChannelBingLayer::onExit()
{
    // Drops all the observers of onEnter together, so one added there needs no line here.
    centre()->removeAllObservers(this);
    marmot::MMLayer::onExit();
}

bool ChannelBingLayer::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    return true;
}

void ChannelBingLayer::showWarnMsg()
{
    // One box at a time: m_warnBox is also set for the error box, so repeated login notifications
    // do not stack warnings over either. If no panel can be made, the state stays unchanged and a
    // later call may try again.
    if (m_warnBox != nullptr) return;
    MessageBoxPanel* panel = Singleton<MessageBoxManager>::getInstance()->setMsg(kWarning, 0, this, true, false);
    if (panel == nullptr) return;
    if (MessageBox* box = panel->getMessageBox()) box->setCloseLabel("确定");
    m_warnBox = panel;
    m_openBox = Box::Warning;
}

void ChannelBingLayer::Callback(marmot::MMObject*)
{
    if (bound()) {
        removeFromParentAndCleanup(true);
        return;
    }
    showWarnMsg();
}

void ChannelBingLayer::msgBoxCallBackClose(marmot::MMObject*)
{
    // Copies the kind and clears both members before acting: showWarnMsg returns early while
    // m_warnBox is set, and it writes m_openBox itself.
    const Box answered = m_openBox;
    m_openBox = Box::None;
    m_warnBox = nullptr;
    if (answered == Box::Warning)
        channelLoginResult();
    else if (answered == Box::Error)
        showWarnMsg();
}

void ChannelBingLayer::channelLoginResult(marmot::MMObject*)
{
    // Kept in a member because the registration form needs the same uid when the answer arrives.
    m_channelUid = defaults()->getStringForKey("sdkuuid");
    GameInfo::getInstance()->isChannelBind("cavlo", m_channelUid, "VEdor");
}

void ChannelBingLayer::isChannelBind(marmot::MMObject* answer)
{
    auto* array = dynamic_cast<marmot::MMArray*>(answer);
    auto* code = array != nullptr && array->count() > 0 ? dynamic_cast<marmot::MMInteger*>(array->objectAtIndex(0))
                                                         : nullptr;
    // An answer without an integer as its first element is dropped and changes nothing.
    if (code == nullptr) return;
    // Callback below can remove the layer from its parent, so this reference keeps it alive to the
    // end of the method. Every branch must reach the release; a return added in between would leak
    // the layer.
    retain();
    if (code->getValue() == 0) {
        marmot::MMLog("isChannelBind false");
        auto* regist = dynamic_cast<LoginRegistLayer*>(UIHelper::getCCBLayer(
            "mmb/", "LoginRegistLayer", LoginRegistLayerLoader::loader(), nullptr, "CommonInfo",
            CommonInfoLoader::loader()));
        if (regist != nullptr) {
            addChild(regist);
            regist->setMode(2);
            regist->setChannelUid(m_channelUid);
            regist->setChannelPlatform("cavlo");
        }
    } else if (code->getValue() == 1) {
        // Must come before Callback, which reads the stored flag again: found "true", it removes
        // the layer; otherwise it would show the warning. In a running scene the removal also runs
        // onExit, so the post that follows does not come back to this layer.
        markBound();
        Callback();
        centre()->postNotification("UI_LOGIN_SHOW_LOGIN");
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("该账号已绑定");
        GameChannelManager::getInstance()->logout();
    } else {
        // The check failed or the service refused it: nothing is marked
        // bound; the message shows and its button brings the warning back.
        auto* text = array->count() > 1 ? dynamic_cast<marmot::MMString*>(array->objectAtIndex(1)) : nullptr;
        const std::string message = text != nullptr ? text->getString() : std::string("绑定请求失败");
        MessageBoxPanel* panel = Singleton<MessageBoxManager>::getInstance()->setMsg(message.c_str(), 0, this, true,
                                                                                     false);
        if (panel != nullptr && panel->getMessageBox() != nullptr) panel->getMessageBox()->setCloseLabel("确定");
        if (panel == nullptr) {
            // Without a panel there is no close button to bring the warning back, so it is shown
            // directly.
            showWarnMsg();
        } else {
            m_warnBox = panel;
            // Marks the box as an error, so closing it shows the warning again instead of sending
            // another request.
            m_openBox = Box::Error;
        }
    }
    release();
}
