/*
 * Drives an inner action along the first quarter of a sine wave, so it starts at its fastest and
 * comes to rest at the end.
 */
#include "marmot/actions/MMEaseSineOut.h"

#include "marmot/actions/MMEaseSineIn.h"

#include <cmath>

namespace marmot {

MMEaseSineOut* MMEaseSineOut::create(MMActionInterval* pAction)
{
    MMEaseSineOut* pRet = new MMEaseSineOut();
    if (pRet->initWithAction(pAction)) {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

MMObject* MMEaseSineOut::copyWithZone(MMZone* pZone)
{
    MMEaseSineOut* pCopy = actionCopyObject<MMEaseSineOut>(pZone);
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->copy());
    inner->autorelease();
    pCopy->initWithAction(inner);
    return pCopy;
}

void MMEaseSineOut::update(float time)
{
    // Time 0.5 gives about 0.707, so the inner action is well past halfway at half time.
    m_pInner->update(std::sin(time * 1.5707964f));
}

MMFiniteTimeAction* MMEaseSineOut::reverse()
{
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->reverse());
    if (!inner)
        return nullptr;
    // The mirror of this curve is the sine-in one, so the pair reverse into each other.
    return MMEaseSineIn::create(inner);
}

} // namespace marmot
