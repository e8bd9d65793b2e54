/*
 * Blocks touches by claiming each one while its touch is enabled, and lifts the block itself when
 * a one-second tick has counted past the limit. Touch and visibility are switched together.
 */
#include "Classes/ui/uiMain/UILoadingTouchLayer.h"

#include "marmot/MMDirector.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

UILoadingTouchLayer* UILoadingTouchLayer::create()
{
    auto* layer = new UILoadingTouchLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool UILoadingTouchLayer::init()
{
    if (!marmot::MMLayer::init()) return false;
    setTouchEnabled(true);
    m_waited = 0.0f;
    m_longestWait = 5.0f;
    return true;
}

void UILoadingTouchLayer::onEnter()
{
    marmot::MMLayer::onEnter();
}

void UILoadingTouchLayer::onExit()
{
    marmot::MMLayer::onExit();
}

void UILoadingTouchLayer::registerWithTouchDispatcher()
{
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool UILoadingTouchLayer::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    marmot::MMLog("本地loading");
    // Claiming the touch, with the swallowing registration above, keeps it from delegates of lower
    // priority.
    return true;
}

void UILoadingTouchLayer::mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) {}

void UILoadingTouchLayer::mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) {}

void UILoadingTouchLayer::setLoadingVisible(bool visible, bool keepTimer)
{
    setTouchEnabled(visible);
    setVisible(visible);
    // With keepTimer a running tick goes on and a stopped one is not started.
    if (keepTimer) return;
    if (visible) {
        m_waited = 0.0f;
        schedule(schedule_selector(UILoadingTouchLayer::updateWaitingTime), 1.0f);
    } else {
        unschedule(schedule_selector(UILoadingTouchLayer::updateWaitingTime));
        m_waited = 0.0f;
    }
}

void UILoadingTouchLayer::updateWaitingTime(float dt)
{
    m_waited += dt;
    // The test is strict: with exact one-second ticks a count of 5.0 still waits, and the layer
    // lifts on the sixth tick, at 6.0.
    if (m_waited > m_longestWait) {
        unschedule(schedule_selector(UILoadingTouchLayer::updateWaitingTime));
        m_waited = 0.0f;
        setTouchEnabled(false);
        setVisible(false);
    }
}

void UILoadingTouchLayer::removeLoading()
{
    setTouchEnabled(false);
    setVisible(false);
}
