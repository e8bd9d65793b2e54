/*
 * Feeds the inner action a cubic curve that first goes negative, so the inner update() must cope
 * with values below 0.
 */
#include "marmot/actions/MMEaseBackIn.h"

#include "marmot/actions/MMEaseBackOut.h"

namespace marmot {

MMEaseBackIn* MMEaseBackIn::create(MMActionInterval* pAction)
{
    MMEaseBackIn* pRet = new MMEaseBackIn();
    if (pRet->initWithAction(pAction)) {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

MMObject* MMEaseBackIn::copyWithZone(MMZone* pZone)
{
    MMEaseBackIn* pCopy = actionCopyObject<MMEaseBackIn>(pZone);
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->copy());
    // Balances the reference that copy() hands over.
    inner->autorelease();
    pCopy->initWithAction(inner);
    return pCopy;
}

void MMEaseBackIn::update(float time)
{
    // Below 0 until time passes about 0.63: 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088,
    // and 1 gives 1.
    m_pInner->update(time * time * (2.70158f * time - 1.70158f));
}

MMFiniteTimeAction* MMEaseBackIn::reverse()
{
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->reverse());
    if (!inner)
        return nullptr;
    // Playing this curve backwards is exactly the Out curve: 1 - in(1 - t) = out(t).
    return MMEaseBackOut::create(inner);
}

} // namespace marmot
