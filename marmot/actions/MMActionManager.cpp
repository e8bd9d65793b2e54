/*
 * Keeps one entry per target, found through a hash map and stepped through a linked list in
 * insertion order. addAction creates the entry if needed, appends the action and starts it; update
 * steps the actions and removes the finished ones, and an entry goes once it is empty. A step may
 * call back into the manager, so update publishes the entry and action in use, and the removal
 * methods then set a salvaged flag instead of destroying them, leaving the clean-up to update.
 */
#include "marmot/actions/MMActionManager.h"

#include "marmot/MMMacros.h"
#include "marmot/actions/MMAction.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/support/mmCArray.h"

#include <cstdlib>

namespace marmot {

MMActionManager::MMActionManager()
    : m_pFirst(nullptr)
    , m_pLast(nullptr)
    , m_pCurrentTarget(nullptr)
    , m_bCurrentTargetSalvaged(false)
{
}

MMActionManager::~MMActionManager()
{
    // Entries hold references to their targets and actions, which would otherwise outlive the
    // manager.
    removeAllActions();
}

_hashElement* MMActionManager::find(MMObject* pTarget)
{
    auto it = m_table.find(pTarget);
    return it == m_table.end() ? nullptr : it->second;
}

// Must not run on the entry whose actions are being stepped, since update still reads its index
// and next pointer. The callers therefore compare with m_pCurrentTarget first.
void MMActionManager::deleteHashElement(_hashElement* pElement)
{
    if (pElement->actions)
        mmArrayFree(pElement->actions);
    m_table.erase(pElement->target);
    if (pElement->prev)
        pElement->prev->next = pElement->next;
    else
        m_pFirst = pElement->next;
    if (pElement->next)
        pElement->next->prev = pElement->prev;
    else
        m_pLast = pElement->prev;
    MMObject* target = pElement->target;
    std::free(pElement);
    // Last: the target's destruction may come back here.
    target->release();
}

// Makes room for one more action, so it has to run before each append. Capacity goes 4, 8, 16 and
// so on.
void MMActionManager::actionAllocWithHashElement(_hashElement* pElement)
{
    if (pElement->actions == nullptr)
        pElement->actions = mmArrayNew(4);
    else if (pElement->actions->count == pElement->actions->capacity)
        mmArrayDoubleCapacity(pElement->actions);
}

// May free pElement when the last action goes, so callers must not use it afterwards. Example of
// the index correction: while B of A, B, C is stepped at index 1, removing A lowers the index to
// 0, and the loop's increment then lands on C, now at 1.
void MMActionManager::removeActionAtIndex(unsigned int uIndex, _hashElement* pElement)
{
    MMAction* pAction = static_cast<MMAction*>(pElement->actions->items[uIndex]);
    // Removed during its own step: held until the step returns.
    if (pAction == pElement->currentAction && !pElement->currentActionSalvaged) {
        pElement->currentAction->retain();
        pElement->currentActionSalvaged = true;
    }
    mmArrayRemoveObjectAtIndex(pElement->actions, uIndex, true);

    // The update loop's increment brings a wrapped index back to 0, so the
    // action that moved into the freed place is stepped next.
    if (pElement->actionIndex >= uIndex)
        pElement->actionIndex--;

    // The entry being stepped is only flagged here; update deletes it once its turn is over.
    if (pElement->actions->count == 0) {
        if (m_pCurrentTarget == pElement)
            m_bCurrentTargetSalvaged = true;
        else
            deleteHashElement(pElement);
    }
}

void MMActionManager::pauseTarget(MMObject* pTarget)
{
    // Without an entry there is nothing to pause, and the request is not remembered. update reads
    // the flag once per target, so a pause made during the target's own turn takes effect on the
    // next tick.
    if (_hashElement* pElement = find(pTarget))
        pElement->paused = true;
}

void MMActionManager::resumeTarget(MMObject* pTarget)
{
    if (_hashElement* pElement = find(pTarget))
        pElement->paused = false;
}

void MMActionManager::addAction(MMAction* pAction, MMNode* pTarget, bool paused)
{
    MMAssert(pAction != nullptr, "action must not be null");
    MMAssert(pTarget != nullptr, "target must not be null");

    _hashElement* pElement = find(pTarget);
    if (!pElement) {
        // Zeroed memory means no array, no current action, clear flags and a null next pointer.
        pElement = static_cast<_hashElement*>(std::calloc(1, sizeof(_hashElement)));
        if (!pElement)
            std::exit(-1);
        pElement->paused = paused;
        // Keeps the target alive while it has an entry; deleteHashElement gives the reference
        // back.
        pTarget->retain();
        pElement->target = pTarget;
        // Joining at the tail means that a target added during a tick is still reached in the same
        // pass.
        pElement->prev = m_pLast;
        if (m_pLast)
            m_pLast->next = pElement;
        else
            m_pFirst = pElement;
        m_pLast = pElement;
        m_table[pTarget] = pElement;
    }

    actionAllocWithHashElement(pElement);
    // The array takes its own reference.
    mmArrayAppendObject(pElement->actions, pAction);

    // Called after the entry and array are in place, so an action that calls back into the manager
    // while starting finds itself registered.
    pAction->startWithTarget(pTarget);
}

void MMActionManager::removeAllActions()
{
    for (_hashElement* pElement = m_pFirst; pElement != nullptr;) {
        MMObject* pTarget = pElement->target;
        // Advance first, because the removal below can free this entry.
        pElement = pElement->next;
        removeAllActionsFromTarget(pTarget);
    }
}

void MMActionManager::removeAllActionsFromTarget(MMObject* pTarget)
{
    if (pTarget == nullptr)
        return;
    _hashElement* pElement = find(pTarget);
    if (!pElement)
        return;

    if (pElement->actions) {
        // The array may hold the last reference to the action now running, so it is retained until
        // its step returns; update releases it. The flag prevents a second retain if it was
        // already removed in this step.
        if (pElement->currentAction && !pElement->currentActionSalvaged
            && mmArrayContainsObject(pElement->actions, pElement->currentAction)) {
            pElement->currentAction->retain();
            pElement->currentActionSalvaged = true;
        }
        mmArrayRemoveAllObjects(pElement->actions);
    }
    if (m_pCurrentTarget == pElement)
        m_bCurrentTargetSalvaged = true;
    else
        deleteHashElement(pElement);
}

void MMActionManager::removeAction(MMAction* pAction)
{
    if (pAction == nullptr)
        return;
    // Looked up by start target because stop() clears the running one, and update stops a finished
    // action before removing it.
    _hashElement* pElement = find(pAction->getStartTarget());
    if (!pElement || !pElement->actions)
        return;
    unsigned int i = mmArrayGetIndexOfObject(pElement->actions, pAction);
    if (i != MM_INVALID_INDEX)
        removeActionAtIndex(i, pElement);
}

void MMActionManager::removeActionByTag(unsigned int tag, MMObject* pTarget)
{
    _hashElement* pElement = find(pTarget);
    if (!pElement || !pElement->actions)
        return;
    unsigned int limit = pElement->actions->count;
    for (unsigned int i = 0; i < limit; ++i) {
        MMAction* pAction = static_cast<MMAction*>(pElement->actions->items[i]);
        // The cast lets a tag of -1, passed as unsigned, match untagged actions again.
        if (pAction->getTag() == static_cast<int>(tag) && pAction->getStartTarget() == pTarget) {
            removeActionAtIndex(i, pElement);
            // Only the first match is removed. Going on would be wrong, as the array has shifted
            // and pElement may be freed.
            break;
        }
    }
}

MMAction* MMActionManager::getActionByTag(unsigned int tag, MMObject* pTarget)
{
    _hashElement* pElement = find(pTarget);
    if (!pElement || !pElement->actions)
        return nullptr;
    unsigned int limit = pElement->actions->count;
    for (unsigned int i = 0; i < limit; ++i) {
        MMAction* pAction = static_cast<MMAction*>(pElement->actions->items[i]);
        // The earliest added match wins. It is returned without an extra reference, so it can go
        // away once the manager drops it.
        if (pAction->getTag() == static_cast<int>(tag))
            return pAction;
    }
    return nullptr;
}

unsigned int MMActionManager::numberOfRunningActionsInTarget(MMObject* pTarget)
{
    _hashElement* pElement = find(pTarget);
    if (!pElement || !pElement->actions)
        return 0;
    return pElement->actions->count;
}

void MMActionManager::update(float dt)
{
    for (_hashElement* elt = m_pFirst; elt != nullptr;) {
        // Tells the removal methods which entry they may only flag.
        m_pCurrentTarget = elt;
        m_bCurrentTargetSalvaged = false;

        if (!elt->paused && elt->actions) {
            // The count is read again each time: actions added meanwhile run in this pass.
            for (elt->actionIndex = 0; elt->actionIndex < elt->actions->count; elt->actionIndex++) {
                elt->currentAction = static_cast<MMAction*>(elt->actions->items[elt->actionIndex]);
                if (elt->currentAction == nullptr)
                    continue;

                elt->currentActionSalvaged = false;
                elt->currentAction->step(dt);

                if (elt->currentActionSalvaged) {
                    // Removed during its own step: drop the reference kept for it.
                    elt->currentAction->release();
                } else if (elt->currentAction->isDone()) {
                    // Reached only by actions that finished by themselves; those removed during
                    // their step took the branch above and get no stop().
                    elt->currentAction->stop();
                    MMAction* pAction = elt->currentAction;
                    // Cleared first, so the removal does not salvage it.
                    elt->currentAction = nullptr;
                    removeAction(pAction);
                }
                elt->currentAction = nullptr;
            }
        }

        // Read after the turn: entries added or deleted meanwhile are accounted for.
        _hashElement* next = elt->next;
        // The count is checked as well as the flag, because a step may empty the entry and then
        // add a new action, in which case the entry must stay.
        if (m_bCurrentTargetSalvaged && (elt->actions == nullptr || elt->actions->count == 0))
            deleteHashElement(elt);
        elt = next;
    }
    // Outside a tick no entry is in use, so removals delete emptied entries at once.
    m_pCurrentTarget = nullptr;
}

} // namespace marmot
