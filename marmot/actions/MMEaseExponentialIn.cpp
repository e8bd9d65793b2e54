/*
 * Drives the inner action with a power of two that doubles for each tenth of the duration, so most
 * of the change comes late.
 */
#include "marmot/actions/MMEaseExponentialIn.h"

#include "marmot/actions/MMEaseExponentialOut.h"

#include <cmath>

namespace marmot {

MMEaseExponentialIn* MMEaseExponentialIn::create(MMActionInterval* pAction)
{
    MMEaseExponentialIn* pRet = new MMEaseExponentialIn();
    if (pRet->initWithAction(pAction)) {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

MMObject* MMEaseExponentialIn::copyWithZone(MMZone* pZone)
{
    MMEaseExponentialIn* pCopy = actionCopyObject<MMEaseExponentialIn>(pZone);
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->copy());
    inner->autorelease();
    pCopy->initWithAction(inner);
    return pCopy;
}

void MMEaseExponentialIn::update(float time)
{
    // The power alone is about 0.00098 just after 0; less 0.001, that is slightly negative. Time
    // 0.5 gives 2^-5 - 0.001, or 0.03025.
    m_pInner->update(time == 0 ? 0 : std::pow(2.0f, 10 * (time - 1)) - 0.001f);
}

MMFiniteTimeAction* MMEaseExponentialIn::reverse()
{
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->reverse());
    if (!inner)
        return nullptr;
    // The Out curve has no 0.001 offset, so it mirrors this one only to within that amount.
    return MMEaseExponentialOut::create(inner);
}

} // namespace marmot
