#pragma once
// Positions and scales of a layout relative to their container.
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
class MMNode;

namespace extension {

// Units: 0 as read, 1 from the top, 2 from the top right, 3 from the right,
// 4 percent of the container, 5 times the resolution scale; others give (0, 0).
// A percent whose whole part does not fit an int (or is NaN) gives 0 for that
// coordinate and clears *pInRange when given: the values come from files.
MMPoint getAbsolutePosition(const MMPoint& pt, int nType, const MMSize& containerSize, const char* pPropName,
                            bool* pInRange = nullptr);
// Unit 1 multiplies both factors by the resolution scale first.
void setRelativeScale(MMNode* pNode, float fScaleX, float fScaleY, int nType, const char* pPropName);

// `percent` % of `container`, truncated toward zero to a whole number, into
// *pOut. False (and 0) when the result is NaN or outside the range of int.
bool wholePercentOf(float container, float percent, float* pOut);

} // namespace extension
} // namespace marmot
