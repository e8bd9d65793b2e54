/*
 * Stacks popups in one container layer and deals out their touch priorities in child order.
 * getContainer has to run before the first addTip, since addTip does not make the container
 * itself. Adding a popup renumbers the whole stack, while removing one leaves the other priorities
 * as they were.
 */
#include "Classes/main/manager/TipManager.h"

#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/ui/tips/TipLayer.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMCommon.h"

TipManager::~TipManager()
{
    removeContainer();
}

AllInfoLayer* TipManager::getContainer()
{
    if (m_container == nullptr) {
        m_container = AllInfoLayer::create();
        // Keeps the container alive for the manager, whether or not it has a parent. If creation
        // fails the pointer stays null and the next call tries again.
        if (m_container != nullptr) m_container->retain();
    }
    return m_container;
}

void TipManager::addTip(TipLayer* tip)
{
    if (tip == nullptr) return;
    if (m_container == nullptr) {
        marmot::MMLog("TipManager: no popup container yet; popup not shown");
        return;
    }
    marmot::MMPoint position = tip->getPosition();
    if (position.y == 480.0f) {
        // With a global offset of 40 the popup moves from 480 to 440; a popup at another height is
        // left where it is.
        position.y = 480.0f - AutoLayer::shared()->getGlobalOffset();
        tip->setPosition(position);
    }
    // The popup must be a child before the renumbering, which walks the container's children.
    m_container->addChild(tip);
    updateTipTouchPriority();
}

void TipManager::updateTipTouchPriority()
{
    if (m_container == nullptr) return;
    m_nextPriority = kFirstPriority;
    // Counted again at every step: a popup may add or remove children when it
    // is renumbered.
    for (unsigned int i = 0; i < m_container->getChildrenCount(); ++i) {
        auto* tip = dynamic_cast<TipLayer*>(m_container->getChildren()->objectAtIndex(i));
        if (tip == nullptr) continue;
        // A popup already lower than its turn keeps its value and the count goes on from there:
        // one at -3000 stays, and the next gets at most -3100. So after the middle of -2048,
        // -2148, -2248 is removed, the last stays at -2248.
        if (m_nextPriority > static_cast<float>(tip->getTouchPriority())) {
            m_nextPriority = static_cast<float>(tip->getTouchPriority());
        }
        tip->setTipLayerTouchPriority(static_cast<int>(m_nextPriority));
        m_nextPriority -= kPriorityStep;
    }
}

marmot::MMNode* TipManager::getTipByTag(int tag)
{
    return m_container != nullptr ? m_container->getChildByTag(tag) : nullptr;
}

void TipManager::removeTipByTag(int tag)
{
    if (m_container != nullptr) m_container->removeChildByTag(tag, true);
}

void TipManager::removeAllTips()
{
    if (m_container != nullptr) m_container->removeAllChildrenWithCleanup(true);
}

void TipManager::removeContainer()
{
    if (m_container == nullptr) return;
    // The parent may still hold the container after the release below, so the popups are taken out
    // first or they would stay on screen.
    m_container->removeAllChildrenWithCleanup(true);
    m_container->release();
    m_container = nullptr;
}

marmot::MMNode* TipManager::getHelpPage()
{
    return m_container != nullptr ? m_container->getParent() : nullptr;
}
