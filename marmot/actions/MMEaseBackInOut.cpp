/*
 * Joins two half-size cubic arcs at the middle; the inner action receives values below 0 early on
 * and above 1 later.
 */
#include "marmot/actions/MMEaseBackInOut.h"

namespace marmot {

MMEaseBackInOut* MMEaseBackInOut::create(MMActionInterval* pAction)
{
    MMEaseBackInOut* pRet = new MMEaseBackInOut();
    if (pRet->initWithAction(pAction)) {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

MMObject* MMEaseBackInOut::copyWithZone(MMZone* pZone)
{
    MMEaseBackInOut* pCopy = actionCopyObject<MMEaseBackInOut>(pZone);
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->copy());
    // Balances the reference that copy() hands over.
    inner->autorelease();
    pCopy->initWithAction(inner);
    return pCopy;
}

void MMEaseBackInOut::update(float time)
{
    // Doubled so that each half spans one unit: 0.25 becomes 0.5 and gives about -0.1, 0.75
    // becomes 1.5, then -0.5, and gives about 1.1. Both arcs meet at 0.5.
    time = time * 2;
    if (time < 1) {
        m_pInner->update(time * time * (3.5949095f * time - 2.5949095f) * 0.5f);
    } else {
        time = time - 2;
        m_pInner->update(time * time * (3.5949095f * time + 2.5949095f) * 0.5f + 1);
    }
}

MMFiniteTimeAction* MMEaseBackInOut::reverse()
{
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->reverse());
    if (!inner)
        return nullptr;
    // The curve is its own mirror image, so the same class serves.
    return MMEaseBackInOut::create(inner);
}

} // namespace marmot
