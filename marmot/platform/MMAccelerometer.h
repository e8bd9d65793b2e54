#pragma once
// The engine's accelerometer front end, owned by the director: makes one
// delegate the receiver of the samples.
#include "marmot/platform/MMAccelerometerDelegate.h"

namespace marmot {

class MMAccelerometer {
public:
    MMAccelerometer();
    ~MMAccelerometer();

    // Null stops the samples.
    void setDelegate(MMAccelerometerDelegate* pDelegate);
    // The receiver of the samples, or null. Borrowed.
    MMAccelerometerDelegate* getDelegate() const;
    void setAccelerometerInterval(float interval);
};

} // namespace marmot
