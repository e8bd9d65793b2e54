/*
 * Moves a node's skew from whatever it is at the start to two fixed end angles. startWithTarget
 * reads the node and works out the change on each axis; update then adds a share of that change,
 * so it relies on startWithTarget having run.
 */
#include "marmot/actions/MMSkewTo.h"

#include "marmot/base_nodes/MMNode.h"

#include <cmath>

namespace marmot {

MMSkewTo::MMSkewTo()
    : m_fSkewX(0), m_fSkewY(0), m_fStartSkewX(0), m_fStartSkewY(0), m_fEndSkewX(0), m_fEndSkewY(0), m_fDeltaX(0),
      m_fDeltaY(0)
{
}

MMSkewTo* MMSkewTo::create(float t, float sx, float sy)
{
    MMSkewTo* pRet = new MMSkewTo();
    if (pRet->initWithDuration(t, sx, sy)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool MMSkewTo::initWithDuration(float t, float sx, float sy)
{
    MMActionInterval::initWithDuration(t);
    m_fEndSkewX = sx;
    m_fEndSkewY = sy;
    return true;
}

MMObject* MMSkewTo::copyWithZone(MMZone* pZone)
{
    MMSkewTo* pCopy = actionCopyObject<MMSkewTo>(pZone);
    MMZone zone(pCopy);
    MMActionInterval::copyWithZone(&zone);
    // Start and change are left out, as startWithTarget computes them afresh for each run.
    pCopy->initWithDuration(m_fDuration, m_fEndSkewX, m_fEndSkewY);
    return pCopy;
}

void MMSkewTo::startWithTarget(MMNode* pTarget)
{
    MMActionInterval::startWithTarget(pTarget);

    // X wraps at 180 but Y at 360: existing timelines were authored against this.
    m_fStartSkewX = pTarget->getSkewX();
    // fmod keeps the sign of its first argument: 190 becomes 10 and -190 becomes -10.
    m_fStartSkewX = m_fStartSkewX > 0 ? std::fmod(m_fStartSkewX, 180.0f) : std::fmod(m_fStartSkewX, -180.0f);
    m_fDeltaX = m_fEndSkewX - m_fStartSkewX;
    // A change beyond half a turn goes the other way: from -170 to 170 it is 340, made -20, and
    // the skew ends at -190, the same angle.
    if (m_fDeltaX > 180)
        m_fDeltaX -= 360;
    if (m_fDeltaX < -180)
        m_fDeltaX += 360;

    m_fStartSkewY = pTarget->getSkewY();
    m_fStartSkewY = m_fStartSkewY > 0 ? std::fmod(m_fStartSkewY, 360.0f) : std::fmod(m_fStartSkewY, -360.0f);
    m_fDeltaY = m_fEndSkewY - m_fStartSkewY;
    if (m_fDeltaY > 180)
        m_fDeltaY -= 360;
    if (m_fDeltaY < -180)
        m_fDeltaY += 360;
}

void MMSkewTo::update(float t)
{
    if (m_pTarget) {
        m_pTarget->setSkewX(m_fStartSkewX + m_fDeltaX * t);
        m_pTarget->setSkewY(m_fStartSkewY + m_fDeltaY * t);
    }
}

} // namespace marmot
