/*
 * Runs a horizontal pager of panels with a strip of title icons above it. The page array, sorted
 * by kind, is the reference for order: page positions, icon positions and page indexes all follow
 * it, and an icon's tag is the kind of its page. Adding or removing a page resizes both scroll
 * views and sorts again. Taps on icons, flicks over the pages and calls by kind or index meet in
 * one jump routine, which moves the page view and records the current page. A separate index
 * handler then brings the strip and the highlight into line.
 */
#include "Classes/framework/uiControl/MMScrollPanel.h"

#include <algorithm>
#include <cmath>

#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "Classes/framework/uiControl/ScrollView.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/ui/panel/ScrollViewOfAdventrue.h"
#include "Classes/ui/panel/adventure/AdventrueHeadLayer.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

using marmot::MMPoint;
using marmot::MMSize;
using marmot::extension::ScrollViewOfAdventrue;

namespace {

// The values rise strictly from pager to page view to strip to icons, so a change to one has to be
// weighed against its neighbours.
const int kPagerPriority = -512;
const int kPageViewPriority = -129;
const int kStripPriority = -12;
const int kIconPriority = -11;
// Tag of the picture inside an icon, by which showIconByType finds the old picture to replace. It
// is apart from the icon's own tag, which holds the page kind.
const int kIconPictureTag = 0;
// getMinOfCurrentPanel without pages: above every kind.
const int kNoSmallestKind = 27;
const float kStripSeconds = 0.2f;
const float kJumpSeconds = 0.2f;
// The strip keeps the current page's icon fourth of the five visible ones.
const int kIconsBeforeCurrent = 3;

// Flick over the pages: within this many seconds, past this distance.
const double kFlickSeconds = 0.8;
// Compared with the weighted distance that scrollerTouchMove computes, not with the raw finger
// travel.
const float kFlickDistance = 200;
// A purely horizontal flick counts this much further.
const float kHorizontalBonus = 140;

// Kinds 1 to 22 index the table directly, and anything else gets the fallback frame. The null at
// index 0 only keeps kind and index equal and is never returned, so callers can log the result as
// a string.
const char* iconFrameOf(int kind)
{
    // The second alchemy page has a picture of its own: the award icon of
    // challenge counts (ic_013) reads 次 beside 丹一 and 丹三.
    static const char* const frames[] = {
        nullptr,       "ic_021.png", "ic_026.png", "ic_026_2.png", "ic_012.png", "ic_029.png",
        "ic_027.png",  "ic_027.png", "ic_022.png", "ic_011.png", "ic_010.png", "ic_020.png",
        "ic_015.png",  "ic_014.png", "ic_016.png", "ic_019.png", "ic_018.png", "ic_017.png",
        "ic_025.png",  "ic_023.png", "ic_024.png", "ic_028.png", "xw_icon.png",
    };
    if (kind >= 1 && kind <= 22) return frames[kind];
    return "ic_066.png";
}

MMPoint centre()
{
    return SmartRes::sharedRes()->getCenter();
}

// The cast is unchecked: it relies on addPanel and replacePanel putting only MMPanel objects into
// the array, and on callers passing an index below its count.
MMPanel* pageAt(marmot::MMArray* pages, unsigned int i)
{
    return static_cast<MMPanel*>(pages->objectAtIndex(i));
}

}  // namespace

MMScrollPanel::~MMScrollPanel()
{
    // The array is still null if init never got as far as creating it.
    if (m_pages) m_pages->removeAllObjects();
    MM_SAFE_RELEASE(m_pages);
}

bool MMScrollPanel::init()
{
    if (!MMPanel::init()) return false;
    // Has to follow the base init, which clears the touch priority.
    setPanelTouchPriority(kPagerPriority);
    MM_SAFE_RELEASE(m_pages);
    m_pages = marmot::MMArray::create();
    // This reference is the pager's own and is given back in the destructor or by a repeated init.
    m_pages->retain();
    // Both builders below read the page count for their sizes, so it is reset before they run.
    m_pageCount = 0;
    initTitleScrollView();
    initPanelScrollView();
    return true;
}

