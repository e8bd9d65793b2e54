#pragma once
// What a scrolling container does with presses, drags and releases, its own
// or those its descendants report (touch points in world space; handle state
// 0 began, 1 moved, 2 ended, 3 cancelled).
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
namespace ui {

class Widget;

class UIScrollInterface {
public:
    virtual ~UIScrollInterface() = default;

    virtual void handlePressLogic(const MMPoint& touchPoint) = 0;
    virtual void handleMoveLogic(const MMPoint& touchPoint) = 0;
    virtual void handleReleaseLogic(const MMPoint& touchPoint) = 0;
    virtual void interceptTouchEvent(int handleState, Widget* sender, const MMPoint& touchPoint) = 0;
};

} // namespace ui
} // namespace marmot
