/*
 * Interval action that moves only a node's rotation Y linearly to a given angle. The path is
 * worked out once in startWithTarget, so update overwrites whatever else changes that rotation
 * while the action runs.
 */
#include "extensions/MMBReader/MMBRotateYTo.h"

#include "marmot/base_nodes/MMNode.h"

namespace marmot {
namespace extension {

MMBRotateYTo* MMBRotateYTo::create(float fDuration, float fAngle)
{
    MMBRotateYTo* ret = new MMBRotateYTo();
    if (ret->initWithDuration(fDuration, fAngle)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool MMBRotateYTo::initWithDuration(float fDuration, float fAngle)
{
    if (!MMActionInterval::initWithDuration(fDuration)) return false;
    mDstAngle = fAngle;
    return true;
}

MMObject* MMBRotateYTo::copyWithZone(MMZone* pZone)
{
    MMBRotateYTo* pCopy = actionCopyObject<MMBRotateYTo>(pZone);
    MMZone zone(pCopy);
    MMActionInterval::copyWithZone(&zone);
    // The copy gets duration and target here and its own start angle when it is started.
    pCopy->initWithDuration(m_fDuration, mDstAngle);
    return pCopy;
}

void MMBRotateYTo::startWithTarget(MMNode* pNode)
{
    MMActionInterval::startWithTarget(pNode);
    mStartAngle = m_pTarget->getRotationY();
    // May be negative: from 90 to 30 it is -60, and half way update sets 60.
    mDiffAngle = mDstAngle - mStartAngle;
}

void MMBRotateYTo::update(float time)
{
    if (m_pTarget) m_pTarget->setRotationY(mStartAngle + mDiffAngle * time);
}

} // namespace extension
} // namespace marmot
