#pragma once

#include <vector>

#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
class MMNode;
}

// Where a guide's pointer stands: an arrow just outside the hole, its tip at
// the hole's edge and turned towards it, on the side where it lies over no
// other control and no text of the screen (the player must not read it as
// pointing at something else). Everything here is in world points.
namespace GuidePointer {

struct Placement {
    marmot::MMPoint position;  // the pointer's centre at rest
    float rotation = 0;        // clockwise degrees; the art points down at 0
    marmot::MMPoint away;      // the unit step from the hole to the pointer: its bob goes this way
    int hits = 0;              // sample points over something else: 0 when the side is clear
};

struct Request {
    marmot::MMPoint hole;      // the hole's centre
    float holeRadius = 70;
    marmot::MMRect target;     // what the hole holds (empty: only the hole)
    marmot::MMSize pointer;    // the pointer's picture, pointing down
    float bob = 10;            // how far the pointer lifts off the hole's edge and back
    float preferredAngle = -90;// degrees from +x, counter-clockwise: the side tried first
    marmot::MMRect visible;    // the area a player sees
    std::vector<marmot::MMRect> avoid;  // boxes it must not cover
};

// The boxes of the controls and texts that show in `root`'s tree, except
// those of `skip`'s subtrees (the guide itself, the target).
std::vector<marmot::MMRect> obstacles(marmot::MMNode* root, const std::vector<marmot::MMNode*>& skip);
// The same for the texts alone.
std::vector<marmot::MMRect> texts(marmot::MMNode* root, const std::vector<marmot::MMNode*>& skip);

// The best place: the first clear one going round from the preferred side,
// the tip at the hole's edge first, then at the target's own edge; with no
// clear one, the one over the least.
Placement place(const Request& request);

// The pointer's step for a bob of `bob` points at `placement`.
inline marmot::MMPoint bobOffset(const Placement& placement, float bob)
{
    return marmot::MMPoint(placement.away.x * bob, placement.away.y * bob);
}

}  // namespace GuidePointer
