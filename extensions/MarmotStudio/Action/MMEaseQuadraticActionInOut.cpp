/*
 * Joins two parabolas at 0.5: time 0.25 gives 0.125, time 0.75 (v is 0.5) gives 0.875.
 */
#include "extensions/MarmotStudio/Action/MMEaseQuadraticActionInOut.h"

#include <cmath>

namespace marmot {
namespace extension {

float MMEaseQuadraticActionInOut::curve(float time) const
{
    float u = time * 2;
    if (u < 1) return std::pow(u, 2.0f) / 2;
    float v = u - 1;
    return -(v * (v - 2) - 1) / 2;
}

}  // namespace extension
}  // namespace marmot
