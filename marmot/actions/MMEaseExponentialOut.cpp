/*
 * Drives the inner action with a curve whose distance to 1 halves for each tenth of the duration,
 * so most of the change comes early.
 */
#include "marmot/actions/MMEaseExponentialOut.h"

#include "marmot/actions/MMEaseExponentialIn.h"

#include <cmath>

namespace marmot {

MMEaseExponentialOut* MMEaseExponentialOut::create(MMActionInterval* pAction)
{
    MMEaseExponentialOut* pRet = new MMEaseExponentialOut();
    if (pRet->initWithAction(pAction)) {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

MMObject* MMEaseExponentialOut::copyWithZone(MMZone* pZone)
{
    MMEaseExponentialOut* pCopy = actionCopyObject<MMEaseExponentialOut>(pZone);
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->copy());
    inner->autorelease();
    pCopy->initWithAction(inner);
    return pCopy;
}

void MMEaseExponentialOut::update(float time)
{
    // The power never reaches 0: just before the end the value is about 0.999, so 1 is set
    // exactly. Time 0.5 gives 1 - 2^-5, or 0.96875.
    m_pInner->update(time == 1 ? 1 : 1 - std::pow(2.0f, -10 * time));
}

MMFiniteTimeAction* MMEaseExponentialOut::reverse()
{
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->reverse());
    // Without a reversed inner action there is nothing to wrap, and the caller gets null.
    if (!inner)
        return nullptr;
    return MMEaseExponentialIn::create(inner);
}

} // namespace marmot
