/*
 * Drives per-frame updates and interval timers for reference-counted targets. Registrations live
 * in two hash tables, keyed by target, which retain it while it is registered; three priority
 * lists and a creation-ordered chain give the running order. A tick runs the update lists, then
 * the timers, then removes the update entries marked meanwhile, and last releases the targets
 * whose timers ran out. Callbacks may schedule and unschedule during a tick: the lock flag turns
 * update removals into marks, and the salvage flags keep the running timer and its element alive
 * until the walk has left them.
 */
#include "marmot/MMScheduler.h"

#include <unordered_map>
#include <vector>

#include "marmot/support/mmCArray.h"

namespace marmot {

// ---------------------------------------------------------------- records

// One per target with an update registration; lives in one of the three lists.
struct _listEntry {
    // Null in the head entry; the list is not circular.
    _listEntry* prev;
    _listEntry* next;
    // Not retained here; the table entry that owns this record holds the reference.
    MMObject* target;
    // Lower values run first. Fixed at registration, as the entry's place in its list depends on
    // it.
    int priority;
    bool paused;
    // Set in place of removal during a tick. A marked entry no longer runs, and scheduling the
    // target again before the sweep clears the mark.
    bool markedForDeletion;
};

// Table entry of an update registration; retains the target.
struct _hashUpdateEntry {
    // Address of the scheduler's head pointer, so that removing the first entry can move the head.
    _listEntry** list;
    _listEntry* entry;
    MMObject* target;
};

// One per target with timers. Elements are chained in order of creation so a
// tick walks them in a fixed order.
struct _hashSelectorEntry {
    mmArray* timers;  // the only references to the target's timers
    MMObject* target;  // retained
    // Kept here rather than in the loop, so that unscheduleSelector can step it back while the
    // loop runs.
    unsigned int timerIndex;
    // Non-null just while that timer's update is on the stack.
    MMTimer* currentTimer;
    // True once an extra reference to currentTimer was taken because it was removed during its own
    // run; update() gives that reference back.
    bool currentTimerSalvaged;
    // Applies to the target as a whole, not to single timers.
    bool paused;
    _hashSelectorEntry* prevInOrder;
    _hashSelectorEntry* nextInOrder;
};

// The maps find a record by target but have no fixed order, which is why timer elements are
// chained as well. A key stays valid because its record retains the target.
struct MMSchedulerTables {
    std::unordered_map<const MMObject*, _hashUpdateEntry*> updates;
    std::unordered_map<const MMObject*, _hashSelectorEntry*> timers;
    _hashSelectorEntry* firstTimerElement = nullptr;
    _hashSelectorEntry* lastTimerElement = nullptr;
    // Targets of elements emptied during their own run, released after the tick.
    std::vector<MMObject*> deferredReleases;
};

namespace {

// Finds the tail by walking, so the cost grows with the length of the list.
void listAppend(_listEntry** head, _listEntry* e)
{
    e->next = nullptr;
    if (*head == nullptr) {
        e->prev = nullptr;
        *head = e;
        return;
    }
    _listEntry* tail = *head;
    while (tail->next) tail = tail->next;
    tail->next = e;
    e->prev = tail;
}

// The entry before must be non-null and already in this list.
void listInsertBefore(_listEntry** head, _listEntry* before, _listEntry* e)
{
    e->next = before;
    e->prev = before->prev;
    if (before->prev) {
        before->prev->next = e;
    } else {
        *head = e;
    }
    before->prev = e;
}

// Unlinks without freeing; the caller still owns the entry.
void listRemove(_listEntry** head, _listEntry* e)
{
    if (e->prev) {
        e->prev->next = e->next;
    } else {
        *head = e->next;
    }
    if (e->next) e->next->prev = e->prev;
    e->prev = e->next = nullptr;
}

// Uses find rather than operator[], which would insert a null record for an unknown target.
_hashSelectorEntry* findTimers(MMSchedulerTables* t, const MMObject* target)
{
    auto it = t->timers.find(target);
    return it == t->timers.end() ? nullptr : it->second;
}

_hashUpdateEntry* findUpdate(MMSchedulerTables* t, const MMObject* target)
{
    auto it = t->updates.find(target);
    return it == t->updates.end() ? nullptr : it->second;
}

}  // namespace

// ---------------------------------------------------------------- MMTimer

MMTimer::MMTimer()
    : m_pTarget(nullptr),
      m_fElapsed(-1),
      m_bRunForever(false),
      m_bUseDelay(false),
      m_uTimesExecuted(0),
      m_uRepeat(0),
      m_fDelay(0),
      m_fInterval(0),
      m_pfnSelector(nullptr),
      m_pScheduler(nullptr)
{
}

// The timer is not tied to a scheduler, so its owner must call update() itself. Interval 0 fires
// on each update after the first.
MMTimer* MMTimer::timerWithTarget(MMObject* pTarget, SEL_SCHEDULE pfnSelector)
{
    MMTimer* timer = new MMTimer();
    if (timer->initWithTarget(pTarget, pfnSelector, 0, kMMRepeatForever, 0)) {
        timer->autorelease();
        return timer;
    }
    delete timer;
    return nullptr;
}

MMTimer* MMTimer::timerWithTarget(MMObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds)
{
    MMTimer* timer = new MMTimer();
    if (timer->initWithTarget(pTarget, pfnSelector, fSeconds, kMMRepeatForever, 0)) {
        timer->autorelease();
        return timer;
    }
    delete timer;
    return nullptr;
}

bool MMTimer::initWithTarget(MMObject* pTarget, SEL_SCHEDULE pfnSelector)
{
    return initWithTarget(pTarget, pfnSelector, 0, kMMRepeatForever, 0);
}

// The target is not retained by the timer; in a scheduler the timer's element holds it. A delay of
// 0 or less means none. nRepeat counts the runs after the first, so 0 gives one run and 2 gives
// three.
bool MMTimer::initWithTarget(MMObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds,
                             unsigned int nRepeat, float fDelay)
{
    m_pTarget = pTarget;
    m_pfnSelector = pfnSelector;
    // -1 means not started: the first update starts the clock and drops its dt.
    m_fElapsed = -1;
    m_fInterval = fSeconds;
    m_fDelay = fDelay;
    m_bUseDelay = fDelay > 0.0f;
    m_uRepeat = nRepeat;
    m_bRunForever = nRepeat == kMMRepeatForever;
    m_uTimesExecuted = 0;
    return true;
}

// With interval 0.5 and steps of 0.2, the first update starts the clock, the next two reach 0.4,
// and the fourth calls the selector with 0.6. The clock then restarts at 0, so the extra 0.1 is
// not carried over. The selector receives the time really elapsed, not the interval.
void MMTimer::update(float dt)
{
    if (m_fElapsed == -1) {
        m_fElapsed = 0;
        m_uTimesExecuted = 0;
        return;
    }

    m_fElapsed += dt;
    const bool canCall = m_pTarget != nullptr && m_pfnSelector != nullptr;

    // Endless timers need no run count. One with a delay takes the branch below until the delay
    // has passed, then comes here.
    if (m_bRunForever && !m_bUseDelay) {
        if (m_fElapsed >= m_fInterval) {
            if (canCall) ::marmot::callSelector(m_pTarget, m_pfnSelector, m_fElapsed);
            m_fElapsed = 0;
        }
        return;
    }

    if (m_bUseDelay) {
        if (m_fElapsed >= m_fDelay) {
            if (canCall) ::marmot::callSelector(m_pTarget, m_pfnSelector, m_fElapsed);
            // Unlike the interval case, the overshoot is kept: with delay 1.0 and elapsed 1.2, the
            // first interval starts at 0.2.
            m_fElapsed = m_fElapsed - m_fDelay;
            m_uTimesExecuted += 1;
            m_bUseDelay = false;
        }
    } else if (m_fElapsed >= m_fInterval) {
        if (canCall) ::marmot::callSelector(m_pTarget, m_pfnSelector, m_fElapsed);
        m_fElapsed = 0;
        m_uTimesExecuted += 1;
    }

    // With m_uRepeat 2, the count passes it at the third run. A timer without a scheduler stays
    // where it is and goes on firing.
    if (!m_bRunForever && m_uTimesExecuted > m_uRepeat && m_pScheduler != nullptr) {
        // We are running, so the scheduler salvages us until this call returns.
        m_pScheduler->unscheduleSelector(m_pfnSelector, m_pTarget);
    }
}

// ---------------------------------------------------------------- MMScheduler

MMScheduler::MMScheduler()
    : m_fTimeScale(1.0f),
      m_pUpdatesNegList(nullptr),
      m_pUpdates0List(nullptr),
      m_pUpdatesPosList(nullptr),
      m_pTables(new MMSchedulerTables()),
      m_pCurrentTarget(nullptr),
      m_bCurrentTargetSalvaged(false),
      m_bUpdateHashLocked(false)
{
}

// Targets are released while the tables still exist, since their destructors may look themselves
// up here.
MMScheduler::~MMScheduler()
{
    unscheduleAll();
    delete m_pTables;
}

// Takes the element out of map and chain before freeing it, so code reached from the final release
// no longer finds it. Must not be called on the element the tick is still running.
void MMScheduler::removeHashElement(_hashSelectorEntry* pElement)
{
    // Copied out because the element is deleted before the target is released.
    MMObject* target = pElement->target;
    m_pTables->timers.erase(target);
    if (pElement->prevInOrder) {
        pElement->prevInOrder->nextInOrder = pElement->nextInOrder;
    } else {
        m_pTables->firstTimerElement = pElement->nextInOrder;
    }
    if (pElement->nextInOrder) {
        pElement->nextInOrder->prevInOrder = pElement->prevInOrder;
    } else {
        m_pTables->lastTimerElement = pElement->prevInOrder;
    }
    mmArrayFree(pElement->timers);
    delete pElement;
    // Last, as the target's destructor may come back into the scheduler.
    target->release();
}

void MMScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, MMObject* pTarget, float fInterval, bool bPaused)
{
    scheduleSelector(pfnSelector, pTarget, fInterval, kMMRepeatForever, 0.0f, bPaused);
}

