/*
 * Eases in with the third power: time 0.5 gives 0.125.
 */
#include "extensions/MarmotStudio/Action/MMEaseCubicActionIn.h"

#include <cmath>

namespace marmot {
namespace extension {

float MMEaseCubicActionIn::curve(float time) const
{
    return std::pow(time, 3.0f);
}

}  // namespace extension
}  // namespace marmot
