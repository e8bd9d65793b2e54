#pragma once
// A layer that shows a fixed window (the view) onto a larger node (the
// container) and lets one finger move the container: it follows the finger
// past a small physical threshold, may be pulled past its edges while bouncing
// is on, glides on after release and springs back inside its limits. Drawing
// is clipped to the view's rectangle on screen with the GL scissor.
#include "marmot/base_nodes/MMContentClip.h"
#include "marmot/cocoa/MMGeometry.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMArray;
class MMNode;
class MMTouch;
class MMEvent;

namespace extension {

class MMScrollView;

typedef enum {
    // Only the table view's mark for a layout not made yet.
    kMMScrollViewDirectionNone = -1,
    kMMScrollViewDirectionHorizontal = 0,
    kMMScrollViewDirectionVertical,
    kMMScrollViewDirectionBoth,
} MMScrollViewDirection;

class MMScrollViewDelegate {
public:
    virtual ~MMScrollViewDelegate() {}
    virtual void scrollViewDidScroll(MMScrollView* view) = 0;
    virtual void scrollViewDidZoom(MMScrollView* view) = 0;
};

// Points to inches on this screen: the GL view's mean scale over the DPI.
float convertDistanceFromPointToInch(float pointDis);

class MMScrollView : public MMLayer, public MMContentClip {
public:
    MMScrollView();
    ~MMScrollView() override;

    bool init() override;
    // A 200 x 200 view with a new layer as container.
    static MMScrollView* create();
    static MMScrollView* create(MMSize size, MMNode* container = nullptr);
    // A null container gets a new layer.
    virtual bool initWithViewSize(MMSize size, MMNode* container = nullptr);

    // Animated: reaches `offset` after 0.15 s, inside the limits or not;
    // else clamped to the offsets when not bouncing.
    void setContentOffset(MMPoint offset, bool animated = false);
    MMPoint getContentOffset();
    // Moves the container over `dt` seconds to `offset`, as asked (not
    // clamped), in place of a move still running.
    void setContentOffsetInDuration(MMPoint offset, float dt);
    // `offset` with each axis the view scrolls brought inside its offsets,
    // as relocation brings it (for a caller whose move must stay in range).
    MMPoint offsetInRange(MMPoint offset);
    // The tag of the container's animated move.
    static const int kAnimatedMoveTag = 0x5c01;

    void setZoomScale(float s);
    float getZoomScale();

    MMPoint minContainerOffset();
    MMPoint maxContainerOffset();

    bool isDragging() { return m_bDragging; }
    bool isTouchMoved() { return m_bTouchMoved; }
    bool isBounceable() { return m_bBounceable; }
    void setBounceable(bool bBounceable) { m_bBounceable = bBounceable; }

    MMSize getViewSize() { return m_tViewSize; }
    // Also the layer's own content size (the node's plain setter).
    void setViewSize(MMSize size);

    MMNode* getContainer();
    // Null is ignored; otherwise every child goes and the node becomes the only one.
    void setContainer(MMNode* pContainer);

    MMScrollViewDirection getDirection() { return m_eDirection; }
    virtual void setDirection(MMScrollViewDirection eDirection) { m_eDirection = eDirection; }

    MMScrollViewDelegate* getDelegate() { return m_pDelegate; }
    // Not retained.
    void setDelegate(MMScrollViewDelegate* pDelegate) { m_pDelegate = pDelegate; }

    bool isClippingToBounds() { return m_bClippingToBounds; }
    void setClippingToBounds(bool bClippingToBounds) { m_bClippingToBounds = bClippingToBounds; }

    // The bounce limits: 0.2 of the view beyond the offset limits on each side.
    void updateInset();
    // The view's rectangle in world space.
    MMRect getViewRect();
    // The view's rectangle while it clips.
    bool contentClip(MMRect& world) override;

    bool mmTouchBegan(MMTouch* pTouch, MMEvent* pEvent) override;
    void mmTouchMoved(MMTouch* pTouch, MMEvent* pEvent) override;
    void mmTouchEnded(MMTouch* pTouch, MMEvent* pEvent) override;
    void mmTouchCancelled(MMTouch* pTouch, MMEvent* pEvent) override;

    // Size of the container.
    void setContentSize(const MMSize& size) override;
    const MMSize& getContentSize() const override;

    void visit() override;
    void addChild(MMNode* child, int zOrder, int tag) override;
    void addChild(MMNode* child, int zOrder) override;
    void addChild(MMNode* child) override;
    void onExit() override;
    void setTouchEnabled(bool e) override;
    void registerWithTouchDispatcher() override;

    // Scheduled or called back by the view itself.
    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(MMNode* node);

protected:
    void relocateContainer(bool animated);
    void beforeDraw();
    void afterDraw();
    // Forgets every tracked touch and ends the gesture.
    void forgetTouches();

    MMScrollViewDelegate* m_pDelegate;
    MMScrollViewDirection m_eDirection;
    bool m_bDragging;
    MMNode* m_pContainer;
    bool m_bTouchMoved;
    MMPoint m_fMaxInset;
    MMPoint m_fMinInset;
    bool m_bBounceable;
    bool m_bClippingToBounds;
    MMPoint m_tScrollDistance;
    MMPoint m_tTouchPoint;
    float m_fTouchLength;
    MMArray* m_pTouches;
    MMSize m_tViewSize;
    float m_fMinScale;
    float m_fMaxScale;
    MMRect m_tParentScissorRect;
    bool m_bScissorRestored;
};

} // namespace extension
} // namespace marmot
