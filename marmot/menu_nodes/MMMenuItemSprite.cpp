/*
 * Holds up to three images as children and switches between them by visibility. The setters
 * replace a child and then call updateImagesVisibility(), which picks the picture from the enabled
 * flag; selected() and unselected() switch pictures during a press. The normal image gives the
 * item its size and must be set first, since the other two setters compare against it.
 */
#include "marmot/menu_nodes/MMMenuItemSprite.h"

namespace marmot {

MMMenuItemSprite::MMMenuItemSprite()
    : m_pNormalImage(nullptr)
    , m_pSelectedImage(nullptr)
    , m_pDisabledImage(nullptr)
{
}

MMMenuItemSprite* MMMenuItemSprite::create(MMNode* normalSprite, MMNode* selectedSprite, MMNode* disabledSprite)
{
    return create(normalSprite, selectedSprite, disabledSprite, nullptr, nullptr);
}

MMMenuItemSprite* MMMenuItemSprite::create(MMNode* normalSprite, MMNode* selectedSprite, MMObject* target,
                                           SEL_MenuHandler selector)
{
    return create(normalSprite, selectedSprite, nullptr, target, selector);
}

MMMenuItemSprite* MMMenuItemSprite::create(MMNode* normalSprite, MMNode* selectedSprite, MMNode* disabledSprite,
                                           MMObject* target, SEL_MenuHandler selector)
{
    MMMenuItemSprite* item = new MMMenuItemSprite();
    if (item->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, target, selector)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MMMenuItemSprite::initWithNormalSprite(MMNode* normalSprite, MMNode* selectedSprite, MMNode* disabledSprite,
                                            MMObject* target, SEL_MenuHandler selector)
{
    MMMenuItem::initWithTarget(target, selector);
    // The normal image goes first so that a node passed for two roles becomes the normal image and
    // is skipped by the later setters.
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    // Repeated here because setNormalImage() returns early when the node is already the normal
    // image, without reading its size.
    if (m_pNormalImage) setContentSize(m_pNormalImage->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MMMenuItemSprite::setNormalImage(MMNode* pImage)
{
    if (pImage == m_pNormalImage) return;
    if (pImage) {
        addChild(pImage, 0, kNormalTag);
        // The (0, 0) anchor puts the image's lower-left corner on the item's; the other two images
        // are placed the same way, so they overlap.
        pImage->setAnchorPoint(MMPointMake(0, 0));
    }
    if (m_pNormalImage) removeChild(m_pNormalImage, true);
    m_pNormalImage = pImage;
    if (m_pNormalImage) setContentSize(m_pNormalImage->getContentSize());
    updateImagesVisibility();
}

void MMMenuItemSprite::setSelectedImage(MMNode* pImage)
{
    // The same node twice would be a child twice.
    if (pImage == m_pNormalImage || pImage == m_pSelectedImage) return;
    if (pImage) {
        addChild(pImage, 0, kSelectedTag);
        pImage->setAnchorPoint(MMPointMake(0, 0));
    }
    if (m_pSelectedImage) removeChild(m_pSelectedImage, true);
    m_pSelectedImage = pImage;
    updateImagesVisibility();
}

void MMMenuItemSprite::setDisabledImage(MMNode* pImage)
{
    if (pImage == m_pNormalImage || pImage == m_pDisabledImage) return;
    if (pImage) {
        addChild(pImage, 0, kDisableTag);
        pImage->setAnchorPoint(MMPointMake(0, 0));
    }
    if (m_pDisabledImage) removeChild(m_pDisabledImage, true);
    m_pDisabledImage = pImage;
    updateImagesVisibility();
}

void MMMenuItemSprite::selected()
{
    MMMenuItem::selected();
    if (!m_pNormalImage) return;
    if (m_pDisabledImage) m_pDisabledImage->setVisible(false);
    if (m_pSelectedImage) {
        m_pNormalImage->setVisible(false);
        m_pSelectedImage->setVisible(true);
    } else {
        // Without a selected image the normal one stays up during the press.
        m_pNormalImage->setVisible(true);
    }
}

void MMMenuItemSprite::unselected()
{
    MMMenuItem::unselected();
    if (!m_pNormalImage) return;
    m_pNormalImage->setVisible(true);
    if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
    if (m_pDisabledImage) m_pDisabledImage->setVisible(false);
}

void MMMenuItemSprite::setEnabled(bool bEnabled)
{
    if (m_bEnabled != bEnabled) {
        // The flag is stored first because updateImagesVisibility() reads it. Setting the same
        // value again skips both steps and so leaves a pressed picture alone.
        MMMenuItem::setEnabled(bEnabled);
        updateImagesVisibility();
    }
}

// Shows the resting picture without looking at m_bSelected, so replacing an image during a press
// brings the normal one back. A disabled item with no disabled image looks like an enabled one.
void MMMenuItemSprite::updateImagesVisibility()
{
    if (m_bEnabled || !m_pDisabledImage) {
        if (m_pNormalImage) m_pNormalImage->setVisible(true);
        if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
        if (m_pDisabledImage) m_pDisabledImage->setVisible(false);
    } else {
        if (m_pNormalImage) m_pNormalImage->setVisible(false);
        if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
        m_pDisabledImage->setVisible(true);
    }
}

}  // namespace marmot
