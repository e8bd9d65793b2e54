#pragma once

#include "Classes/ui/panel/shenmiao/action/TempleRun_action.h"

namespace marmot {
class MMAcceleration;
}

// The shake game of a task of kind '1': a looping hint, then two samples
// with x² + y² + z² of at least 2.0 within 0.6 s of the first play the
// task's finishing effect (its shakeType, else its cutType); when that ends
// the layer closes and sends "CompleteNormalTempleTask <index>". With
// "GravitySensor" above 0 in the configuration a tap finishes it too. Modal:
// every touch is swallowed.
class TempleRun_shakewave : public TempleRun_action {
public:
    static constexpr double kThreshold = 2.0;
    static constexpr float kResetDelay = 0.6f;

    static TempleRun_shakewave* create();
    void onEnter() override;
    void onExit() override;
    void didAccelerate(marmot::MMAcceleration* sample) override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void rstYaoCnt(float dt);
    int getShakeCount() const { return m_shakeCount; }

private:
    void finish();
    int m_shakeCount = 0;
};
