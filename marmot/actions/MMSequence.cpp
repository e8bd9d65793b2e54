/*
 * Plays two actions one after the other as a single action whose duration is their sum. Update
 * compares progress with the split, the first child's share of the time, and rescales it to the
 * active child's own 0 to 1 range. The index of the last child run decides when a child must be
 * started, finished or stopped. Starting the sequence sets the split and clears that index, so it
 * must come before any update.
 */
#include "marmot/actions/MMSequence.h"

#include "marmot/MMMacros.h"
#include "marmot/actions/MMActionChain.h"
#include "marmot/cocoa/MMArray.h"

namespace marmot {

MMSequence::MMSequence()
    : m_pActions{nullptr, nullptr}
    , m_split(0.0f)
    , m_last(-1)
{
}

MMSequence::~MMSequence()
{
    MM_SAFE_RELEASE(m_pActions[0]);
    MM_SAFE_RELEASE(m_pActions[1]);
}

MMSequence* MMSequence::createWithTwoActions(MMFiniteTimeAction* pActionOne, MMFiniteTimeAction* pActionTwo)
{
    MMSequence* pRet = new MMSequence();
    if (pRet->initWithTwoActions(pActionOne, pActionTwo)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

MMSequence* MMSequence::create(MMFiniteTimeAction* pAction1, ...)
{
    va_list params;
    va_start(params, pAction1);
    MMSequence* pRet = createWithVariableList(pAction1, params);
    va_end(params);
    return pRet;
}

namespace {
// The joining step passed to both chain helpers; it makes sequences, which is what their callers
// cast the result to.
MMFiniteTimeAction* makeSequencePair(MMFiniteTimeAction* pOne, MMFiniteTimeAction* pTwo)
{
    return MMSequence::createWithTwoActions(pOne, pTwo);
}
} // namespace

MMSequence* MMSequence::createWithVariableList(MMFiniteTimeAction* pAction1, va_list args)
{
    return static_cast<MMSequence*>(mmChainActionList(pAction1, args, &makeSequencePair));
}

MMSequence* MMSequence::create(MMArray* arrayOfActions)
{
    return static_cast<MMSequence*>(mmChainActionArray(arrayOfActions, &makeSequencePair));
}

bool MMSequence::initWithTwoActions(MMFiniteTimeAction* pActionOne, MMFiniteTimeAction* pActionTwo)
{
    MMAssert(pActionOne != nullptr && pActionTwo != nullptr, "a sequence needs two actions");
    initWithDuration(pActionOne->getDuration() + pActionTwo->getDuration());
    // Both are retained before the old pair is released, so passing in an action already held here
    // is harmless.
    pActionOne->retain();
    pActionTwo->retain();
    MM_SAFE_RELEASE(m_pActions[0]);
    MM_SAFE_RELEASE(m_pActions[1]);
    m_pActions[0] = pActionOne;
    m_pActions[1] = pActionTwo;
    return true;
}

MMObject* MMSequence::copyWithZone(MMZone* pZone)
{
    MMSequence* pCopy = actionCopyObject<MMSequence>(pZone);
    MMZone zone(pCopy);
    MMActionInterval::copyWithZone(&zone);
    MMFiniteTimeAction* one = static_cast<MMFiniteTimeAction*>(m_pActions[0]->copy());
    MMFiniteTimeAction* two = static_cast<MMFiniteTimeAction*>(m_pActions[1]->copy());
    one->autorelease();
    two->autorelease();
    pCopy->initWithTwoActions(one, two);
    return pCopy;
}

void MMSequence::startWithTarget(MMNode* pTarget)
{
    MMActionInterval::startWithTarget(pTarget);
    // With durations 1 and 3 the split is 0.25.
    m_split = m_pActions[0]->getDuration() / m_fDuration;
    m_last = -1;
}

void MMSequence::stop()
{
    // -1 means no child has been started, so there is none to stop.
    if (m_last != -1)
        m_pActions[m_last]->stop();
    MMActionInterval::stop();
}

void MMSequence::update(float t)
{
    int found = 0;
    float new_t = 0.0f;

    if (t < m_split) {
        found = 0;
        // With a split of 0.25, t 0.125 puts the first child at 0.5. A zero split gets here only
        // with a negative t.
        new_t = (m_split != 0.0f) ? t / m_split : 1.0f;
        if (m_last == 1) {
            // Time went back past the split (an overshooting ease).
            m_pActions[1]->update(0);
            m_pActions[1]->stop();
        }
    } else {
        found = 1;
        // With a split of 0.25, t 0.5 puts the second child at a third. A split of 1 would divide
        // by zero, so the child goes straight to its end.
        new_t = (m_split == 1.0f) ? 1.0f : (t - m_split) / (1.0f - m_split);
        if (m_last == -1) {
            // The first action was skipped: play it through in one go.
            m_pActions[0]->startWithTarget(m_pTarget);
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        } else if (m_last == 0) {
            // A frame can jump over the split, so the first child is brought to its exact end
            // before the second starts from the state it leaves.
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        }
    }

    // An instant child runs once.
    if (found == m_last && m_pActions[found]->isDone())
        return;

    // Starting only on a change of child keeps the start values that child recorded.
    if (found != m_last)
        m_pActions[found]->startWithTarget(m_pTarget);

    m_pActions[found]->update(new_t);
    m_last = found;
}

MMFiniteTimeAction* MMSequence::reverse()
{
    // The children are reversed and also swapped, so the second is undone first. If either has no
    // reverse, neither has the sequence.
    MMFiniteTimeAction* two = m_pActions[1]->reverse();
    MMFiniteTimeAction* one = m_pActions[0]->reverse();
    if (!one || !two)
        return nullptr;
    return createWithTwoActions(two, one);
}

} // namespace marmot
