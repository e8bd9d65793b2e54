#pragma once
// The drawn side of the account client's pages and views. Layouts are given in
// the phone's points (320 across the screen) and turned into design units;
// each node mirrors its model every frame (sync) and takes taps through the
// overlay (tapAt), so the logic never depends on drawing.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "marmot/MMTypes.h"
#include "marmot/base_nodes/MMNode.h"
#include "publisher-account/DaloroUI/DQView.h"

namespace marmot {
class MMDrawNode;
class MMLabelTTF;
}

// The overlay takes touches at this priority; controls of the shown page
// (edit boxes, lists) at a higher one. The client's windows lie above the
// game, so both come before any layer of the game, modal boxes and loading
// wheels included (the most urgent of the game's is -9 999 999).
constexpr int kDQOverlayTouchPriority = -100000000;
constexpr int kDQControlTouchPriority = kDQOverlayTouchPriority - 1;

class DQViewNode : public marmot::MMNode {
public:
    static DQViewNode* create();

    // Design units per point: the window's width over 320 points.
    static float pointScale();
    static float pt(float points) { return points * pointScale(); }
    // Places a node (anchor bottom left) at a frame given with the origin at
    // the top left of a parent `parentHeight` points tall, in points.
    static void placeFrame(marmot::MMNode* node, float parentHeight, float x, float y, float width, float height);
    // A label drawn at the screen's resolution; `fontPoints` in points.
    static marmot::MMLabelTTF* makeLabel(const std::string& text, float fontPoints, const marmot::mmColor3B& color,
                                         bool bold = false);

    // Sets the label's text; when it is wider than `room` (design units),
    // as many characters as fit with "…" after them.
    static void fitLabel(marmot::MMLabelTTF* label, const std::string& text, float room);

    // A thick line as a filled quad.
    static void stroke(marmot::MMDrawNode* draw, const marmot::MMPoint& from, const marmot::MMPoint& to, float width,
                       const marmot::mmColor4F& color);

    // A tap inside `area` (while it and its parents are visible) runs the action.
    void addTapTarget(marmot::MMNode* area, std::function<void()> action);
    // A tap inside this view that nothing in it takes runs `action` (a
    // panel ending editing, say).
    void setBlankTapAction(std::function<void()> action) { m_blankTap = std::move(action); }
    // Child views first (top-most first), then this view's own targets, then
    // its blank-tap action.
    virtual bool tapAt(const marmot::MMPoint& worldPoint);
    // What tapAt asks, in its order (child views top-most first, then this
    // view's own areas, newest first, then the view itself when a blank tap
    // on it has an action): the shown areas whose action a tap inside runs
    // (second false), and the views that take a tap anywhere inside (true).
    void tapAreas(std::vector<std::pair<marmot::MMNode*, bool>>& out);

    // Model to node; syncTree runs it on this view, then on its child views.
    virtual void sync() {}
    void syncTree();
    // Controls that take touches themselves follow whether the page is on top.
    virtual void setInteractive(bool interactive);

protected:
    struct TapTarget {
        marmot::MMNode* area;  // a descendant of this view (not retained)
        std::function<void()> action;
    };
    std::vector<TapTarget> m_tapTargets;
    std::function<void()> m_blankTap;
};

// A drawn value gliding to its model's latest value as the model's animation
// says (delay, time, curve); the model itself changed at once.
class DQTween {
public:
    explicit DQTween(float value = 0) : m_from(value), m_to(value), m_value(value) {}
    // A new target; the glide starts from the value shown now.
    void retarget(float target, const DQViewAnimation& animation);
    // Moves the clock on; returns the value to show.
    float step(float dt);
    float value() const { return m_value; }
    bool isRunning() const { return m_running; }

    // Progress 0..1 of a curve at time fraction t (a spring may pass 1).
    static float curve(const DQViewAnimation& animation, float t);

private:
    float m_from;
    float m_to;
    float m_value;
    float m_age = 0;
    bool m_running = false;
    DQViewAnimation m_animation;
};

// One drawn node per view of a list, under a parent, in the list's order:
// views that left the list lose their node, new ones get theirs (each view
// retained while drawn); every node follows its view's hidden flag and syncs.
class DQSubviewNodes {
public:
    DQSubviewNodes() = default;
    DQSubviewNodes(const DQSubviewNodes&) = delete;
    DQSubviewNodes& operator=(const DQSubviewNodes&) = delete;
    ~DQSubviewNodes();

    // Node z-orders run from `firstZ` up.
    void sync(marmot::MMNode* parent, const std::vector<DQView*>& views, int firstZ);
    DQViewNode* nodeFor(const DQView* view) const;

private:
    struct Entry {
        DQView* view;
        DQViewNode* node;  // a child of the parent
    };
    std::vector<Entry> m_entries;
};

// Whether the node and all its ancestors are visible.
bool DQIsShown(marmot::MMNode* node);

// The end of a node's create(): the node autoreleased when it was built, or
// deleted (and null) when building it failed.
template <class Node>
Node* DQAutoreleased(Node* node, bool built)
{
    if (!built) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}
