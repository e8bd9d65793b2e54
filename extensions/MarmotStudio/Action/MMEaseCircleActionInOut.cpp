/*
 * Joins two half-size quarter circles: time 0.25 gives about 0.067, time 0.75 about 0.933.
 */
#include "extensions/MarmotStudio/Action/MMEaseCircleActionInOut.h"

#include <cmath>

namespace marmot {
namespace extension {

float MMEaseCircleActionInOut::curve(float time) const
{
    float u = time * 2;
    if (u < 1) return (1 - std::sqrt(1 - std::pow(u, 2.0f))) / 2;
    return (1 + std::sqrt(1 - std::pow(u - 2, 2.0f))) / 2;
}

}  // namespace extension
}  // namespace marmot
