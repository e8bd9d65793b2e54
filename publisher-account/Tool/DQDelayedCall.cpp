/*
 * Wraps each delayed or per-frame function in a reference-counted object that the main scheduler
 * calls back. A shared list of raw pointers records the waiting objects, so that an owner's calls
 * can be found, counted and cancelled. A one-shot call leaves the list just before it runs; a
 * per-frame call stays until its step returns false or it is cancelled. The list has no lock, so
 * all use belongs on one thread.
 */
#include "publisher-account/Tool/DQDelayedCall.h"

#include <algorithm>
#include <vector>

#include "Classes/main/MainScheduler.h"
#include "marmot/MMScheduler.h"
#include "marmot/cocoa/MMObject.h"

namespace {

class PendingCall;
// Holds no references: the constructors add an object and forget() takes it out, at the latest in
// the destructor.
std::vector<PendingCall*> s_pending;

// Held by the scheduler while it waits; gone once it has run or was cancelled.
class PendingCall : public marmot::MMObject {
public:
    PendingCall(const void* owner, std::function<void()> call, marmot::MMScheduler* scheduler)
        : m_owner(owner), m_call(std::move(call)), m_scheduler(scheduler)
    {
        s_pending.push_back(this);
    }
    PendingCall(const void* owner, std::function<bool(float)> step, marmot::MMScheduler* scheduler)
        : m_owner(owner), m_step(std::move(step)), m_scheduler(scheduler)
    {
        s_pending.push_back(this);
    }

    void frame(float dt)
    {
        // Retained through the step, which may cancel this call.
        retain();
        // Runs a copy, since a cancel from inside the step clears m_step, which would destroy the
        // function while it runs.
        std::function<bool(float)> step = m_step;
        if (!step || !step(dt)) cancel();
        release();
    }
    ~PendingCall() override { forget(); }

    void fire(float)
    {
        // Off the list first, so a cancelAll() or pendingCount() made inside the call no longer
        // sees this one.
        forget();
        std::function<void()> call = std::move(m_call);
        m_call = nullptr;
        // Retained until the call returns: it may cancel its own owner's calls.
        retain();
        m_scheduler->unscheduleSelector(schedule_selector(PendingCall::fire), this);
        if (call) call();
        release();
    }

    void cancel()
    {
        forget();
        m_call = nullptr;
        m_step = nullptr;
        // The scheduler may hold the last reference: kept until both are gone.
        retain();
        // The object does not record which of the two ways it was scheduled, so both are removed.
        m_scheduler->unscheduleSelector(schedule_selector(PendingCall::fire), this);
        m_scheduler->unscheduleSelector(schedule_selector(PendingCall::frame), this);
        release();
    }

    const void* owner() const { return m_owner; }

private:
    void forget() { s_pending.erase(std::remove(s_pending.begin(), s_pending.end(), this), s_pending.end()); }

    // Compared by address only, never dereferenced.
    const void* m_owner;
    std::function<void()> m_call;
    std::function<bool(float)> m_step;
    marmot::MMScheduler* m_scheduler;
};

} // namespace

void DQDelayedCall::after(const void* owner, float seconds, std::function<void()> call)
{
    marmot::MMScheduler* scheduler = MainScheduler::get();
    auto* pending = new PendingCall(owner, std::move(call), scheduler);
    scheduler->scheduleSelector(schedule_selector(PendingCall::fire), pending, 0, 0, seconds, false);
    // Gives up the creation reference; from here the scheduler's own keeps the object alive.
    pending->release();
}

void DQDelayedCall::everyFrame(const void* owner, std::function<bool(float dt)> step)
{
    marmot::MMScheduler* scheduler = MainScheduler::get();
    auto* pending = new PendingCall(owner, std::move(step), scheduler);
    scheduler->scheduleSelector(schedule_selector(PendingCall::frame), pending, 0, marmot::kMMRepeatForever, 0, false);
    pending->release();
}

void DQDelayedCall::cancelAll(const void* owner)
{
    // Matches are collected first because cancel() erases from s_pending, which would invalidate a
    // loop running over it.
    std::vector<PendingCall*> matching;
    for (PendingCall* call : s_pending) {
        if (call->owner() == owner) matching.push_back(call);
    }
    for (PendingCall* call : matching) call->cancel();
}

int DQDelayedCall::pendingCount(const void* owner)
{
    return static_cast<int>(std::count_if(s_pending.begin(), s_pending.end(),
                                          [owner](PendingCall* call) { return call->owner() == owner; }));
}
