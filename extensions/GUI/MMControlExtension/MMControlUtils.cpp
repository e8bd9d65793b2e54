/*
 * Finds the bounding box of two rectangles from their outermost edges.
 */
#include "extensions/GUI/MMControlExtension/MMControlUtils.h"

#include <algorithm>

namespace marmot {
namespace extension {

MMRect MMControlUtils::MMRectUnion(const MMRect& rect1, const MMRect& rect2)
{
    float x1 = std::min(rect1.getMinX(), rect2.getMinX());
    float y1 = std::min(rect1.getMinY(), rect2.getMinY());
    float x2 = std::max(rect1.getMaxX(), rect2.getMaxX());
    float y2 = std::max(rect1.getMaxY(), rect2.getMaxY());
    // Rectangles (0, 0, 2, 2) and (3, 1, 2, 2) give (0, 0, 5, 3).
    return MMRect(x1, y1, x2 - x1, y2 - y1);
}

} // namespace extension
} // namespace marmot
