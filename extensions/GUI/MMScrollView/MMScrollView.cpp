/*
 * Scrolls and zooms one container node inside a rectangular view, by drag, glide, pinch and timed
 * move. Children added to the view go into the container, and the content offset is simply the
 * container's position. A drag moves the container and remembers its last step; on release
 * deaccelerateScrolling repeats that step, ever smaller, until relocateContainer brings the
 * container back into range. The touch handlers share a list of tracked touches and two flags that
 * tell a drag from a pinch. Scrolling, zooming and touch handling need the container and touch
 * list that initWithViewSize sets up, so it must run first.
 */
#include "extensions/GUI/MMScrollView/MMScrollView.h"

#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/actions/MMCallFuncN.h"
#include "marmot/actions/MMMoveTo.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/effects/MMGrid.h"
#include "marmot/math/kmGLMatrix.h"
#include "marmot/platform/MMDevice.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/support/MMPointExtension.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

#include <algorithm>
#include <cmath>

namespace marmot {
namespace extension {

namespace {
// Factor applied to the glide's step on each tick. A step of 10 points falls to 9.5, then 9.025,
// and drops below kScrollDeaccelDist after 45 ticks.
const float kScrollDeaccelRate = 0.95f;
// In points per tick: the glide ends once its step is no longer than this on both axes.
const float kScrollDeaccelDist = 1.0f;
// Seconds an animated offset change takes, including the pull back into range after a glide.
const float kBounceDuration = 0.15f;
// Share of the view's size that a glide may run past a limit while bouncing: 40 points for a view
// 200 wide.
const float kInsetRatio = 0.2f;
// 7/160 inch: small enough for a deliberate drag, large enough to ignore a shaky tap.
const float kMoveInch = 7.0f / 160.0f;
} // namespace

// Turns view points into physical inches, so that the drag threshold feels the same on every
// density. At scale 1 and 160 dpi, 7 points give 7/160 inch; at scale 2, 3.5 points do. The sign
// is kept, so a caller that wants a length takes the absolute value.
float convertDistanceFromPointToInch(float pointDis)
{
    MMEGLView* glView = MMEGLView::sharedOpenGLView();
    float factor = (glView->getScaleX() + glView->getScaleY()) / 2;
    int dpi = MMDevice::getDPI();
    // A broken DPI setting must not divide by zero; treat it as the common density.
    if (dpi <= 0)
        dpi = 160;
    return pointDis * factor / dpi;
}

// The container and the touch list stay null until initWithViewSize, which is why methods that can
// run earlier test for them.
MMScrollView::MMScrollView()
    : m_pDelegate(nullptr)
    , m_eDirection(kMMScrollViewDirectionBoth)
    , m_bDragging(false)
    , m_pContainer(nullptr)
    , m_bTouchMoved(false)
    , m_bBounceable(false)
    , m_bClippingToBounds(false)
    , m_fTouchLength(0.0f)
    , m_pTouches(nullptr)
    , m_fMinScale(0.0f)
    , m_fMaxScale(0.0f)
    , m_bScissorRestored(false)
{
}

// Releases only the touch list. The container is held as a child of this node, not through
// m_pContainer.
MMScrollView::~MMScrollView()
{
    MM_SAFE_RELEASE(m_pTouches);
}

// The result is autoreleased: a caller that keeps it must retain it or add it to a parent. Null
// when the initialisation fails; the object is then deleted directly, as it has not entered the
// autorelease pool.
MMScrollView* MMScrollView::create(MMSize size, MMNode* container)
{
    MMScrollView* pRet = new MMScrollView();
    if (pRet->initWithViewSize(size, container)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

MMScrollView* MMScrollView::create()
{
    MMScrollView* pRet = new MMScrollView();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool MMScrollView::init()
{
    return initWithViewSize(MMSize(200, 200), nullptr);
}

// With a null container, an empty layer is made to hold the content. A container passed in gets
// its position reset to the origin and, through addChild, its anchor set to the lower left corner.
bool MMScrollView::initWithViewSize(MMSize size, MMNode* container)
{
    if (!MMLayer::init())
        return false;
    m_pContainer = container;
    if (!m_pContainer) {
        m_pContainer = MMLayer::create();
        m_pContainer->ignoreAnchorPointForPosition(false);
        m_pContainer->setAnchorPoint(MMPoint(0.0f, 0.0f));
    }
    setViewSize(size);
    setTouchEnabled(true);
    // Drops the list of an earlier initialisation, so that a second call does not leak it.
    MM_SAFE_RELEASE(m_pTouches);
    m_pTouches = new MMArray();
    m_pTouches->init();
    m_pDelegate = nullptr;
    m_bBounceable = true;
    m_bClippingToBounds = true;
    m_eDirection = kMMScrollViewDirectionBoth;
    m_pContainer->setPosition(MMPoint(0.0f, 0.0f));
    m_fTouchLength = 0.0f;
    // m_pContainer is already set here, so addChild recognises the container and attaches it to
    // this view instead of putting it into itself.
    addChild(m_pContainer);
    // Equal limits pin the scale at 1, so zooming changes nothing until they are set apart.
    m_fMinScale = m_fMaxScale = 1.0f;
    return true;
}

void MMScrollView::registerWithTouchDispatcher()
{
    MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), false);
}

// Returns the view to its untouched state. Clearing m_bTouchMoved matters as much as emptying the
// list, because mmTouchBegan refuses new touches while it is set.
void MMScrollView::forgetTouches()
{
    m_bDragging = false;
    m_bTouchMoved = false;
    if (m_pTouches)
        m_pTouches->removeAllObjects();
}

void MMScrollView::setTouchEnabled(bool e)
{
    MMLayer::setTouchEnabled(e);
    if (!e)
        forgetTouches();
}

void MMScrollView::onExit()
{
    // The dispatcher drops this view now; touches it tracks would never end.
    forgetTouches();
    MMLayer::onExit();
}

// An animated change takes the offset as given, and so does a bouncing view. Only the immediate
// path of a view without bounce clamps it: content 500 wide in a view 200 wide allows -300 to 0,
// so a request for 40 ends at 0.
void MMScrollView::setContentOffset(MMPoint offset, bool animated)
{
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    if (!m_bBounceable) {
        const MMPoint minOffset = minContainerOffset();
        const MMPoint maxOffset = maxContainerOffset();
        offset.x = std::max(minOffset.x, std::min(maxOffset.x, offset.x));
        offset.y = std::max(minOffset.y, std::min(maxOffset.y, offset.y));
    }
    m_pContainer->setPosition(offset);
    if (m_pDelegate)
        m_pDelegate->scrollViewDidScroll(this);
}

void MMScrollView::setContentOffsetInDuration(MMPoint offset, float dt)
{
    // The engine's moves add up where they overlap: a move still running
    // would carry the container past this one's end. The offset is reached
    // as asked, inside the limits or not: a caller that must stay in range
    // brings it there (offsetInRange).
    m_pContainer->stopActionByTag(kAnimatedMoveTag);
    // The end callback shares the sequence with the move, so stopping an older move by its tag
    // drops its callback too, and it cannot cut short the delegate calls of the new one.
    MMFiniteTimeAction* scroll = MMMoveTo::create(dt, offset);
    MMFiniteTimeAction* expire =
        MMCallFuncN::create(this, callfuncN_selector(MMScrollView::stoppedAnimatedScroll));
    MMAction* sequence = MMSequence::create(scroll, expire, nullptr);
    sequence->setTag(kAnimatedMoveTag);
    m_pContainer->runAction(sequence);
    // The action moves the container without going through setContentOffset, so this tick is what
    // tells the delegate about the positions in between.
    schedule(schedule_selector(MMScrollView::performedAnimatedScroll));
}

MMPoint MMScrollView::getContentOffset()
{
    return m_pContainer->getPosition();
}

// Scales the container, within its limits, around a fixed point. The point is taken in container
// coordinates before scaling, and the container is then shifted back by as much as that point
// moved. For a container at 0 and a centre at 100, going from scale 1 to 2 carries the point to
// 200, so the container shifts by -100.
void MMScrollView::setZoomScale(float s)
{
    if (m_pContainer->getScale() == s)
        return;
    MMPoint center;
    if (m_fTouchLength == 0.0f)
        center = convertToWorldSpace(MMPoint(m_tViewSize.width * 0.5f, m_tViewSize.height * 0.5f));
    else
        center = m_tTouchPoint;
    MMPoint oldCenter = m_pContainer->convertToNodeSpace(center);
    m_pContainer->setScale(std::max(m_fMinScale, std::min(m_fMaxScale, s)));
    MMPoint newCenter = m_pContainer->convertToWorldSpace(oldCenter);
    const MMPoint offset = mmpSub(center, newCenter);
    // The delegate hears of the zoom before the shift; setContentOffset then reports the scroll
    // separately.
    if (m_pDelegate)
        m_pDelegate->scrollViewDidZoom(this);
    setContentOffset(mmpAdd(m_pContainer->getPosition(), offset));
}

float MMScrollView::getZoomScale()
{
    return m_pContainer->getScale();
}

// Calls the base class's setContentSize on purpose: this class's own version resizes the
// container, not the view.
void MMScrollView::setViewSize(MMSize size)
{
    m_tViewSize = size;
    MMNode::setContentSize(size);
}

MMNode* MMScrollView::getContainer()
{
    return m_pContainer;
}

// Replaces the container and all the content in the old one. Null is ignored, so a view that has a
// container keeps it.
void MMScrollView::setContainer(MMNode* pContainer)
{
    if (!pContainer)
        return;
    // The node may already be a child here: keep it alive through the removal.
    pContainer->retain();
    removeAllChildrenWithCleanup(true);
    // Must come before addChild, which compares the child with m_pContainer and would otherwise
    // try to put the new container inside the old one.
    m_pContainer = pContainer;
    m_pContainer->ignoreAnchorPointForPosition(false);
    m_pContainer->setAnchorPoint(MMPoint(0.0f, 0.0f));
    addChild(m_pContainer);
    pContainer->release();
    setViewSize(m_tViewSize);
}

// Clamps only the axes the view scrolls along; the other keeps its value. The order of the two
// steps decides where content smaller than the view rests, since its minimum is then above its
// maximum. For content of 100 by 100 in a view of 200 by 200 the minimum is 100 and the maximum 0:
// x ends at 0 and y at 100, which puts the content at the top left.
MMPoint MMScrollView::offsetInRange(MMPoint offset)
{
    const MMPoint minOffset = minContainerOffset();
    const MMPoint maxOffset = maxContainerOffset();
    if (m_eDirection == kMMScrollViewDirectionBoth || m_eDirection == kMMScrollViewDirectionHorizontal) {
        offset.x = std::max(offset.x, minOffset.x);
        offset.x = std::min(offset.x, maxOffset.x);
    }
    if (m_eDirection == kMMScrollViewDirectionBoth || m_eDirection == kMMScrollViewDirectionVertical) {
        offset.y = std::min(offset.y, maxOffset.y);
        offset.y = std::max(offset.y, minOffset.y);
    }
    return offset;
}

// Does nothing when the container is already in range, which spares the delegate a call and avoids
// starting a move to the same place.
void MMScrollView::relocateContainer(bool animated)
{
    const MMPoint oldPoint = m_pContainer->getPosition();
    const MMPoint newPoint = offsetInRange(oldPoint);
    if (newPoint.y != oldPoint.y || newPoint.x != oldPoint.x)
        setContentOffset(newPoint, animated);
}

// At offset 0 the content's left and bottom edges meet those of the view; a larger offset would
// open a gap there.
MMPoint MMScrollView::maxContainerOffset()
{
    return MMPoint(0.0f, 0.0f);
}

// The offset at which the content's right and top edges meet those of the view, with the
// container's scale counted in. Content 500 wide in a view 200 wide gives -300 at scale 1 and -800
// at scale 2.
MMPoint MMScrollView::minContainerOffset()
{
    const MMSize& size = m_pContainer->getContentSize();
    return MMPoint(m_tViewSize.width - size.width * m_pContainer->getScaleX(),
                   m_tViewSize.height - size.height * m_pContainer->getScaleY());
}

// One tick of the glide after a drag. The step is applied per tick and dt is not used, so the
// glide's speed follows the frame rate.
void MMScrollView::deaccelerateScrolling(float dt)
{
    (void)dt;
    // A new finger on the view takes over: the glide stops where it is, with no pull back into
    // range.
    if (m_bDragging) {
        unschedule(schedule_selector(MMScrollView::deaccelerateScrolling));
        return;
    }
    m_pContainer->setPosition(mmpAdd(m_pContainer->getPosition(), m_tScrollDistance));

    MMPoint maxInset;
    MMPoint minInset;
    if (m_bBounceable) {
        maxInset = m_fMaxInset;
        minInset = m_fMinInset;
    } else {
        maxInset = maxContainerOffset();
        minInset = minContainerOffset();
    }
    // Read before setContentOffset below, which may clamp the container, so the stop test sees how
    // far the step really went.
    const float newX = m_pContainer->getPosition().x;
    const float newY = m_pContainer->getPosition().y;

    m_tScrollDistance = mmpMult(m_tScrollDistance, kScrollDeaccelRate);
    setContentOffset(MMPoint(newX, newY));

    // Ends the glide when the step has become small on both axes or the container has reached a
    // limit on either one. With bounce the limits include the inset, so the content visibly
    // overshoots before it is pulled back.
    if ((std::fabs(m_tScrollDistance.x) <= kScrollDeaccelDist && std::fabs(m_tScrollDistance.y) <= kScrollDeaccelDist)
        || newY >= maxInset.y || newY <= minInset.y || newX >= maxInset.x || newX <= minInset.x) {
        unschedule(schedule_selector(MMScrollView::deaccelerateScrolling));
        relocateContainer(true);
    }
}

// Runs at the end of a timed move. It stops the per-tick reports and sends a last one, so the
// delegate sees the final position.
void MMScrollView::stoppedAnimatedScroll(MMNode* node)
{
    (void)node;
    unschedule(schedule_selector(MMScrollView::performedAnimatedScroll));
    if (m_pDelegate)
        m_pDelegate->scrollViewDidScroll(this);
}

void MMScrollView::performedAnimatedScroll(float dt)
{
    (void)dt;
    if (m_bDragging) {
        unschedule(schedule_selector(MMScrollView::performedAnimatedScroll));
        return;
    }
    if (m_pDelegate)
        m_pDelegate->scrollViewDidScroll(this);
}

// Reports the size of the content, not of the view; the node's own size serves only while there is
// no container.
const MMSize& MMScrollView::getContentSize() const
{
    if (m_pContainer)
        return m_pContainer->getContentSize();
    return MMNode::getContentSize();
}

// Resizes the content and refreshes the bounce limits, which depend on it. Without a container the
// call has no effect.
void MMScrollView::setContentSize(const MMSize& size)
{
    if (m_pContainer) {
        m_pContainer->setContentSize(size);
        updateInset();
    }
}

// Stores the limits a bouncing glide may reach, from the view size, content size and scale at the
// time of the call. A view 200 wide over content 500 wide gives 40 and -340.
void MMScrollView::updateInset()
{
    if (!m_pContainer)
        return;
    const MMPoint maxOffset = maxContainerOffset();
    const MMPoint minOffset = minContainerOffset();
    const MMPoint inset(m_tViewSize.width * kInsetRatio, m_tViewSize.height * kInsetRatio);
    m_fMaxInset = mmpAdd(maxOffset, inset);
    m_fMinInset = mmpSub(minOffset, inset);
}

// Every child gets its anchor at the lower left corner, whatever it had before, so its position
// means that corner. All but the container itself go into the container and so scroll with it.
void MMScrollView::addChild(MMNode* child, int zOrder, int tag)
{
    child->ignoreAnchorPointForPosition(false);
    child->setAnchorPoint(MMPoint(0.0f, 0.0f));
    if (m_pContainer != child)
        m_pContainer->addChild(child, zOrder, tag);
    else
        MMLayer::addChild(child, zOrder, tag);
}

void MMScrollView::addChild(MMNode* child, int zOrder)
{
    addChild(child, zOrder, child->getTag());
}

void MMScrollView::addChild(MMNode* child)
{
    addChild(child, child->getZOrder(), child->getTag());
}

// Gives the same rectangle that beforeDraw clips to and that touches are tested against; false
// when the view does not clip.
bool MMScrollView::contentClip(MMRect& world)
{
    if (!m_bClippingToBounds) return false;
    world = getViewRect();
    return true;
}

// The view's box in world points, its size multiplied by the scale of this node and of each
// ancestor. Rotation is not taken into account.
MMRect MMScrollView::getViewRect()
{
    MMPoint screenPos = convertToWorldSpace(MMPointZero);
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    for (MMNode* p = m_pParent; p; p = p->getParent()) {
        scaleX *= p->getScaleX();
        scaleY *= p->getScaleY();
    }
    // A mirrored view: its origin is the other corner on that axis.
    if (scaleX < 0.0f) {
        // With a width of 200, a scale of -1 and the origin at 300, the view covers 100 to 300, so
        // the origin moves to 100 and the scale becomes 1.
        screenPos.x += m_tViewSize.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0.0f) {
        screenPos.y += m_tViewSize.height * scaleY;
        scaleY = -scaleY;
    }
    return MMRect(screenPos.x, screenPos.y, m_tViewSize.width * scaleX, m_tViewSize.height * scaleY);
}

// Sets the clip for the drawing that follows; afterDraw must undo it, and m_bScissorRestored tells
// it how.
void MMScrollView::beforeDraw()
{
    if (!m_bClippingToBounds)
        return;
    m_bScissorRestored = false;
    const MMRect frame = getViewRect();
    MMEGLView* glView = MMEGLView::sharedOpenGLView();
    if (glView->isScissorEnabled()) {
        // Another clip, such as an outer scroll view's, is active. It is kept for afterDraw, and
        // this view narrows it to the part both share, so content cannot show outside the outer
        // one: 0 to 100 and 50 to 150 leave 50 to 100.
        m_bScissorRestored = true;
        m_tParentScissorRect = glView->getScissorRect();
        if (frame.intersectsRect(m_tParentScissorRect)) {
            const float x = std::max(frame.origin.x, m_tParentScissorRect.origin.x);
            const float y = std::max(frame.origin.y, m_tParentScissorRect.origin.y);
            const float xx = std::min(frame.origin.x + frame.size.width,
                                      m_tParentScissorRect.origin.x + m_tParentScissorRect.size.width);
            const float yy = std::min(frame.origin.y + frame.size.height,
                                      m_tParentScissorRect.origin.y + m_tParentScissorRect.size.height);
            glView->setScissorInPoints(x, y, xx - x, yy - y);
        }
    } else {
        glEnable(GL_SCISSOR_TEST);
        glView->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    }
}

// Puts back the outer clip if there was one, and otherwise turns clipping off, so that nodes drawn
// later are not cut by this view.
void MMScrollView::afterDraw()
{
    if (!m_bClippingToBounds)
        return;
    if (m_bScissorRestored) {
        MMEGLView::sharedOpenGLView()->setScissorInPoints(m_tParentScissorRect.origin.x, m_tParentScissorRect.origin.y,
                                                          m_tParentScissorRect.size.width,
                                                          m_tParentScissorRect.size.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

// Draws the view and its children between beforeDraw and afterDraw, so that the clip covers all of
// them. The matrix push and pop keep this node's transform from reaching its siblings.
void MMScrollView::visit()
{
    if (!isVisible())
        return;
    kmGLPushMatrix();
    if (m_pGrid && m_pGrid->isActive()) {
        m_pGrid->beforeDraw();
        transformAncestors();
    }
    transform();
    beforeDraw();

    if (m_pChildren && m_pChildren->count() > 0) {
        unsigned int i = 0;
        const unsigned int n = m_pChildren->count();
        // Children with a negative z-order first, in the order held.
        for (; i < n; ++i) {
            MMNode* child = static_cast<MMNode*>(m_pChildren->objectAtIndex(i));
            if (child->getZOrder() < 0)
                child->visit();
            else
                break;
        }
        draw();
        // Reads the count afresh on each pass, so a child that changes the list while it is
        // visited does not send the loop past the end.
        for (; i < m_pChildren->count(); ++i) {
            MMNode* child = static_cast<MMNode*>(m_pChildren->objectAtIndex(i));
            child->visit();
        }
    } else {
        draw();
    }

    afterDraw();
    if (m_pGrid && m_pGrid->isActive())
        m_pGrid->afterDraw(this);
    kmGLPopMatrix();
}

// Accepts a touch that starts inside the view. One touch starts a drag and a second turns it into
// a pinch. Once the drag has passed its threshold, further touches are refused, so a pinch must
// begin before the content moves.
bool MMScrollView::mmTouchBegan(MMTouch* touch, MMEvent* event)
{
    (void)event;
    if (!isVisible())
        return false;
    const MMRect frame = getViewRect();
    if (m_pTouches->count() > 2 || m_bTouchMoved || !frame.containsPoint(touch->getLocation()))
        return false;

    if (!m_pTouches->containsObject(touch))
        m_pTouches->addObject(touch);

    if (m_pTouches->count() == 1) {
        m_tTouchPoint = convertTouchToNodeSpace(touch);
        m_bTouchMoved = false;
        m_bDragging = true;
        // Clears the last step, so that a finger put down on a gliding view does not pass on the
        // old speed.
        m_tScrollDistance = MMPoint(0.0f, 0.0f);
        m_fTouchLength = 0.0f;
    } else if (m_pTouches->count() == 2) {
        MMTouch* t0 = static_cast<MMTouch*>(m_pTouches->objectAtIndex(0));
        MMTouch* t1 = static_cast<MMTouch*>(m_pTouches->objectAtIndex(1));
        m_tTouchPoint = mmpMidpoint(convertTouchToNodeSpace(t0), convertTouchToNodeSpace(t1));
        // Measured in the container's coordinates, which scale with it; mmTouchMoved relies on
        // this.
        m_fTouchLength = mmpDistance(m_pContainer->convertTouchToNodeSpace(t0), m_pContainer->convertTouchToNodeSpace(t1));
        m_bDragging = false;
    }
    return true;
}

void MMScrollView::mmTouchMoved(MMTouch* touch, MMEvent* event)
{
    (void)event;
    if (!isVisible())
        return;
    if (!m_pTouches->containsObject(touch))
        return;

    if (m_pTouches->count() == 1 && m_bDragging) {
        const MMRect frame = getViewRect();
        const MMPoint newPoint = convertTouchToNodeSpace(static_cast<MMTouch*>(m_pTouches->objectAtIndex(0)));
        MMPoint moveDistance = mmpSub(newPoint, m_tTouchPoint);

        float dis;
        // Only movement along the scroll axis counts towards the threshold, so a sideways swipe
        // does not start a vertical scroll.
        if (m_eDirection == kMMScrollViewDirectionVertical)
            dis = moveDistance.y;
        else if (m_eDirection == kMMScrollViewDirectionHorizontal)
            dis = moveDistance.x;
        else
            dis = std::sqrt(moveDistance.x * moveDistance.x + moveDistance.y * moveDistance.y);

        // Returns without updating m_tTouchPoint, so a slow drag adds up from where the finger
        // went down until it is long enough.
        if (!m_bTouchMoved && std::fabs(convertDistanceFromPointToInch(dis)) < kMoveInch)
            return;
        // The event that passes the threshold only marks the start of the drag.
        if (!m_bTouchMoved)
            moveDistance = MMPointZero;

        // Updated even when the finger is outside the view, where the content stands still, so the
        // content does not jump when the finger comes back in.
        m_tTouchPoint = newPoint;
        m_bTouchMoved = true;

        if (frame.containsPoint(convertToWorldSpace(newPoint))) {
            switch (m_eDirection) {
            case kMMScrollViewDirectionVertical:
                moveDistance = MMPoint(0.0f, moveDistance.y);
                break;
            case kMMScrollViewDirectionHorizontal:
                moveDistance = MMPoint(moveDistance.x, 0.0f);
                break;
            default:
                break;
            }
            // The latest step becomes the glide's starting speed if the finger lifts now.
            m_tScrollDistance = moveDistance;
            setContentOffset(mmpAdd(m_pContainer->getPosition(), moveDistance));
        }
    } else if (m_pTouches->count() == 2 && !m_bDragging) {
        MMTouch* t0 = static_cast<MMTouch*>(m_pTouches->objectAtIndex(0));
        MMTouch* t1 = static_cast<MMTouch*>(m_pTouches->objectAtIndex(1));
        // The container's scale cancels out of this length, so m_fTouchLength needs no update
        // during the pinch. Fingers going from 100 to 150 apart at scale 1 give 1.5; at that scale
        // they measure 100 again, the ratio is 1 and the zoom holds.
        const float len =
            mmpDistance(m_pContainer->convertTouchToNodeSpace(t0), m_pContainer->convertTouchToNodeSpace(t1));
        if (m_fTouchLength != 0.0f)
            setZoomScale(getZoomScale() * len / m_fTouchLength);
    }
}

void MMScrollView::mmTouchEnded(MMTouch* touch, MMEvent* event)
{
    (void)event;
    if (!m_pTouches->containsObject(touch)) {
        return;
    }
    // A hidden view does not glide, but still lets the touch go, or it would
    // refuse every later touch once shown again.
    if (isVisible() && m_pTouches->count() == 1 && m_bTouchMoved)
        schedule(schedule_selector(MMScrollView::deaccelerateScrolling));
    // Must follow the glide test above, which needs this touch still counted. Clearing m_bDragging
    // afterwards is what lets the glide run, as deaccelerateScrolling quits while it is set.
    m_pTouches->removeObject(touch);
    if (m_pTouches->count() == 0) {
        m_bDragging = false;
        m_bTouchMoved = false;
    }
}

// Lets the touch go as mmTouchEnded does, but starts no glide.
void MMScrollView::mmTouchCancelled(MMTouch* touch, MMEvent* event)
{
    (void)event;
    m_pTouches->removeObject(touch);
    if (m_pTouches->count() == 0) {
        m_bDragging = false;
        m_bTouchMoved = false;
    }
}

} // namespace extension
} // namespace marmot
