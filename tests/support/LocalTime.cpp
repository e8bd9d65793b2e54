/*
 * Replaces the clock fields of the current local date and converts the result back to seconds.
 */
#include "tests/support/LocalTime.h"

#include <ctime>

namespace marmot {
namespace test {

int64_t todayAt(int hour, int minute, int second)
{
    const time_t now = std::time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 makes mktime decide whether daylight saving applies at the new hour.
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

}  // namespace test
}  // namespace marmot
