/*
 * Declares a menu item that swaps image nodes according to its pressed and enabled state, built
 * through factories that end in one shared initialiser.
 */
#pragma once
// A menu item shown by up to three image nodes: normal, selected and disabled.

#include "marmot/menu_nodes/MMMenuItem.h"

namespace marmot {

class MMMenuItemSprite : public MMMenuItem {
public:
    MMMenuItemSprite();

    // Sets no listener; setTarget() can add one later.
    static MMMenuItemSprite* create(MMNode* normalSprite, MMNode* selectedSprite, MMNode* disabledSprite = nullptr);
    static MMMenuItemSprite* create(MMNode* normalSprite, MMNode* selectedSprite, MMObject* target,
                                    SEL_MenuHandler selector);
    static MMMenuItemSprite* create(MMNode* normalSprite, MMNode* selectedSprite, MMNode* disabledSprite,
                                    MMObject* target, SEL_MenuHandler selector);

    // Accepts null for each image and for the listener, and takes the content size from the normal
    // image when there is one.
    bool initWithNormalSprite(MMNode* normalSprite, MMNode* selectedSprite, MMNode* disabledSprite, MMObject* target,
                              SEL_MenuHandler selector);

    void selected() override;
    void unselected() override;
    void setEnabled(bool bEnabled) override;

    virtual MMNode* getNormalImage() { return m_pNormalImage; }
    virtual void setNormalImage(MMNode* pImage);
    virtual MMNode* getSelectedImage() { return m_pSelectedImage; }
    virtual void setSelectedImage(MMNode* pImage);
    virtual MMNode* getDisabledImage() { return m_pDisabledImage; }
    virtual void setDisabledImage(MMNode* pImage);
    // Run by the image setters and by setEnabled() when the flag changes.
    virtual void updateImagesVisibility();

protected:
    // Child tags of the three images.
    enum { kNormalTag = 0x1, kSelectedTag = 0x2, kDisableTag = 0x3 };

    // Plain pointers with no retain of their own: the images are held as children, and a setter
    // removes the old child before it overwrites its pointer.
    MMNode* m_pNormalImage;
    MMNode* m_pSelectedImage;
    MMNode* m_pDisabledImage;
};

}  // namespace marmot
