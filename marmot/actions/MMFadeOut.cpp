/*
 * Lowers the target's opacity from 255 to 0 with progress, whatever opacity the node had before.
 */
#include "marmot/actions/MMFadeOut.h"

#include "marmot/actions/MMFadeIn.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/base_nodes/MMRGBAProtocol.h"

namespace marmot {

MMFadeOut* MMFadeOut::create(float d)
{
    MMFadeOut* pRet = new MMFadeOut();
    if (pRet->initWithDuration(d)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

MMObject* MMFadeOut::copyWithZone(MMZone* pZone)
{
    MMFadeOut* pCopy = actionCopyObject<MMFadeOut>(pZone);
    // The base copies its share into pCopy through this zone, so its return value is not needed.
    MMZone zone(pCopy);
    MMActionInterval::copyWithZone(&zone);
    return pCopy;
}

void MMFadeOut::update(float time)
{
    // The cast also yields null for a null target. Time 0.25 gives 191.25, cut to 191.
    if (MMRGBAProtocol* pRGBAProtocol = dynamic_cast<MMRGBAProtocol*>(m_pTarget))
        pRGBAProtocol->setOpacity(static_cast<uint8_t>(static_cast<int>(255.0f * (1 - time))));
}

MMFiniteTimeAction* MMFadeOut::reverse()
{
    return MMFadeIn::create(m_fDuration);
}

} // namespace marmot
