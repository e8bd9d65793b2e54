#ifndef CLASSES_FRAMEWORK_UICONTROL_SCROLLVIEWBASE_H
#define CLASSES_FRAMEWORK_UICONTROL_SCROLLVIEWBASE_H

#include "marmot/base_nodes/MMContentClip.h"
#include "marmot/cocoa/MMGeometry.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMArray;
}

namespace extool {

// What the game's two scroll views share: a clipped layer that moves one
// container under a finger (no dead zone), lets it glide after release and
// brings it back inside its offsets, with a two-finger zoom path. The paging
// view (extool::MMScrollView) and the strip view (ScrollViewOfAdventrue)
// differ in their constants and in what happens at the start, the moves and
// the end of a touch, which they give through the hooks below.
//
// The container's position is the content offset. The node-level content
// size (MMNode::getContentSize) is the view size; getContentSize() asked of
// the scroll view is the container's size.
class ScrollViewBase : public marmot::MMLayer, public marmot::MMContentClip {
public:
    // Axes: 0 horizontal, 1 vertical, 2 both; any other value restricts no
    // axis while dragging and relocates none.
    enum { kHorizontal = 0, kVertical = 1, kBoth = 2 };
    // The tag of the container's animated move.
    static constexpr int kAnimatedMoveTag = 0x5c01;

    struct Tuning {
        float animatedDuration;  // of an animated offset change
        float glideFactor;       // applied to the glide speed each frame
        float glideStop;         // the glide ends when both speeds are at most this
        float insetRatio;        // bounce room beyond the offsets, per side, of the view size
    };

    explicit ScrollViewBase(const Tuning& tuning);
    ~ScrollViewBase() override;

    // A 200 x 200 view with a new layer as container.
    bool init() override;
    // A null container gets a new layer anchored at its lower left corner.
    virtual bool initWithViewSize(marmot::MMSize size, marmot::MMNode* container);

    virtual void setDirection(int direction) { m_direction = direction; }
    int getDirection() const { return m_direction; }
    // The container's size (the node's own content size stays the view size).
    virtual const marmot::MMSize& getContentSize();
    void setContentSize(const marmot::MMSize& size) override;
    void setViewSize(marmot::MMSize size);
    marmot::MMSize getViewSize() const { return m_viewSize; }
    // The rectangle on screen (world points) the content is cut to; false
    // when the view does not clip.
    bool clipRect(marmot::MMRect& world);
    bool contentClip(marmot::MMRect& world) override { return clipRect(world); }
    marmot::MMNode* getContainer() { return m_container; }
    // Replaces every child by `node`, which becomes the container; null only
    // removes the children.
    void setContainer(marmot::MMNode* node);
    // Re-anchors the node at (0, 0); any node but the container goes into the container.
    void addChild(marmot::MMNode* child) override;
    void addChild(marmot::MMNode* child, int zOrder) override;
    void addChild(marmot::MMNode* child, int zOrder, int tag) override;

    marmot::MMPoint getContentOffset();
    void setContentOffset(marmot::MMPoint offset, bool animated);
    // Moves the content over `seconds` to `offset` brought into range
    // (offsetInRange), in place of a move still running.
    void setContentOffsetInDuration(marmot::MMPoint offset, float seconds);
    // Where the content may rest: `offset` with each axis the view scrolls
    // brought inside its offsets, as relocation brings it.
    virtual marmot::MMPoint offsetInRange(marmot::MMPoint offset);
    marmot::MMPoint minContainerOffset();
    marmot::MMPoint maxContainerOffset();
    void updateInset();
    virtual void relocateContainer(bool animated);
    float getZoomScale();
    void setZoomScale(float scale);
    void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    bool isBounceable() const { return m_bounceable; }
    bool isDragging() const { return m_dragging; }
    bool isTouchMoved() const { return m_touchMoved; }

    void setTouchEnabled(bool enabled) override;
    void onExit() override;
    void visit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchCancelled(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    // Scheduled by the view itself.
    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(marmot::MMNode* node);

protected:
    // The view accepted a touch (one finger set up); the answer goes to the dispatcher.
    virtual bool touchAccepted(marmot::MMTouch* touch, marmot::MMEvent* event) { return true; }
    // One finger moved the content by `displacement` (already reduced to the direction).
    virtual void singleMove(marmot::MMTouch* touch, marmot::MMEvent* event, marmot::MMPoint displacement);
    // A tracked touch ended (after the glide is scheduled) or was cancelled.
    virtual void touchFinished(bool cancelled) {}
    virtual void notifyDidScroll() {}
    virtual void notifyDidZoom() {}
    // The frame in which touches are taken: the position converted by the
    // parent, the unscaled view size.
    marmot::MMRect touchFrame();
    // Forgets the tracked touches and ends the gesture.
    void forgetTouches();
    // The plain rule: each relocated axis brought inside its offsets. Answers
    // the x the container goes to.
    float relocateInside(bool animated);

    Tuning m_tuning;
    int m_direction = kBoth;
    bool m_dragging = false;
    marmot::MMNode* m_container = nullptr;
    bool m_touchMoved = false;
    marmot::MMPoint m_maxInset;
    marmot::MMPoint m_minInset;
    bool m_bounceable = true;
    bool m_clippingToBounds = true;
    marmot::MMPoint m_scrollDistance;
    marmot::MMPoint m_touchPoint;
    float m_touchLength = 0;
    marmot::MMArray* m_touches = nullptr;
    marmot::MMSize m_viewSize;
    float m_minScale = 1;
    float m_maxScale = 1;
};

}  // namespace extool

#endif
