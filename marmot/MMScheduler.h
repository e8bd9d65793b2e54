#pragma once
// Per-frame updates and selector timers, ticked once per frame by the director.

#include <climits>

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMScheduler;

// Repeat count meaning "for ever" (one below UINT_MAX, as the callers expect).
static const unsigned int kMMRepeatForever = UINT_MAX - 1;

// One selector timer: calls target->*selector(elapsed) after a delay, then every
// interval, repeat + 1 times or for ever.
class MMTimer : public MMObject {
public:
    MMTimer();

    static MMTimer* timerWithTarget(MMObject* pTarget, SEL_SCHEDULE pfnSelector);
    static MMTimer* timerWithTarget(MMObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds);

    bool initWithTarget(MMObject* pTarget, SEL_SCHEDULE pfnSelector);
    bool initWithTarget(MMObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds,
                        unsigned int nRepeat, float fDelay);

    float getInterval() const { return m_fInterval; }
    void setInterval(float fInterval) { m_fInterval = fInterval; }
    SEL_SCHEDULE getSelector() const { return m_pfnSelector; }
    MMObject* getTarget() const { return m_pTarget; }
    unsigned int getRepeat() const { return m_uRepeat; }
    float getElapsed() const { return m_fElapsed; }

    // One step. The first call only starts the clock; its dt is not counted.
    void update(float dt) override;

protected:
    MMObject* m_pTarget;  // not retained
    float m_fElapsed;     // -1 until the first step
    bool m_bRunForever;
    bool m_bUseDelay;
    unsigned int m_uTimesExecuted;
    unsigned int m_uRepeat;  // fires repeat + 1 times
    float m_fDelay;
    float m_fInterval;
    SEL_SCHEDULE m_pfnSelector;
    // The scheduler that runs this timer; a spent timer takes itself out of it.
    // Null for a timer made outside a scheduler.
    MMScheduler* m_pScheduler;

    friend class MMScheduler;
};

struct _listEntry;
struct _hashUpdateEntry;
struct _hashSelectorEntry;
struct MMSchedulerTables;

// Callbacks may change the scheduler while it ticks: update entries removed
// meanwhile are only marked and go at the end of the tick; a timer removed
// during its own call is kept alive until the call returns; a target emptied
// during its own run is freed after it.
class MMScheduler : public MMObject {
public:
    MMScheduler();
    ~MMScheduler() override;

    float getTimeScale() const { return m_fTimeScale; }
    // dt of every tick is multiplied by this (1 = real time).
    void setTimeScale(float fTimeScale) { m_fTimeScale = fTimeScale; }

    // One tick: updates by priority (negative, zero, positive), then the timers.
    void update(float dt) override;

    // Registers a timer, or only re-times the interval of an existing timer of
    // the same selector (its repeat, delay and paused state stay).
    void scheduleSelector(SEL_SCHEDULE pfnSelector, MMObject* pTarget, float fInterval,
                          unsigned int repeat, float delay, bool bPaused);
    // Repeats for ever, no delay.
    void scheduleSelector(SEL_SCHEDULE pfnSelector, MMObject* pTarget, float fInterval, bool bPaused);
    void unscheduleSelector(SEL_SCHEDULE pfnSelector, MMObject* pTarget);

    // Calls pTarget->update(dt) every tick; lower priorities first, equal ones
    // in order of registration. A target already registered keeps its priority.
    void scheduleUpdateForTarget(MMObject* pTarget, int nPriority, bool bPaused);
    void unscheduleUpdateForTarget(const MMObject* pTarget);

    void unscheduleAllForTarget(MMObject* pTarget);
    // Every timer, and every update whose priority is at least nMinPriority.
    void unscheduleAllWithMinPriority(int nMinPriority);
    // Everything, the action manager's update included.
    void unscheduleAll();

    // Paused timers keep their elapsed time and are simply not advanced.
    void pauseTarget(MMObject* pTarget);
    void resumeTarget(MMObject* pTarget);
    bool isTargetPaused(MMObject* pTarget);

private:
    void removeHashElement(_hashSelectorEntry* pElement);
    void removeUpdateFromHash(_listEntry* entry);
    void priorityIn(_listEntry** ppList, MMObject* pTarget, int nPriority, bool bPaused);
    void appendIn(_listEntry** ppList, MMObject* pTarget, bool bPaused);
    void unscheduleUpdatesIn(_listEntry** ppList, int nMinPriority);

    float m_fTimeScale;
    _listEntry* m_pUpdatesNegList;  // priority < 0, ascending
    _listEntry* m_pUpdates0List;    // priority 0, by registration
    _listEntry* m_pUpdatesPosList;  // priority > 0, ascending
    MMSchedulerTables* m_pTables;   // update and timer tables keyed by target
    _hashSelectorEntry* m_pCurrentTarget;
    bool m_bCurrentTargetSalvaged;
    bool m_bUpdateHashLocked;
};

}  // namespace marmot
