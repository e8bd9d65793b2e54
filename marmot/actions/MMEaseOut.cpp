/*
 * Raises progress to one over the rate before handing it to the inner action, so a rate above 1
 * puts it ahead early and slows it towards the end.
 */
#include "marmot/actions/MMEaseOut.h"

#include <cmath>

namespace marmot {

MMEaseOut* MMEaseOut::create(MMActionInterval* pAction, float fRate)
{
    MMEaseOut* pRet = new MMEaseOut();
    if (pRet->initWithAction(pAction, fRate)) {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

MMObject* MMEaseOut::copyWithZone(MMZone* pZone)
{
    MMEaseOut* pCopy = actionCopyObject<MMEaseOut>(pZone);
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->copy());
    inner->autorelease();
    pCopy->initWithAction(inner, m_fRate);
    return pCopy;
}

void MMEaseOut::update(float time)
{
    // With rate 2, time 0.25 reaches the inner action as 0.5. The rate must not be zero.
    m_pInner->update(std::pow(time, 1 / m_fRate));
}

MMFiniteTimeAction* MMEaseOut::reverse()
{
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->reverse());
    if (!inner)
        return nullptr;
    return MMEaseOut::create(inner, 1 / m_fRate);
}

} // namespace marmot
