#pragma once
// Moves one float property of a target from a start to an end value along a curve.
// It has no clock: its holder calls modify() with the elapsed fraction of the change.

#include <memory>

#include "MarmotAudio/CDFloatInterpolator.h"

namespace MarmotAudio {

class CDPropertyModifier {
public:
    // Keeps the target alive while the modifier lives.
    CDPropertyModifier(std::shared_ptr<void> target, int interpolationType, float startVal, float endVal);
    virtual ~CDPropertyModifier() = default;

    void modify(float t);

    float startValue() const { return startValue_; }
    void setStartValue(float value);
    float endValue() const { return endValue_; }
    void setEndValue(float value);
    int interpolationType() const { return interpolator_->interpolationType(); }
    void setInterpolationType(int type) { interpolator_->setInterpolationType(type); }
    bool stopTargetWhenComplete() const { return stopTargetWhenComplete_; }
    void setStopTargetWhenComplete(bool stop) { stopTargetWhenComplete_ = stop; }

    // Hooks of the concrete modifiers.
    virtual void _setTargetProperty(float value) {}
    virtual float _getTargetProperty() { return 0.0f; }
    virtual void _stopTarget() {}
    virtual const char* _allowableType() const { return "NSObject"; }

protected:
    void* targetObject() const { return target_.get(); }

private:
    std::unique_ptr<CDFloatInterpolator> interpolator_;
    float startValue_;
    float endValue_;
    std::shared_ptr<void> target_;
    bool stopTargetWhenComplete_ = false;
};

}  // namespace MarmotAudio
