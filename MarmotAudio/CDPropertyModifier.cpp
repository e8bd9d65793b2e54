/*
 * Drives a property change: modify() asks the interpolator for the value at a fraction and passes
 * it to the subclass through the hooks.
 */
#include "MarmotAudio/CDPropertyModifier.h"

namespace MarmotAudio {

CDPropertyModifier::CDPropertyModifier(std::shared_ptr<void> target, int interpolationType, float startVal,
                                       float endVal)
    : interpolator_(new CDFloatInterpolator(interpolationType, startVal, endVal)),
      startValue_(startVal),
      endValue_(endVal),
      target_(std::move(target)) {}

// The start value is held here and in the interpolator, so both must change together; the same
// goes for the end value.
void CDPropertyModifier::setStartValue(float value) {
    startValue_ = value;
    interpolator_->setStart(value);
}

void CDPropertyModifier::setEndValue(float value) {
    endValue_ = value;
    interpolator_->setEnd(value);
}

void CDPropertyModifier::modify(float t) {
    // A fraction that is not a number fails this test and finishes the change.
    if (static_cast<double>(t) < 1.0) {
        _setTargetProperty(interpolator_->interpolate(t));
    } else {
        _setTargetProperty(endValue_);
        // Each further call with a fraction of 1 or more stops the target again.
        if (stopTargetWhenComplete_) _stopTarget();
    }
}

}  // namespace MarmotAudio