void MMScrollPanel::onEnter()
{
    // Calls the layer's entry directly instead of MMPanel's, so neither the stage listener nor
    // addListener() runs for the pager. onExit bypasses MMPanel in the same way; the two must stay
    // a pair.
    marmot::MMLayer::onEnter();
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getPanelTouchPriority(),
                                                                                   false);
}

void MMScrollPanel::onExit()
{
    marmot::MMLayer::onExit();
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

bool MMScrollPanel::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    return m_takesAllTouches;
}

void MMScrollPanel::setData(marmot::MMObject* data) {}

void MMScrollPanel::scrollViewDidScroll(ScrollViewOfAdventrue* view) {}

void MMScrollPanel::scrollViewDidZoom(ScrollViewOfAdventrue* view) {}

// ---------------------------------------------------------------- building

void MMScrollPanel::initTitleScrollView()
{
    // Positions in the head are relative to the screen centre, so -m.x is the left edge and m.y
    // the top. At z 102 the head draws over the page view, which has 101.
    const MMPoint m = centre();
    AdventrueHeadLayer* head = AdventrueHeadLayer::create();
    head->setPosition(MMPoint(0, 0));
    addChild(head, 102, kHeadTag);
    m_stripHeight = 114;
    m_iconWidth = 106;

    marmot::MMLayerColor* shade = marmot::MMLayerColor::create(marmot::mmc4(0, 0, 0, 191), 640, 118);
    shade->setPosition(MMPoint(-m.x, m.y - 165));
    head->addChild(shade, 100);
    const struct {
        const char* frame;
        MMPoint at;
        bool mirrored;
        int z;
    } decoration[] = {
        {"bg_057.png", MMPoint(0, m.y - 147), false, 101},
        {"line_002.png", MMPoint(0, m.y - 48), false, 101},
        {"bg_008.png", MMPoint(20 - m.x, m.y - 103), true, 100},
        {"bg_008.png", MMPoint(m.x - 20, m.y - 103), false, 100},
    };
    for (const auto& d : decoration) {
        marmot::MMSprite* sprite = marmot::MMSprite::createWithSpriteFrameName(d.frame);
        // A missing frame costs only that piece of decoration; the loop carries on with the rest.
        if (!sprite) {
            marmot::MMLog("MMScrollPanel: no frame %s for the title strip", d.frame);
            continue;
        }
        sprite->setFlipX(d.mirrored);
        sprite->setPosition(d.at);
        head->addChild(sprite, d.z);
    }

    m_titleStrip = ScrollViewOfAdventrue::create();
    // The icons lie inside the strip and have touch handlers of their own, so the strip must not
    // keep the touch to itself. jumpHandler then tells a tap from a scroll.
    m_titleStrip->setTouchSwallow(false);
    marmot::MMLayer* container = marmot::MMLayer::create();
    container->setAnchorPoint(MMPoint(0, 0));
    container->setPosition(MMPoint(0, 0));
    // The width is 0 here, as init has just reset the page count; resizeForPages sets the real
    // width once pages arrive.
    const MMSize size(m_pageCount * m_iconWidth, m_stripHeight);
    container->setContentSize(size);
    m_titleStrip->setPosition(MMPoint(50 - m.x, m.y - 162));
    m_titleStrip->setContainer(container);
    m_titleStrip->setContentSize(size);
    // The window shows five icons: 5 * 106 = 530 points, starting 50 points from the left edge.
    m_titleStrip->setViewSize(MMSize(5 * m_iconWidth, 114));
    m_titleStrip->setDirection(marmot::extension::kScrollViewOfAdventrueDirectionHorizontal);
    m_titleStrip->setTouchPriority(kStripPriority);
    m_titleStrip->setDelegate(this);
    head->addChild(m_titleStrip, 300, kStripTag);

    m_highlight = marmot::MMSprite::createWithSpriteFrameName("bg_086.png");
    if (!m_highlight) {
        // The pager works without it; the highlight is decoration.
        marmot::MMLog("MMScrollPanel: no frame bg_086.png for the highlight");
        // An empty sprite stands in so that m_highlight is never null after init; the jump code
        // moves it without checking.
        m_highlight = marmot::MMSprite::create();
    }
    m_highlight->setPosition(MMPoint(m_iconWidth / 2, m_stripHeight / 2));
    // Being a child of the container, the highlight scrolls with the icons, and z -1 keeps it
    // behind them.
    container->addChild(m_highlight, -1);
}

