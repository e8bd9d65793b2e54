/*
 * Eases out along a quarter circle: time 0.5 gives about 0.866.
 */
#include "extensions/MarmotStudio/Action/MMEaseCircleActionOut.h"

#include <cmath>

namespace marmot {
namespace extension {

float MMEaseCircleActionOut::curve(float time) const
{
    return std::sqrt(1 - std::pow(time - 1, 2.0f));
}

}  // namespace extension
}  // namespace marmot
