/*
 * Fills a modal layer with one message box and passes the text, type and callback on to it. Both
 * setMsg and setSpecialMsg go through ensureBox first, which reuses a box handed in earlier or
 * builds one from the layout; setMsgLabel relies on that having succeeded. The box is held twice,
 * as a child and through the retained m_box, and onExit gives up the second hold when the panel
 * leaves the scene.
 */
#include "Classes/ui/panel/messagebox/MessageBoxPanel.h"

#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {
constexpr int kBoxZOrder = 44000;
}

MessageBoxPanel::~MessageBoxPanel()
{
    // Covers a panel that never entered a scene; after onExit the pointer is already null and
    // nothing is released twice.
    MM_SAFE_RELEASE(m_box);
}

MessageBoxPanel* MessageBoxPanel::create()
{
    auto* panel = new MessageBoxPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool MessageBoxPanel::init()
{
    if (!marmot::MMLayer::init()) return false;
    setTouchEnabled(true);
    setAnchorPoint(marmot::MMPoint(0, 0));
    setPosition(marmot::MMPoint(0, 0));
    return true;
}

void MessageBoxPanel::onExit()
{
    MM_SAFE_RELEASE_NULL(m_box);
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    marmot::MMLayer::onExit();
}

void MessageBoxPanel::registerWithTouchDispatcher()
{
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool MessageBoxPanel::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    return true;
}

void MessageBoxPanel::mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) {}

void MessageBoxPanel::mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) {}

MessageBox* MessageBoxPanel::getMessageBox()
{
    return m_box;
}

void MessageBoxPanel::setMessageBox(MessageBox* box)
{
    if (box == m_box) return;
    // Retained before the old box is released, so a new box kept alive only by the old one
    // survives the swap.
    MM_SAFE_RETAIN(box);
    MM_SAFE_RELEASE(m_box);
    m_box = box;
}

bool MessageBoxPanel::ensureBox()
{
    if (m_box != nullptr) {
        // A prepared box arrives through setMessageBox without a parent and is attached here; one
        // already attached stays where it is, since a node can have only one parent.
        if (m_box->getParent() == nullptr) addChild(m_box, kBoxZOrder);
        return true;
    }
    auto* box = dynamic_cast<MessageBox*>(UIHelper::getCCBLayer("mmb/", "MessageBox", MessageBoxLoader::loader(), this));
    if (box == nullptr) {
        marmot::MMLog("MessageBoxPanel: the layout MessageBox cannot be read");
        return false;
    }
    marmot::MMArray* children = box->getChildren();
    if (children != nullptr && children->count() > 0) {
        // The first child counts as the shade only if it is a colour layer; it is then shifted by
        // the global offset and sized to the window.
        if (auto* shade = dynamic_cast<marmot::MMLayerColor*>(children->objectAtIndex(0))) {
            shade->setPositionY(shade->getPositionY() + AutoLayer::shared()->getGlobalOffset());
            shade->setContentSize(marmot::MMDirector::sharedDirector()->getWinSize());
        }
    }
    box->setTouchPriority(MessageBox::kOwnPriority);
    box->setPosition(marmot::MMPoint(0, 0));
    addChild(box, kBoxZOrder);
    setMessageBox(box);
    return true;
}

void MessageBoxPanel::setMsg(const char* text, int type, MessageBoxCallBack* callback, bool showBackground,
                             bool showClose)
{
    if (!ensureBox()) return;
    m_box->setMsg(text, type, callback, showBackground, showClose);
}

void MessageBoxPanel::setSpecialMsg(const char* text, const char* specialText, int type,
                                    MessageBoxCallBack* callback, bool showBackground, bool showClose)
{
    if (!ensureBox()) return;
    m_box->setSpecialMsg(text, specialText, type, callback, showBackground, showClose);
}

void MessageBoxPanel::setMsgLabel(const std::string& title, const std::string& confirmCaption,
                                  const std::string& cancelCaption)
{
    // Captions do not build a box: a successful setMsg or setSpecialMsg has to come first.
    MMAssert(getMessageBox() != nullptr, "getMessageBox() != NULL");
    m_box->setMsgLabel(title, confirmCaption, cancelCaption);
}
