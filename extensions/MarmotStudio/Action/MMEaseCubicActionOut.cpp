/*
 * Eases out with a shifted cubic: time 0.5 gives 0.875.
 */
#include "extensions/MarmotStudio/Action/MMEaseCubicActionOut.h"

#include <cmath>

namespace marmot {
namespace extension {

float MMEaseCubicActionOut::curve(float time) const
{
    return std::pow(time - 1, 3.0f) + 1;
}

}  // namespace extension
}  // namespace marmot
