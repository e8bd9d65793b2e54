/*
 * Bends the progress passed to an inner interval action by raising it to the rate, so a rate above
 * 1 holds the inner action back early on.
 */
#include "marmot/actions/MMEaseIn.h"

#include <cmath>

namespace marmot {

MMEaseIn* MMEaseIn::create(MMActionInterval* pAction, float fRate)
{
    MMEaseIn* pRet = new MMEaseIn();
    if (pRet->initWithAction(pAction, fRate)) {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

MMObject* MMEaseIn::copyWithZone(MMZone* pZone)
{
    MMEaseIn* pCopy = actionCopyObject<MMEaseIn>(pZone);
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->copy());
    inner->autorelease();
    pCopy->initWithAction(inner, m_fRate);
    return pCopy;
}

void MMEaseIn::update(float time)
{
    // With rate 2, time 0.5 reaches the inner action as 0.25; 0 and 1 stay put for a positive
    // rate.
    m_pInner->update(std::pow(time, m_fRate));
}

MMFiniteTimeAction* MMEaseIn::reverse()
{
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->reverse());
    if (!inner)
        return nullptr;
    // Rate 2 becomes 0.5, and a second reverse restores it.
    return MMEaseIn::create(inner, 1 / m_fRate);
}

} // namespace marmot
