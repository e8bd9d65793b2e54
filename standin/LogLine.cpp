#include "standin/LogLine.h"

namespace standin {

std::string groupedDigits(size_t number)
{
    std::string digits = std::to_string(number);
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

std::string spokenTime(std::chrono::milliseconds time)
{
    if (time.count() % 1000 != 0) return std::to_string(time.count()) + " ms";
    return std::to_string(time.count() / 1000) + " s";
}

std::string logLine(const std::string& line, size_t bound)
{
    if (line.size() <= bound) return line;
    const std::string tail = "\xE2\x80\xA6 (" + groupedDigits(line.size()) + " bytes)";
    size_t keep = bound > tail.size() ? bound - tail.size() : 0;
    // Back to the first byte of a UTF-8 character, so the cut leaves none half.
    while (keep > 0 && (static_cast<unsigned char>(line[keep]) & 0xC0) == 0x80) --keep;
    return line.substr(0, keep) + tail;
}

}  // namespace standin
