/*
 * Speeds up exponentially to the middle and slows down the same way after it.
 */
#include "marmot/actions/MMEaseExponentialInOut.h"

#include <cmath>

namespace marmot {

MMEaseExponentialInOut* MMEaseExponentialInOut::create(MMActionInterval* pAction)
{
    MMEaseExponentialInOut* pRet = new MMEaseExponentialInOut();
    if (pRet->initWithAction(pAction)) {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

MMObject* MMEaseExponentialInOut::copyWithZone(MMZone* pZone)
{
    MMEaseExponentialInOut* pCopy = actionCopyObject<MMEaseExponentialInOut>(pZone);
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->copy());
    inner->autorelease();
    pCopy->initWithAction(inner);
    return pCopy;
}

void MMEaseExponentialInOut::update(float time)
{
    time *= 2;
    // Time 0.25 is doubled to 0.5 and gives 0.5 * 2^-5, or 0.015625; 0.75 gives 0.984375. The
    // middle takes the second branch and gives 0.5. The ends come to about 0.0005 and 0.9995.
    if (time < 1)
        time = 0.5f * std::pow(2.0f, 10 * (time - 1));
    else
        time = 0.5f * (2 - std::pow(2.0f, -10 * (time - 1)));
    m_pInner->update(time);
}

MMFiniteTimeAction* MMEaseExponentialInOut::reverse()
{
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->reverse());
    if (!inner)
        return nullptr;
    // Values at equal distances from the middle add up to 1, so the mirrored curve is this same
    // one.
    return MMEaseExponentialInOut::create(inner);
}

} // namespace marmot
