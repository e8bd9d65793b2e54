/*
 * Turns a node to target angles by working out, at start, a reduced start angle and a difference
 * for each axis, then blending between them on update. The target angles stay as given, so each
 * start recomputes the route.
 */
#include "marmot/actions/MMRotateTo.h"

#include "marmot/base_nodes/MMNode.h"

#include <cmath>

namespace marmot {

namespace {

// Start reduced to one turn, difference to the short way round.
void shortestTurn(float current, float dst, float& start, float& diff)
{
    // fmod keeps the sign of its first argument, so 750 becomes 30 and -750 becomes -30.
    start = current > 0 ? std::fmod(current, 360.0f) : std::fmod(current, -360.0f);
    diff = dst - start;
    // From 350 to 10 the difference is -340, which becomes 20. The node then ends at 370, the same
    // heading as 10; exactly 180 either way is left alone.
    if (diff > 180)
        diff -= 360;
    if (diff < -180)
        diff += 360;
}

} // namespace

MMRotateTo::MMRotateTo()
    : m_fDstAngleX(0), m_fStartAngleX(0), m_fDiffAngleX(0), m_fDstAngleY(0), m_fStartAngleY(0), m_fDiffAngleY(0)
{
}

MMRotateTo* MMRotateTo::create(float fDuration, float fDeltaAngle)
{
    MMRotateTo* pRet = new MMRotateTo();
    if (pRet->initWithDuration(fDuration, fDeltaAngle)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool MMRotateTo::initWithDuration(float fDuration, float fDeltaAngle)
{
    return initWithDuration(fDuration, fDeltaAngle, fDeltaAngle);
}

bool MMRotateTo::initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY)
{
    MMActionInterval::initWithDuration(fDuration);
    m_fDstAngleX = fDeltaAngleX;
    m_fDstAngleY = fDeltaAngleY;
    return true;
}

MMObject* MMRotateTo::copyWithZone(MMZone* pZone)
{
    MMRotateTo* pCopy = actionCopyObject<MMRotateTo>(pZone);
    MMZone zone(pCopy);
    MMActionInterval::copyWithZone(&zone);
    pCopy->initWithDuration(m_fDuration, m_fDstAngleX, m_fDstAngleY);
    return pCopy;
}

void MMRotateTo::startWithTarget(MMNode* pTarget)
{
    MMActionInterval::startWithTarget(pTarget);
    // Each axis is worked out alone, so X and Y may turn in opposite directions.
    shortestTurn(pTarget->getRotationX(), m_fDstAngleX, m_fStartAngleX, m_fDiffAngleX);
    shortestTurn(pTarget->getRotationY(), m_fDstAngleY, m_fStartAngleY, m_fDiffAngleY);
}

void MMRotateTo::update(float time)
{
    if (m_pTarget) {
        // At time 0 this sets the reduced angle, which looks the same as the node's original one.
        m_pTarget->setRotationX(m_fStartAngleX + m_fDiffAngleX * time);
        m_pTarget->setRotationY(m_fStartAngleY + m_fDiffAngleY * time);
    }
}

} // namespace marmot
