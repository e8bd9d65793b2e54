#ifndef CLASSES_FRAMEWORK_UICONTROL_TAPFILTER_H
#define CLASSES_FRAMEWORK_UICONTROL_TAPFILTER_H

#include <cstdlib>

#include "marmot/cocoa/MMGeometry.h"

// How far a list moved during a touch, counted the way every tap filter of
// the UI counts it: the difference on each axis truncated toward zero to
// whole points, so 9.9 points is 9.
inline int wholePointsMovedX(const marmot::MMPoint& from, const marmot::MMPoint& to)
{
    return std::abs(static_cast<int>(to.x - from.x));
}

inline int wholePointsMovedY(const marmot::MMPoint& from, const marmot::MMPoint& to)
{
    return std::abs(static_cast<int>(to.y - from.y));
}

// Whether the move on either axis reaches `limit` whole points.
inline bool movedAtLeast(const marmot::MMPoint& from, const marmot::MMPoint& to, int limit)
{
    return wholePointsMovedX(from, to) >= limit || wholePointsMovedY(from, to) >= limit;
}

#endif
