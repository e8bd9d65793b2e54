#pragma once
// The curve of a property change: value at a fraction 0..1 between start and end.

namespace MarmotAudio {

enum tCDInterpolationType {
    interpolationLinear = 0,
    interpolationSCurve = 1,
    interpolationExponential = 2,
};

class CDFloatInterpolator {
public:
    CDFloatInterpolator(int type, float startVal, float endVal);

    float interpolate(float t) const;

    float start() const { return start_; }
    void setStart(float value) { start_ = value; }
    float end() const { return end_; }
    void setEnd(float value) { end_ = value; }
    int interpolationType() const { return interpolationType_; }
    void setInterpolationType(int type) { interpolationType_ = type; }

private:
    float start_;
    float end_;
    float lastValue_ = 0.0f;
    int interpolationType_;
};

}  // namespace MarmotAudio
