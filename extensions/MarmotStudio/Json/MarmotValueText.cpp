/*
 * Whole numbers pass through long long, where strtoll itself saturates, so a text such as
 * "3000000000" ends as INT_MAX instead of wrapping; toBool relies on the same parsing.
 */
#include "extensions/MarmotStudio/Json/MarmotValueText.h"

#include <climits>
#include <cstdlib>

namespace marmot {
namespace extension {
namespace marmottext {

int toInt(const std::string& value)
{
    long long v = std::strtoll(value.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

float toFloat(const std::string& value)
{
    return std::strtof(value.c_str(), nullptr);
}

bool toBool(const std::string& value)
{
    return toInt(value) == 1;
}

}  // namespace marmottext
}  // namespace extension
}  // namespace marmot
