/*
 * Multiplies a sine by a shrinking power of two and adds 1, so the inner action shoots past its
 * end and swings around it ever less.
 */
#include "marmot/actions/MMEaseElasticOut.h"

#include "marmot/actions/MMEaseElasticIn.h"

#include <cmath>

namespace marmot {

MMEaseElasticOut* MMEaseElasticOut::create(MMActionInterval* pAction)
{
    return create(pAction, 0.3f);
}

MMEaseElasticOut* MMEaseElasticOut::create(MMActionInterval* pAction, float fPeriod)
{
    MMEaseElasticOut* pRet = new MMEaseElasticOut();
    if (pRet->initWithAction(pAction, fPeriod)) {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

MMObject* MMEaseElasticOut::copyWithZone(MMZone* pZone)
{
    MMEaseElasticOut* pCopy = actionCopyObject<MMEaseElasticOut>(pZone);
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->copy());
    inner->autorelease();
    pCopy->initWithAction(inner, m_fPeriod);
    return pCopy;
}

void MMEaseElasticOut::update(float time)
{
    float newT = 0;
    // At 1 the swing has not quite died out: with period 0.3 the formula gives about 1.0005, so
    // the end is set exactly.
    if (time == 0 || time == 1) {
        newT = time;
    } else {
        // The quarter-period shift starts the sine at -1, which makes the curve begin at 0. With
        // period 0.3, time 0.15 gives 2^-1.5 + 1, about 1.354.
        float s = m_fPeriod / 4;
        newT = std::pow(2.0f, -10 * time) * std::sin((time - s) * 3.1415927f * 2 / m_fPeriod) + 1;
    }
    m_pInner->update(newT);
}

MMFiniteTimeAction* MMEaseElasticOut::reverse()
{
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->reverse());
    if (!inner)
        return nullptr;
    return MMEaseElasticIn::create(inner, m_fPeriod);
}

} // namespace marmot
