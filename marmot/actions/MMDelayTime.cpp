/*
 * An interval action that changes nothing while it runs: update() drops its time, so only the
 * duration matters.
 */
#include "marmot/actions/MMDelayTime.h"

namespace marmot {

MMDelayTime* MMDelayTime::create(float d)
{
    MMDelayTime* pRet = new MMDelayTime();
    if (pRet->initWithDuration(d)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

MMObject* MMDelayTime::copyWithZone(MMZone* pZone)
{
    MMDelayTime* pCopy = actionCopyObject<MMDelayTime>(pZone);
    MMZone zone(pCopy);
    // This class adds no fields, so the base copy is enough.
    MMActionInterval::copyWithZone(&zone);
    return pCopy;
}

void MMDelayTime::update(float time)
{
    (void)time;
}

MMFiniteTimeAction* MMDelayTime::reverse()
{
    // A new autoreleased action, not this one.
    return MMDelayTime::create(m_fDuration);
}

} // namespace marmot
