#pragma once

namespace marmot {

// One sample, in units of gravity, with its timestamp in seconds.
class MMAcceleration {
public:
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

// The receiver of acceleration samples (a layer with the accelerometer enabled).
class MMAccelerometerDelegate {
public:
    virtual ~MMAccelerometerDelegate() = default;
    virtual void didAccelerate(MMAcceleration* pAccelerationValue) { (void)pAccelerationValue; }
};

} // namespace marmot
