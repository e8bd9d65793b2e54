/*
 * Turns a node by separate X and Y angles, measured from the rotation it had at start. Each update
 * works from that stored start, so rounding does not build up, but rotation applied by others
 * meanwhile is overwritten.
 */
#include "marmot/actions/MMRotateBy.h"

#include "marmot/base_nodes/MMNode.h"

namespace marmot {

MMRotateBy::MMRotateBy()
    : m_fAngleX(0), m_fStartAngleX(0), m_fAngleY(0), m_fStartAngleY(0)
{
}

MMRotateBy* MMRotateBy::create(float fDuration, float fDeltaAngle)
{
    // One angle drives both axes alike.
    return create(fDuration, fDeltaAngle, fDeltaAngle);
}

MMRotateBy* MMRotateBy::create(float fDuration, float fDeltaAngleX, float fDeltaAngleY)
{
    MMRotateBy* pRet = new MMRotateBy();
    if (pRet->initWithDuration(fDuration, fDeltaAngleX, fDeltaAngleY)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool MMRotateBy::initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY)
{
    MMActionInterval::initWithDuration(fDuration);
    m_fAngleX = fDeltaAngleX;
    m_fAngleY = fDeltaAngleY;
    return true;
}

MMObject* MMRotateBy::copyWithZone(MMZone* pZone)
{
    MMRotateBy* pCopy = actionCopyObject<MMRotateBy>(pZone);
    MMZone zone(pCopy);
    MMActionInterval::copyWithZone(&zone);
    pCopy->initWithDuration(m_fDuration, m_fAngleX, m_fAngleY);
    return pCopy;
}

void MMRotateBy::startWithTarget(MMNode* pTarget)
{
    MMActionInterval::startWithTarget(pTarget);
    // Read at each start, so running the action again turns the node further from where it then
    // stands.
    m_fStartAngleX = pTarget->getRotationX();
    m_fStartAngleY = pTarget->getRotationY();
}

void MMRotateBy::update(float time)
{
    if (m_pTarget) {
        // From 30 by 90 degrees, time 0.5 gives 75.
        m_pTarget->setRotationX(m_fStartAngleX + m_fAngleX * time);
        m_pTarget->setRotationY(m_fStartAngleY + m_fAngleY * time);
    }
}

MMFiniteTimeAction* MMRotateBy::reverse()
{
    // Negated angles undo the turn from wherever the node is when the reverse starts.
    return MMRotateBy::create(m_fDuration, -m_fAngleX, -m_fAngleY);
}

} // namespace marmot
