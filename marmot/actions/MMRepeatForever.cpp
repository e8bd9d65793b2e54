/*
 * Runs an inner action over and over by stepping it directly and restarting it when it is done. It
 * holds a reference to the inner action and never reports itself done, so it runs until something
 * stops it.
 */
#include "marmot/actions/MMRepeatForever.h"

#include "marmot/MMMacros.h"

namespace marmot {

MMRepeatForever::MMRepeatForever()
    : m_pInnerAction(nullptr)
{
}

MMRepeatForever::~MMRepeatForever()
{
    MM_SAFE_RELEASE(m_pInnerAction);
}

MMRepeatForever* MMRepeatForever::create(MMActionInterval* pAction)
{
    MMRepeatForever* pRet = new MMRepeatForever();
    if (pRet->initWithAction(pAction)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool MMRepeatForever::initWithAction(MMActionInterval* pAction)
{
    MMAssert(pAction != nullptr, "repeat-forever needs an action");
    setInnerAction(pAction);
    return true;
}

void MMRepeatForever::setInnerAction(MMActionInterval* pAction)
{
    if (m_pInnerAction != pAction) {
        // Retaining first keeps the new action alive even if the old one held the last other
        // reference to it.
        MM_SAFE_RETAIN(pAction);
        MM_SAFE_RELEASE(m_pInnerAction);
        m_pInnerAction = pAction;
    }
}

MMObject* MMRepeatForever::copyWithZone(MMZone* pZone)
{
    MMRepeatForever* pCopy = actionCopyObject<MMRepeatForever>(pZone);
    MMZone zone(pCopy);
    MMActionInterval::copyWithZone(&zone);
    // The copy gets its own inner action, because the elapsed time and target live there.
    MMActionInterval* inner = static_cast<MMActionInterval*>(m_pInnerAction->copy());
    inner->autorelease();
    pCopy->initWithAction(inner);
    // A repeat-forever has no duration of its own; the copy neither.
    pCopy->m_fDuration = m_fDuration;
    return pCopy;
}

void MMRepeatForever::startWithTarget(MMNode* pTarget)
{
    MMActionInterval::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void MMRepeatForever::step(float dt)
{
    m_pInnerAction->step(dt);
    if (m_pInnerAction->isDone()) {
        // Read before the restart, which begins a new run. With a duration of 1 and an elapsed
        // time of 1.05, 0.05 carries over and the loop keeps its pace.
        float diff = m_pInnerAction->getElapsed() - m_pInnerAction->getDuration();
        m_pInnerAction->startWithTarget(m_pTarget);
        // The first step only starts the inner clock; the second carries the overrun.
        m_pInnerAction->step(0.0f);
        m_pInnerAction->step(diff);
    }
}

// Empty because step() drives the inner action itself.
void MMRepeatForever::update(float time)
{
    (void)time;
}

bool MMRepeatForever::isDone()
{
    return false;
}

MMFiniteTimeAction* MMRepeatForever::reverse()
{
    // An inner action without a reverse leaves the loop without one too.
    MMFiniteTimeAction* inner = m_pInnerAction->reverse();
    if (!inner)
        return nullptr;
    return MMRepeatForever::create(static_cast<MMActionInterval*>(inner));
}

} // namespace marmot
