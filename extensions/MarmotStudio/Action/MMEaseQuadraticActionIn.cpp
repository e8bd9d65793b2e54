/*
 * Eases in with the square: time 0.5 gives 0.25.
 */
#include "extensions/MarmotStudio/Action/MMEaseQuadraticActionIn.h"

#include <cmath>

namespace marmot {
namespace extension {

float MMEaseQuadraticActionIn::curve(float time) const
{
    return std::pow(time, 2.0f);
}

}  // namespace extension
}  // namespace marmot
