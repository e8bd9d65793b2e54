/*
 * Interval action that turns a node's rotation linearly to a given angle. The target is fixed at
 * creation, but the start is measured in startWithTarget, which must run before update has a path
 * to follow.
 */
#include "extensions/MMBReader/MMBRotateTo.h"

#include "marmot/base_nodes/MMNode.h"

namespace marmot {
namespace extension {

MMBRotateTo* MMBRotateTo::create(float fDuration, float fAngle)
{
    MMBRotateTo* ret = new MMBRotateTo();
    if (ret->initWithDuration(fDuration, fAngle)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool MMBRotateTo::initWithDuration(float fDuration, float fAngle)
{
    if (!MMActionInterval::initWithDuration(fDuration)) return false;
    mDstAngle = fAngle;
    return true;
}

MMObject* MMBRotateTo::copyWithZone(MMZone* pZone)
{
    MMBRotateTo* pCopy = actionCopyObject<MMBRotateTo>(pZone);
    MMZone zone(pCopy);
    MMActionInterval::copyWithZone(&zone);
    // The start angle and difference are not handed on, since startWithTarget measures them for
    // the copy.
    pCopy->initWithDuration(m_fDuration, mDstAngle);
    return pCopy;
}

void MMBRotateTo::startWithTarget(MMNode* pNode)
{
    MMActionInterval::startWithTarget(pNode);
    mStartAngle = m_pTarget->getRotation();
    // From 350 to 10 the difference is -340, so the node turns back through 180.
    mDiffAngle = mDstAngle - mStartAngle;
}

void MMBRotateTo::update(float time)
{
    if (m_pTarget) m_pTarget->setRotation(mStartAngle + mDiffAngle * time);
}

} // namespace extension
} // namespace marmot