void MMScrollPanel::initPanelScrollView()
{
    const MMPoint m = centre();
    const float g = AutoLayer::shared()->getGlobalOffset();
    extool::MMScrollView* view = extool::MMScrollView::create();
    view->setPosition(MMPoint(-m.x, -m.y));
    // The global offset is taken off twice, so a larger offset makes the view shorter: with an
    // offset of 20 the visible height is 795 - 40 = 755.
    view->setContentSize(MMSize(640, 900 - 2 * g));
    view->setClippingToBounds(true);
    view->setViewSize(MMSize(640, 795 - 2 * g));
    view->setDirection(extool::ScrollViewBase::kHorizontal);
    view->setPageSize(kPageWidth);
    view->setTouchPriority(kPageViewPriority);
    addChild(view, 101, kPageViewTag);
    m_pageContainer = marmot::MMLayer::create();
    view->setContainer(m_pageContainer);
    // The pager is registered in two roles, as delegate and as move delegate; both pointers refer
    // to this object.
    view->setSdelegata(this);
    view->m_moveDelegate = this;
    view->setPageNum(m_pageCount);
}

extool::MMScrollView* MMScrollPanel::getPageView()
{
    return dynamic_cast<extool::MMScrollView*>(getChildByTag(kPageViewTag));
}

extool::MMSpriteEx* MMScrollPanel::iconOf(int kind)
{
    // Answers null for a kind without an icon, so callers check the result or pass it to a method
    // that accepts null.
    if (!m_titleStrip || !m_titleStrip->getContainer()) return nullptr;
    return dynamic_cast<extool::MMSpriteEx*>(m_titleStrip->getContainer()->getChildByTag(kind));
}

void MMScrollPanel::resizeForPages()
{
    // Run after each change of m_pageCount, so that strip width and page number agree with it: 7
    // pages give 7 * 106 = 742 points.
    const MMSize size(m_pageCount * m_iconWidth, m_stripHeight);
    m_titleStrip->getContainer()->setContentSize(size);
    m_titleStrip->setContentSize(size);
    if (extool::MMScrollView* view = getPageView()) view->setPageNum(m_pageCount);
}

// ---------------------------------------------------------------- pages

void MMScrollPanel::addPanel(MMPanel* page, marmot::MMRect visibleRect, float shift)
{
    if (!page) return;
    const MMPoint m = centre();
    extool::MMScrollView* view = getPageView();
    // The x value is provisional, since the sort at the end sets it again from the page's rank.
    // The vertical shift lasts, because sorting changes x only.
    page->setPosition(MMPoint(m.x + m_pageCount * kPageWidth, m.y + shift));
    page->setParentScrollView(view, visibleRect);
    // The child tag is the page count at the time of adding. Sorting does not update it, so it
    // must not be used as a page index.
    m_pageContainer->addChild(page, 0, m_pageCount);
    m_pages->addObject(page);
    ++m_pageCount;

    marmot::MMNode* strip = m_titleStrip->getContainer();
    for (unsigned int i = 0; i < m_pages->count(); ++i) {
        const int kind = pageAt(m_pages, i)->getScrollPanelType();
        // Icons are unique per kind: existing ones are kept, and a second page of the same kind
        // shares the first one's icon.
        if (strip->getChildByTag(kind)) continue;
        extool::MMSpriteEx* icon = extool::MMSpriteEx::create();
        if (!icon->initWithSpriteFrameName("bg_054.png"))
            marmot::MMLog("MMScrollPanel: no frame bg_054.png for a title icon");
        showIconByType(icon, kind);
        icon->setSelectorWithTarget(this, (extool::MMSpriteEx::TapSelector)(&MMScrollPanel::jumpHandler), true);
        icon->setPosition(MMPoint(m_iconWidth / 2 + i * m_iconWidth, 0));
        // The tag must be the kind, because iconOf, removePanel and the jump routine all identify
        // the icon by it.
        icon->setTag(kind);
        icon->setTouchPriority(kIconPriority);
        icon->setParentScrollView(nullptr, marmot::MMRect(0, 800, 650, icon->getContentSize().height));
        strip->addChild(icon);
    }
    resizeForPages();
    updateAllPanelByIconType();
}

