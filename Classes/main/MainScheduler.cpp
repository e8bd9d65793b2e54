/*
 * Hands out the scheduler set through setForTests while there is one, otherwise the director's;
 * setting null restores the director's.
 */
#include "Classes/main/MainScheduler.h"

#include "marmot/MMDirector.h"
#include "marmot/MMScheduler.h"

namespace {
marmot::MMScheduler* s_override = nullptr;
}

marmot::MMScheduler* MainScheduler::get()
{
    if (s_override) {
        return s_override;
    }
    return marmot::MMDirector::sharedDirector()->getScheduler();
}

void MainScheduler::setForTests(marmot::MMScheduler* scheduler)
{
    s_override = scheduler;
}
