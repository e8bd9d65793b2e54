#ifndef CLASSES_UI_PANEL_SCROLLVIEWOFADVENTRUE_H
#define CLASSES_UI_PANEL_SCROLLVIEWOFADVENTRUE_H

#include "Classes/framework/uiControl/ScrollViewBase.h"
#include "Classes/framework/uiControl/ScrollViewOfAdventrueDelegate.h"

namespace marmot {
namespace extension {

typedef enum {
    kScrollViewOfAdventrueDirectionHorizontal = 0,
    kScrollViewOfAdventrueDirectionVertical = 1,
    kScrollViewOfAdventrueDirectionBoth = 2,
} ScrollViewOfAdventrueDirection;

// The strip scroll view of the panel pager's title icons: the game's scroll
// view without paging, with the engine's glide (0.95 a frame), bounce room
// (20 %) and animated moves (0.15 s). Its registration can swallow touches
// (the default); and it remembers whether the last touch scrolled it more
// than 30 points horizontally, so that an icon under the finger, asked after
// the strip, can ignore a tap that ended a scroll.
class ScrollViewOfAdventrue : public extool::ScrollViewBase {
public:
    ScrollViewOfAdventrue();
    ~ScrollViewOfAdventrue() override = default;

    // Autoreleased; null when the layer cannot initialise.
    static ScrollViewOfAdventrue* create();

    void setDirection(ScrollViewOfAdventrueDirection direction) { ScrollViewBase::setDirection(direction); }
    // Not retained.
    void setDelegate(ScrollViewOfAdventrueDelegate* delegate) { m_delegate = delegate; }
    // Takes effect at the next registration (entering the stage, enabling touch).
    void setTouchSwallow(bool swallow) { m_touchSwallow = swallow; }
    bool getTouchSwallow() const { return m_touchSwallow; }
    // Whether the last touch that ended moved the content more than 30 points in x.
    bool isScrollViewMoved() const { return m_moved; }

    void registerWithTouchDispatcher() override;

protected:
    bool touchAccepted(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void touchFinished(bool cancelled) override;
    void notifyDidScroll() override;
    void notifyDidZoom() override;

private:
    ScrollViewOfAdventrueDelegate* m_delegate = nullptr;
    bool m_touchSwallow = true;
    bool m_moved = false;
    marmot::MMPoint m_beginOffset;
};

}  // namespace extension
}  // namespace marmot

#endif
