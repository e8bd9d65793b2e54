/*
 * Eases out with a shifted fifth power: time 0.5 gives 0.96875.
 */
#include "extensions/MarmotStudio/Action/MMEaseQuinticActionOut.h"

#include <cmath>

namespace marmot {
namespace extension {

float MMEaseQuinticActionOut::curve(float time) const
{
    return std::pow(time - 1, 5.0f) + 1;
}

}  // namespace extension
}  // namespace marmot