// A target has at most one timer per selector. Scheduling the same selector again passes on just
// the new interval: repeat, delay and bPaused are then ignored and the timer's clock runs on.
void MMScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, MMObject* pTarget, float fInterval,
                                   unsigned int repeat, float delay, bool bPaused)
{
    if (pfnSelector == nullptr || pTarget == nullptr) {
        return;
    }

    _hashSelectorEntry* element = findTimers(m_pTables, pTarget);
    if (element == nullptr) {
        element = new _hashSelectorEntry();
        element->target = pTarget;
        element->timers = nullptr;
        element->timerIndex = 0;
        element->currentTimer = nullptr;
        element->currentTimerSalvaged = false;
        // Used for a new element only; a target that already has one keeps its pause state.
        element->paused = bPaused;
        // Joins at the tail, so an element created during a tick is reached in that same tick,
        // where the first update merely starts its timers' clocks.
        element->prevInOrder = m_pTables->lastTimerElement;
        element->nextInOrder = nullptr;
        if (m_pTables->lastTimerElement) {
            m_pTables->lastTimerElement->nextInOrder = element;
        } else {
            m_pTables->firstTimerElement = element;
        }
        m_pTables->lastTimerElement = element;
        m_pTables->timers[pTarget] = element;
        // One reference per element, however many timers it holds.
        pTarget->retain();
    }

    if (element->timers == nullptr) {
        element->timers = mmArrayNew(10);
    } else {
        for (unsigned int i = 0; i < element->timers->count; ++i) {
            MMTimer* timer = static_cast<MMTimer*>(element->timers->items[i]);
            if (timer->m_pfnSelector == pfnSelector) {
                timer->setInterval(fInterval);
                return;
            }
        }
        mmArrayEnsureExtraCapacity(element->timers, 1);
    }

    MMTimer* timer = new MMTimer();
    timer->initWithTarget(pTarget, pfnSelector, fInterval, repeat, delay);
    // Lets a timer with a limited repeat count unschedule itself after its last run.
    timer->m_pScheduler = this;
    mmArrayAppendObject(element->timers, timer);
    // The array now holds the timer; this drops the reference from new.
    timer->release();
}

