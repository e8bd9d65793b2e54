#include "Classes/main/MainScheduler.h"

#include "marmot/MMScheduler.h"

namespace {
marmot::MMScheduler* s_override = nullptr;
}

marmot::MMScheduler* MainScheduler::get()
{
    if (s_override) {
        return s_override;
    }
    // TODO(h5): the director's scheduler once the director is built; until
    // then timers land on a scheduler that only tests drive.
    static marmot::MMScheduler* fallback = new marmot::MMScheduler();
    return fallback;
}

void MainScheduler::setForTests(marmot::MMScheduler* scheduler)
{
    s_override = scheduler;
}