int MMScrollPanel::indexOfKind(int kind)
{
    // With several pages of one kind the first in array order is found; -1 means there is none.
    for (unsigned int i = 0; i < m_pages->count(); ++i)
        if (pageAt(m_pages, i)->getScrollPanelType() == kind) return static_cast<int>(i);
    return -1;
}

MMPanel* MMScrollPanel::getPanel(ScrollPanelType kind)
{
    const int i = indexOfKind(kind);
    return i < 0 ? nullptr : pageAt(m_pages, static_cast<unsigned int>(i));
}

MMPanel* MMScrollPanel::findOnePanel(ScrollPanelType kind)
{
    return getPanel(kind);
}

void MMScrollPanel::removePanel(ScrollPanelType kind)
{
    const int i = indexOfKind(kind);
    if (i < 0) return;
    MMPanel* page = pageAt(m_pages, static_cast<unsigned int>(i));
    // Keeps the page alive while both the array and the page container let go of it.
    page->retain();
    m_pages->removeObjectAtIndex(static_cast<unsigned int>(i));
    page->removeFromParentAndCleanup(true);
    page->release();
    m_titleStrip->getContainer()->removeChildByTag(kind, true);
    // The mark counts icons scrolled out of view; it never goes below none.
    m_stripMark = std::max(0, m_stripMark - 1);
    --m_pageCount;
    resizeForPages();
    updateAllPanelByIconType();
    // Runs last, when order and count are settled. The removed kind is gone, so the jump goes to
    // the nearest smaller kind, or to the lowest one left if none is smaller.
    changeToOnePage(kind);
}

void MMScrollPanel::replacePanel(MMPanel* page)
{
    if (!page) return;
    const int i = indexOfKind(page->getScrollPanelType());
    // Without a page of this kind to replace, the page is added as a new one, with a 640 by 960
    // visible rectangle and no shift.
    if (i < 0) {
        addPanel(page, marmot::MMRect(0, 0, 640, 960), 0);
        return;
    }
    MMPanel* old = pageAt(m_pages, static_cast<unsigned int>(i));
    // The old page is still read after the array has dropped it, so it is held until it has left
    // its parent.
    old->retain();
    page->setPosition(old->getPosition());
    // The new page scrolls with the pager like the one it replaces, so its
    // buttons can tell taps from scrolls.
    page->setParentScrollView(old->getParentScrollView(), old->getVisibleRect());
    m_pageContainer->addChild(page, old->getZOrder(), old->getTag());
    // Kind, position and page count stay the same, so neither sorting nor resizing is needed and
    // the icon remains valid.
    m_pages->replaceObjectAtIndex(static_cast<unsigned int>(i), page);
    old->removeFromParentAndCleanup(true);
    old->release();
}

int MMScrollPanel::getMinOfCurrentPanel()
{
    // Without pages this answers 27 and getMaxOfCurrentPanel answers 0, a pair that makes
    // changeToOnePage do nothing.
    int lowest = kNoSmallestKind;
    for (unsigned int i = 0; i < m_pages->count(); ++i)
        lowest = std::min(lowest, static_cast<int>(pageAt(m_pages, i)->getScrollPanelType()));
    return lowest;
}

int MMScrollPanel::getMaxOfCurrentPanel()
{
    int highest = 0;
    for (unsigned int i = 0; i < m_pages->count(); ++i)
        highest = std::max(highest, static_cast<int>(pageAt(m_pages, i)->getScrollPanelType()));
    return highest;
}

