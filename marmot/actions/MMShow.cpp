/*
 * Shows the target node in one step: update ignores the time it is given and sets the flag that
 * MMNode::visit tests.
 */
#include "marmot/actions/MMShow.h"

#include "marmot/actions/MMHide.h"
#include "marmot/base_nodes/MMNode.h"

namespace marmot {

MMShow* MMShow::create()
{
    MMShow* pRet = new MMShow();
    pRet->autorelease();
    return pRet;
}

MMObject* MMShow::copyWithZone(MMZone* pZone)
{
    MMShow* pCopy = actionCopyObject<MMShow>(pZone);
    // The zone carries the new copy, so the base class fills in this object.
    MMZone zone(pCopy);
    MMActionInstant::copyWithZone(&zone);
    return pCopy;
}

void MMShow::update(float time)
{
    (void)time;
    if (m_pTarget)
        m_pTarget->setVisible(true);
}

MMFiniteTimeAction* MMShow::reverse()
{
    return MMHide::create();
}

} // namespace marmot
