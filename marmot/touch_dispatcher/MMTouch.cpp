/*
 * Tracks one touch's current, previous and start points in view coordinates and converts them
 * through the director whenever they are asked for.
 */
#include "marmot/touch_dispatcher/MMTouch.h"

#include "marmot/MMDirector.h"

namespace marmot {

MMTouch::MMTouch() : m_nId(0), m_startPointCaptured(false) {}

MMPoint MMTouch::getLocation() const
{
    return MMDirector::sharedDirector()->convertToGL(m_point);
}

MMPoint MMTouch::getPreviousLocation() const
{
    return MMDirector::sharedDirector()->convertToGL(m_prevPoint);
}

MMPoint MMTouch::getStartLocation() const
{
    return MMDirector::sharedDirector()->convertToGL(m_startPoint);
}

MMPoint MMTouch::getDelta() const
{
    // Both points are converted before subtracting, because the conversion applies to positions,
    // not differences.
    return getLocation() - getPreviousLocation();
}

void MMTouch::setTouchInfo(int id, float x, float y)
{
    m_nId = id;
    // Must run before m_point is overwritten. After (10, 20) and then (15, 20), previous and start
    // are (10, 20).
    m_prevPoint = m_point;
    m_point.x = x;
    m_point.y = y;
    if (!m_startPointCaptured) {
        m_startPoint = m_point;
        m_startPointCaptured = true;
    }
}

void MMTouch::setTime(double seconds)
{
    m_time = seconds;
    // A flag marks the first call, so a time of 0 also counts as a start.
    if (!m_startTimeCaptured) {
        m_startTime = seconds;
        m_startTimeCaptured = true;
    }
}

}  // namespace marmot