// Callable from the very timer it removes. Unknown targets and selectors are ignored.
void MMScheduler::unscheduleSelector(SEL_SCHEDULE pfnSelector, MMObject* pTarget)
{
    if (pTarget == nullptr || pfnSelector == nullptr) {
        return;
    }
    _hashSelectorEntry* element = findTimers(m_pTables, pTarget);
    if (element == nullptr || element->timers == nullptr) {
        return;
    }

    for (unsigned int i = 0; i < element->timers->count; ++i) {
        MMTimer* timer = static_cast<MMTimer*>(element->timers->items[i]);
        if (timer->m_pfnSelector != pfnSelector) {
            continue;
        }
        // The timer's own update() is still on the stack, so it is retained until the tick loop
        // gets control back. The flag prevents a second retain.
        if (timer == element->currentTimer && !element->currentTimerSalvaged) {
            timer->retain();
            element->currentTimerSalvaged = true;
        }
        mmArrayRemoveObjectAtIndex(element->timers, i, true);

        // Keep the running loop on the timer that followed the removed one
        // (wraps to UINT_MAX at 0; the loop's increment brings it back).
        if (element->timerIndex >= i) {
            // With timers A, B, C and B running at index 1, removing A or B gives index 0, and the
            // increment then lands on C, now at 1.
            element->timerIndex--;
        }

        if (element->timers->count == 0) {
            // The tick still reads this element's timers and its link to the next one, so it is
            // marked here and removed by update().
            if (m_pCurrentTarget == element) {
                m_bCurrentTargetSalvaged = true;
            } else {
                removeHashElement(element);
            }
        }
        return;
    }
}

