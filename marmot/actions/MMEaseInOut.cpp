/*
 * Eases both halves of an inner action's run with mirrored power curves that meet at the midpoint.
 */
#include "marmot/actions/MMEaseInOut.h"

#include <cmath>

namespace marmot {

MMEaseInOut* MMEaseInOut::create(MMActionInterval* pAction, float fRate)
{
    MMEaseInOut* pRet = new MMEaseInOut();
    if (pRet->initWithAction(pAction, fRate)) {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

MMObject* MMEaseInOut::copyWithZone(MMZone* pZone)
{
    MMEaseInOut* pCopy = actionCopyObject<MMEaseInOut>(pZone);
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->copy());
    inner->autorelease();
    pCopy->initWithAction(inner, m_fRate);
    return pCopy;
}

void MMEaseInOut::update(float time)
{
    // Doubling gives each half its own 0 to 1 range. With rate 2, time 0.25 yields 0.125 and time
    // 0.75 yields 0.875.
    time *= 2;
    if (time < 1)
        m_pInner->update(0.5f * std::pow(time, m_fRate));
    else
        m_pInner->update(1.0f - 0.5f * std::pow(2 - time, m_fRate));
}

MMFiniteTimeAction* MMEaseInOut::reverse()
{
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->reverse());
    if (!inner)
        return nullptr;
    // The curve is symmetric about its midpoint, so the rate is kept, not inverted.
    return MMEaseInOut::create(inner, m_fRate);
}

} // namespace marmot
