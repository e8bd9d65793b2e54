/*
 * Blends the target's opacity from the value read at start to a fixed end value. The start must
 * therefore come before the first update.
 */
#include "marmot/actions/MMFadeTo.h"

#include "marmot/base_nodes/MMNode.h"
#include "marmot/base_nodes/MMRGBAProtocol.h"

namespace marmot {

MMFadeTo::MMFadeTo()
    : m_toOpacity(0)
    , m_fromOpacity(0)
{
}

MMFadeTo* MMFadeTo::create(float duration, uint8_t opacity)
{
    MMFadeTo* pRet = new MMFadeTo();
    if (pRet->initWithDuration(duration, opacity)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool MMFadeTo::initWithDuration(float duration, uint8_t opacity)
{
    MMActionInterval::initWithDuration(duration);
    m_toOpacity = opacity;
    return true;
}

MMObject* MMFadeTo::copyWithZone(MMZone* pZone)
{
    MMFadeTo* pCopy = actionCopyObject<MMFadeTo>(pZone);
    MMZone zone(pCopy);
    MMActionInterval::copyWithZone(&zone);
    // Only the end value and duration are passed on; the copy reads its own starting opacity when
    // it is started.
    pCopy->initWithDuration(m_fDuration, m_toOpacity);
    return pCopy;
}

void MMFadeTo::startWithTarget(MMNode* pTarget)
{
    MMActionInterval::startWithTarget(pTarget);
    if (MMRGBAProtocol* pRGBAProtocol = dynamic_cast<MMRGBAProtocol*>(pTarget))
        m_fromOpacity = pRGBAProtocol->getOpacity();
}

void MMFadeTo::update(float time)
{
    if (MMRGBAProtocol* pRGBAProtocol = dynamic_cast<MMRGBAProtocol*>(m_pTarget)) {
        // The subtraction is done in int, so fading down gives a negative difference instead of
        // wrapping. From 200 to 100 at time 0.25, v is 175.
        float v = m_fromOpacity + (m_toOpacity - m_fromOpacity) * time;
        pRGBAProtocol->setOpacity(static_cast<uint8_t>(static_cast<int>(v)));
    }
}

} // namespace marmot
