/*
 * Drives an inner action along half a cosine wave, slow at both ends and fastest in the middle.
 */
#include "marmot/actions/MMEaseSineInOut.h"

#include <cmath>

namespace marmot {

MMEaseSineInOut* MMEaseSineInOut::create(MMActionInterval* pAction)
{
    MMEaseSineInOut* pRet = new MMEaseSineInOut();
    if (pRet->initWithAction(pAction)) {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

MMObject* MMEaseSineInOut::copyWithZone(MMZone* pZone)
{
    MMEaseSineInOut* pCopy = actionCopyObject<MMEaseSineInOut>(pZone);
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->copy());
    inner->autorelease();
    pCopy->initWithAction(inner);
    return pCopy;
}

void MMEaseSineInOut::update(float time)
{
    // The cosine runs from 1 to -1, which this scales to 0 to 1: time 0.25 gives about 0.146, time
    // 0.5 gives 0.5.
    m_pInner->update(-0.5f * (std::cos(3.1415927f * time) - 1));
}

MMFiniteTimeAction* MMEaseSineInOut::reverse()
{
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->reverse());
    if (!inner)
        return nullptr;
    // The curve mirrors itself, so the reversed inner action takes the same ease.
    return MMEaseSineInOut::create(inner);
}

} // namespace marmot
