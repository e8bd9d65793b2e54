/*
 * Eases in with the fourth power: time 0.5 gives 0.0625.
 */
#include "extensions/MarmotStudio/Action/MMEaseQuarticActionIn.h"

#include <cmath>

namespace marmot {
namespace extension {

float MMEaseQuarticActionIn::curve(float time) const
{
    return std::pow(time, 4.0f);
}

}  // namespace extension
}  // namespace marmot
