/*
 * Adds three things to ScrollViewBase: touch registration with a chosen swallow flag, scroll and
 * zoom reports to an optional delegate, and a record of whether the last touch was a scroll.
 * touchAccepted notes the content offset, and touchFinished compares it with the offset at the
 * end.
 */
#include "Classes/ui/panel/ScrollViewOfAdventrue.h"

#include "Classes/framework/uiControl/TapFilter.h"
#include "marmot/MMDirector.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace marmot {
namespace extension {

namespace {
const extool::ScrollViewBase::Tuning kStripTuning = {0.15f, 0.95f, 1.0f, 0.2f};
// A horizontal scroll of more than this many whole points makes the touch a scroll.
const int kMovedLimit = 30;
}  // namespace

ScrollViewOfAdventrue::ScrollViewOfAdventrue() : ScrollViewBase(kStripTuning) {}

ScrollViewOfAdventrue* ScrollViewOfAdventrue::create()
{
    auto* view = new ScrollViewOfAdventrue();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

void ScrollViewOfAdventrue::registerWithTouchDispatcher()
{
    MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), m_touchSwallow);
}

// Refuses no touch, and stores the offset that touchFinished measures from.
bool ScrollViewOfAdventrue::touchAccepted(MMTouch* touch, MMEvent* event)
{
    m_beginOffset = getContentOffset();
    return true;
}

// Exactly 30 whole points still counts as a tap, 31 as a scroll. A cancelled touch leaves the
// previous answer of isScrollViewMoved in place.
void ScrollViewOfAdventrue::touchFinished(bool cancelled)
{
    if (cancelled) return;
    const MMPoint now = getContentOffset();
    if (wholePointsMovedX(m_beginOffset, now) <= kMovedLimit) {
        m_moved = false;
        return;
    }
    m_moved = true;
    m_beginOffset = now;
}

void ScrollViewOfAdventrue::notifyDidScroll()
{
    if (m_delegate) m_delegate->scrollViewDidScroll(this);
}

void ScrollViewOfAdventrue::notifyDidZoom()
{
    if (m_delegate) m_delegate->scrollViewDidZoom(this);
}

}  // namespace extension
}  // namespace marmot
