/*
 * Eases in with the fifth power: time 0.5 gives 0.03125.
 */
#include "extensions/MarmotStudio/Action/MMEaseQuinticActionIn.h"

#include <cmath>

namespace marmot {
namespace extension {

float MMEaseQuinticActionIn::curve(float time) const
{
    return std::pow(time, 5.0f);
}

}  // namespace extension
}  // namespace marmot
