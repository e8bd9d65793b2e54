/*
 * Moves one container node inside a clipped layer, with the container's position serving as the
 * scroll offset. Touches are collected in m_touches: one finger drags through singleMove and
 * setContentOffset, two fingers feed setZoomScale. When a dragging finger lifts,
 * deaccelerateScrolling repeats the last step in shrinking amounts, then relocateContainer brings
 * the container back into range with an animated move. The m_dragging flag links these paths:
 * while it is set, both the glide and the per-frame notices of an animated move unschedule
 * themselves. initWithViewSize has to run before touches arrive, because it creates the array the
 * touch handlers work on.
 */
#include "Classes/framework/uiControl/ScrollViewBase.h"

#include <algorithm>
#include <cmath>

#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/actions/MMCallFuncN.h"
#include "marmot/actions/MMMoveTo.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/effects/MMGrid.h"
#include "marmot/math/kmGLMatrix.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/support/MMPointExtension.h"
#include "marmot/touch_dispatcher/MMTouch.h"

using marmot::MMNode;
using marmot::MMPoint;
using marmot::MMSize;
using marmot::MMTouch;

namespace extool {

ScrollViewBase::ScrollViewBase(const Tuning& tuning) : m_tuning(tuning) {}

ScrollViewBase::~ScrollViewBase()
{
    MM_SAFE_RELEASE(m_touches);
}

bool ScrollViewBase::init()
{
    return initWithViewSize(MMSize(200, 200), nullptr);
}

bool ScrollViewBase::initWithViewSize(MMSize size, MMNode* container)
{
    if (!marmot::MMLayer::init()) return false;
    m_container = container;
    if (!m_container) {
        m_container = marmot::MMLayer::create();
        m_container->ignoreAnchorPointForPosition(false);
        m_container->setAnchorPoint(MMPoint(0, 0));
    }
    setViewSize(size);
    setTouchEnabled(true);
    // Released first so that a repeated init does not leak the earlier array.
    MM_SAFE_RELEASE(m_touches);
    m_touches = new marmot::MMArray();
    m_touches->init();
    m_bounceable = true;
    m_clippingToBounds = true;
    m_direction = kBoth;
    m_container->setPosition(MMPoint(0, 0));
    m_touchLength = 0;
    // The layer's child list keeps the container alive; m_container itself holds no reference.
    addChild(m_container);
    // Equal limits pin the zoom: setZoomScale turns a request for 1.5 into 1 unless a subclass
    // widens the range.
    m_minScale = m_maxScale = 1;
    return true;
}

const MMSize& ScrollViewBase::getContentSize()
{
    return m_container ? m_container->getContentSize() : MMNode::getContentSize();
}

void ScrollViewBase::setContentSize(const MMSize& size)
{
    // Without a container the call is dropped and the view's own size stays as it was.
    if (!m_container) return;
    m_container->setContentSize(size);
    updateInset();
}

void ScrollViewBase::setViewSize(MMSize size)
{
    m_viewSize = size;
    // Called on MMNode directly, because this class's own setContentSize would resize the
    // container instead of the view.
    MMNode::setContentSize(size);
}

void ScrollViewBase::setContainer(MMNode* node)
{
    // Held across the removal below: `node` may already be a child, even the current container,
    // and could otherwise be destroyed with the others. The extra reference is given back once
    // addChild has attached it.
    if (node) node->retain();
    removeAllChildrenWithCleanup(true);
    // The old container went with the children.
    m_container = nullptr;
    if (!node) return;
    m_container = node;
    m_container->ignoreAnchorPointForPosition(false);
    m_container->setAnchorPoint(MMPoint(0, 0));
    addChild(m_container);
    node->release();
    setViewSize(m_viewSize);
}

void ScrollViewBase::addChild(MMNode* child, int zOrder, int tag)
{
    // For the container, the offset arithmetic depends on this anchor: position (0, 0) must put
    // its lower left corner on the view's.
    child->ignoreAnchorPointForPosition(false);
    child->setAnchorPoint(MMPoint(0, 0));
    // With no container, as after setContainer(nullptr), a child lands on the layer itself and
    // does not scroll.
    if (m_container && child != m_container)
        m_container->addChild(child, zOrder, tag);
    else
        marmot::MMLayer::addChild(child, zOrder, tag);
}

void ScrollViewBase::addChild(MMNode* child, int zOrder)
{
    addChild(child, zOrder, child->getTag());
}

void ScrollViewBase::addChild(MMNode* child)
{
    addChild(child, child->getZOrder(), child->getTag());
}

MMPoint ScrollViewBase::getContentOffset()
{
    return m_container ? m_container->getPosition() : MMPoint(0, 0);
}

void ScrollViewBase::setContentOffset(MMPoint offset, bool animated)
{
    if (!m_container) return;
    if (animated) {
        setContentOffsetInDuration(offset, m_tuning.animatedDuration);
        return;
    }
    // This clamp covers both axes whatever the direction. A bounceable view skips it, so a drag
    // can pull the content past its range until relocateContainer brings it back after the glide.
    if (!m_bounceable) {
        const MMPoint lo = minContainerOffset();
        const MMPoint hi = maxContainerOffset();
        offset.x = std::max(std::min(offset.x, hi.x), lo.x);
        offset.y = std::max(std::min(offset.y, hi.y), lo.y);
    }
    m_container->setPosition(offset);
    notifyDidScroll();
}

void ScrollViewBase::setContentOffsetInDuration(MMPoint offset, float seconds)
{
    if (!m_container) return;
    // The engine's moves add up where they overlap: a move still running
    // would carry the content past this one's end, out of its range.
    m_container->stopActionByTag(kAnimatedMoveTag);
    marmot::MMFiniteTimeAction* move = marmot::MMMoveTo::create(seconds, offsetInRange(offset));
    marmot::MMFiniteTimeAction* done =
        marmot::MMCallFuncN::create(this, callfuncN_selector(ScrollViewBase::stoppedAnimatedScroll));
    // Move and callback share one tagged sequence, so stopping a running move also drops its
    // callback, and the per-frame notices carry on until the newer sequence ends.
    marmot::MMAction* sequence = marmot::MMSequence::create(move, done, nullptr);
    sequence->setTag(kAnimatedMoveTag);
    m_container->runAction(sequence);
    // The move changes the container's position without passing through setContentOffset, so the
    // scroll notices have to be sent frame by frame.
    schedule(schedule_selector(ScrollViewBase::performedAnimatedScroll));
}

void ScrollViewBase::performedAnimatedScroll(float dt)
{
    // A drag step handled by singleMove notifies through setContentOffset, so the per-frame
    // notices end here.
    if (m_dragging) {
        unschedule(schedule_selector(ScrollViewBase::performedAnimatedScroll));
        return;
    }
    notifyDidScroll();
}

void ScrollViewBase::stoppedAnimatedScroll(MMNode* node)
{
    unschedule(schedule_selector(ScrollViewBase::performedAnimatedScroll));
}

MMPoint ScrollViewBase::minContainerOffset()
{
    if (!m_container) return MMPoint(0, 0);
    const MMSize& size = m_container->getContentSize();
    // The offset at which the content's far edges meet the view's. A 200 wide view over content
    // 500 wide at scale 1 gives 200 - 500 = -300; content 150 wide gives +50, which lies above the
    // maximum of 0.
    return MMPoint(m_viewSize.width - size.width * m_container->getScaleX(),
                   m_viewSize.height - size.height * m_container->getScaleY());
}

MMPoint ScrollViewBase::maxContainerOffset()
{
    return MMPoint(0, 0);
}

void ScrollViewBase::updateInset()
{
    if (!m_container) return;
    // Widens the range by the bounce room on each side: view 200, content 500 and a ratio of 0.2
    // give -340 to 40 instead of -300 to 0. The results are stored, so they reflect the sizes and
    // scale at the time of this call; within this class only setContentSize makes it.
    const MMPoint room(m_viewSize.width * m_tuning.insetRatio, m_viewSize.height * m_tuning.insetRatio);
    m_maxInset = marmot::mmpAdd(maxContainerOffset(), room);
    m_minInset = marmot::mmpSub(minContainerOffset(), room);
}

void ScrollViewBase::relocateContainer(bool animated)
{
    relocateInside(animated);
}

MMPoint ScrollViewBase::offsetInRange(MMPoint offset)
{
    const MMPoint lo = minContainerOffset();
    const MMPoint hi = maxContainerOffset();
    // The nesting of min and max differs on purpose of the outcome when content is smaller than
    // the view and the minimum exceeds the maximum. For content of 150 in a view of 200, x ends at
    // 0, against the left edge, while y ends at 50, against the top edge. Swapping either order
    // would change that alignment.
    if (m_direction == kHorizontal || m_direction == kBoth) offset.x = std::min(std::max(offset.x, lo.x), hi.x);
    if (m_direction == kVertical || m_direction == kBoth) offset.y = std::max(std::min(offset.y, hi.y), lo.y);
    return offset;
}

float ScrollViewBase::relocateInside(bool animated)
{
    if (!m_container) return 0;
    const MMPoint old = m_container->getPosition();
    // Qualified so that a subclass's offsetInRange does not alter this plain rule. An animated
    // relocation still passes through the virtual one in setContentOffsetInDuration.
    const MMPoint to = ScrollViewBase::offsetInRange(old);
    if (to.x != old.x || to.y != old.y) setContentOffset(to, animated);
    return to.x;
}

float ScrollViewBase::getZoomScale()
{
    return m_container ? m_container->getScale() : 1;
}

void ScrollViewBase::setZoomScale(float scale)
{
    // An unchanged scale returns early and sends no notices.
    if (!m_container || m_container->getScale() == scale) return;
    MMPoint centre;
    if (m_touchLength != 0)
        centre = m_touchPoint;
    else
        centre = convertToWorldSpace(MMPoint(m_viewSize.width / 2, m_viewSize.height / 2));
    const MMPoint oldCentre = m_container->convertToNodeSpace(centre);
    // The container scales about its lower left corner, so it must be shifted afterwards. With no
    // pinch, an unscaled view of 200 and limits that allow doubling from offset 0, the content
    // point at 100 moves to 200 and the correction is -100.
    m_container->setScale(std::max(m_minScale, std::min(m_maxScale, scale)));
    const MMPoint newCentre = m_container->convertToWorldSpace(oldCentre);
    const MMPoint correction = marmot::mmpSub(centre, newCentre);
    // The zoom notice goes out before the position is corrected; the scroll notice follows from
    // setContentOffset.
    notifyDidZoom();
    setContentOffset(marmot::mmpAdd(m_container->getPosition(), correction), false);
}

void ScrollViewBase::forgetTouches()
{
    m_dragging = false;
    m_touchMoved = false;
    // The array does not exist until initWithViewSize has made it, and touch can be disabled
    // before that.
    if (m_touches) m_touches->removeAllObjects();
}

void ScrollViewBase::setTouchEnabled(bool enabled)
{
    marmot::MMLayer::setTouchEnabled(enabled);
    if (!enabled) forgetTouches();
}

void ScrollViewBase::onExit()
{
    // The dispatcher drops this view now; touches it tracks would never end.
    forgetTouches();
    marmot::MMLayer::onExit();
}

marmot::MMRect ScrollViewBase::touchFrame()
{
    MMPoint origin = getPosition();
    if (getParent()) origin = getParent()->convertToWorldSpace(origin);
    return marmot::MMRect(origin.x, origin.y, m_viewSize.width, m_viewSize.height);
}

// ---------------------------------------------------------------- touches

bool ScrollViewBase::mmTouchBegan(MMTouch* touch, marmot::MMEvent* event)
{
    if (!isVisible() || !m_container) return false;
    const marmot::MMRect frame = touchFrame();
    const MMPoint inWorld = m_container->convertToWorldSpace(m_container->convertToNodeSpace(touch->getLocation()));
    // Once a single finger has moved, further fingers are refused, so a pinch must start before
    // the first finger drags. A third finger can still be accepted during a pinch, but with three
    // tracked touches mmTouchMoved does nothing.
    if (m_touches->count() > 2 || m_touchMoved || !frame.containsPoint(inWorld)) return false;
    if (!m_touches->containsObject(touch)) m_touches->addObject(touch);
    if (m_touches->count() == 1) {
        m_touchPoint = convertTouchToNodeSpace(touch);
        m_touchMoved = false;
        m_dragging = true;
        m_scrollDistance = MMPoint(0, 0);
        m_touchLength = 0;
    } else if (m_touches->count() == 2) {
        auto* t0 = static_cast<MMTouch*>(m_touches->objectAtIndex(0));
        auto* t1 = static_cast<MMTouch*>(m_touches->objectAtIndex(1));
        m_touchPoint = marmot::mmpMidpoint(convertTouchToNodeSpace(t0), convertTouchToNodeSpace(t1));
        m_touchLength = marmot::mmpDistance(m_container->convertTouchToNodeSpace(t0),
                                            m_container->convertTouchToNodeSpace(t1));
        // Lifting one finger of a pinch does not set this again, so the remaining finger does not
        // scroll; dragging needs a fresh first touch.
        m_dragging = false;
    }
    return touchAccepted(touch, event);
}

void ScrollViewBase::singleMove(MMTouch* touch, marmot::MMEvent* event, MMPoint displacement)
{
    // The latest step becomes the starting speed of the glide, in points per frame.
    m_scrollDistance = displacement;
    setContentOffset(marmot::mmpAdd(m_container->getPosition(), displacement), false);
}

void ScrollViewBase::mmTouchMoved(MMTouch* touch, marmot::MMEvent* event)
{
    if (!isVisible() || !m_touches->containsObject(touch)) return;
    if (m_touches->count() == 1 && m_dragging) {
        m_touchMoved = true;
        const marmot::MMRect frame = touchFrame();
        const MMPoint newPoint = convertTouchToNodeSpace(static_cast<MMTouch*>(m_touches->objectAtIndex(0)));
        MMPoint displacement = marmot::mmpSub(newPoint, m_touchPoint);
        // Stored before the frame test, so movement outside the view is discarded. In a 200 wide
        // view, a finger going from 190 to 210 and back to 195 scrolls by -15 on its return, not
        // by 5.
        m_touchPoint = newPoint;
        if (!frame.containsPoint(convertToWorldSpace(newPoint))) return;
        if (m_direction == kHorizontal) displacement.y = 0;
        if (m_direction == kVertical) displacement.x = 0;
        singleMove(touch, event, displacement);
    } else if (m_touches->count() == 2 && !m_dragging) {
        auto* t0 = static_cast<MMTouch*>(m_touches->objectAtIndex(0));
        auto* t1 = static_cast<MMTouch*>(m_touches->objectAtIndex(1));
        // Measured in the container's own units, which already include the current zoom. If the
        // fingers spread from 100 to 150 at scale 1, the scale becomes 1.5, limits permitting; the
        // same spread then measures 100 again and the ratio settles at 1.
        const float length = marmot::mmpDistance(m_container->convertTouchToNodeSpace(t0),
                                                 m_container->convertTouchToNodeSpace(t1));
        if (m_touchLength != 0) setZoomScale(getZoomScale() * length / m_touchLength);
    }
}

void ScrollViewBase::mmTouchEnded(MMTouch* touch, marmot::MMEvent* event)
{
    if (m_touches->containsObject(touch)) {
        // Tested before the touch is removed, since the count must still include the finger being
        // lifted.
        if (isVisible() && m_touches->count() == 1 && m_touchMoved)
            schedule(schedule_selector(ScrollViewBase::deaccelerateScrolling));
        // A hidden view does not glide, but still lets its touch go: it would
        // otherwise count it for ever and refuse every touch once shown again.
        m_touches->removeObject(touch);
    }
    if (m_touches->count() == 0) {
        m_dragging = false;
        m_touchMoved = false;
    }
    if (isVisible()) touchFinished(false);
}

void ScrollViewBase::mmTouchCancelled(MMTouch* touch, marmot::MMEvent* event)
{
    // No glide is scheduled here, so this method itself leaves the container where the cancelled
    // touch left it.
    m_touches->removeObject(touch);
    if (m_touches->count() == 0) {
        m_dragging = false;
        m_touchMoved = false;
    }
    if (isVisible()) touchFinished(true);
}

void ScrollViewBase::deaccelerateScrolling(float dt)
{
    // A new first finger takes over from a running glide.
    if (m_dragging || !m_container) {
        unschedule(schedule_selector(ScrollViewBase::deaccelerateScrolling));
        return;
    }
    m_container->setPosition(marmot::mmpAdd(m_container->getPosition(), m_scrollDistance));
    const MMPoint reached = m_container->getPosition();
    const MMPoint hi = m_bounceable ? m_maxInset : maxContainerOffset();
    const MMPoint lo = m_bounceable ? m_minInset : minContainerOffset();
    m_scrollDistance = marmot::mmpMult(m_scrollDistance, m_tuning.glideFactor);
    // The position is already set; this call adds the scroll notice and, without bounce, the
    // clamp. `reached` keeps the value from before the clamp for the bound test below.
    setContentOffset(reached, false);
    const bool slow = std::fabs(m_scrollDistance.x) <= m_tuning.glideStop &&
                      std::fabs(m_scrollDistance.y) <= m_tuning.glideStop;
    // Reaching a bound on either axis ends the glide on both.
    const bool atBound = reached.x >= hi.x || reached.x <= lo.x || reached.y >= hi.y || reached.y <= lo.y;
    if (slow || atBound) {
        unschedule(schedule_selector(ScrollViewBase::deaccelerateScrolling));
        relocateContainer(true);
    }
}

// ---------------------------------------------------------------- drawing

bool ScrollViewBase::clipRect(marmot::MMRect& world)
{
    // `world` is not written in this case, so callers must check the answer before using it.
    if (!m_clippingToBounds) return false;
    // The same rectangle visit() hands to the scissor.
    MMPoint p = getPosition();
    if (getParent()) p = getParent()->convertToWorldSpace(p);
    const float s = getScale();
    world = marmot::MMRect(p.x * s, p.y * s, m_viewSize.width * s, m_viewSize.height * s);
    return true;
}

void ScrollViewBase::visit()
{
    if (!isVisible()) return;
    kmGLPushMatrix();
    if (m_pGrid && m_pGrid->isActive()) {
        m_pGrid->beforeDraw();
        transformAncestors();
    }
    transform();
    if (m_clippingToBounds) {
        MMPoint p = getPosition();
        if (getParent()) p = getParent()->convertToWorldSpace(p);
        const float s = getScale();
        glEnable(GL_SCISSOR_TEST);
        marmot::MMEGLView::sharedOpenGLView()->setScissorInPoints(p.x * s, p.y * s, m_viewSize.width * s,
                                                                  m_viewSize.height * s);
    }
    if (m_pChildren && m_pChildren->count() > 0) {
        unsigned int i = 0;
        const unsigned int n = m_pChildren->count();
        for (; i < n; ++i) {
            auto* child = static_cast<MMNode*>(m_pChildren->objectAtIndex(i));
            // Relies on the children being ordered by z: those below 0 are drawn behind the view's
            // own draw(), the rest in front.
            if (child->getZOrder() >= 0) break;
            child->visit();
        }
        draw();
        // The count is read again at each step because a child's visit may change the list.
        for (; i < m_pChildren->count(); ++i) static_cast<MMNode*>(m_pChildren->objectAtIndex(i))->visit();
    } else {
        draw();
    }
    // The scissor test is global GL state; left on, it would cut whatever is drawn after this
    // view.
    if (m_clippingToBounds) glDisable(GL_SCISSOR_TEST);
    if (m_pGrid && m_pGrid->isActive()) m_pGrid->afterDraw(this);
    kmGLPopMatrix();
}

}  // namespace extool
