/*
 * Gives popups a modal base: on entering the scene the layer takes touches one at a time at a
 * fixed priority and claims what it is offered. A number set through setTipLayerTouchPriority
 * holds until the next entry, which puts kEnterPriority back. setTipTouchPriority is the helper
 * that carries a number down to the touch handlers inside a popup.
 */
#include "Classes/ui/tips/TipLayer.h"

#include "Classes/framework/uiControl/MMToast.h"

#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/menu_nodes/MMMenu.h"

TipLayer* TipLayer::create()
{
    auto* layer = new TipLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool TipLayer::init()
{
    return marmot::MMLayer::init();
}

void TipLayer::onEnter()
{
    marmot::MMLayer::onEnter();
    // A popup that opens takes a showing toast away: the toast stands where
    // popups have their titles, and the popup tells the same news.
    Singleton<MMToast>::getInstance()->complete();
    setTouchEnabled(true);
    setTouchPriority(kEnterPriority);
    setTouchMode(marmot::kMMTouchesOneByOne);
}

void TipLayer::onExit()
{
    marmot::MMLayer::onExit();
}

bool TipLayer::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    return true;
}

int TipLayer::getMessageBoxCase()
{
    return m_messageBoxCase;
}

void TipLayer::setMessageBoxCase(int messageBoxCase)
{
    m_messageBoxCase = messageBoxCase;
}

void TipLayer::setTipLayerTouchPriority(int priority)
{
    setTouchPriority(priority);
}

void TipLayer::setTipTouchPriority(marmot::MMNode* node, int priority)
{
    if (node == nullptr || node->getChildrenCount() == 0 || node->getChildren() == nullptr) return;
    marmot::MMArray* children = node->getChildren();
    for (unsigned int i = 0; i < children->count(); ++i) {
        auto* child = dynamic_cast<marmot::MMNode*>(children->objectAtIndex(i));
        if (child == nullptr) continue;
        if (auto* menu = dynamic_cast<marmot::MMMenu*>(child)) {
            menu->setTouchPriority(priority);
        } else if (auto* scroll = dynamic_cast<marmot::extension::MMScrollView*>(child)) {
            scroll->setTouchPriority(priority);
        } else {
            // Depth-first descent: when a popup holds a plain frame that holds a menu, the frame
            // fails both casts, is entered here, and its menu gets the number. The recursion ends
            // at a node without children.
            setTipTouchPriority(child, priority);
        }
    }
}
