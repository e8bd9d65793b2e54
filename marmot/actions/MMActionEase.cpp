/*
 * Drives an inner interval action: the base class keeps the clock and calls update, which hands
 * the time on, here unchanged. Start and stop are forwarded too. The other methods use m_pInner
 * unchecked, so initWithAction must have succeeded first.
 */
#include "marmot/actions/MMActionEase.h"

#include "marmot/MMMacros.h"

namespace marmot {

MMActionEase::MMActionEase()
    : m_pInner(nullptr)
{
}

MMActionEase::~MMActionEase()
{
    MM_SAFE_RELEASE(m_pInner);
}

MMActionEase* MMActionEase::create(MMActionInterval* pAction)
{
    MMActionEase* pRet = new MMActionEase();
    if (pRet->initWithAction(pAction)) {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

bool MMActionEase::initWithAction(MMActionInterval* pAction)
{
    MMAssert(pAction != nullptr, "an ease needs an action");
    if (!MMActionInterval::initWithDuration(pAction->getDuration()))
        return false;
    // Retained before the old one is released, so passing the action already held does not destroy
    // it in between.
    pAction->retain();
    MM_SAFE_RELEASE(m_pInner);
    m_pInner = pAction;
    return true;
}

MMObject* MMActionEase::copyWithZone(MMZone* pZone)
{
    MMActionEase* pCopy = actionCopyObject<MMActionEase>(pZone);
    MMZone zone(pCopy);
    MMActionInterval::copyWithZone(&zone);
    // The copy gets an inner action of its own, so that the two eases do not share running state.
    // The autorelease balances the reference from copy(), while initWithAction takes another.
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInner->copy());
    inner->autorelease();
    pCopy->initWithAction(inner);
    return pCopy;
}

void MMActionEase::startWithTarget(MMNode* pTarget)
{
    MMActionInterval::startWithTarget(pTarget);
    m_pInner->startWithTarget(m_pTarget);
}

void MMActionEase::stop()
{
    m_pInner->stop();
    MMActionInterval::stop();
}

void MMActionEase::update(float time)
{
    m_pInner->update(time);
}

MMFiniteTimeAction* MMActionEase::reverse()
{
    MMFiniteTimeAction* inner = m_pInner->reverse();
    // An inner action without a reverse, such as a plain MMActionInterval, leaves the ease without
    // one too.
    if (!inner)
        return nullptr;
    return MMActionEase::create(static_cast<MMActionInterval*>(inner));
}

MMActionInterval* MMActionEase::getInnerAction()
{
    return m_pInner;
}

} // namespace marmot
