/*
 * Maps time from 0 to 1 onto a bounce made of four parabolas that meet at height 1.
 */
#include "marmot/actions/MMBounceTime.h"

namespace marmot {

float bounceTime(float time)
{
    if (time < 1 / 2.75) {
        return 7.5625f * time * time;
    } else if (time < 2 / 2.75) {
        // Centres the parabola on its low point, 0.75. For time 0.5 the result is 0.015625 + 0.75
        // = 0.765625.
        time -= 1.5f / 2.75f;
        return 7.5625f * time * time + 0.75f;
    } else if (time < 2.5 / 2.75) {
        time -= 2.25f / 2.75f;
        return 7.5625f * time * time + 0.9375f;
    }
    time -= 2.625f / 2.75f;
    return 7.5625f * time * time + 0.984375f;
}

} // namespace marmot
