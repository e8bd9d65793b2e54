/*
 * Supplies wall-clock and monotonic time, with one replaceable clock behind both. While a clock
 * function is set it is asked first; otherwise the system clocks answer.
 */
#include "marmot/platform/MMTime.h"

#include <sys/time.h>

#include <chrono>

namespace marmot {

namespace {
MMTime::ClockFunction s_clock = nullptr;
}

int MMTime::gettimeofdayMarmot(struct mm_timeval* tv, void*)
{
    if (!tv)
        return 0;
    if (s_clock)
        return s_clock(tv);
    struct timeval now;
    if (gettimeofday(&now, nullptr) != 0)
        return -1;
    tv->tv_sec = now.tv_sec;
    tv->tv_usec = static_cast<std::int32_t>(now.tv_usec);
    return 0;
}

double MMTime::timersubMarmot(struct mm_timeval* start, struct mm_timeval* end)
{
    if (!start || !end)
        return 0;
    // The microsecond part may be negative: from 1 s 900000 us to 3 s 100000 us gives 2 - 0.8 =
    // 1.2.
    return static_cast<double>(end->tv_sec - start->tv_sec)
        + static_cast<double>(end->tv_usec - start->tv_usec) / 1000000.0;
}

double MMTime::monotonicSeconds()
{
    struct mm_timeval scripted;
    // A nonzero result falls through to the steady clock.
    if (s_clock && s_clock(&scripted) == 0)
        return static_cast<double>(scripted.tv_sec) + static_cast<double>(scripted.tv_usec) / 1000000.0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void MMTime::setClockFunction(ClockFunction clock)
{
    // Null brings the system clocks back.
    s_clock = clock;
}

} // namespace marmot
