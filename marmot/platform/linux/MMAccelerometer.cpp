/*
 * Forwards each call to the one shared dispatcher and keeps nothing of its own here. All
 * MMAccelerometer objects therefore share one delegate: setting it through one object replaces
 * what another had set.
 */
#include "marmot/platform/MMAccelerometer.h"

#include "marmot/platform/linux/MMAccelerometerDispatcher.h"

namespace marmot {

MMAccelerometer::MMAccelerometer() = default;
MMAccelerometer::~MMAccelerometer() = default;

void MMAccelerometer::setDelegate(MMAccelerometerDelegate* pDelegate)
{
    MMAccelerometerDispatcher::sharedAccelerometerDispather()->addDelegate(pDelegate);
}

MMAccelerometerDelegate* MMAccelerometer::getDelegate() const
{
    return MMAccelerometerDispatcher::sharedAccelerometerDispather()->getDelegate();
}

void MMAccelerometer::setAccelerometerInterval(float interval)
{
    MMAccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerInterval(interval);
}

} // namespace marmot