// Keeps the list in ascending priority. The search stops at the first greater value, so equal
// priorities run in order of registration: adding 3 to 1, 3, 5 puts it between 3 and 5.
void MMScheduler::priorityIn(_listEntry** ppList, MMObject* pTarget, int nPriority, bool bPaused)
{
    _listEntry* entry = new _listEntry();
    entry->target = pTarget;
    entry->priority = nPriority;
    entry->paused = bPaused;
    entry->markedForDeletion = false;
    entry->prev = entry->next = nullptr;

    _listEntry* before = *ppList;
    while (before != nullptr && before->priority <= nPriority) {
        before = before->next;
    }
    if (before == nullptr) {
        listAppend(ppList, entry);
    } else {
        listInsertBefore(ppList, before, entry);
    }

    _hashUpdateEntry* hashElement = new _hashUpdateEntry();
    hashElement->target = pTarget;
    hashElement->list = ppList;
    hashElement->entry = entry;
    m_pTables->updates[pTarget] = hashElement;
    // Balanced by the release in removeUpdateFromHash.
    pTarget->retain();
}

// For priority 0, where all entries are equal and no place has to be searched by value.
void MMScheduler::appendIn(_listEntry** ppList, MMObject* pTarget, bool bPaused)
{
    _listEntry* entry = new _listEntry();
    entry->target = pTarget;
    entry->priority = 0;
    entry->paused = bPaused;
    entry->markedForDeletion = false;
    listAppend(ppList, entry);

    _hashUpdateEntry* hashElement = new _hashUpdateEntry();
    hashElement->target = pTarget;
    hashElement->list = ppList;
    hashElement->entry = entry;
    m_pTables->updates[pTarget] = hashElement;
    pTarget->retain();
}

void MMScheduler::scheduleUpdateForTarget(MMObject* pTarget, int nPriority, bool bPaused)
{
    if (pTarget == nullptr) {
        return;
    }
    // A target has one update registration. Scheduling it again sets the pause state and revives
    // an entry marked in this tick, but nPriority is ignored; to change it, unschedule first,
    // outside a tick.
    if (_hashUpdateEntry* existing = findUpdate(m_pTables, pTarget)) {
        existing->entry->paused = bPaused;
        existing->entry->markedForDeletion = false;
        return;
    }
    if (nPriority == 0) {
        appendIn(&m_pUpdates0List, pTarget, bPaused);
    } else if (nPriority < 0) {
        priorityIn(&m_pUpdatesNegList, pTarget, nPriority, bPaused);
    } else {
        priorityIn(&m_pUpdatesPosList, pTarget, nPriority, bPaused);
    }
}

// Frees both records and drops the table's reference. The release comes last, as it may run a
// destructor that calls back into the scheduler.
void MMScheduler::removeUpdateFromHash(_listEntry* entry)
{
    _hashUpdateEntry* element = findUpdate(m_pTables, entry->target);
    if (element == nullptr) {
        return;
    }
    MMObject* target = element->target;
    listRemove(element->list, element->entry);
    delete element->entry;
    m_pTables->updates.erase(target);
    delete element;
    target->release();
}

