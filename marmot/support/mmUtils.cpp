#include "marmot/support/mmUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace marmot {

unsigned long mmNextPOT(unsigned long x)
{
    x = x - 1;
    x = x | (x >> 1);
    x = x | (x >> 2);
    x = x | (x >> 4);
    x = x | (x >> 8);
    x = x | (x >> 16);
    return x + 1;
}

int mmTextToInt(const char* text)
{
    if (!text) return 0;
    // strtoll itself saturates (at the long long range) instead of overflowing.
    return mmSaturateToInt(std::strtoll(text, nullptr, 10));
}

int mmTruncToInt(double value)
{
    if (!(value > -2147483648.0 && value < 2147483648.0)) return 0;
    return static_cast<int>(value);
}

int mmSaturateToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int64_t mmSaturateToInt64(double value)
{
    if (std::isnan(value)) return 0;
    // 2^63 is exact as a double; every double below it and at least -2^63 fits.
    if (value >= 9223372036854775808.0) return INT64_MAX;
    if (value < -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(value);
}

}  // namespace marmot
