/*
 * Sets the target's opacity straight from progress, ignoring whatever opacity the node had before.
 */
#include "marmot/actions/MMFadeIn.h"

#include "marmot/actions/MMFadeOut.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/base_nodes/MMRGBAProtocol.h"

namespace marmot {

MMFadeIn* MMFadeIn::create(float d)
{
    MMFadeIn* pRet = new MMFadeIn();
    if (pRet->initWithDuration(d)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

MMObject* MMFadeIn::copyWithZone(MMZone* pZone)
{
    MMFadeIn* pCopy = actionCopyObject<MMFadeIn>(pZone);
    // The zone carries the new object to the base, which fills in its own part there.
    MMZone zone(pCopy);
    MMActionInterval::copyWithZone(&zone);
    return pCopy;
}

void MMFadeIn::update(float time)
{
    // A target without the colour interface, or a null one, is skipped. The fraction is cut: time
    // 0.5 gives 127.
    if (MMRGBAProtocol* pRGBAProtocol = dynamic_cast<MMRGBAProtocol*>(m_pTarget))
        pRGBAProtocol->setOpacity(static_cast<uint8_t>(static_cast<int>(255.0f * time)));
}

MMFiniteTimeAction* MMFadeIn::reverse()
{
    return MMFadeOut::create(m_fDuration);
}

} // namespace marmot
