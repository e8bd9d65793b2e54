/*
 * Eases out along a parabola: time 0.5 gives 0.75.
 */
#include "extensions/MarmotStudio/Action/MMEaseQuadraticActionOut.h"

#include <cmath>

namespace marmot {
namespace extension {

float MMEaseQuadraticActionOut::curve(float time) const
{
    return -time * (time - 2);
}

}  // namespace extension
}  // namespace marmot
