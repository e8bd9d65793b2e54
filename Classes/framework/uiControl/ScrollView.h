#ifndef CLASSES_FRAMEWORK_UICONTROL_SCROLLVIEW_H
#define CLASSES_FRAMEWORK_UICONTROL_SCROLLVIEW_H

#include "Classes/framework/uiControl/ScrollViewBase.h"
#include "Classes/framework/uiControl/ScrollViewDelegate.h"
#include "Classes/framework/uiControl/ScrollerDelegate.h"
#include "Classes/framework/uiControl/ScrollerMoveDelegate.h"

namespace extool {

// The game's paging scroll view: with a page count it snaps the container to
// whole pages of a fixed width and tells the paging delegate the page; a move
// delegate can take single-finger movement over entirely. Short animated
// moves (0.05 s), a short glide (factor 0.2 a frame), bounce room of 10 % of
// the view per side, no dead zone before a drag; it registers its touches
// without swallowing.
class MMScrollView : public ScrollViewBase {
public:
    MMScrollView();
    ~MMScrollView() override = default;

    // Autoreleased; null when the layer cannot initialise.
    static MMScrollView* create();

    void registerWithTouchDispatcher() override;
    // Clamps, or with a page count snaps to a page and tells the paging delegate.
    void relocateContainer(bool animated) override;
    // With a page count, across: between the first page and the last.
    marmot::MMPoint offsetInRange(marmot::MMPoint offset) override;

    // Not retained.
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
    void setClippingToBounds(bool clipping) { m_clippingToBounds = clipping; }
    // 0: no paging.
    void setPageNum(int count) { m_pageCount = count; }
    void setPageSize(float size) { m_pageSize = size; }
    // The horizontal offset at which the view last settled.
    void setOrigenPos(float origin) { m_originPosition = origin; }
    // Not retained.
    void setSdelegata(ScrollerDelegate* delegate) { m_pagingDelegate = delegate; }

    int getPageNum() const { return m_pageCount; }
    float getPageSize() const { return m_pageSize; }
    float getOrigenPos() const { return m_originPosition; }

    // Takes single-finger movement over (not retained); assigned directly.
    ScrollerMoveDelegate* m_moveDelegate = nullptr;

protected:
    bool touchAccepted(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void singleMove(marmot::MMTouch* touch, marmot::MMEvent* event, marmot::MMPoint displacement) override;
    void touchFinished(bool cancelled) override;
    void notifyDidScroll() override;
    void notifyDidZoom() override;

private:
    ScrollViewDelegate* m_delegate = nullptr;
    int m_pageCount = 0;
    float m_pageSize = 0;
    float m_originPosition = 0;
    ScrollerDelegate* m_pagingDelegate = nullptr;
};

}  // namespace extool

#endif
