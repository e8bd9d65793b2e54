/*
 * Scrolls by moving one inner panel behind a clipping view: by finger, by inertia after a release
 * and by a bounce back to the edge. Children and nodes added to the view go into the panel and
 * move with it. Touches on the view and touches reported by children share the press, move and
 * release handlers; a move goes through scrollChildren, which holds the panel at its limits, and a
 * release starts a bounce or an inertia scroll, which update advances. Edges are compared in the
 * view's space, with y pointing up.
 */
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/ScrollInnerContainer.h"
#include "marmot/touch_dispatcher/MMTouch.h"

namespace marmot {
namespace ui {

namespace {
const float kAutoScrollMaxSpeed = 1000.0f;
// In points per second squared, negative because it slows the scroll: a release at speed 500 runs
// for about 0.5 seconds and 125 points.
const float kAutoScrollAcceleration = -1000.0f;
const float kBounceTime = 0.2f;
// Presses up to this many seconds start no inertia, which also keeps endRecordSlidAction from
// dividing by zero.
const float kShortestInertiaPress = 0.016f;
} // namespace

// Starts vertical, with inertia on and bounce off. The panel is null until initRenderer runs, and
// the bottom and left boundaries stay 0, the view's own lower left corner.
ScrollView::ScrollView()
    : m_innerContainer(nullptr),
      m_direction(kScrollDirVertical),
      m_touchBeganPoint(MMPointZero),
      m_touchMovedPoint(MMPointZero),
      m_touchEndedPoint(MMPointZero),
      m_touchMovingPoint(MMPointZero),
      m_autoScrollDir(MMPointZero),
      m_topBoundary(0.0f),
      m_bottomBoundary(0.0f),
      m_leftBoundary(0.0f),
      m_rightBoundary(0.0f),
      m_bounceTopBoundary(0.0f),
      m_bounceBottomBoundary(0.0f),
      m_bounceLeftBoundary(0.0f),
      m_bounceRightBoundary(0.0f),
      m_autoScroll(false),
      m_autoScrollAddUpTime(0.0f),
      m_autoScrollOriginalSpeed(0.0f),
      m_autoScrollAcceleration(kAutoScrollAcceleration),
      m_isAutoScrollSpeedAttenuated(false),
      m_bePressed(false),
      m_slidTime(0.0f),
      m_moveChildPoint(MMPointZero),
      m_childFocusCancelOffset(5.0f),
      m_leftBounceNeeded(false),
      m_topBounceNeeded(false),
      m_rightBounceNeeded(false),
      m_bottomBounceNeeded(false),
      m_bounceEnabled(false),
      m_bouncing(false),
      m_bounceDir(MMPointZero),
      m_bounceOriginalSpeed(0.0f),
      m_inertiaScrollEnabled(true),
      m_scrollViewEventListener(nullptr),
      m_scrollViewEventSelector(nullptr)
{
}

ScrollView::~ScrollView()
{
    m_scrollViewEventListener = nullptr;
    m_scrollViewEventSelector = nullptr;
}

ScrollView* ScrollView::create()
{
    ScrollView* widget = new ScrollView();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

MMObject* ScrollView::createInstance() { return create(); }

extension::ObjectFactory::TInfo ScrollView::Type("ScrollView", &ScrollView::createInstance);

bool ScrollView::init()
{
    if (!Layout::init()) return false;
    setTouchEnabled(true);
    setClippingEnabled(true);
    // The panel must exist by now, so initRenderer has to run within Layout::init. With touch off,
    // the panel leaves touches to the view.
    m_innerContainer->setTouchEnabled(false);
    return true;
}

void ScrollView::initRenderer()
{
    Layout::initRenderer();
    m_innerContainer = ScrollInnerContainer::create();
    // The base addChild is needed here: the view's own version passes children on to the panel,
    // which would then be added to itself. Being a child keeps the panel alive; m_innerContainer
    // is a borrowed pointer.
    Layout::addChild(m_innerContainer, 1, 1);
}

void ScrollView::onEnter()
{
    Layout::onEnter();
    scheduleUpdate();
}

std::string ScrollView::getDescription() const { return "ScrollView"; }

Layout* ScrollView::getInnerContainer() const { return m_innerContainer; }

// ------------------------------------------------------------------ size

void ScrollView::onSizeChanged()
{
    Layout::onSizeChanged();
    m_topBoundary = m_size.height;
    m_rightBoundary = m_size.width;
    // With bounce on, an edge of the panel may be pulled a third of the view inwards. For a view
    // of 300 by 240 the top edge may come down to 160, the bottom edge up to 80, the left edge to
    // 100 and the right edge to 200.
    float bounceBoundaryParameterX = m_size.width / 3.0f;
    float bounceBoundaryParameterY = m_size.height / 3.0f;
    m_bounceTopBoundary = m_size.height - bounceBoundaryParameterY;
    m_bounceBottomBoundary = bounceBoundaryParameterY;
    m_bounceLeftBoundary = bounceBoundaryParameterX;
    m_bounceRightBoundary = m_size.width - bounceBoundaryParameterX;
    MMSize innerSize = m_innerContainer->getSize();
    float orginInnerSizeWidth = innerSize.width;
    float orginInnerSizeHeight = innerSize.height;
    // The panel grows with the view but does not shrink here, so it can cover the view at the new
    // size.
    float innerSizeWidth = std::max(orginInnerSizeWidth, m_size.width);
    float innerSizeHeight = std::max(orginInnerSizeHeight, m_size.height);
    m_innerContainer->setSize(MMSize(innerSizeWidth, innerSizeHeight));
    // Lines up the top edges, which resets the scroll position: a panel 600 high in a view 240
    // high gets y = -360.
    m_innerContainer->setPosition(MMPoint(0.0f, m_size.height - m_innerContainer->getSize().height));
}

// Resizes the panel, with the view's size as the minimum in each dimension, then moves it so that
// the content shown stays in place as far as the edges allow. Where that move goes through
// scrollChildren, the resize also sends scroll events.
void ScrollView::setInnerContainerSize(const MMSize& size)
{
    float innerSizeWidth = m_size.width;
    float innerSizeHeight = m_size.height;
    MMSize originalInnerSize = m_innerContainer->getSize();
    if (size.width >= m_size.width) innerSizeWidth = size.width;
    if (size.height >= m_size.height) innerSizeHeight = size.height;
    m_innerContainer->setSize(MMSize(innerSizeWidth, innerSizeHeight));

    switch (m_direction) {
    case kScrollDirVertical: {
        MMSize newInnerSize = m_innerContainer->getSize();
        // Growing adds height at the top, so the panel goes down by the difference: from 400 to
        // 600 it moves by -200, and its top edge stays where it was.
        float offset = originalInnerSize.height - newInnerSize.height;
        scrollChildren(0.0f, offset);
        break;
    }
    case kScrollDirHorizontal:
        // Width is added at the right, so growing needs no move. After shrinking, the right edge
        // may lie inside the view: a panel at x = -250 going from 600 to 400 wide in a view 300
        // wide ends at 150, and the offset of 200 brings that edge back to 350.
        if (m_innerContainer->getRightInParent() <= m_size.width) {
            MMSize newInnerSize = m_innerContainer->getSize();
            float offset = originalInnerSize.width - newInnerSize.width;
            scrollChildren(offset, 0.0f);
        }
        break;
    case kScrollDirBoth: {
        MMSize newInnerSize = m_innerContainer->getSize();
        float offsetY = originalInnerSize.height - newInnerSize.height;
        float offsetX = 0.0f;
        if (m_innerContainer->getRightInParent() <= m_size.width)
            offsetX = originalInnerSize.width - newInnerSize.width;
        scrollChildren(offsetX, offsetY);
        break;
    }
    default: break;
    }

    // With bounce on, scrollChildren may leave an edge inside the view, so the edges are checked
    // once more and moved back to the view's own. The anchor terms turn an edge into a position:
    // for a panel 600 wide with anchor 0.5, a left edge at 0 means x = 300.
    const MMSize& innerSize = m_innerContainer->getSize();
    const MMPoint& ap = m_innerContainer->getAnchorPoint();
    if (m_innerContainer->getLeftInParent() > 0.0f) {
        m_innerContainer->setPosition(MMPoint(ap.x * innerSize.width, m_innerContainer->getPosition().y));
    }
    if (m_innerContainer->getRightInParent() < m_size.width) {
        m_innerContainer->setPosition(
            MMPoint(m_size.width - ((1.0f - ap.x) * innerSize.width), m_innerContainer->getPosition().y));
    }
    if (m_innerContainer->getPosition().y > 0.0f) {
        m_innerContainer->setPosition(MMPoint(m_innerContainer->getPosition().x, ap.y * innerSize.height));
    }
    if (m_innerContainer->getTopInParent() < m_size.height) {
        m_innerContainer->setPosition(
            MMPoint(m_innerContainer->getPosition().x, m_size.height - ((1.0f - ap.y) * innerSize.height)));
    }
}

const MMSize& ScrollView::getInnerContainerSize() const { return m_innerContainer->getSize(); }

// ------------------------------------------------------------------ children

void ScrollView::addChild(MMNode* child) { addChild(child, child->getZOrder(), child->getTag()); }

void ScrollView::addChild(MMNode* child, int zOrder) { addChild(child, zOrder, child->getTag()); }

// In the panel the child scrolls with the content; added through Layout::addChild it would stay
// fixed on the view.
void ScrollView::addChild(MMNode* child, int zOrder, int tag) { m_innerContainer->addChild(child, zOrder, tag); }

void ScrollView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

// Empties the panel but keeps the panel itself, which the other methods use without a null test.
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { m_innerContainer->removeAllChildrenWithCleanup(cleanup); }

void ScrollView::removeChild(MMNode* child) { removeChild(child, true); }

void ScrollView::removeChild(MMNode* child, bool cleanup) { m_innerContainer->removeChild(child, cleanup); }

MMArray* ScrollView::getChildren() { return m_innerContainer->getChildren(); }

unsigned int ScrollView::getChildrenCount() const { return m_innerContainer->getChildrenCount(); }

MMNode* ScrollView::getChildByTag(int tag) { return m_innerContainer->getChildByTag(tag); }

Widget* ScrollView::getChildByName(const char* name) { return m_innerContainer->getChildByName(name); }

void ScrollView::addNode(MMNode* node) { addNode(node, node->getZOrder(), node->getTag()); }

void ScrollView::addNode(MMNode* node, int zOrder) { addNode(node, zOrder, node->getTag()); }

void ScrollView::addNode(MMNode* node, int zOrder, int tag) { m_innerContainer->addNode(node, zOrder, tag); }

MMNode* ScrollView::getNodeByTag(int tag) { return m_innerContainer->getNodeByTag(tag); }

MMArray* ScrollView::getNodes() { return m_innerContainer->getNodes(); }

void ScrollView::removeNode(MMNode* node) { m_innerContainer->removeNode(node); }

void ScrollView::removeNodeByTag(int tag) { m_innerContainer->removeNodeByTag(tag); }

void ScrollView::removeAllNodes() { m_innerContainer->removeAllNodes(); }

void ScrollView::setClippingEnabled(bool enabled) { Layout::setClippingEnabled(enabled); }

void ScrollView::setLayoutType(LayoutType type)
{
    m_innerContainer->setLayoutType(type);
}

LayoutType ScrollView::getLayoutType() const { return m_innerContainer->getLayoutType(); }

// Clears the flag without laying anything out: the layout type belongs to the panel, and laying
// out the view itself could overwrite the scrolled position.
void ScrollView::doLayout()
{
    if (!m_doLayoutDirty) return;
    m_doLayoutDirty = false;
}

// ------------------------------------------------------------------ moving

void ScrollView::moveChildren(float offsetX, float offsetY)
{
    m_moveChildPoint = m_innerContainer->getPosition() + MMPoint(offsetX, offsetY);
    m_innerContainer->setPosition(m_moveChildPoint);
}

// Advances the inertia or constant-speed scroll by one frame. When it ends, it is stopped before
// checkNeedBounce, so that scroll and bounce do not both move the panel.
void ScrollView::autoScrollChildren(float dt)
{
    float lastTime = m_autoScrollAddUpTime;
    m_autoScrollAddUpTime += dt;
    if (m_isAutoScrollSpeedAttenuated) {
        float nowSpeed = m_autoScrollOriginalSpeed + m_autoScrollAcceleration * m_autoScrollAddUpTime;
        if (nowSpeed <= 0.0f) {
            stopAutoScrollChildren();
            checkNeedBounce();
        } else {
            // Works with the mean speed of the frame, so the distance covered hardly depends on
            // the frame rate. With speed 500, acceleration -1000, 0.1 seconds gone and dt 0.1 the
            // mean is 500 - 1000 * 0.3 / 2 = 350, a step of 35.
            float timeParam = lastTime * 2 + dt;
            float offset = (m_autoScrollOriginalSpeed + m_autoScrollAcceleration * timeParam * 0.5f) * dt;
            float offsetX = offset * m_autoScrollDir.x;
            float offsetY = offset * m_autoScrollDir.y;
            if (!scrollChildren(offsetX, offsetY)) {
                stopAutoScrollChildren();
                checkNeedBounce();
            }
        }
    } else {
        if (!scrollChildren(m_autoScrollDir.x * dt * m_autoScrollOriginalSpeed,
                            m_autoScrollDir.y * dt * m_autoScrollOriginalSpeed)) {
            stopAutoScrollChildren();
            checkNeedBounce();
        }
    }
}

// bounceScrollChildren returns false once an edge has arrived, which ends the bounce. With speed 0
// the offsets are 0 and the panel stays where it is.
void ScrollView::bounceChildren(float dt)
{
    if (m_bounceOriginalSpeed <= 0.0f) stopBounceChildren();
    if (!bounceScrollChildren(m_bounceDir.x * dt * m_bounceOriginalSpeed,
                              m_bounceDir.y * dt * m_bounceOriginalSpeed)) {
        stopBounceChildren();
    }
}

// Starts a bounce when the panel has left a gap at an edge of the view, and returns true so that a
// release starts no inertia. The way back leads from the panel's edge to the view's: with view
// height 240 and the panel's top at 180 it is (0, 60), so the speed is 60 / 0.2 = 300 upwards.
bool ScrollView::checkNeedBounce()
{
    if (!m_bounceEnabled) return false;
    checkBounceBoundary();
    if (!(m_topBounceNeeded || m_bottomBounceNeeded || m_leftBounceNeeded || m_rightBounceNeeded)) return false;
    MMPoint scrollVector;
    // Corners come before single edges, since a gap on two sides has to close on both axes
    // together: a left edge at 30 and a top at 200 in a view 240 high give (-30, 40), length 50
    // and speed 250.
    if (m_topBounceNeeded && m_leftBounceNeeded) {
        scrollVector = MMPoint(0.0f, m_size.height) - MMPoint(m_innerContainer->getLeftInParent(),
                                                              m_innerContainer->getTopInParent());
    } else if (m_topBounceNeeded && m_rightBounceNeeded) {
        scrollVector = MMPoint(m_size.width, m_size.height) - MMPoint(m_innerContainer->getRightInParent(),
                                                                      m_innerContainer->getTopInParent());
    } else if (m_bottomBounceNeeded && m_leftBounceNeeded) {
        scrollVector = MMPointZero - MMPoint(m_innerContainer->getLeftInParent(),
                                             m_innerContainer->getBottomInParent());
    } else if (m_bottomBounceNeeded && m_rightBounceNeeded) {
        scrollVector = MMPoint(m_size.width, 0.0f) - MMPoint(m_innerContainer->getRightInParent(),
                                                             m_innerContainer->getBottomInParent());
    } else if (m_topBounceNeeded) {
        scrollVector = MMPoint(0.0f, m_size.height) - MMPoint(0.0f, m_innerContainer->getTopInParent());
    } else if (m_bottomBounceNeeded) {
        scrollVector = MMPointZero - MMPoint(0.0f, m_innerContainer->getBottomInParent());
    } else if (m_leftBounceNeeded) {
        scrollVector = MMPointZero - MMPoint(m_innerContainer->getLeftInParent(), 0.0f);
    } else {
        scrollVector = MMPoint(m_size.width, 0.0f) - MMPoint(m_innerContainer->getRightInParent(), 0.0f);
    }
    float orSpeed = scrollVector.getLength() / kBounceTime;
    m_bounceDir = scrollVector.normalize();
    startBounceChildren(orSpeed);
    return true;
}

// Marks the sides that show a gap and tells the listener about each. An edge exactly on its
// boundary is no gap, so a panel at rest there does not bounce.
void ScrollView::checkBounceBoundary()
{
    float icBottomPos = m_innerContainer->getBottomInParent();
    if (icBottomPos > m_bottomBoundary) {
        scrollToBottomEvent();
        m_bottomBounceNeeded = true;
    } else {
        m_bottomBounceNeeded = false;
    }
    float icTopPos = m_innerContainer->getTopInParent();
    if (icTopPos < m_topBoundary) {
        scrollToTopEvent();
        m_topBounceNeeded = true;
    } else {
        m_topBounceNeeded = false;
    }
    float icRightPos = m_innerContainer->getRightInParent();
    if (icRightPos < m_rightBoundary) {
        scrollToRightEvent();
        m_rightBounceNeeded = true;
    } else {
        m_rightBounceNeeded = false;
    }
    float icLeftPos = m_innerContainer->getLeftInParent();
    if (icLeftPos > m_leftBoundary) {
        scrollToLeftEvent();
        m_leftBounceNeeded = true;
    } else {
        m_leftBounceNeeded = false;
    }
}

void ScrollView::startBounceChildren(float v)
{
    m_bounceOriginalSpeed = v;
    m_bouncing = true;
}

void ScrollView::stopBounceChildren()
{
    m_bouncing = false;
    m_bounceOriginalSpeed = 0.0f;
    m_leftBounceNeeded = false;
    m_rightBounceNeeded = false;
    m_topBounceNeeded = false;
    m_bottomBounceNeeded = false;
}

void ScrollView::startAutoScrollChildrenWithOriginalSpeed(const MMPoint& dir, float v, bool attenuated,
                                                          float acceleration)
{
    // Must come before the assignments: it clears the speed and the elapsed time, and time left
    // over would make the new scroll begin already slowed.
    stopAutoScrollChildren();
    m_autoScrollDir = dir;
    m_isAutoScrollSpeedAttenuated = attenuated;
    m_autoScrollOriginalSpeed = v;
    m_autoScroll = true;
    m_autoScrollAcceleration = acceleration;
}

void ScrollView::stopAutoScrollChildren()
{
    m_autoScroll = false;
    m_autoScrollOriginalSpeed = 0.0f;
    m_autoScrollAddUpTime = 0.0f;
}

// Moves the panel back to the view's edge and cuts the step that would pass it. The tests mirror
// those in scrollChildren: moving right closes a gap on the right, so the right edge is tested.
// With that edge at 280, the boundary at 300 and an offset of 30, the panel moves by 20 and the
// result is false.
bool ScrollView::bounceScrollChildren(float touchOffsetX, float touchOffsetY)
{
    bool scrollenabled = true;
    float realOffsetX = touchOffsetX;
    float realOffsetY = touchOffsetY;
    auto rightTest = [&]() {
        float icRightPos = m_innerContainer->getRightInParent();
        if (icRightPos + touchOffsetX >= m_rightBoundary) {
            realOffsetX = m_rightBoundary - icRightPos;
            bounceRightEvent();
            scrollenabled = false;
        }
    };
    auto topTest = [&]() {
        float icTopPos = m_innerContainer->getTopInParent();
        if (icTopPos + touchOffsetY >= m_topBoundary) {
            realOffsetY = m_topBoundary - icTopPos;
            bounceTopEvent();
            scrollenabled = false;
        }
    };
    auto leftTest = [&]() {
        float icLeftPos = m_innerContainer->getLeftInParent();
        if (icLeftPos + touchOffsetX <= m_leftBoundary) {
            realOffsetX = m_leftBoundary - icLeftPos;
            bounceLeftEvent();
            scrollenabled = false;
        }
    };
    auto bottomTest = [&]() {
        float icBottomPos = m_innerContainer->getBottomInParent();
        if (icBottomPos + touchOffsetY <= m_bottomBoundary) {
            realOffsetY = m_bottomBoundary - icBottomPos;
            bounceBottomEvent();
            scrollenabled = false;
        }
    };
    if (touchOffsetX > 0.0f && touchOffsetY > 0.0f) {
        rightTest();
        topTest();
    } else if (touchOffsetX < 0.0f && touchOffsetY > 0.0f) {
        leftTest();
        topTest();
    } else if (touchOffsetX < 0.0f && touchOffsetY < 0.0f) {
        leftTest();
        bottomTest();
    } else if (touchOffsetX > 0.0f && touchOffsetY < 0.0f) {
        rightTest();
        bottomTest();
    } else if (touchOffsetX == 0.0f && touchOffsetY > 0.0f) {
        topTest();
    } else if (touchOffsetX == 0.0f && touchOffsetY < 0.0f) {
        bottomTest();
    } else if (touchOffsetX > 0.0f && touchOffsetY == 0.0f) {
        rightTest();
    } else if (touchOffsetX < 0.0f && touchOffsetY == 0.0f) {
        leftTest();
    } else {
        return true;
    }
    moveChildren(realOffsetX, realOffsetY);
    return scrollenabled;
}

// Moves the panel by a drag or inertia step, cut at the limits, and returns false when an edge has
// reached its limit. A negative y moves the panel down and brings its top into view: without
// bounce, with view height 240 and the panel's top at 250, an offset of -30 is cut to -10. The
// listener is called before the panel moves, so it still sees the old position.
bool ScrollView::scrollChildren(float touchOffsetX, float touchOffsetY)
{
    scrollingEvent();
    bool scrollenabled = true;
    // Bounce shifts the limits inwards, so the panel can be dragged past the view's edge and
    // checkNeedBounce then finds a gap to close.
    float bottomLimit = m_bounceEnabled ? m_bounceBottomBoundary : m_bottomBoundary;
    float topLimit = m_bounceEnabled ? m_bounceTopBoundary : m_topBoundary;
    float leftLimit = m_bounceEnabled ? m_bounceLeftBoundary : m_leftBoundary;
    float rightLimit = m_bounceEnabled ? m_bounceRightBoundary : m_rightBoundary;
    float realOffsetX = touchOffsetX;
    float realOffsetY = touchOffsetY;
    auto leftTest = [&]() {
        float icLeftPos = m_innerContainer->getLeftInParent();
        if (icLeftPos + touchOffsetX >= leftLimit) {
            realOffsetX = leftLimit - icLeftPos;
            scrollToLeftEvent();
            scrollenabled = false;
        }
    };
    auto rightTest = [&]() {
        float icRightPos = m_innerContainer->getRightInParent();
        if (icRightPos + touchOffsetX <= rightLimit) {
            realOffsetX = rightLimit - icRightPos;
            scrollToRightEvent();
            scrollenabled = false;
        }
    };
    auto bottomTest = [&]() {
        float icBottomPos = m_innerContainer->getBottomInParent();
        if (icBottomPos + touchOffsetY >= bottomLimit) {
            realOffsetY = bottomLimit - icBottomPos;
            scrollToBottomEvent();
            scrollenabled = false;
        }
    };
    auto topTest = [&]() {
        float icTopPos = m_innerContainer->getTopInParent();
        if (icTopPos + touchOffsetY <= topLimit) {
            realOffsetY = topLimit - icTopPos;
            scrollToTopEvent();
            scrollenabled = false;
        }
    };
    switch (m_direction) {
    case kScrollDirVertical:
        realOffsetX = 0.0f;
        bottomTest();
        topTest();
        moveChildren(0.0f, realOffsetY);
        break;
    case kScrollDirHorizontal:
        realOffsetY = 0.0f;
        rightTest();
        leftTest();
        moveChildren(realOffsetX, 0.0f);
        break;
    case kScrollDirBoth:
        // The signs select the edges that this movement brings towards their limits; an axis
        // without offset is not tested. Each axis is cut on its own, so the panel can still slide
        // along one edge although the result is false.
        if (touchOffsetX > 0.0f && touchOffsetY > 0.0f) {
            leftTest();
            bottomTest();
        } else if (touchOffsetX < 0.0f && touchOffsetY > 0.0f) {
            rightTest();
            bottomTest();
        } else if (touchOffsetX < 0.0f && touchOffsetY < 0.0f) {
            rightTest();
            topTest();
        } else if (touchOffsetX > 0.0f && touchOffsetY < 0.0f) {
            leftTest();
            topTest();
        } else if (touchOffsetX == 0.0f && touchOffsetY > 0.0f) {
            bottomTest();
        } else if (touchOffsetX < 0.0f && touchOffsetY == 0.0f) {
            rightTest();
        } else if (touchOffsetX == 0.0f && touchOffsetY < 0.0f) {
            topTest();
        } else if (touchOffsetX > 0.0f && touchOffsetY == 0.0f) {
            leftTest();
        }
        moveChildren(realOffsetX, realOffsetY);
        break;
    default: break;
    }
    return scrollenabled;
}

// ------------------------------------------------------------------ touch logic

void ScrollView::startRecordSlidAction()
{
    // A touch catches a panel in motion. A bounce broken off here leaves its gap, which the check
    // on release finds again.
    if (m_autoScroll) stopAutoScrollChildren();
    if (m_bouncing) stopBounceChildren();
    m_slidTime = 0.0f;
}

// Chooses what follows a release: closing a gap goes first, then inertia. The speed is the average
// over the whole press, so holding still before the release lowers it: 150 points in 0.3 seconds
// give 500. A press without movement gives speed 0, and the next update ends that scroll.
void ScrollView::endRecordSlidAction()
{
    if (checkNeedBounce()) return;
    if (!m_inertiaScrollEnabled || m_slidTime <= kShortestInertiaPress) return;
    float totalDis = 0.0f;
    MMPoint dir;
    switch (m_direction) {
    case kScrollDirVertical:
        totalDis = m_touchEndedPoint.y - m_touchBeganPoint.y;
        dir = totalDis < 0.0f ? SCROLLDIR_DOWN : SCROLLDIR_UP;
        break;
    case kScrollDirHorizontal:
        totalDis = m_touchEndedPoint.x - m_touchBeganPoint.x;
        dir = totalDis < 0.0f ? SCROLLDIR_LEFT : SCROLLDIR_RIGHT;
        break;
    case kScrollDirBoth: {
        MMPoint subVector = m_touchEndedPoint - m_touchBeganPoint;
        totalDis = subVector.getLength();
        dir = subVector.normalize();
        break;
    }
    default: dir = MMPointZero; break;
    }
    float orSpeed = std::min(std::fabs(totalDis) / m_slidTime, kAutoScrollMaxSpeed);
    startAutoScrollChildrenWithOriginalSpeed(dir, orSpeed, true, kAutoScrollAcceleration);
    m_slidTime = 0.0f;
}

void ScrollView::handlePressLogic(const MMPoint& touchPoint)
{
    // Touch points are kept in the view's space, which does not shift while the panel moves; in
    // the panel's space the scrolling itself would distort the differences.
    m_touchBeganPoint = convertToNodeSpace(touchPoint);
    m_touchMovingPoint = m_touchBeganPoint;
    startRecordSlidAction();
    m_bePressed = true;
}

void ScrollView::handleMoveLogic(const MMPoint& touchPoint)
{
    m_touchMovedPoint = convertToNodeSpace(touchPoint);
    MMPoint delta = m_touchMovedPoint - m_touchMovingPoint;
    m_touchMovingPoint = m_touchMovedPoint;
    switch (m_direction) {
    case kScrollDirVertical: scrollChildren(0.0f, delta.y); break;
    case kScrollDirHorizontal: scrollChildren(delta.x, 0.0f); break;
    case kScrollDirBoth: scrollChildren(delta.x, delta.y); break;
    default: break;
    }
}

void ScrollView::handleReleaseLogic(const MMPoint& touchPoint)
{
    m_touchEndedPoint = convertToNodeSpace(touchPoint);
    endRecordSlidAction();
    m_bePressed = false;
}

bool ScrollView::onTouchBegan(MMTouch* touch, MMEvent* event)
{
    bool pass = Layout::onTouchBegan(touch, event);
    if (m_hitted) handlePressLogic(m_touchStartPos);
    return pass;
}

void ScrollView::onTouchMoved(MMTouch* touch, MMEvent* event)
{
    Layout::onTouchMoved(touch, event);
    handleMoveLogic(m_touchMovePos);
}

void ScrollView::onTouchEnded(MMTouch* touch, MMEvent* event)
{
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(m_touchEndPos);
}

void ScrollView::onTouchCancelled(MMTouch* touch, MMEvent* event)
{
    Layout::onTouchCancelled(touch, event);
    // A cancelled touch has to end like a release, or m_bePressed would stay set and a gap at an
    // edge would stay open.
    handleReleaseLogic(touch->getLocation());
}

void ScrollView::update(float dt)
{
    // Inertia goes first, so a bounce that it starts takes its first step in the same frame.
    if (m_autoScroll) autoScrollChildren(dt);
    if (m_bouncing) bounceChildren(dt);
    recordSlidTime(dt);
}

void ScrollView::recordSlidTime(float dt)
{
    // Time is added per frame, so a press that begins and ends between two updates counts as 0.
    if (m_bePressed) m_slidTime += dt;
}

// Lets a touch that began on a child scroll the view. The distance counts in any direction, and
// moves within the threshold are not passed on; the first one passed covers the whole way since
// the press, so in an unscaled vertical view a press at y 100 and a move to 108 scroll by 8.
// States 2 and 3 both end the drag.
void ScrollView::interceptTouchEvent(int handleState, Widget* sender, const MMPoint& touchPoint)
{
    switch (handleState) {
    case 0: handlePressLogic(touchPoint); break;
    case 1: {
        float offset = (sender->getTouchStartPos() - touchPoint).getLength();
        if (offset > m_childFocusCancelOffset) {
            sender->setFocused(false);
            handleMoveLogic(touchPoint);
        }
        break;
    }
    case 2:
    case 3: handleReleaseLogic(touchPoint); break;
    default: break;
    }
}

void ScrollView::checkChildInfo(int handleState, Widget* sender, const MMPoint& touchPoint)
{
    interceptTouchEvent(handleState, sender, touchPoint);
}

// ------------------------------------------------------------------ events

void ScrollView::setScrollEventListener(MMObject* target, SEL_ScrollViewEvent selector)
{
    // The target is not retained, so it has to be cleared here before it is destroyed.
    m_scrollViewEventListener = target;
    m_scrollViewEventSelector = selector;
}

// Calls the listener directly, in the middle of a move. The edge events come after the offset has
// been worked out, so if the listener moves the panel itself, that offset is still added on top.
void ScrollView::sendScrollEvent(ScrollViewEventType type)
{
    if (m_scrollViewEventListener && m_scrollViewEventSelector)
        ::marmot::callSelector(m_scrollViewEventListener, m_scrollViewEventSelector, this, type);
}

void ScrollView::scrollToTopEvent() { sendScrollEvent(kScrollToTop); }
void ScrollView::scrollToBottomEvent() { sendScrollEvent(kScrollToBottom); }
void ScrollView::scrollToLeftEvent() { sendScrollEvent(kScrollToLeft); }
void ScrollView::scrollToRightEvent() { sendScrollEvent(kScrollToRight); }
void ScrollView::scrollingEvent() { sendScrollEvent(kScrolling); }
void ScrollView::bounceTopEvent() { sendScrollEvent(kBounceTop); }
void ScrollView::bounceBottomEvent() { sendScrollEvent(kBounceBottom); }
void ScrollView::bounceLeftEvent() { sendScrollEvent(kBounceLeft); }
void ScrollView::bounceRightEvent() { sendScrollEvent(kBounceRight); }

// ------------------------------------------------------------------ cloning

Widget* ScrollView::createCloneInstance() { return ScrollView::create(); }

void ScrollView::copyClonedWidgetChildren(Widget* model) { Layout::copyClonedWidgetChildren(model); }

void ScrollView::copySpecialProperties(Widget* widget)
{
    ScrollView* scrollView = dynamic_cast<ScrollView*>(widget);
    if (!scrollView) return;
    Layout::copySpecialProperties(widget);
    // The size is set while the clone still has its own direction and bounce setting, which
    // setInnerContainerSize works with. The scroll position and the listener are not copied here.
    setInnerContainerSize(scrollView->getInnerContainerSize());
    setDirection(scrollView->m_direction);
    setBounceEnabled(scrollView->m_bounceEnabled);
    setInertiaScrollEnabled(scrollView->m_inertiaScrollEnabled);
}

} // namespace ui
} // namespace marmot
