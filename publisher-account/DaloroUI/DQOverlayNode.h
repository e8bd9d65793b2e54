#pragma once
// The overlay's drawn root in the director's overlay slot: the game window's
// subviews (the floating helper) lowest, then each window shown above the
// game with its dimmed background and root page, then one node per presented
// page (only the top one takes input) and one per message. While a page or a
// window above the game is shown it takes every touch, so nothing reaches the
// game below.

#include <map>
#include <vector>

#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQViewNode.h"

class DQBaseVC;
class DQView;
class DQViewNode;
class DQWindow;

class DQOverlayNode : public marmot::MMLayer {
public:
    static DQOverlayNode* create();
    ~DQOverlayNode() override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void registerWithTouchDispatcher() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    // The node drawn for a presented page; null when it has none (yet).
    DQViewNode* nodeForPage(const DQBaseVC* page) const;
    // The node drawn for a shown window, or for a subview of the game's window.
    DQViewNode* nodeForWindow(const DQWindow* window) const;
    DQViewNode* nodeForView(const DQView* view) const;
    // Brings the nodes in line with the overlay now (also done every frame).
    void syncWithOverlay();
    // The drawn node a tap goes to now (the top page's, or its window's
    // root's), or null while nothing of the client takes taps.
    DQViewNode* tapNode() const;

    // A message box as the overlay draws it, fading as its kind does; the
    // overlay removes it when its time is up, a caller with `removeWhenDone`
    // leaves that to the node.
    static marmot::MMNode* makeMessageNode(const DQOverlayMessage& message, bool removeWhenDone);

private:
    struct PageNode {
        const DQBaseVC* page;  // identity only: the page may be gone
        DQViewNode* node;      // held by this node's children
    };
    // The page (or window root) that takes taps now; null when none.
    DQBaseVC* touchTarget() const;
    void syncWindows();

    std::vector<PageNode> m_pageNodes;
    DQSubviewNodes m_windows;
    DQSubviewNodes m_gameViews;
    std::map<int, marmot::MMNode*> m_messageNodes;
    marmot::MMPoint m_touchStart;
};
