#ifndef CLASSES_UI_TIPS_TIPLAYER_H
#define CLASSES_UI_TIPS_TIPLAYER_H

#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

// Base of every modal popup: once in the running scene it claims and swallows
// every touch that no handler with a smaller priority took, so nothing beneath
// reacts while it is open. The popup stack (TipManager) renumbers the
// priorities of the popups it holds; a popup that is never renumbered stays at
// kEnterPriority.
class TipLayer : public marmot::MMLayer {
public:
    static constexpr int kEnterPriority = -2038;

    TipLayer() = default;
    ~TipLayer() override = default;

    // Autoreleased; null when init fails.
    static TipLayer* create();
    bool init() override;

    // Registers the swallowing handler at kEnterPriority, one touch at a time.
    void onEnter() override;
    void onExit() override;
    // Claims every touch, wherever it lies.
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    // Which question the popup asked through a message box; 0 at creation.
    virtual int getMessageBoxCase();
    virtual void setMessageBoxCase(int messageBoxCase);
    // The popup's own priority; subclasses pass p - 1 on to their menus and
    // lists (and p - 1 / p - 2 to an embedded frame and its menu).
    virtual void setTipLayerTouchPriority(int priority);

    // Gives `priority` to every menu and engine scroll view beneath `node`
    // (not `node` itself), without looking inside them; other nodes, nested
    // popups and the game's own scroll view included, are only passed through.
    static void setTipTouchPriority(marmot::MMNode* node, int priority);

private:
    int m_messageBoxCase = 0;
};

#endif
