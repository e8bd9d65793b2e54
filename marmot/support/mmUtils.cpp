#include "marmot/support/mmUtils.h"

#include <climits>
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
    const long long v = std::strtoll(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

int mmTruncToInt(double value)
{
    if (!(value > -2147483648.0 && value < 2147483648.0)) return 0;
    return static_cast<int>(value);
}

}  // namespace marmot
