/*
 * Drives an inner action along one minus a cosine over a quarter turn, so it starts at rest and is
 * fastest at the end.
 */
#include "marmot/actions/MMEaseSineIn.h"

#include "marmot/actions/MMEaseSineOut.h"

#include <cmath>

namespace marmot {

MMEaseSineIn* MMEaseSineIn::create(MMActionInterval* pAction)
{
    MMEaseSineIn* pRet = new MMEaseSineIn();
    if (pRet->initWithAction(pAction)) {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

MMObject* MMEaseSineIn::copyWithZone(MMZone* pZone)
{
    MMEaseSineIn* pCopy = actionCopyObject<MMEaseSineIn>(pZone);
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->copy());
    inner->autorelease();
    pCopy->initWithAction(inner);
    return pCopy;
}

void MMEaseSineIn::update(float time)
{
    // The factor is half of pi: time 0.5 gives about 0.293, and time 1 gives 1.
    m_pInner->update(1 - std::cos(time * 1.5707964f));
}

MMFiniteTimeAction* MMEaseSineIn::reverse()
{
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->reverse());
    if (!inner)
        return nullptr;
    // Played backwards, a slow start becomes a slow end, hence the sine-out wrapper.
    return MMEaseSineOut::create(inner);
}

} // namespace marmot