void MMScrollPanel::updateAllPanelByIconType()
{
    const unsigned int n = m_pages->count();
    // A bubble sort, ascending by kind. The strict comparison leaves pages of equal kind in the
    // order they were added.
    for (unsigned int pass = 0; pass < n; ++pass) {
        for (unsigned int j = 0; j + 1 < n; ++j) {
            if (pageAt(m_pages, j + 1)->getScrollPanelType() < pageAt(m_pages, j)->getScrollPanelType())
                m_pages->exchangeObjectAtIndex(j, j + 1);
        }
    }
    const MMPoint m = centre();
    for (unsigned int k = 0; k < n; ++k) {
        MMPanel* page = pageAt(m_pages, k);
        page->setPositionX(m.x + k * kPageWidth);
        if (extool::MMSpriteEx* icon = iconOf(page->getScrollPanelType())) {
            // Icon centres are 106 points apart, starting at 53: the third page (k = 2) has its
            // icon at 53 + 212 = 265.
            icon->setPosition(MMPoint(m_iconWidth / 2 + k * m_iconWidth, m_stripHeight / 2));
            showIconByType(icon, page->getScrollPanelType());
        }
    }
}

void MMScrollPanel::showIconByType(extool::MMSpriteEx* icon, ScrollPanelType kind)
{
    if (!icon) return;
    // The old picture goes first, so repeated calls, as after each sort, do not stack pictures. If
    // the new frame is missing, the icon is left with its background alone.
    icon->removeChildByTag(kIconPictureTag, true);
    marmot::MMSprite* picture = marmot::MMSprite::createWithSpriteFrameName(iconFrameOf(kind));
    if (!picture) {
        marmot::MMLog("MMScrollPanel: no frame %s for page kind %d", iconFrameOf(kind), kind);
        return;
    }
    picture->setTag(kIconPictureTag);
    picture->setPosition(MMPoint(50, 50));
    icon->addChild(picture);
}

// ---------------------------------------------------------------- jumps

void MMScrollPanel::jumpHandler(marmot::MMSprite* icon)
{
    // A touch that scrolled the strip also ends on some icon; that must not count as a tap.
    if (m_titleStrip && m_titleStrip->isScrollViewMoved()) return;
    jumpHandlerWithoutAction(icon, false);
}

void MMScrollPanel::jumpHandlerWithoutAction(marmot::MMObject* target, bool animated)
{
    auto* icon = dynamic_cast<marmot::MMNode*>(target);
    // A null target ends here too, so callers can pass the result of iconOf unchecked.
    if (!icon) return;
    const int kind = icon->getTag();
    m_highlight->setPosition(icon->getPosition());
    m_currentKind = kind;
    extool::MMScrollView* view = getPageView();
    for (unsigned int i = 0; i < m_pages->count(); ++i) {
        if (pageAt(m_pages, i)->getScrollPanelType() != kind) continue;
        // Off and on again: the view forgets the touch that led here, so its
        // release neither glides nor relocates.
        view->setTouchEnabled(false);
        m_currentPage = static_cast<int>(i);
        // Pages lie to the right of the origin, so showing page i means moving the container left
        // by i page widths.
        const MMPoint offset(-static_cast<float>(kPageWidth) * i, 0);
        if (animated)
            view->setContentOffsetInDuration(offset, kJumpSeconds);
        else
            view->setContentOffset(offset, false);
        view->setTouchEnabled(true);
        marmot::MMDirector::sharedDirector()->getTouchDispatcher()->setDispatchEvents(true);
    }
}

void MMScrollPanel::changeToPanelPage(int index)
{
    if (index < 0 || index >= static_cast<int>(m_pages->count())) return;
    extool::MMSpriteEx* icon = iconOf(pageAt(m_pages, static_cast<unsigned int>(index))->getScrollPanelType());
    jumpHandlerWithoutAction(icon, true);
    // Has to come after the jump, which puts the highlight exactly on the icon; this call sets it
    // one point lower and scrolls the strip.
    scrollerIndexChanged(index);
}

