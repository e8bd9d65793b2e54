#pragma once
// Easing curves of key frames and movements, chosen by type number.

namespace marmot {
namespace extension {

enum MMTweenType {
    TWEEN_CUSTOM_EASING = -1,
    TWEEN_LINEAR = 0,

    Sine_EaseIn = 1,
    Sine_EaseOut,
    Sine_EaseInOut,

    Quad_EaseIn,
    Quad_EaseOut,
    Quad_EaseInOut,

    Cubic_EaseIn,
    Cubic_EaseOut,
    Cubic_EaseInOut,

    Quart_EaseIn,
    Quart_EaseOut,
    Quart_EaseInOut,

    Quint_EaseIn,
    Quint_EaseOut,
    Quint_EaseInOut,

    Expo_EaseIn,
    Expo_EaseOut,
    Expo_EaseInOut,

    Circ_EaseIn,
    Circ_EaseOut,
    Circ_EaseInOut,

    Elastic_EaseIn,
    Elastic_EaseOut,
    Elastic_EaseInOut,

    Back_EaseIn,
    Back_EaseOut,
    Back_EaseInOut,

    Bounce_EaseIn,
    Bounce_EaseOut,
    Bounce_EaseInOut,

    TWEEN_EASING_MAX = 10000,
    // "Use the movement data's easing" when playing; "hold the pose" on a key frame.
    TWEEN_EASING_UNSET = 10000,
};

class MMTweenFunction {
public:
    // Eased value of time (0 to 1). easingParam holds easingParamCount values, or is null;
    // a curve that needs more values than given falls back to its default.
    // An unknown type eases as Sine_EaseInOut.
    static float tweenTo(float time, MMTweenType type, const float* easingParam, int easingParamCount);
    // A type number from a file as a type: a number past the type's range
    // (which no enum value may hold) is an unknown type, Sine_EaseInOut.
    static MMTweenType typeOfNumber(int number);

    static float linear(float time);

    static float sineEaseIn(float time);
    static float sineEaseOut(float time);
    static float sineEaseInOut(float time);

    static float quadEaseIn(float time);
    static float quadEaseOut(float time);
    static float quadEaseInOut(float time);

    static float cubicEaseIn(float time);
    static float cubicEaseOut(float time);
    static float cubicEaseInOut(float time);

    static float quartEaseIn(float time);
    static float quartEaseOut(float time);
    static float quartEaseInOut(float time);

    static float quintEaseIn(float time);
    static float quintEaseOut(float time);
    static float quintEaseInOut(float time);

    static float expoEaseIn(float time);
    static float expoEaseOut(float time);
    static float expoEaseInOut(float time);

    static float circEaseIn(float time);
    static float circEaseOut(float time);
    static float circEaseInOut(float time);

    // period: the first easing parameter, 0.3 without one.
    static float elasticEaseIn(float time, const float* easingParam, int easingParamCount);
    static float elasticEaseOut(float time, const float* easingParam, int easingParamCount);
    static float elasticEaseInOut(float time, const float* easingParam, int easingParamCount);

    static float backEaseIn(float time);
    static float backEaseOut(float time);
    static float backEaseInOut(float time);

    static float bounceEaseIn(float time);
    static float bounceEaseOut(float time);
    static float bounceEaseInOut(float time);

    // Cubic Bezier through the y values of four control points (params 1, 3, 5, 7); identity without them.
    static float customEase(float time, const float* easingParam, int easingParamCount);
};

}  // namespace extension
}  // namespace marmot
