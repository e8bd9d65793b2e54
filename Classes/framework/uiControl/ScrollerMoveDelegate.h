#ifndef CLASSES_FRAMEWORK_UICONTROL_SCROLLERMOVEDELEGATE_H
#define CLASSES_FRAMEWORK_UICONTROL_SCROLLERMOVEDELEGATE_H

#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
class MMEvent;
class MMTouch;
}  // namespace marmot

// Takes single-finger movement over from the game's paging scroll view: the
// view reports the touch and no longer moves its container itself.
class ScrollerMoveDelegate {
public:
    // The view accepted a touch; the answer becomes the view's own answer.
    virtual bool scrollerTouchBegin(marmot::MMTouch* touch, marmot::MMEvent* event) = 0;
    // The finger moved by `moveDistance` (reduced to the view's direction);
    // `newOffset` is where the container would have gone.
    virtual void scrollerTouchMove(marmot::MMTouch* touch, marmot::MMEvent* event, marmot::MMPoint moveDistance,
                                   marmot::MMPoint newOffset) = 0;
    // A tracked touch ended or was cancelled.
    virtual void scrollerTouchEnd() = 0;

protected:
    ScrollerMoveDelegate() = default;
    // Not virtual: nothing is destroyed through this interface.
    ~ScrollerMoveDelegate() = default;
};

#endif
