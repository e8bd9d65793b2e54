/*
 * Joins two quartic pieces at 0.5: time 0.25 gives 0.03125, time 0.75 gives 0.96875.
 */
#include "extensions/MarmotStudio/Action/MMEaseQuarticActionInOut.h"

#include <cmath>

namespace marmot {
namespace extension {

float MMEaseQuarticActionInOut::curve(float time) const
{
    float u = time * 2;
    if (u < 1) return std::pow(u, 4.0f) / 2;
    // An even power is positive here, so it is subtracted from 1.
    return 1 - std::pow(u - 2, 4.0f) / 2;
}

}  // namespace extension
}  // namespace marmot
