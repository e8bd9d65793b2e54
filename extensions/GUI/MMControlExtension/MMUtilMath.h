#pragma once
// Stateless curves and hit tests shared by the layout timelines and the
// skeletal animations. Positions and scales relative to a container are in
// extensions/MMBReader/MMBRelativePositioning.h.
#include "marmot/actions/MMBounceTime.h"
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
class MMSprite;

namespace extension {

// The bounce-out curve: the engine's one implementation, also used by the ease actions.
using ::marmot::bounceTime;

// Cubic Bezier of four control values at t (single-precision powers).
float bezieratFunction(float a, float b, float c, float d, float t);

// `outPoint` always receives `point` (world space) in the sprite's node space;
// true when it lies in (0, 0, content size), edges included.
bool isSpriteContainPoint(MMSprite* sprite, MMPoint point, MMPoint& outPoint);
bool isSpriteContainPoint(MMSprite* sprite, MMPoint point);

} // namespace extension
} // namespace marmot
