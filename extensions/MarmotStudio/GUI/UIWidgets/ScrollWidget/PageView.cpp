/*
 * Keeps a row of pages side by side and moves the whole row sideways, by finger or by a timed
 * slide. Touches on the view and touches reported by children through checkChildInfo reach the
 * same press, move and release handlers: a move shifts the row through scrollPages, a release
 * picks the page that scrollToPage slides to. update then advances the slide and reports its end
 * to the listener. m_pages holds the row in order, and at rest page i stands at x = (i -
 * m_curPageIdx) * width.
 */
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/PageView.h"

#include <cmath>

#include "marmot/cocoa/MMArray.h"
#include "marmot/touch_dispatcher/MMTouch.h"

namespace marmot {
namespace ui {

namespace {
const float kSlideTime = 0.2f;
} // namespace

// The pages array stays null until init, so onSizeChanged and the destructor test for it. The left
// boundary stays 0, while the right one follows the view's width.
PageView::PageView()
    : m_curPageIdx(0),
      m_pages(nullptr),
      m_touchMoveDir(kPageViewTouchLeft),
      m_touchStartLocation(0.0f),
      m_touchMoveStartLocation(0.0f),
      m_movePagePoint(MMPointZero),
      m_leftChild(nullptr),
      m_rightChild(nullptr),
      m_leftBoundary(0.0f),
      m_rightBoundary(0.0f),
      m_isAutoScrolling(false),
      m_autoScrollDistance(0.0f),
      m_autoScrollSpeed(0.0f),
      m_autoScrollDir(0),
      m_childFocusCancelOffset(5.0f),
      m_pageViewEventListener(nullptr),
      m_pageViewEventSelector(nullptr)
{
}

PageView::~PageView()
{
    if (m_pages) m_pages->removeAllObjects();
    MM_SAFE_RELEASE(m_pages);
    m_pageViewEventListener = nullptr;
    m_pageViewEventSelector = nullptr;
}

PageView* PageView::create()
{
    PageView* widget = new PageView();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

MMObject* PageView::createInstance() { return create(); }

extension::ObjectFactory::TInfo PageView::Type("PageView", &PageView::createInstance);

bool PageView::init()
{
    if (!Layout::init()) return false;
    m_pages = MMArray::create();
    // The created array is autoreleased, so the view takes its own reference, which the destructor
    // gives back.
    m_pages->retain();
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void PageView::onEnter()
{
    Layout::onEnter();
    scheduleUpdate();
}

std::string PageView::getDescription() const { return "PageView"; }

// ------------------------------------------------------------------ pages

void PageView::addPage(Layout* page)
{
    if (!page) return;
    if (page->getWidgetType() != kWidgetTypeContainer) return;
    if (m_pages->containsObject(page)) return;
    MMSize pSize = page->getSize();
    if (!pSize.equals(m_size)) page->setSize(m_size);
    // The count before adding is the new page's index: with width 320, two pages and page 1
    // current, it is placed at 320 * (2 - 1) = 320.
    page->setPosition(MMPoint(getPositionXByIndex(static_cast<int>(m_pages->count())), 0.0f));
    m_pages->addObject(page);
    // addChild alone would show the page but leave it out of the row, so movePages would not move
    // it.
    addChild(page);
    updateBoundaryPages();
}

float PageView::getPositionXByIndex(int idx) { return m_size.width * (idx - m_curPageIdx); }

// Finds the two end pages that scrollPages tests against the view's edges. Both are borrowed
// pointers, so this must run after a change to m_pages, or they could name a page that is gone.
void PageView::updateBoundaryPages()
{
    if (m_pages->count() == 0) {
        m_leftChild = nullptr;
        m_rightChild = nullptr;
        return;
    }
    m_leftChild = static_cast<Widget*>(m_pages->objectAtIndex(0));
    m_rightChild = static_cast<Widget*>(m_pages->lastObject());
}

void PageView::addChild(MMNode* child) { Layout::addChild(child); }

void PageView::addChild(MMNode* child, int zOrder) { Layout::addChild(child, zOrder); }

void PageView::addChild(MMNode* child, int zOrder, int tag) { Layout::addChild(child, zOrder, tag); }

void PageView::removeChild(MMNode* child) { removeChild(child, true); }

// Takes a page out of the row before the base call, which may release the node's last reference.
// Other children go straight to the base call. With pages 0 to 2 and page 2 current, removing page
// 0 makes the index 1, and the two pages left stand at -width and 0.
void PageView::removeChild(MMNode* child, bool cleanup)
{
    if (child && m_pages->containsObject(child)) {
        int removedIndex = static_cast<int>(m_pages->indexOfObject(child));
        m_pages->removeObject(child);
        // The boundary pages and the current index must name pages that are
        // still there: the page shown stays current when one before it goes,
        // and the row closes the gap around it.
        updateBoundaryPages();
        int count = static_cast<int>(m_pages->count());
        if (removedIndex < m_curPageIdx) --m_curPageIdx;
        // When the current page itself goes, the one after it becomes current, or the new last
        // page if there is none after it.
        if (m_curPageIdx >= count) m_curPageIdx = count > 0 ? count - 1 : 0;
        for (int i = 0; i < count; ++i) {
            Widget* page = static_cast<Widget*>(m_pages->objectAtIndex(static_cast<unsigned int>(i)));
            page->setPosition(MMPoint(getPositionXByIndex(i), 0.0f));
        }
        // The pages are at rest now: a slide in progress would carry them off.
        m_isAutoScrolling = false;
        m_autoScrollDistance = 0.0f;
    }
    Layout::removeChild(child, cleanup);
}

void PageView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void PageView::removeAllChildrenWithCleanup(bool cleanup)
{
    m_pages->removeAllObjects();
    updateBoundaryPages();
    m_curPageIdx = 0;
    Layout::removeAllChildrenWithCleanup(cleanup);
}

MMNode* PageView::getChildByTag(int tag) { return Widget::getChildByTag(tag); }

MMArray* PageView::getChildren() { return Widget::getChildren(); }

unsigned int PageView::getChildrenCount() const { return Widget::getChildrenCount(); }

Widget* PageView::getChildByName(const char* name) { return Widget::getChildByName(name); }

void PageView::setClippingEnabled(bool enabled) { Layout::setClippingEnabled(enabled); }

void PageView::setLayoutType(LayoutType type) {}

LayoutType PageView::getLayoutType() const { return kLayoutAbsolute; }

void PageView::doLayout()
{
    if (!m_doLayoutDirty) return;
    m_doLayoutDirty = false;
}

void PageView::onSizeChanged()
{
    Layout::onSizeChanged();
    m_rightBoundary = m_size.width;
    // The layout's own init sizes the view before the pages array exists.
    if (!m_pages) return;
    int count = static_cast<int>(m_pages->count());
    for (int i = 0; i < count; ++i) {
        static_cast<Widget*>(m_pages->objectAtIndex(static_cast<unsigned int>(i)))->setSize(m_size);
    }
    if (count == 0) {
        m_curPageIdx = 0;
        return;
    }
    if (m_curPageIdx >= count) m_curPageIdx = count - 1;
    // Places the row around the current page again: width 200 with page 1 of three current gives x
    // = -200, 0 and 200.
    for (int i = 0; i < count; ++i) {
        Widget* page = static_cast<Widget*>(m_pages->objectAtIndex(static_cast<unsigned int>(i)));
        page->setPosition(MMPoint((i - m_curPageIdx) * m_size.width, 0.0f));
    }
}

// Makes the page current at once, while the row follows over the next updates. The distance is
// what brings the page to x = 0: a page at 320 gives -320, speed 320 / 0.2 = 1600 and direction 0,
// leftwards. A page already at 0 does not move, but the next update still ends the slide and sends
// the turning event.
void PageView::scrollToPage(int idx)
{
    if (idx < 0 || idx >= static_cast<int>(m_pages->count())) return;
    m_curPageIdx = idx;
    Widget* curPage = static_cast<Widget*>(m_pages->objectAtIndex(static_cast<unsigned int>(idx)));
    m_autoScrollDistance = -(curPage->getPosition().x);
    m_autoScrollSpeed = std::fabs(m_autoScrollDistance) / kSlideTime;
    m_autoScrollDir = m_autoScrollDistance > 0 ? 1 : 0;
    m_isAutoScrolling = true;
}

// m_autoScrollDistance is the signed distance still to go and shrinks towards 0; a step that would
// pass 0 is cut to the rest. With distance -10, speed 500 and dt 0.05 the step of 25 becomes 10,
// the row moves by -10 and the slide ends.
void PageView::update(float dt)
{
    if (!m_isAutoScrolling) return;
    switch (m_autoScrollDir) {
    case 0: {
        float step = m_autoScrollSpeed * dt;
        if (m_autoScrollDistance + step >= 0.0f) {
            step = -m_autoScrollDistance;
            m_autoScrollDistance = 0.0f;
            m_isAutoScrolling = false;
        } else {
            m_autoScrollDistance += step;
        }
        scrollPages(-step);
        break;
    }
    case 1: {
        float step = m_autoScrollSpeed * dt;
        if (m_autoScrollDistance - step <= 0.0f) {
            step = m_autoScrollDistance;
            m_autoScrollDistance = 0.0f;
            m_isAutoScrolling = false;
        } else {
            m_autoScrollDistance -= step;
        }
        scrollPages(step);
        break;
    }
    default: break;
    }
    // The flag is already cleared here, so a listener may call scrollToPage to start another
    // slide.
    if (!m_isAutoScrolling) pageTurningEvent();
}

// Shifts the row, but stops it where an end page meets the view's edge, and then returns false.
// The last touch direction decides which end is tested. Moving left in a view 320 wide with the
// last page's right edge at 330, an offset of -30 would reach 300, so it is cut to -10.
bool PageView::scrollPages(float touchOffset)
{
    if (m_pages->count() == 0) return false;
    if (!m_leftChild || !m_rightChild) return false;
    float realOffset = touchOffset;
    switch (m_touchMoveDir) {
    case kPageViewTouchLeft:
        if (m_rightChild->getRightInParent() + touchOffset <= m_rightBoundary) {
            realOffset = m_rightBoundary - m_rightChild->getRightInParent();
            movePages(realOffset);
            return false;
        }
        break;
    case kPageViewTouchRight:
        if (m_leftChild->getLeftInParent() + touchOffset >= m_leftBoundary) {
            realOffset = m_leftBoundary - m_leftChild->getLeftInParent();
            movePages(realOffset);
            return false;
        }
        break;
    default: break;
    }
    movePages(realOffset);
    return true;
}

void PageView::movePages(float offset)
{
    MMObject* object = nullptr;
    MMARRAY_FOREACH(m_pages, object)
    {
        Widget* page = static_cast<Widget*>(object);
        m_movePagePoint = MMPoint(page->getPosition().x + offset, page->getPosition().y);
        page->setPosition(m_movePagePoint);
    }
}

// ------------------------------------------------------------------ touch logic

bool PageView::onTouchBegan(MMTouch* touch, MMEvent* event)
{
    bool pass = Layout::onTouchBegan(touch, event);
    if (m_hitted) handlePressLogic(touch->getLocation());
    return pass;
}

void PageView::onTouchMoved(MMTouch* touch, MMEvent* event)
{
    m_touchMovePos = touch->getLocation();
    handleMoveLogic(m_touchMovePos);
    // The parent hears of the drag as it would of any child's, so an enclosing scroll widget can
    // take it over.
    if (Widget* parent = getWidgetParent()) parent->checkChildInfo(1, this, m_touchMovePos);
    moveEvent();
}

void PageView::onTouchEnded(MMTouch* touch, MMEvent* event)
{
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(m_touchEndPos);
}

void PageView::onTouchCancelled(MMTouch* touch, MMEvent* event)
{
    Layout::onTouchCancelled(touch, event);
    handleReleaseLogic(touch->getLocation());
}

void PageView::handlePressLogic(const MMPoint& touchPoint)
{
    MMPoint nsp = convertToNodeSpace(touchPoint);
    m_touchMoveStartLocation = nsp.x;
    m_touchStartLocation = nsp.x;
}

// Moves the row by the distance since the last touch point, not since the press. A zero offset
// keeps the last direction, which scrollPages needs to choose the end it tests.
void PageView::handleMoveLogic(const MMPoint& touchPoint)
{
    MMPoint nsp = convertToNodeSpace(touchPoint);
    float moveX = nsp.x;
    float offset = moveX - m_touchMoveStartLocation;
    m_touchMoveStartLocation = moveX;
    if (offset < 0) {
        m_touchMoveDir = kPageViewTouchLeft;
    } else if (offset > 0) {
        m_touchMoveDir = kPageViewTouchRight;
    }
    scrollPages(offset);
}

// Decides by the current page's position, not by the touch point. With width 320 the mark is 160:
// page 0 of three at -170 leads to page 1, which slides in from 150, while at -100 page 0 slides
// back. Where there is no neighbour the row is moved back in one go, without a slide or an event.
void PageView::handleReleaseLogic(const MMPoint& touchPoint)
{
    if (m_pages->count() == 0) return;
    if (m_curPageIdx < 0 || m_curPageIdx >= static_cast<int>(m_pages->count())) return;
    Widget* curPage = static_cast<Widget*>(m_pages->objectAtIndex(static_cast<unsigned int>(m_curPageIdx)));
    if (!curPage) return;
    MMPoint curPagePos = curPage->getPosition();
    int pageCount = static_cast<int>(m_pages->count());
    float curPageLocation = curPagePos.x;
    float pageWidth = m_size.width;
    float boundary = pageWidth / 2.0f;
    if (curPageLocation <= -boundary) {
        if (m_curPageIdx >= pageCount - 1) {
            scrollPages(-curPageLocation);
        } else {
            scrollToPage(m_curPageIdx + 1);
        }
    } else if (curPageLocation >= boundary) {
        if (m_curPageIdx <= 0) {
            scrollPages(-curPageLocation);
        } else {
            scrollToPage(m_curPageIdx - 1);
        }
    } else {
        scrollToPage(m_curPageIdx);
    }
}

void PageView::checkChildInfo(int handleState, Widget* sender, const MMPoint& touchPoint)
{
    interceptTouchEvent(handleState, sender, touchPoint);
}

// Lets a child's touch drag the row. A move is passed on once its sideways distance exceeds the
// threshold, and the first one passed covers the whole way since the press: in an unscaled view, a
// press at 100 and a move to 107 shift the row by 7.
void PageView::interceptTouchEvent(int handleState, Widget* sender, const MMPoint& touchPoint)
{
    switch (handleState) {
    case 0: handlePressLogic(touchPoint); break;
    case 1: {
        float offset = std::fabs(sender->getTouchStartPos().x - touchPoint.x);
        if (offset > m_childFocusCancelOffset) {
            sender->setFocused(false);
            handleMoveLogic(touchPoint);
        }
        break;
    }
    case 2: handleReleaseLogic(touchPoint); break;
    default: break;
    }
}

// ------------------------------------------------------------------ events and cloning

void PageView::setPageViewEventListener(MMObject* target, SEL_PageViewEvent selector)
{
    m_pageViewEventListener = target;
    m_pageViewEventSelector = selector;
}

void PageView::pageTurningEvent()
{
    if (m_pageViewEventListener && m_pageViewEventSelector)
        ::marmot::callSelector(m_pageViewEventListener, m_pageViewEventSelector, this, kPageViewEventTurning);
}

Widget* PageView::createCloneInstance() { return PageView::create(); }

// Going through addPage fills the clone's own row in the same order. The current index is not
// copied, so the clone starts at page 0. A page whose clone is not a Layout becomes null here,
// which addPage ignores.
void PageView::copyClonedWidgetChildren(Widget* model)
{
    PageView* pageView = dynamic_cast<PageView*>(model);
    if (!pageView) return;
    MMArray* pages = pageView->getPages();
    for (unsigned int i = 0; i < pages->count(); ++i) {
        addPage(dynamic_cast<Layout*>(static_cast<Widget*>(pages->objectAtIndex(i))->clone()));
    }
}

void PageView::copySpecialProperties(Widget* model)
{
    if (!dynamic_cast<PageView*>(model)) return;
    Layout::copySpecialProperties(model);
}

} // namespace ui
} // namespace marmot
