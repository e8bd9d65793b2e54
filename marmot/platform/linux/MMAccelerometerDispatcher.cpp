/*
 * Passes samples from the simulated accelerometer to a single delegate, turning the axes to match
 * the screen orientation first. The dispatcher listens to the simulation only while a delegate is
 * set, and one stored sample is reused for each delivery.
 */
#include "marmot/platform/linux/MMAccelerometerDispatcher.h"

#include "marmot/platform/linux/MMAccelerometerSimulation.h"

namespace marmot {

MMAccelerometerDispatcher* MMAccelerometerDispatcher::sharedAccelerometerDispather()
{
    static MMAccelerometerDispatcher s_dispatcher;
    return &s_dispatcher;
}

void MMAccelerometerDispatcher::addDelegate(MMAccelerometerDelegate* pDelegate)
{
    m_pDelegate = pDelegate;
    MMAccelerometerSimulation::getAccelerometer()->setDelegate(pDelegate ? this : nullptr);
}

void MMAccelerometerDispatcher::setAccelerometerInterval(float)
{
    // The simulated source delivers one sample per datagram.
}

void MMAccelerometerDispatcher::didAccelerate(double timestamp, double x, double y, double z)
{
    if (!m_pDelegate)
        return;
    m_acceleration.x = x;
    m_acceleration.y = y;
    m_acceleration.z = z;
    m_acceleration.timestamp = timestamp;
    // Keeps the old x, which the cases overwrite before y needs it. With x 0.5 and y 0.2,
    // landscape right gives -0.2 and 0.5, landscape left 0.2 and -0.5.
    double t = m_acceleration.x;
    switch (m_orientation) {
    case kPortraitUpsideDown:
        m_acceleration.x = -m_acceleration.y;
        m_acceleration.y = -t;
        break;
    case kLandscapeRight:
        m_acceleration.x = -m_acceleration.y;
        m_acceleration.y = t;
        break;
    case kLandscapeLeft:
        m_acceleration.x = m_acceleration.y;
        m_acceleration.y = -t;
        break;
    case kPortrait:
        break;
    }
    m_pDelegate->didAccelerate(&m_acceleration);
}

} // namespace marmot
