#pragma once
// One vertex of a collision contour, as an object the engine containers can hold.

#include "marmot/cocoa/MMObject.h"

namespace marmot {
namespace extension {

class MMContourVertex2 : public marmot::MMObject {
public:
    MMContourVertex2(float xx, float yy) : x(xx), y(yy) {}

    float x;
    float y;
};

}  // namespace extension
}  // namespace marmot
