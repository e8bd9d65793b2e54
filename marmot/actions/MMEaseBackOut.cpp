/*
 * Feeds the inner action a cubic curve that runs past 1 and comes back, so the inner update() must
 * cope with values above 1.
 */
#include "marmot/actions/MMEaseBackOut.h"

#include "marmot/actions/MMEaseBackIn.h"

namespace marmot {

MMEaseBackOut* MMEaseBackOut::create(MMActionInterval* pAction)
{
    MMEaseBackOut* pRet = new MMEaseBackOut();
    if (pRet->initWithAction(pAction)) {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

MMObject* MMEaseBackOut::copyWithZone(MMZone* pZone)
{
    MMEaseBackOut* pCopy = actionCopyObject<MMEaseBackOut>(pZone);
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->copy());
    inner->autorelease();
    pCopy->initWithAction(inner);
    return pCopy;
}

void MMEaseBackOut::update(float time)
{
    // Shifted to run from -1 to 0: time 0.5 becomes -0.5 and gives 0.25 * (-1.35079 + 1.70158) +
    // 1, about 1.088. The ends give 0 and 1.
    time = time - 1;
    m_pInner->update(time * time * (2.70158f * time + 1.70158f) + 1);
}

MMFiniteTimeAction* MMEaseBackOut::reverse()
{
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->reverse());
    if (!inner)
        return nullptr;
    // Backwards, this curve is the In curve, so the reversed inner action is wrapped in that.
    return MMEaseBackIn::create(inner);
}

} // namespace marmot
