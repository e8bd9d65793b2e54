/*
 * Joins two half-size cubic pieces: time 0.25 gives 0.0625, time 0.75 gives 0.9375.
 */
#include "extensions/MarmotStudio/Action/MMEaseCubicActionInOut.h"

#include <cmath>

namespace marmot {
namespace extension {

float MMEaseCubicActionInOut::curve(float time) const
{
    float u = time * 2;
    if (u < 1) return std::pow(u, 3.0f) / 2;
    return std::pow(u - 2, 3.0f) / 2 + 1;
}

}  // namespace extension
}  // namespace marmot
