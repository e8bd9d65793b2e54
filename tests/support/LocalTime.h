#pragma once
// Scripted local times for tests of what happens at a time of day.

#include <cstdint>

namespace marmot {
namespace test {

// Seconds since 1970 of today (the machine's local date) at hour:minute:second
// local time.
int64_t todayAt(int hour, int minute, int second);

}  // namespace test
}  // namespace marmot
