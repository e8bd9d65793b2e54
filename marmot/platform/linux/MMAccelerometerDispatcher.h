#pragma once
// Hands samples of the accelerometer source to the engine's one receiver,
// mapped to the interface orientation.
#include "marmot/platform/MMAccelerometerDelegate.h"

namespace marmot {

class MMAccelerometerDispatcher {
public:
    enum Orientation { kPortrait, kPortraitUpsideDown, kLandscapeRight, kLandscapeLeft };

    // The name keeps the spelling other code looks it up by.
    static MMAccelerometerDispatcher* sharedAccelerometerDispather();

    // Stores the receiver; a non-null one starts the samples, null stops them.
    void addDelegate(MMAccelerometerDelegate* pDelegate);
    void setAccelerometerInterval(float interval);
    // A sample from the source (main thread).
    void didAccelerate(double timestamp, double x, double y, double z);

    MMAccelerometerDelegate* getDelegate() const { return m_pDelegate; }
    // The Linux window does not rotate; tests set the other orientations.
    void setOrientation(Orientation orientation) { m_orientation = orientation; }

private:
    MMAccelerometerDispatcher() = default;

    MMAccelerometerDelegate* m_pDelegate = nullptr;
    MMAcceleration m_acceleration;
    Orientation m_orientation = kPortrait;
};

} // namespace marmot
