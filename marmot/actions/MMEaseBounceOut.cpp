/*
 * Drives the inner action directly with the shared bounce curve, so the repeated arcs show as they
 * are.
 */
#include "marmot/actions/MMEaseBounceOut.h"

#include "marmot/actions/MMEaseBounceIn.h"

namespace marmot {

MMEaseBounceOut* MMEaseBounceOut::create(MMActionInterval* pAction)
{
    MMEaseBounceOut* pRet = new MMEaseBounceOut();
    if (pRet->initWithAction(pAction)) {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

MMObject* MMEaseBounceOut::copyWithZone(MMZone* pZone)
{
    MMEaseBounceOut* pCopy = actionCopyObject<MMEaseBounceOut>(pZone);
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->copy());
    // Balances the reference that copy() hands over.
    inner->autorelease();
    pCopy->initWithAction(inner);
    return pCopy;
}

void MMEaseBounceOut::update(float time)
{
    m_pInner->update(bounceTime(time));
}

MMFiniteTimeAction* MMEaseBounceOut::reverse()
{
    // The inner action may have no reverse; null is then passed to the caller instead of being
    // wrapped.
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->reverse());
    if (!inner)
        return nullptr;
    // The In ease uses the same curve flipped in time and value, which is this one played
    // backwards.
    return MMEaseBounceIn::create(inner);
}

} // namespace marmot
