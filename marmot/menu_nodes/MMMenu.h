#pragma once
// A full-screen layer of menu items: it claims single touches at a high
// priority (swallowing them), highlights the item under the finger while it
// stays there and activates it when the finger lifts.

#include <cstdarg>

#include "marmot/layers_scenes_transitions_nodes/MMLayerRGBA.h"

namespace marmot {

class MMArray;
class MMMenuItem;

// The touch priority of every menu: before ordinary handlers.
enum { kMMMenuHandlerPriority = -128 };

typedef enum {
    kMMMenuStateWaiting,
    kMMMenuStateTrackingTouch,
} tMMMenuState;

class MMMenu : public MMLayerRGBA {
public:
    MMMenu();

    static MMMenu* create();
    // A null-terminated list of items.
    static MMMenu* create(MMMenuItem* item, ...);
    static MMMenu* createWithArray(MMArray* pArrayOfItems);
    static MMMenu* createWithItem(MMMenuItem* item);
    static MMMenu* createWithItems(MMMenuItem* firstItem, va_list args);

    bool init() override;
    bool initWithArray(MMArray* pArrayOfItems);

    void addChild(MMNode* child) override;
    void addChild(MMNode* child, int zOrder) override;
    void addChild(MMNode* child, int zOrder, int tag) override;
    void removeChild(MMNode* child, bool cleanup) override;
    using MMNode::removeChild;
    void onExit() override;
    bool mmTouchBegan(MMTouch* touch, MMEvent* event) override;
    void mmTouchMoved(MMTouch* touch, MMEvent* event) override;
    void mmTouchEnded(MMTouch* touch, MMEvent* event) override;
    void mmTouchCancelled(MMTouch* touch, MMEvent* event) override;
    void registerWithTouchDispatcher() override;
    void setOpacityModifyRGB(bool bValue) override { (void)bValue; }
    bool isOpacityModifyRGB() override { return false; }

    virtual bool isEnabled() { return m_bEnabled; }
    virtual void setEnabled(bool value) { m_bEnabled = value; }

    tMMMenuState getState() const { return m_eState; }
    MMMenuItem* getSelectedItem() { return m_pSelectedItem; }

protected:
    // The first enabled, visible item under the touch, or null.
    MMMenuItem* itemForTouch(MMTouch* touch);

    bool m_bEnabled;
    tMMMenuState m_eState;
    MMMenuItem* m_pSelectedItem;  // a child, not retained
};

}  // namespace marmot
