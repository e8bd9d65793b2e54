/*
 * Interval action that moves only a node's rotation X linearly to a given angle. create stores
 * duration and target, startWithTarget derives the start and the difference, and update writes
 * start plus difference times progress.
 */
#include "extensions/MMBReader/MMBRotateXTo.h"

#include "marmot/base_nodes/MMNode.h"

namespace marmot {
namespace extension {

MMBRotateXTo* MMBRotateXTo::create(float fDuration, float fAngle)
{
    MMBRotateXTo* ret = new MMBRotateXTo();
    if (ret->initWithDuration(fDuration, fAngle)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool MMBRotateXTo::initWithDuration(float fDuration, float fAngle)
{
    if (!MMActionInterval::initWithDuration(fDuration)) return false;
    mDstAngle = fAngle;
    return true;
}

MMObject* MMBRotateXTo::copyWithZone(MMZone* pZone)
{
    MMBRotateXTo* pCopy = actionCopyObject<MMBRotateXTo>(pZone);
    MMZone zone(pCopy);
    MMActionInterval::copyWithZone(&zone);
    // Passes on just the settings; the measured angles belong to one run on one target.
    pCopy->initWithDuration(m_fDuration, mDstAngle);
    return pCopy;
}

void MMBRotateXTo::startWithTarget(MMNode* pNode)
{
    MMActionInterval::startWithTarget(pNode);
    mStartAngle = m_pTarget->getRotationX();
    // The raw difference is kept: from 30 to 390 it is 360, a full turn.
    mDiffAngle = mDstAngle - mStartAngle;
}

void MMBRotateXTo::update(float time)
{
    if (m_pTarget) m_pTarget->setRotationX(mStartAngle + mDiffAngle * time);
}

} // namespace extension
} // namespace marmot
