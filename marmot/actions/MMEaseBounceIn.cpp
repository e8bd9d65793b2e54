/*
 * Drives the inner action with the bounce curve turned round, so the bounces come first and the
 * full rise last.
 */
#include "marmot/actions/MMEaseBounceIn.h"

#include "marmot/actions/MMEaseBounceOut.h"

namespace marmot {

MMEaseBounceIn* MMEaseBounceIn::create(MMActionInterval* pAction)
{
    MMEaseBounceIn* pRet = new MMEaseBounceIn();
    if (pRet->initWithAction(pAction)) {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

MMObject* MMEaseBounceIn::copyWithZone(MMZone* pZone)
{
    MMEaseBounceIn* pCopy = actionCopyObject<MMEaseBounceIn>(pZone);
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->copy());
    // Balances the reference that copy() hands over.
    inner->autorelease();
    pCopy->initWithAction(inner);
    return pCopy;
}

void MMEaseBounceIn::update(float time)
{
    // Flipped in both time and value: time 0.25 reads the curve at 0.75 and takes what is left to
    // 1.
    m_pInner->update(1 - bounceTime(1 - time));
}

MMFiniteTimeAction* MMEaseBounceIn::reverse()
{
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->reverse());
    if (!inner)
        return nullptr;
    // Flipping a second time restores the plain curve, which is what the Out ease uses.
    return MMEaseBounceOut::create(inner);
}

} // namespace marmot
