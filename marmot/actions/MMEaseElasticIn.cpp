/*
 * Multiplies a sine by a growing power of two, so the inner action swings ever wider around 0
 * before it reaches 1.
 */
#include "marmot/actions/MMEaseElasticIn.h"

#include "marmot/actions/MMEaseElasticOut.h"

#include <cmath>

namespace marmot {

MMEaseElasticIn* MMEaseElasticIn::create(MMActionInterval* pAction)
{
    return create(pAction, 0.3f);
}

MMEaseElasticIn* MMEaseElasticIn::create(MMActionInterval* pAction, float fPeriod)
{
    MMEaseElasticIn* pRet = new MMEaseElasticIn();
    if (pRet->initWithAction(pAction, fPeriod)) {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

MMObject* MMEaseElasticIn::copyWithZone(MMZone* pZone)
{
    MMEaseElasticIn* pCopy = actionCopyObject<MMEaseElasticIn>(pZone);
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->copy());
    inner->autorelease();
    pCopy->initWithAction(inner, m_fPeriod);
    return pCopy;
}

void MMEaseElasticIn::update(float time)
{
    float newT = 0;
    // The formula only comes near 0 at the start, about -0.0005 with period 0.3, so both ends are
    // set exactly.
    if (time == 0 || time == 1) {
        newT = time;
    } else {
        // A quarter period of shift puts the sine at its peak when time is 1. With period 0.3, s
        // is 0.075, and time 0.85 gives -(2^-1.5), about -0.354.
        float s = m_fPeriod / 4;
        time = time - 1;
        newT = -std::pow(2.0f, 10 * time) * std::sin((time - s) * 3.1415927f * 2 / m_fPeriod);
    }
    m_pInner->update(newT);
}

MMFiniteTimeAction* MMEaseElasticIn::reverse()
{
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->reverse());
    if (!inner)
        return nullptr;
    // Same period, so the mirrored curve swings at the same rate.
    return MMEaseElasticOut::create(inner, m_fPeriod);
}

} // namespace marmot
