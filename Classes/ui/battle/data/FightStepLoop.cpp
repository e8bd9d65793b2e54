/*
 * Drains a first-in, first-out queue in one loop; a shared running flag makes a nested run() add
 * its call-back and return.
 */
#include "Classes/ui/battle/data/FightStepLoop.h"

#include "marmot/actions/MMCallFuncO.h"

#include <deque>

namespace {

struct LoopState {
    std::deque<marmot::MMCallFuncO*> queue;  // retained
    bool running = false;
};

LoopState& state()
{
    static LoopState s;
    return s;
}

}  // namespace

void FightStepLoop::run(marmot::MMCallFuncO* callback)
{
    if (!callback) return;
    LoopState& s = state();
    callback->retain();
    s.queue.push_back(callback);
    if (s.running) return;

    s.running = true;
    while (!s.queue.empty()) {
        marmot::MMCallFuncO* next = s.queue.front();
        // Popped before it executes, as nested calls may append meanwhile; the reference taken on
        // queuing keeps it alive until the release below.
        s.queue.pop_front();
        next->execute();
        next->release();
    }
    s.running = false;
}

bool FightStepLoop::running()
{
    return state().running;
}

void FightStepLoop::resetForTests()
{
    LoopState& s = state();
    for (marmot::MMCallFuncO* c : s.queue) c->release();
    s.queue.clear();
    s.running = false;
}
