/*
 * Squeezes the flipped bounce curve into the first half and the plain one into the second, each
 * scaled to half height.
 */
#include "marmot/actions/MMEaseBounceInOut.h"

namespace marmot {

MMEaseBounceInOut* MMEaseBounceInOut::create(MMActionInterval* pAction)
{
    MMEaseBounceInOut* pRet = new MMEaseBounceInOut();
    if (pRet->initWithAction(pAction)) {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

MMObject* MMEaseBounceInOut::copyWithZone(MMZone* pZone)
{
    MMEaseBounceInOut* pCopy = actionCopyObject<MMEaseBounceInOut>(pZone);
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->copy());
    // Balances the reference that copy() hands over.
    inner->autorelease();
    pCopy->initWithAction(inner);
    return pCopy;
}

void MMEaseBounceInOut::update(float time)
{
    float newT = 0;
    // Time 0.25 gives (1 - b) / 2 and 0.75 gives b / 2 + 0.5, with b the curve at 0.5 in both
    // cases. At exactly 0.5 the second branch starts the curve from its beginning.
    if (time < 0.5f) {
        time = time * 2;
        newT = (1 - bounceTime(1 - time)) * 0.5f;
    } else {
        newT = bounceTime(time * 2 - 1) * 0.5f + 0.5f;
    }
    m_pInner->update(newT);
}

MMFiniteTimeAction* MMEaseBounceInOut::reverse()
{
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->reverse());
    if (!inner)
        return nullptr;
    // Those two values add up to 1, so the curve mirrors itself and the class stays the same.
    return MMEaseBounceInOut::create(inner);
}

} // namespace marmot
