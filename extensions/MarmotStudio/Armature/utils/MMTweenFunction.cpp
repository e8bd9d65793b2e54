/*
 * Turns a normalised time into an eased progress value, using static functions that keep no state
 * between calls. A type number read from data goes through typeOfNumber first, and tweenTo then
 * picks the curve for the resulting type. The easing parameters reach just the elastic curves,
 * which read a period from them, and the custom curve, which reads control points; the other
 * curves depend on time alone. The in-out curves double the time, shape the first half as an
 * ease-in and the second as an ease-out, and meet at 0.5. Elastic and back curves leave the 0 to 1
 * range on the way, so callers must accept such values.
 */
#include "extensions/MarmotStudio/Armature/utils/MMTweenFunction.h"

#include <cmath>

#include "marmot/actions/MMBounceTime.h"

namespace marmot {
namespace extension {

namespace {
const float kPi = 3.1415927f;
const float kHalfPi = 1.5707964f;
const float kTwoPi = kPi * 2.0f;
const float kDefaultPeriod = 0.3f;

float elasticPeriod(const float* params, int count)
{
    // A period of 0 would divide by zero; it means "unset" to the exporter.
    if (params && count >= 1 && params[0] != 0.0f) return params[0];
    return kDefaultPeriod;
}
}  // namespace

MMTweenType MMTweenFunction::typeOfNumber(int number)
{
    // The range test comes before the cast so that the enum receives a number it can represent.
    // Numbers from 31 to 9999 name no curve but pass through, and tweenTo sends them to its
    // default. 10000 also passes unchanged, which keeps TWEEN_EASING_UNSET recognisable to
    // callers.
    if (number < TWEEN_CUSTOM_EASING || number > TWEEN_EASING_MAX) return Sine_EaseInOut;
    return static_cast<MMTweenType>(number);
}

float MMTweenFunction::tweenTo(float time, MMTweenType type, const float* easingParam, int easingParamCount)
{
    switch (type) {
        case TWEEN_CUSTOM_EASING: return customEase(time, easingParam, easingParamCount);
        case TWEEN_LINEAR: return linear(time);
        case Sine_EaseIn: return sineEaseIn(time);
        case Sine_EaseOut: return sineEaseOut(time);
        case Sine_EaseInOut: return sineEaseInOut(time);
        case Quad_EaseIn: return quadEaseIn(time);
        case Quad_EaseOut: return quadEaseOut(time);
        case Quad_EaseInOut: return quadEaseInOut(time);
        case Cubic_EaseIn: return cubicEaseIn(time);
        case Cubic_EaseOut: return cubicEaseOut(time);
        case Cubic_EaseInOut: return cubicEaseInOut(time);
        case Quart_EaseIn: return quartEaseIn(time);
        case Quart_EaseOut: return quartEaseOut(time);
        case Quart_EaseInOut: return quartEaseInOut(time);
        case Quint_EaseIn: return quintEaseIn(time);
        case Quint_EaseOut: return quintEaseOut(time);
        case Quint_EaseInOut: return quintEaseInOut(time);
        case Expo_EaseIn: return expoEaseIn(time);
        case Expo_EaseOut: return expoEaseOut(time);
        case Expo_EaseInOut: return expoEaseInOut(time);
        case Circ_EaseIn: return circEaseIn(time);
        case Circ_EaseOut: return circEaseOut(time);
        case Circ_EaseInOut: return circEaseInOut(time);
        case Elastic_EaseIn: return elasticEaseIn(time, easingParam, easingParamCount);
        case Elastic_EaseOut: return elasticEaseOut(time, easingParam, easingParamCount);
        case Elastic_EaseInOut: return elasticEaseInOut(time, easingParam, easingParamCount);
        case Back_EaseIn: return backEaseIn(time);
        case Back_EaseOut: return backEaseOut(time);
        case Back_EaseInOut: return backEaseInOut(time);
        case Bounce_EaseIn: return bounceEaseIn(time);
        case Bounce_EaseOut: return bounceEaseOut(time);
        case Bounce_EaseInOut: return bounceEaseInOut(time);
        default: return sineEaseInOut(time);
    }
}

float MMTweenFunction::linear(float time) { return time; }

float MMTweenFunction::sineEaseIn(float time) { return -1 * std::cos(time * kHalfPi) + 1; }
float MMTweenFunction::sineEaseOut(float time) { return std::sin(time * kHalfPi); }
// Half a cosine wave, flipped and shifted: time 0 gives 0, 0.5 gives 0.5 and 1 gives 1, with no
// slope at either end.
float MMTweenFunction::sineEaseInOut(float time) { return -0.5f * (std::cos(kPi * time) - 1); }

float MMTweenFunction::quadEaseIn(float time) { return time * time; }
float MMTweenFunction::quadEaseOut(float time) { return -1 * time * (time - 2); }
float MMTweenFunction::quadEaseInOut(float time)
{
    time = time * 2;
    if (time < 1) return 0.5f * time * time;
    // The second half is an upside-down parabola. Time 0.75 doubles to 1.5, becomes 0.5 here, and
    // yields -0.5 * (0.5 * -1.5 - 1) = 0.875.
    --time;
    return -0.5f * (time * (time - 2) - 1);
}

float MMTweenFunction::cubicEaseIn(float time) { return time * time * time; }
float MMTweenFunction::cubicEaseOut(float time)
{
    time -= 1;
    return time * time * time + 1;
}
float MMTweenFunction::cubicEaseInOut(float time)
{
    time = time * 2;
    if (time < 1) return 0.5f * time * time * time;
    // Moves the second half to the range -1 to 0, where the cube rises to 0. Time 0.75 becomes
    // -0.5 and yields 0.5 * (-0.125 + 2) = 0.9375.
    time -= 2;
    return 0.5f * (time * time * time + 2);
}

float MMTweenFunction::quartEaseIn(float time) { return time * time * time * time; }
float MMTweenFunction::quartEaseOut(float time)
{
    time -= 1;
    // An even power loses the sign of the shifted time, so the result is negated, unlike in the
    // cubic and quintic versions. Time 0.5 gives -(0.0625 - 1) = 0.9375.
    return -(time * time * time * time - 1);
}
float MMTweenFunction::quartEaseInOut(float time)
{
    time = time * 2;
    if (time < 1) return 0.5f * time * time * time * time;
    time -= 2;
    return -0.5f * (time * time * time * time - 2);
}

float MMTweenFunction::quintEaseIn(float time) { return time * time * time * time * time; }
float MMTweenFunction::quintEaseOut(float time)
{
    time -= 1;
    return time * time * time * time * time + 1;
}
float MMTweenFunction::quintEaseInOut(float time)
{
    time = time * 2;
    if (time < 1) return 0.5f * time * time * time * time * time;
    time -= 2;
    return 0.5f * (time * time * time * time * time + 2);
}

float MMTweenFunction::expoEaseIn(float time)
{
    // The test for 0 makes the start exact; the formula alone would give 2^-10 - 0.001, slightly
    // below zero.
    return time == 0 ? 0 : std::pow(2.0f, 10 * (time / 1 - 1)) - 1 * 0.001f;
}
// The curve only approaches 1, reaching about 0.999 at time 1, so the end is returned exactly.
float MMTweenFunction::expoEaseOut(float time) { return time == 1 ? 1 : -std::pow(2.0f, -10 * time / 1) + 1; }
float MMTweenFunction::expoEaseInOut(float time)
{
    time /= 0.5f;
    if (time < 1) return 0.5f * std::pow(2.0f, 10 * (time - 1));
    time -= 1;
    return 0.5f * (-std::pow(2.0f, -10 * time) + 2);
}

// A quarter circle: time 0.6 gives 1 - 0.8 = 0.2. Time must not exceed 1, or the root's argument
// turns negative and the result is NaN.
float MMTweenFunction::circEaseIn(float time) { return -1 * (std::sqrt(1 - time * time) - 1); }
float MMTweenFunction::circEaseOut(float time)
{
    time = time - 1;
    return std::sqrt(1 - time * time);
}
float MMTweenFunction::circEaseInOut(float time)
{
    time = time * 2;
    if (time < 1) return -0.5f * (std::sqrt(1 - time * time) - 1);
    time -= 2;
    return 0.5f * (std::sqrt(1 - time * time) + 1);
}

float MMTweenFunction::elasticEaseIn(float time, const float* easingParam, int easingParamCount)
{
    const float period = elasticPeriod(easingParam, easingParamCount);
    // The ends are returned unchanged because the damped sine does not land on both of them
    // exactly.
    if (time == 0 || time == 1) return time;
    time = time - 1;
    return -std::pow(2.0f, 10 * time) * std::sin((time - period / 4) * kTwoPi / period);
}

float MMTweenFunction::elasticEaseOut(float time, const float* easingParam, int easingParamCount)
{
    const float period = elasticPeriod(easingParam, easingParamCount);
    if (time == 0 || time == 1) return time;
    // The shift by a quarter period starts the sine at -1 whatever the period, which cancels the
    // added 1, so the curve leaves from 0. The power of two then damps the swing around 1.
    return std::pow(2.0f, -10 * time) * std::sin((time - period / 4) * kTwoPi / period) + 1;
}

float MMTweenFunction::elasticEaseInOut(float time, const float* easingParam, int easingParamCount)
{
    float period = kDefaultPeriod;
    if (easingParam && easingParamCount >= 1) {
        period = easingParam[0];
        // A given period of 0 becomes 0.45 here, not the 0.3 that elasticPeriod returns; without
        // parameters the period is still 0.3.
        if (period == 0) period = 0.3f * 1.5f;
    }
    if (time == 0 || time == 1) return time;
    time = time * 2 - 1;
    if (time < 0) return -0.5f * std::pow(2.0f, 10 * time) * std::sin((time - period / 4) * kTwoPi / period);
    return std::pow(2.0f, -10 * time) * std::sin((time - period / 4) * kTwoPi / period) * 0.5f + 1;
}

float MMTweenFunction::backEaseIn(float time)
{
    const float overshoot = 1.70158f;
    // Dips below zero before rising: time 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
    return time * time * ((overshoot + 1) * time - overshoot);
}
float MMTweenFunction::backEaseOut(float time)
{
    const float overshoot = 1.70158f;
    time = time - 1;
    return time * time * ((overshoot + 1) * time + overshoot) + 1;
}
float MMTweenFunction::backEaseInOut(float time)
{
    // Each half is scaled by 0.5, which would also halve the overshoot; the larger constant keeps
    // its depth at about 0.1, as in the one-sided curves.
    const float overshoot = 1.70158f * 1.525f;
    time = time * 2;
    if (time < 1) return (time * time * ((overshoot + 1) * time - overshoot)) / 2;
    time = time - 2;
    return (time * time * ((overshoot + 1) * time + overshoot)) / 2 + 1;
}

// The ease-out curve reversed in both time and value, so the bounces come at the start.
float MMTweenFunction::bounceEaseIn(float time) { return 1 - bounceTime(1 - time); }
float MMTweenFunction::bounceEaseOut(float time) { return bounceTime(time); }
float MMTweenFunction::bounceEaseInOut(float time)
{
    if (time < 0.5f) {
        time = time * 2;
        return (1 - bounceTime(1 - time)) * 0.5f;
    }
    // Maps the second half of the time onto a full ease-out squeezed into 0.5 to 1: time 0.75
    // gives bounceTime(0.5) * 0.5 + 0.5.
    return bounceTime(time * 2 - 1) * 0.5f + 0.5f;
}

float MMTweenFunction::customEase(float time, const float* easingParam, int easingParamCount)
{
    // Only the y values of the four control points matter for the curve's value.
    if (!easingParam || easingParamCount < 8) return time;
    // Time serves directly as the curve parameter, weighted 1, 3, 3, 1. With y values 0, 0, 1, 1,
    // time 0.25 gives 0.140625 + 0.015625 = 0.15625. The curve starts at params[1] and ends at
    // params[7], so it runs from 0 to 1 only when those two values do.
    const float tt = 1 - time;
    return easingParam[1] * tt * tt * tt + 3 * easingParam[3] * time * tt * tt + 3 * easingParam[5] * time * time * tt +
           easingParam[7] * time * time * time;
}

}  // namespace extension
}  // namespace marmot
