/*
 * Evaluates a cubic Bezier curve and tests whether a world-space point falls inside a sprite's
 * content rectangle, keeping no state between calls.
 */
#include "extensions/GUI/MMControlExtension/MMUtilMath.h"

#include "marmot/sprite_nodes/MMSprite.h"

#include <cmath>

namespace marmot {
namespace extension {

float bezieratFunction(float a, float b, float c, float d, float t)
{
    // The four weights sum to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    return (std::pow(1 - t, 3.0f) * a + 3 * t * (std::pow(1 - t, 2.0f)) * b + 3 * std::pow(t, 2.0f) * (1 - t) * c +
            std::pow(t, 3.0f) * d);
}

bool isSpriteContainPoint(MMSprite* sprite, MMPoint point, MMPoint& outPoint)
{
    if (!sprite) {
        outPoint = point;
        return false;
    }
    outPoint = sprite->convertToNodeSpace(point);
    const MMSize& size = sprite->getContentSize();
    return MMRect(0, 0, size.width, size.height).containsPoint(outPoint);
}

bool isSpriteContainPoint(MMSprite* sprite, MMPoint point)
{
    MMPoint p;
    return isSpriteContainPoint(sprite, point, p);
}

} // namespace extension
} // namespace marmot
