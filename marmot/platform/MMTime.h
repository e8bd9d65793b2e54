#pragma once
// The engine clock. Tests install a scripted clock so frame deltas are exact.
#include <cstdint>

namespace marmot {

struct mm_timeval {
    std::int64_t tv_sec;
    std::int32_t tv_usec;
};

class MMTime {
public:
    // Fills tv with the current wall-clock time (tz ignored); always returns 0.
    static int gettimeofdayMarmot(struct mm_timeval* tv, void* tz);
    // Seconds between two time values.
    static double timersubMarmot(struct mm_timeval* start, struct mm_timeval* end);

    // Seconds on a clock that never goes back (the system's monotonic
    // clock), for a person's times: a double click is measured on it, not
    // on frames. A clock installed with setClockFunction stands in for it
    // too, so a test's scripted time moves frames and this together.
    static double monotonicSeconds();

    // Replaces the clock (null restores the system clock). The function returns
    // 0 on success like gettimeofday, non-zero for a failed read.
    typedef int (*ClockFunction)(struct mm_timeval* tv);
    static void setClockFunction(ClockFunction clock);
};

} // namespace marmot
