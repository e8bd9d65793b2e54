/*
 * Runs two actions over the same span by handing both children the same time value. Longer lists
 * go through the chain helpers, which join actions pair by pair with makeSpawnPair.
 * initWithTwoActions evens out the durations and takes a reference to each child; start, stop,
 * copy and reverse are then passed on to both.
 */
#include "marmot/actions/MMSpawn.h"

#include "marmot/MMMacros.h"
#include "marmot/actions/MMActionChain.h"
#include "marmot/actions/MMDelayTime.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/cocoa/MMArray.h"

namespace marmot {

MMSpawn::MMSpawn()
    : m_pOne(nullptr)
    , m_pTwo(nullptr)
{
}

MMSpawn::~MMSpawn()
{
    MM_SAFE_RELEASE(m_pOne);
    MM_SAFE_RELEASE(m_pTwo);
}

MMSpawn* MMSpawn::createWithTwoActions(MMFiniteTimeAction* pAction1, MMFiniteTimeAction* pAction2)
{
    MMSpawn* pRet = new MMSpawn();
    if (pRet->initWithTwoActions(pAction1, pAction2)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

MMSpawn* MMSpawn::create(MMFiniteTimeAction* pAction1, ...)
{
    va_list params;
    va_start(params, pAction1);
    MMSpawn* pRet = createWithVariableList(pAction1, params);
    va_end(params);
    return pRet;
}

namespace {
MMFiniteTimeAction* makeSpawnPair(MMFiniteTimeAction* pOne, MMFiniteTimeAction* pTwo)
{
    return MMSpawn::createWithTwoActions(pOne, pTwo);
}
} // namespace

MMSpawn* MMSpawn::createWithVariableList(MMFiniteTimeAction* pAction1, va_list args)
{
    return static_cast<MMSpawn*>(mmChainActionList(pAction1, args, &makeSpawnPair));
}

MMSpawn* MMSpawn::create(MMArray* arrayOfActions)
{
    return static_cast<MMSpawn*>(mmChainActionArray(arrayOfActions, &makeSpawnPair));
}

bool MMSpawn::initWithTwoActions(MMFiniteTimeAction* pAction1, MMFiniteTimeAction* pAction2)
{
    MMAssert(pAction1 != nullptr && pAction2 != nullptr, "a spawn needs two actions");
    // The longer duration rules: with 3 s and 1 s the spawn lasts 3 s, and the second child
    // becomes a sequence of its action and a 2 s delay. Equal durations need no padding.
    float d1 = pAction1->getDuration();
    float d2 = pAction2->getDuration();
    initWithDuration(d1 > d2 ? d1 : d2);

    MMFiniteTimeAction* one = pAction1;
    MMFiniteTimeAction* two = pAction2;
    if (d1 > d2)
        two = MMSequence::createWithTwoActions(pAction2, MMDelayTime::create(d1 - d2));
    else if (d1 < d2)
        one = MMSequence::createWithTwoActions(pAction1, MMDelayTime::create(d2 - d1));

    // Retained before the old children are released, so an action that is already a child survives
    // being passed in again.
    one->retain();
    two->retain();
    MM_SAFE_RELEASE(m_pOne);
    MM_SAFE_RELEASE(m_pTwo);
    m_pOne = one;
    m_pTwo = two;
    return true;
}

MMObject* MMSpawn::copyWithZone(MMZone* pZone)
{
    MMSpawn* pCopy = actionCopyObject<MMSpawn>(pZone);
    MMZone zone(pCopy);
    MMActionInterval::copyWithZone(&zone);
    MMFiniteTimeAction* one = static_cast<MMFiniteTimeAction*>(m_pOne->copy());
    MMFiniteTimeAction* two = static_cast<MMFiniteTimeAction*>(m_pTwo->copy());
    // initWithTwoActions retains what it stores, so the references from copy() are left to the
    // autorelease pool.
    one->autorelease();
    two->autorelease();
    pCopy->initWithTwoActions(one, two);
    return pCopy;
}

// Both children must have been set by initWithTwoActions, as they are used here without a null
// check.
void MMSpawn::startWithTarget(MMNode* pTarget)
{
    MMActionInterval::startWithTarget(pTarget);
    m_pOne->startWithTarget(pTarget);
    m_pTwo->startWithTarget(pTarget);
}

void MMSpawn::stop()
{
    m_pOne->stop();
    m_pTwo->stop();
    MMActionInterval::stop();
}

void MMSpawn::update(float time)
{
    if (m_pOne)
        m_pOne->update(time);
    if (m_pTwo)
        m_pTwo->update(time);
}

MMFiniteTimeAction* MMSpawn::reverse()
{
    MMFiniteTimeAction* one = m_pOne->reverse();
    MMFiniteTimeAction* two = m_pTwo->reverse();
    if (!one || !two)
        return nullptr;
    return createWithTwoActions(one, two);
}

} // namespace marmot
