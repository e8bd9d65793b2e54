/*
 * Turns a fixed end position into a distance at start and leaves the per-frame movement to the
 * base class.
 */
#include "marmot/actions/MMMoveTo.h"

#include "marmot/base_nodes/MMNode.h"

namespace marmot {

MMMoveTo* MMMoveTo::create(float duration, const MMPoint& position)
{
    MMMoveTo* pRet = new MMMoveTo();
    if (pRet->initWithDuration(duration, position)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool MMMoveTo::initWithDuration(float duration, const MMPoint& position)
{
    MMActionInterval::initWithDuration(duration);
    m_endPosition = position;
    return true;
}

MMObject* MMMoveTo::copyWithZone(MMZone* pZone)
{
    MMMoveTo* pCopy = actionCopyObject<MMMoveTo>(pZone);
    MMZone zone(pCopy);
    MMActionInterval::copyWithZone(&zone);
    // The end position is passed on, not the distance, which depends on where the copy's node
    // stands.
    pCopy->initWithDuration(m_fDuration, m_endPosition);
    return pCopy;
}

void MMMoveTo::startWithTarget(MMNode* pTarget)
{
    MMMoveBy::startWithTarget(pTarget);
    // Recomputed at each start: from x 30 to 100 the distance is 70.
    m_positionDelta = m_endPosition - pTarget->getPosition();
}

} // namespace marmot
