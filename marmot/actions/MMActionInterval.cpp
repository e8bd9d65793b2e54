/*
 * Turns frame times into progress: starting rewinds the clock, and each step passes the elapsed
 * share of the duration to update. With a duration of 1 and a dt of 0.25, the action is done after
 * five steps, because the first one counts as zero.
 */
#include "marmot/actions/MMActionInterval.h"

#include <cfloat>
#include <cmath>

namespace marmot {

const float kMMActionMinDuration = FLT_EPSILON;

MMActionInterval::MMActionInterval()
    : m_elapsed(0.0f)
    , m_bFirstTick(true)
{
}

MMActionInterval* MMActionInterval::create(float d)
{
    MMActionInterval* pRet = new MMActionInterval();
    if (pRet->initWithDuration(d)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool MMActionInterval::initWithDuration(float d)
{
    m_fDuration = d;
    // Divisions by the duration must not see 0.
    if (m_fDuration == 0.0f)
        m_fDuration = kMMActionMinDuration;
    m_elapsed = 0.0f;
    m_bFirstTick = true;
    return true;
}

MMObject* MMActionInterval::copyWithZone(MMZone* pZone)
{
    MMActionInterval* pCopy = actionCopyObject<MMActionInterval>(pZone);
    MMZone zone(pCopy);
    MMFiniteTimeAction::copyWithZone(&zone);
    // Besides the duration this resets the clock, so a copy of a half-run action begins at its
    // start.
    pCopy->initWithDuration(m_fDuration);
    return pCopy;
}

bool MMActionInterval::isDone()
{
    return m_elapsed >= m_fDuration;
}

void MMActionInterval::startWithTarget(MMNode* pTarget)
{
    MMFiniteTimeAction::startWithTarget(pTarget);
    m_elapsed = 0.0f;
    m_bFirstTick = true;
}

void MMActionInterval::step(float dt)
{
    if (m_bFirstTick) {
        m_bFirstTick = false;
        m_elapsed = 0.0f;
    } else {
        m_elapsed += dt;
    }
    float t = m_elapsed / (m_fDuration > kMMActionMinDuration ? m_fDuration : kMMActionMinDuration);
    // Overshoot is cut to 1, so a late frame still ends exactly on the final state. NaN fails
    // ordinary comparisons and would slip through to update, hence the explicit test.
    if (t >= 1.0f || std::isnan(t))
        t = 1.0f;
    else if (t <= 0.0f)
        t = 0.0f;
    update(t);
}

MMFiniteTimeAction* MMActionInterval::reverse()
{
    // There is no general way to run an unknown action backwards, so callers must handle null.
    return nullptr;
}

} // namespace marmot
