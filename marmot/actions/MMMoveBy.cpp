/*
 * Moves a node by a distance while tolerating other movers: each update folds outside changes into
 * the start point before placing the node.
 */
#include "marmot/actions/MMMoveBy.h"

#include "marmot/base_nodes/MMNode.h"

namespace marmot {

MMMoveBy* MMMoveBy::create(float duration, const MMPoint& deltaPosition)
{
    MMMoveBy* pRet = new MMMoveBy();
    if (pRet->initWithDuration(duration, deltaPosition)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool MMMoveBy::initWithDuration(float duration, const MMPoint& deltaPosition)
{
    MMActionInterval::initWithDuration(duration);
    m_positionDelta = deltaPosition;
    return true;
}

MMObject* MMMoveBy::copyWithZone(MMZone* pZone)
{
    MMMoveBy* pCopy = actionCopyObject<MMMoveBy>(pZone);
    MMZone zone(pCopy);
    MMActionInterval::copyWithZone(&zone);
    pCopy->initWithDuration(m_fDuration, m_positionDelta);
    return pCopy;
}

void MMMoveBy::startWithTarget(MMNode* pTarget)
{
    MMActionInterval::startWithTarget(pTarget);
    // Both begin equal to the current position, so the first update sees only movement made since
    // the start.
    m_previousPosition = m_startPosition = pTarget->getPosition();
}

void MMMoveBy::update(float t)
{
    if (m_pTarget) {
        MMPoint currentPos = m_pTarget->getPosition();
        // Any difference from the last position set here came from elsewhere. If this set x to 50
        // and something moved it to 60, the start shifts by 10 and that shift is kept.
        MMPoint diff = currentPos - m_previousPosition;
        m_startPosition = m_startPosition + diff;
        MMPoint newPos = m_startPosition + m_positionDelta * t;
        m_pTarget->setPosition(newPos);
        m_previousPosition = newPos;
    }
}

MMFiniteTimeAction* MMMoveBy::reverse()
{
    return MMMoveBy::create(m_fDuration, MMPoint(-m_positionDelta.x, -m_positionDelta.y));
}

} // namespace marmot
