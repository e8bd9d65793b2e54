/*
 * Settles a scroll container on whole pages and passes touches and scroll events on to delegates.
 * Container x is 0 on the first page and falls by one page size per page. Paging needs a non-zero
 * page count, a positive page size and a direction that includes horizontal; offsetInRange and
 * relocateContainer both test this and otherwise use the base class's limits. m_originPosition
 * links one settling to the next, as comparing it with the current x gives the drag's direction.
 */
#include "Classes/framework/uiControl/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "marmot/MMDirector.h"
#include "marmot/support/MMPointExtension.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

using marmot::MMPoint;

namespace extool {

namespace {
const ScrollViewBase::Tuning kPagingTuning = {0.05f, 0.2f, 0.3f, 0.1f};
// Share of a page a release must travel for the page to turn.
const double kTurnShare = 0.3;
}  // namespace

MMScrollView::MMScrollView() : ScrollViewBase(kPagingTuning) {}

MMScrollView* MMScrollView::create()
{
    auto* view = new MMScrollView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

void MMScrollView::registerWithTouchDispatcher()
{
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), false);
}

bool MMScrollView::touchAccepted(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    return m_moveDelegate ? m_moveDelegate->scrollerTouchBegin(touch, event) : true;
}

// With a move delegate the container stays put here: the delegate gets the displacement and the
// position it would lead to, and has to apply the move itself.
void MMScrollView::singleMove(marmot::MMTouch* touch, marmot::MMEvent* event, MMPoint displacement)
{
    if (m_moveDelegate) {
        m_moveDelegate->scrollerTouchMove(touch, event, displacement,
                                          marmot::mmpAdd(m_container->getPosition(), displacement));
        return;
    }
    ScrollViewBase::singleMove(touch, event, displacement);
}

void MMScrollView::touchFinished(bool cancelled)
{
    if (m_moveDelegate) m_moveDelegate->scrollerTouchEnd();
}

void MMScrollView::notifyDidScroll()
{
    if (m_delegate) m_delegate->scrollViewDidScroll(this);
}

void MMScrollView::notifyDidZoom()
{
    if (m_delegate) m_delegate->scrollViewDidZoom(this);
}

marmot::MMPoint MMScrollView::offsetInRange(marmot::MMPoint offset)
{
    const bool horizontal = m_direction == kHorizontal || m_direction == kBoth;
    if (m_pageCount == 0 || m_pageSize <= 0 || !horizontal) return ScrollViewBase::offsetInRange(offset);
    // The pages, not the container's size (which a pager need not set), bound it.
    const float x = std::min(std::max(offset.x, -(m_pageSize * static_cast<float>(m_pageCount - 1))), 0.0f);
    // The base call still limits y, but its x limit comes from the container's size, so the x
    // worked out from the pages replaces it.
    offset = ScrollViewBase::offsetInRange(offset);
    offset.x = x;
    return offset;
}

void MMScrollView::relocateContainer(bool animated)
{
    if (!m_container) return;
    const bool horizontal = m_direction == kHorizontal || m_direction == kBoth;
    if (m_pageCount == 0 || m_pageSize <= 0 || !horizontal) {
        m_originPosition = relocateInside(animated);
        return;
    }
    const MMPoint lo = minContainerOffset();
    const MMPoint hi = maxContainerOffset();
    const MMPoint old = m_container->getPosition();
    const float page = m_pageSize;
    const int wholePage = static_cast<int>(page);
    const float last = -(page * (m_pageCount - 1));
    float x = old.x;
    int told = -1;
    if (x > 0) {
        x = 0;
        told = 0;
    } else if (last < x && x < 0) {
        // How far x lies past a page boundary, toward the last page. A page size under 1 truncates
        // to 0, which must not reach the modulo.
        const int r = wholePage > 0 ? static_cast<int>(-x) % wholePage : 0;
        const double turn = kTurnShare * wholePage;
        // With pages of 100, a drag from -200 to -165 leaves r = 65; 35 is over 30, so x becomes
        // -100. A drag from -100 to -125 has r = 25 and returns to -100, while -135 goes on to
        // -200.
        if (m_originPosition < x) {
            // Dragged toward the first page: more than 30 % turns.
            x = (page - r > turn) ? std::trunc(x / page) * page : std::trunc(x / page - 1) * page;
        } else {
            // Dragged toward the last page: 30 % or more turns.
            x = (r < turn) ? std::trunc(x / page) * page : (std::trunc(x / page) - 1) * page;
        }
        told = static_cast<int>(std::trunc(-x / page));
    } else if (x < last) {
        x = last;
        told = m_pageCount - 1;
    } else if (x == 0) {
        told = 0;
    }
    if (told >= 0 && m_pagingDelegate) m_pagingDelegate->scrollerIndexChanged(told);
    float y = old.y;
    if (m_direction == kVertical || m_direction == kBoth) y = std::max(std::min(y, hi.y), lo.y);
    if (x != old.x || y != old.y) setContentOffset(MMPoint(x, y), animated);
    // Holds the target even while an animated move is still under way.
    m_originPosition = x;
}

}  // namespace extool
