/*
 * Puts message boxes on the running scene, each in a panel of its own. setMsg and setSpecialMsg
 * share one path: openPanel creates the panel and hands over a box set beforehand, the panel
 * receives the message, and finish removes the loading displays and drops a panel that ended up
 * without a box. Both return null when nothing is shown. setMsgLabel goes to the newest panel, so
 * it has to follow the call that opened it.
 */
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"

#include <vector>

#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "Classes/ui/panel/messagebox/MessageBoxPanel.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "Classes/ui/uiMain/UILoadingOfLocal.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

MessageBoxManager::~MessageBoxManager()
{
    MM_SAFE_RELEASE(m_pending);
}

MessageBox* MessageBoxManager::getMessageBox()
{
    return m_pending;
}

void MessageBoxManager::setMessageBox(MessageBox* box)
{
    if (box == m_pending) return;
    // Retained before the old box is released, and held until the next panel takes it.
    MM_SAFE_RETAIN(box);
    MM_SAFE_RELEASE(m_pending);
    m_pending = box;
}

MessageBoxPanel* MessageBoxManager::openPanel()
{
    marmot::MMDirector* director = marmot::MMDirector::sharedDirector();
    marmot::MMScene* scene = director->getRunningScene();
    if (scene == nullptr) {
        marmot::MMLog("MessageBoxManager: no running scene; the box is not shown");
        m_newest = nullptr;
        return nullptr;
    }
    const marmot::MMSize window = director->getWinSize();
    MessageBoxPanel* panel = MessageBoxPanel::create();
    m_newest = panel;
    panel->setPosition(marmot::MMPoint(window.width / 2, window.height / 2));
    // A modal box can only be answered by touch, so dispatching is switched on in case it was off.
    director->getTouchDispatcher()->setDispatchEvents(true);
    scene->addChild(panel, kPanelZOrder, kPanelTag);
    if (m_pending != nullptr) {
        panel->setMessageBox(m_pending);
        // Forgotten after the handover, so a box set beforehand serves one panel and the next one
        // does not receive it again.
        MM_SAFE_RELEASE_NULL(m_pending);
    }
    return panel;
}

MessageBoxPanel* MessageBoxManager::finish(MessageBoxPanel* panel)
{
    // Runs before the check for a box, so the loading displays go away even when no panel remains.
    Singleton<UILoading>::getInstance()->removeLoading();
    Singleton<UILoadingOfLocal>::getInstance()->removeLoading();
    if (panel->getMessageBox() == nullptr) {
        // Nothing to answer: an empty modal panel would block every touch.
        panel->removeFromParentAndCleanup(true);
        // Cleared because the removed panel may already be destroyed; setMsgLabel then logs
        // instead of reaching it.
        m_newest = nullptr;
        return nullptr;
    }
    return panel;
}

MessageBoxPanel* MessageBoxManager::setMsg(const char* text, int type, MessageBoxCallBack* callback,
                                           bool showBackground, bool showClose)
{
    MessageBoxPanel* panel = openPanel();
    if (panel == nullptr) return nullptr;
    panel->setMsg(text, type, callback, showBackground, showClose);
    return finish(panel);
}

MessageBoxPanel* MessageBoxManager::setSpecialMsg(const char* text, const char* specialText, int type,
                                                  MessageBoxCallBack* callback, bool showBackground, bool showClose)
{
    MessageBoxPanel* panel = openPanel();
    if (panel == nullptr) return nullptr;
    panel->setSpecialMsg(text, specialText, type, callback, showBackground, showClose);
    return finish(panel);
}

void MessageBoxManager::setMsgLabel(const std::string& title, const std::string& confirmCaption,
                                    const std::string& cancelCaption)
{
    if (m_newest == nullptr) {
        marmot::MMLog("MessageBoxManager: no box to label");
        return;
    }
    m_newest->setMsgLabel(title, confirmCaption, cancelCaption);
}

// Takes off one panel per call, though several may share the tag, and calls no callback itself.
// Use dismissAll to have the open boxes answered.
void MessageBoxManager::removeMsg()
{
    marmot::MMScene* scene = marmot::MMDirector::sharedDirector()->getRunningScene();
    if (scene != nullptr && scene->getChildByTag(kPanelTag) != nullptr) scene->removeChildByTag(kPanelTag, true);
}

void MessageBoxManager::dismissAll()
{
    marmot::MMScene* scene = marmot::MMDirector::sharedDirector()->getRunningScene();
    marmot::MMArray* children = scene != nullptr ? scene->getChildren() : nullptr;
    if (children == nullptr) return;
    // An answer takes its panel off the scene (and may raise another box):
    // the boxes are collected first.
    std::vector<MessageBox*> boxes;
    for (unsigned int i = 0; i < children->count(); ++i) {
        auto* panel = dynamic_cast<MessageBoxPanel*>(children->objectAtIndex(i));
        MessageBox* box = panel != nullptr ? panel->getMessageBox() : nullptr;
        if (box == nullptr) continue;
        // Held until its own turn, since the answer of one box may remove the panel of another.
        box->retain();
        boxes.push_back(box);
    }
    // Goes from the last child back to the first. Boxes raised by an answer are not in the list
    // and stay open, as do boxes without buttons, for which dismiss does nothing.
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        (*it)->dismiss();
        (*it)->release();
    }
}

// Shows a toast without a panel or callback, with a null text as an empty one. Only the local
// loading display is removed; the UILoading one stays.
void MessageBoxManager::setDynamicMsg(const char* text)
{
    Singleton<MMToast>::getInstance()->showToast(text != nullptr ? text : "");
    Singleton<UILoadingOfLocal>::getInstance()->removeLoading();
}
