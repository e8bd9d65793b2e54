/*
 * Makes the target invisible on update and leaves the time unused, so it needs no progress.
 */
#include "marmot/actions/MMHide.h"

#include "marmot/actions/MMShow.h"
#include "marmot/base_nodes/MMNode.h"

namespace marmot {

MMHide* MMHide::create()
{
    MMHide* pRet = new MMHide();
    pRet->autorelease();
    return pRet;
}

MMObject* MMHide::copyWithZone(MMZone* pZone)
{
    MMHide* pCopy = actionCopyObject<MMHide>(pZone);
    MMZone zone(pCopy);
    MMActionInstant::copyWithZone(&zone);
    return pCopy;
}

void MMHide::update(float time)
{
    (void)time;
    if (m_pTarget)
        m_pTarget->setVisible(false);
}

MMFiniteTimeAction* MMHide::reverse()
{
    // The reverse shows the node outright; it does not restore the visibility found before hiding.
    return MMShow::create();
}

} // namespace marmot