void MMScheduler::unscheduleUpdateForTarget(const MMObject* pTarget)
{
    if (pTarget == nullptr) {
        return;
    }
    _hashUpdateEntry* element = findUpdate(m_pTables, pTarget);
    if (element == nullptr) {
        return;
    }
    // During a tick the walk holds pointers into the lists, so the entry is marked and freed by
    // the sweep at the end of the tick.
    if (m_bUpdateHashLocked) {
        element->entry->markedForDeletion = true;
    } else {
        removeUpdateFromHash(element->entry);
    }
}

void MMScheduler::unscheduleAllForTarget(MMObject* pTarget)
{
    if (pTarget == nullptr) {
        return;
    }
    // Only a registered target is held (a table retains it, so it is alive);
    // a destructor calling this for its own object must not be retained here.
    if (findTimers(m_pTables, pTarget) == nullptr && findUpdate(m_pTables, pTarget) == nullptr) {
        return;
    }
    // Held until both tables are done with it.
    pTarget->retain();

    _hashSelectorEntry* element = findTimers(m_pTables, pTarget);
    if (element != nullptr) {
        if (element->timers != nullptr) {
            if (element->currentTimer != nullptr &&
                mmArrayContainsObject(element->timers, element->currentTimer) &&
                !element->currentTimerSalvaged) {
                element->currentTimer->retain();
                element->currentTimerSalvaged = true;
            }
            // The loop index needs no correction here: with the count at 0, the running loop ends
            // at its next test.
            mmArrayRemoveAllObjects(element->timers);
        }
        if (m_pCurrentTarget == element) {
            m_bCurrentTargetSalvaged = true;
        } else {
            removeHashElement(element);
        }
    }

    unscheduleUpdateForTarget(pTarget);
    pTarget->release();
}

// Removes entries with priority nMinPriority or higher. Marked ones are skipped, as they are
// already due for the sweep.
void MMScheduler::unscheduleUpdatesIn(_listEntry** ppList, int nMinPriority)
{
    for (_listEntry* entry = *ppList; entry != nullptr;) {
        if (entry->markedForDeletion || entry->priority < nMinPriority) {
            entry = entry->next;
            continue;
        }
        if (m_bUpdateHashLocked) {
            entry->markedForDeletion = true;
            entry = entry->next;
        } else {
            // Releasing the target may run a destructor that changes the list.
            unscheduleUpdateForTarget(entry->target);
            // The saved position may be gone, so start again at the head. Each round has removed
            // an entry, which brings the loop to an end.
            entry = *ppList;
        }
    }
}

// The priority limit applies to update registrations; timers have no priority and are removed
// whatever its value.
void MMScheduler::unscheduleAllWithMinPriority(int nMinPriority)
{
    // Restart from the head after each target: a released target's destructor
    // may remove other elements. The current element stays, emptied.
    bool currentDone = false;
    for (_hashSelectorEntry* element = m_pTables->firstTimerElement; element != nullptr;) {
        // The running element stays in the chain until the tick has left it. Without the flag, the
        // restart from the head would meet it again and again and not end.
        if (element == m_pCurrentTarget) {
            if (currentDone) {
                element = element->nextInOrder;
                continue;
            }
            currentDone = true;
        }
        unscheduleAllForTarget(element->target);
        element = m_pTables->firstTimerElement;
    }

    // Skips lists that cannot hold a match: a minimum of 0 leaves the negative list alone, and 5
    // searches just the positive one.
    if (nMinPriority < 0) {
        unscheduleUpdatesIn(&m_pUpdatesNegList, nMinPriority);
    }
    if (nMinPriority <= 0) {
        unscheduleUpdatesIn(&m_pUpdates0List, nMinPriority);
    }
    unscheduleUpdatesIn(&m_pUpdatesPosList, nMinPriority);
}

// INT_MIN is the lowest int, so no priority falls below the limit.
void MMScheduler::unscheduleAll()
{
    unscheduleAllWithMinPriority(INT_MIN);
}

// Paused timers keep their elapsed time, since their update is not called, and go on from there
// after resumeTarget.
void MMScheduler::pauseTarget(MMObject* pTarget)
{
    if (pTarget == nullptr) {
        return;
    }
    if (_hashSelectorEntry* element = findTimers(m_pTables, pTarget)) {
        element->paused = true;
    }
    if (_hashUpdateEntry* update = findUpdate(m_pTables, pTarget)) {
        update->entry->paused = true;
    }
}

