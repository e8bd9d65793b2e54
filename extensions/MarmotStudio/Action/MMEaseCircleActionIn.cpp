/*
 * Eases in along a quarter circle: time 0.5 gives about 0.134.
 */
#include "extensions/MarmotStudio/Action/MMEaseCircleActionIn.h"

#include <cmath>

namespace marmot {
namespace extension {

float MMEaseCircleActionIn::curve(float time) const
{
    return 1 - std::sqrt(1 - std::pow(time, 2.0f));
}

}  // namespace extension
}  // namespace marmot
