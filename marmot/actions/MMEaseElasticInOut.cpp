/*
 * Swings around 0 in the first half and around 1 in the second, at half the height of the
 * one-sided elastic eases. Both halves meet at 0.5.
 */
#include "marmot/actions/MMEaseElasticInOut.h"

#include <cmath>

namespace marmot {

MMEaseElasticInOut* MMEaseElasticInOut::create(MMActionInterval* pAction)
{
    return create(pAction, 0.3f);
}

MMEaseElasticInOut* MMEaseElasticInOut::create(MMActionInterval* pAction, float fPeriod)
{
    MMEaseElasticInOut* pRet = new MMEaseElasticInOut();
    if (pRet->initWithAction(pAction, fPeriod)) {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

MMObject* MMEaseElasticInOut::copyWithZone(MMZone* pZone)
{
    MMEaseElasticInOut* pCopy = actionCopyObject<MMEaseElasticInOut>(pZone);
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->copy());
    inner->autorelease();
    pCopy->initWithAction(inner, m_fPeriod);
    return pCopy;
}

void MMEaseElasticInOut::update(float time)
{
    float newT = 0;
    if (time == 0 || time == 1) {
        newT = time;
    } else {
        time = time * 2;
        // The period is a divisor below. The replacement, 0.45, is written to the field, so copies
        // and reverses made afterwards carry it too; an update at exactly 0 or 1 does not get
        // here.
        if (m_fPeriod == 0)
            m_fPeriod = 0.3f * 1.5f;
        float s = m_fPeriod / 4;
        // Now runs from -1 to 1 with the middle at 0. With period 0.3, time 0.425 becomes -0.15
        // and gives about -0.177; 0.575 becomes 0.15 and gives about 1.177.
        time = time - 1;
        if (time < 0)
            newT = -0.5f * std::pow(2.0f, 10 * time) * std::sin((time - s) * 3.1415927f * 2 / m_fPeriod);
        else
            newT = std::pow(2.0f, -10 * time) * std::sin((time - s) * 3.1415927f * 2 / m_fPeriod) * 0.5f + 1;
    }
    m_pInner->update(newT);
}

MMFiniteTimeAction* MMEaseElasticInOut::reverse()
{
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->reverse());
    if (!inner)
        return nullptr;
    return MMEaseElasticInOut::create(inner, m_fPeriod);
}

} // namespace marmot
