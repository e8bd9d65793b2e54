#pragma once
// Rectangle helper of the controls' layout.
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
namespace extension {

class MMControlUtils {
public:
    // The smallest rectangle holding both.
    static MMRect MMRectUnion(const MMRect& rect1, const MMRect& rect2);
};

} // namespace extension
} // namespace marmot
