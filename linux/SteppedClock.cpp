#include "linux/SteppedClock.h"

#include <cstdint>

#include "marmot/platform/MMTime.h"

namespace {

// The clock in microseconds.
std::int64_t s_micros = 0;

int steppedClock(struct marmot::mm_timeval* tv)
{
    tv->tv_sec = s_micros / 1000000;
    tv->tv_usec = static_cast<std::int32_t>(s_micros % 1000000);
    return 0;
}

}  // namespace

void SteppedClock::install()
{
    struct marmot::mm_timeval now;
    marmot::MMTime::gettimeofdayMarmot(&now, nullptr);
    // From a whole second, so every run sees the same frame deltas.
    s_micros = static_cast<std::int64_t>(now.tv_sec) * 1000000;
    marmot::MMTime::setClockFunction(steppedClock);
}

void SteppedClock::uninstall()
{
    marmot::MMTime::setClockFunction(nullptr);
}

void SteppedClock::advanceRefreshes(int refreshes)
{
    s_micros += static_cast<std::int64_t>(refreshes) * 1000000 / 60;
}
