/*
 * Joins two half-size quintic pieces: time 0.25 gives 0.015625, time 0.75 gives 0.984375.
 */
#include "extensions/MarmotStudio/Action/MMEaseQuinticActionInOut.h"

#include <cmath>

namespace marmot {
namespace extension {

float MMEaseQuinticActionInOut::curve(float time) const
{
    float u = time * 2;
    if (u < 1) return std::pow(u, 5.0f) / 2;
    return std::pow(u - 2, 5.0f) / 2 + 1;
}

}  // namespace extension
}  // namespace marmot