void MMScheduler::resumeTarget(MMObject* pTarget)
{
    if (pTarget == nullptr) {
        return;
    }
    if (_hashSelectorEntry* element = findTimers(m_pTables, pTarget)) {
        element->paused = false;
    }
    if (_hashUpdateEntry* update = findUpdate(m_pTables, pTarget)) {
        update->entry->paused = false;
    }
}

// The timer element decides when the target has both kinds of registration; the two flags can
// differ, as each is set when its own record is created. An unregistered target counts as not
// paused.
bool MMScheduler::isTargetPaused(MMObject* pTarget)
{
    if (pTarget == nullptr) {
        return false;
    }
    if (_hashSelectorEntry* element = findTimers(m_pTables, pTarget)) {
        return element->paused;
    }
    if (_hashUpdateEntry* update = findUpdate(m_pTables, pTarget)) {
        return update->entry->paused;
    }
    return false;
}

void MMScheduler::update(float dt)
{
    // Stays set through the timer walk and the sweep, so update entries are freed by the sweep
    // alone.
    m_bUpdateHashLocked = true;

    // Scales updates and timers alike: at 0.5, a step of 0.04 becomes 0.02.
    if (m_fTimeScale != 1.0f) {
        dt *= m_fTimeScale;
    }

    // Entries are only marked while locked, so the saved next stays valid.
    for (_listEntry** list : {&m_pUpdatesNegList, &m_pUpdates0List, &m_pUpdatesPosList}) {
        for (_listEntry* entry = *list; entry != nullptr;) {
            // Read before the target runs, so an entry added right behind the running one has its
            // first update in the next tick.
            _listEntry* next = entry->next;
            if (!entry->paused && !entry->markedForDeletion) {
                entry->target->update(dt);
            }
            entry = next;
        }
    }

    for (_hashSelectorEntry* element = m_pTables->firstTimerElement; element != nullptr;) {
        // Marks the element as in use: the unschedule methods then empty it but do not free it.
        m_pCurrentTarget = element;
        m_bCurrentTargetSalvaged = false;

        // Tested once per element, so a callback that pauses its own target still lets the
        // remaining timers run in this tick.
        if (!element->paused) {
            // The index is re-read each round: an unschedule may move it back.
            for (element->timerIndex = 0; element->timerIndex < element->timers->count;
                 ++element->timerIndex) {
                element->currentTimer = static_cast<MMTimer*>(element->timers->items[element->timerIndex]);
                element->currentTimerSalvaged = false;

                element->currentTimer->update(dt);

                // Gives back the reference taken when the timer was removed during its run; this
                // may destroy it.
                if (element->currentTimerSalvaged) {
                    element->currentTimer->release();
                }
                element->currentTimer = nullptr;
            }
        }

        // Read after the run: callbacks may have removed or added elements.
        element = element->nextInOrder;

        // The count is tested again because a callback may have scheduled a new timer after
        // removing the last one; the element then stays.
        if (m_bCurrentTargetSalvaged && m_pCurrentTarget->timers->count == 0) {
            // The target's release waits for the end of the walk: its destructor
            // could otherwise free the element we are about to visit.
            MMObject* target = m_pCurrentTarget->target;
            // Outweighs the release inside removeHashElement, so the target survives until the
            // deferred release below.
            target->retain();
            m_pTables->deferredReleases.push_back(target);
            removeHashElement(m_pCurrentTarget);
        }
    }

    // The lock is still on, so a destructor run by this sweep can only mark other entries, and the
    // saved next stays valid.
    for (_listEntry** list : {&m_pUpdatesNegList, &m_pUpdates0List, &m_pUpdatesPosList}) {
        for (_listEntry* entry = *list; entry != nullptr;) {
            _listEntry* next = entry->next;
            if (entry->markedForDeletion) {
                removeUpdateFromHash(entry);
            }
            entry = next;
        }
    }

    // Cleared before the deferred releases, so destructors run by them can remove entries
    // directly.
    m_bUpdateHashLocked = false;
    m_pCurrentTarget = nullptr;

    if (!m_pTables->deferredReleases.empty()) {
        std::vector<MMObject*> releases;
        // Moved into a local list first, so that code reached from a release cannot change the
        // list being walked.
        releases.swap(m_pTables->deferredReleases);
        for (MMObject* target : releases) {
            target->release();
        }
        releases.clear();
        if (m_pTables->deferredReleases.empty()) {
            releases.swap(m_pTables->deferredReleases);  // keep the capacity
        }
    }
}

}  // namespace marmot
