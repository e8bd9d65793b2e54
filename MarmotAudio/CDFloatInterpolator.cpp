/*
 * Computes the value of a fade curve at a given fraction, by turning the fraction into a weight
 * and applying it to the distance from start to end.
 */
#include "MarmotAudio/CDFloatInterpolator.h"

#include <cmath>

namespace MarmotAudio {

CDFloatInterpolator::CDFloatInterpolator(int type, float startVal, float endVal)
    : start_(startVal), end_(endVal), interpolationType_(type) {}

float CDFloatInterpolator::interpolate(float t) const {
    if (!(t < 1.0f)) return end_;  // also a fraction that is not a number
    switch (interpolationType_) {
        case interpolationLinear:
            return (end_ - start_) * t + start_;
        case interpolationSCurve: {
            const float tt = t * t;
            // Slow at both ends: t = 0.25 gives 0.0625 * 2.5 = 0.15625.
            const float f = static_cast<float>(tt * (3.0 - 2.0 * t));
            return f * (end_ - start_) + start_;
        }
        case interpolationExponential: {
            float d;
            if (end_ > start_) {
                // At t = 0 the formula would give about -0.00002, just outside the range, hence
                // the special case. At t = 0.5 it gives 0.03025.
                d = t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t / 1.0f - 1.0f)) - 0.001f;
            } else {
                // Falling values change fastest at first: t = 0.5 has already covered 0.96875 of
                // the way.
                d = 1.0f - std::pow(2.0f, (-10.0f * t) / 1.0f);
            }
            return (end_ - start_) * d + start_;
        }
        default:
            return 0.0f;
    }
}

}  // namespace MarmotAudio
