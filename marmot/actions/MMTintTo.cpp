/*
 * Fades a node's colour channel by channel towards a target colour. startWithTarget takes the
 * starting colour from the node, and update mixes the two by the time it gets. Both reach the
 * colour through MMRGBAProtocol, so a node without it keeps its colour.
 */
#include "marmot/actions/MMTintTo.h"

#include "marmot/base_nodes/MMNode.h"
#include "marmot/base_nodes/MMRGBAProtocol.h"

namespace marmot {

namespace {
uint8_t channel(uint8_t from, uint8_t to, float t)
{
    // From 200 to 100 at 0.5 gives 150. The step through int keeps a time beyond 1 defined: 0 to
    // 200 at 1.5 gives 300, which wraps to 44, while converting such a float directly would be
    // undefined.
    return static_cast<uint8_t>(static_cast<int>(from + (to - from) * t));
}
} // namespace

MMTintTo::MMTintTo()
    : m_to(mmWHITE)
    , m_from(mmWHITE)
{
}

MMTintTo* MMTintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    MMTintTo* pRet = new MMTintTo();
    if (pRet->initWithDuration(duration, red, green, blue)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool MMTintTo::initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    MMActionInterval::initWithDuration(duration);
    m_to = mmc3(red, green, blue);
    return true;
}

MMObject* MMTintTo::copyWithZone(MMZone* pZone)
{
    MMTintTo* pCopy = actionCopyObject<MMTintTo>(pZone);
    MMZone zone(pCopy);
    MMActionInterval::copyWithZone(&zone);
    // The starting colour is not passed on, as startWithTarget reads it from the target.
    pCopy->initWithDuration(m_fDuration, m_to.r, m_to.g, m_to.b);
    return pCopy;
}

void MMTintTo::startWithTarget(MMNode* pTarget)
{
    MMActionInterval::startWithTarget(pTarget);
    if (MMRGBAProtocol* pRGBAProtocol = dynamic_cast<MMRGBAProtocol*>(pTarget))
        m_from = pRGBAProtocol->getColor();
}

void MMTintTo::update(float time)
{
    if (MMRGBAProtocol* pRGBAProtocol = dynamic_cast<MMRGBAProtocol*>(m_pTarget)) {
        pRGBAProtocol->setColor(
            mmc3(channel(m_from.r, m_to.r, time), channel(m_from.g, m_to.g, time), channel(m_from.b, m_to.b, time)));
    }
}

} // namespace marmot