void MMScrollPanel::changeToOnePage(ScrollPanelType kind)
{
    const int lo = getMinOfCurrentPanel();
    const int hi = getMaxOfCurrentPanel();
    // Clamps the wanted kind to the range present, then the loop walks down. With kinds 2, 5 and
    // 9, asking for 7 tries 7, 6 and 5 and lands on 5; asking for 1 gives 2. Without pages the
    // clamp yields 0 and the loop is skipped.
    int k = std::min(hi, std::max(static_cast<int>(kind), lo));
    while (k > 0) {
        const int i = indexOfKind(k);
        if (i >= 0) {
            jumpHandlerWithoutAction(iconOf(k), false);
            scrollerIndexChanged(i);
            return;
        }
        --k;  // the nearest smaller kind present; lo is present, so this ends
    }
}

void MMScrollPanel::scrollerIndexChanged(int index)
{
    if (index < 0 || index >= static_cast<int>(m_pages->count())) return;
    const int kind = pageAt(m_pages, static_cast<unsigned int>(index))->getScrollPanelType();
    if (extool::MMSpriteEx* icon = iconOf(kind))
        m_highlight->setPosition(MMPoint(icon->getPositionX(), icon->getPositionY() - 1));
    if (index >= kIconsBeforeCurrent) {
        // For index 5, k is 2: the strip moves left by 212 points, icons 2 to 6 are visible and
        // the current one is fourth.
        const int k = index - kIconsBeforeCurrent;
        // Forward and backward alike: the strip keeps the page's icon in view.
        m_titleStrip->setContentOffsetInDuration(MMPoint(-m_iconWidth * k, 0), kStripSeconds);
        m_stripMark = k;
    } else {
        m_stripMark = index;
    }
    m_currentKind = kind;
}

// ---------------------------------------------------------------- flick

double MMScrollPanel::clockSeconds()
{
    marmot::MMTime::gettimeofdayMarmot(&m_clock, nullptr);
    // Needs double: a float cannot resolve fractions of a second in a present-day count of seconds
    // since 1970.
    return static_cast<double>(m_clock.tv_sec) + m_clock.tv_usec / 1000000.0;
}

bool MMScrollPanel::scrollerTouchBegin(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    m_touchStart = touch->getLocation();
    // A non-zero start time also means that a flick is still possible for this touch; 0 means it
    // has been decided or ruled out.
    m_flickStart = clockSeconds();
    return true;
}

void MMScrollPanel::scrollerTouchMove(marmot::MMTouch* touch, marmot::MMEvent* event, MMPoint moveDistance,
                                      MMPoint newOffset)
{
    if (m_flickStart == 0) return;
    // A touch that lasts longer than 0.8 seconds is a drag, and its later moves are ignored here.
    if (clockSeconds() - m_flickStart > kFlickSeconds) {
        m_flickStart = 0;
        return;
    }
    const MMPoint at = touch->getLocation();
    float dx = at.x - m_touchStart.x;
    const float dy = at.y - m_touchStart.y;
    if (dy != 0) {
        const float r = std::fabs(dx / dy);
        if (r < 1) {
            m_flickStart = 0;  // more vertical than horizontal: no flick
            return;
        }
        if (r < 2) return;  // the next move decides
        // The flatter the movement, the more it counts: 120 points across and 40 up give a ratio
        // of 3 and a weighted 360, enough to turn the page, while 80 across and 40 up give only
        // 160.
        dx *= r;
    } else if (dx > 0) {
        // With no vertical travel at all, just over 60 points suffice, as the bonus of 140 lifts
        // them past 200.
        dx += kHorizontalBonus;
    } else if (dx < 0) {
        dx -= kHorizontalBonus;
    }
    // Moving left leads to the next page and moving right to the previous one, stopping at both
    // ends. Clearing the start time afterwards limits one touch to one page turn.
    if (dx < -kFlickDistance && m_currentPage < m_pageCount - 1) {
        changeToPanelPage(m_currentPage + 1);
        m_flickStart = 0;
    } else if (dx > kFlickDistance && m_currentPage > 0) {
        changeToPanelPage(m_currentPage - 1);
        m_flickStart = 0;
    }
}

void MMScrollPanel::scrollerTouchEnd()
{
    m_flickStart = 0;
}
