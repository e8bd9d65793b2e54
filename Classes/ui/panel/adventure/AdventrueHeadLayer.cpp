/*
 * Puts a swallowing touch handler in front of delegates with higher priority numbers: init enables
 * touch, the layer registers itself as a targeted delegate, and the empty moved and ended handlers
 * let a claimed touch end without effect.
 */
#include "Classes/ui/panel/adventure/AdventrueHeadLayer.h"

#include "marmot/MMDirector.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

AdventrueHeadLayer* AdventrueHeadLayer::create()
{
    auto* layer = new AdventrueHeadLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool AdventrueHeadLayer::init()
{
    if (!marmot::MMLayer::init()) return false;
    setTouchEnabled(true);
    return true;
}

void AdventrueHeadLayer::onEnter()
{
    marmot::MMLayer::onEnter();
}

void AdventrueHeadLayer::onExit()
{
    marmot::MMLayer::onExit();
}

void AdventrueHeadLayer::registerWithTouchDispatcher()
{
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool AdventrueHeadLayer::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    // Claiming the touch here, whatever its position, is what makes the swallow flag given at
    // registration take effect.
    return true;
}

void AdventrueHeadLayer::mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) {}

void AdventrueHeadLayer::mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) {}
