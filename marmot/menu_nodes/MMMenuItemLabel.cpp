/*
 * Drives a label child through the press cycle: selected() zooms in, unselected() zooms back and
 * activate() snaps to the resting scale before calling the listener. The zoom runs on the item
 * itself, under one shared tag, so a new zoom replaces the running one. Disabling swaps the
 * label's colour and keeps the old one for enabling again.
 */
#include "marmot/menu_nodes/MMMenuItemLabel.h"

#include "marmot/actions/MMScaleTo.h"
#include "marmot/base_nodes/MMRGBAProtocol.h"

namespace marmot {

MMMenuItemLabel::MMMenuItemLabel()
    : m_tDisabledColor{126, 126, 126}
    , m_pLabel(nullptr)
    , m_tColorBackup{255, 255, 255}
    , m_fOriginalScale(1.0f)
{
}

MMMenuItemLabel* MMMenuItemLabel::create(MMNode* label, MMObject* target, SEL_MenuHandler selector)
{
    MMMenuItemLabel* item = new MMMenuItemLabel();
    if (item->initWithLabel(label, target, selector)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

MMMenuItemLabel* MMMenuItemLabel::create(MMNode* label)
{
    return create(label, nullptr, nullptr);
}

bool MMMenuItemLabel::initWithLabel(MMNode* label, MMObject* target, SEL_MenuHandler selector)
{
    MMMenuItem::initWithTarget(target, selector);
    m_fOriginalScale = 1.0f;
    m_tColorBackup = mmColor3B{255, 255, 255};
    m_tDisabledColor = mmColor3B{126, 126, 126};
    setLabel(label);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MMMenuItemLabel::setLabel(MMNode* label)
{
    if (label == m_pLabel) return;
    // The (0, 0) anchor aligns the label's lower-left corner with the item's, and the item takes
    // the label's size. A null label just removes the old one and leaves the size as it was.
    if (label) {
        addChild(label);
        label->setAnchorPoint(MMPointMake(0, 0));
        setContentSize(label->getContentSize());
    }
    if (m_pLabel) removeChild(m_pLabel, true);
    m_pLabel = label;
}

void MMMenuItemLabel::activate()
{
    if (!m_bEnabled) return;
    stopAllActions();
    setScale(m_fOriginalScale);
    MMMenuItem::activate();
}

void MMMenuItemLabel::selected()
{
    if (!m_bEnabled) return;
    MMMenuItem::selected();
    MMAction* action = getActionByTag(kMMZoomActionTag);
    // A running zoom means the current scale is a passing value, so the saved one is kept.
    // Pressing again at 1.1 on the way back to 1.0 still aims for 1.2, not 1.32.
    if (action) {
        stopAction(action);
    } else {
        m_fOriginalScale = getScale();
    }
    MMAction* zoomAction = MMScaleTo::create(0.1f, m_fOriginalScale * 1.2f);
    zoomAction->setTag(kMMZoomActionTag);
    runAction(zoomAction);
}

void MMMenuItemLabel::unselected()
{
    if (!m_bEnabled) return;
    MMMenuItem::unselected();
    stopActionByTag(kMMZoomActionTag);
    MMAction* zoomAction = MMScaleTo::create(0.1f, m_fOriginalScale);
    zoomAction->setTag(kMMZoomActionTag);
    runAction(zoomAction);
}

void MMMenuItemLabel::setEnabled(bool enabled)
{
    // Compared before the base class stores the new value. Without the test, disabling twice would
    // save the grey as the colour to restore.
    if (m_bEnabled != enabled) {
        MMRGBAProtocol* rgba = dynamic_cast<MMRGBAProtocol*>(m_pLabel);
        if (rgba) {
            if (!enabled) {
                m_tColorBackup = rgba->getColor();
                rgba->setColor(m_tDisabledColor);
            } else {
                rgba->setColor(m_tColorBackup);
            }
        }
    }
    MMMenuItem::setEnabled(enabled);
}

}  // namespace marmot
