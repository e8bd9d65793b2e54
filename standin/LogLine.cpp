#include "standin/LogLine.h"

#include <algorithm>
#include <cctype>

namespace standin {

namespace {

bool nameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
}

// Whether a member or parameter of this name holds what signs someone in.
bool credentialName(std::string name)
{
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* part : {"pass", "pwd", "token", "secret", "auth"})
        if (name.find(part) != std::string::npos) return true;
    for (const char* whole : {"sign", "signature", "oklstr", "key", "appkey", "session", "sessionid"})
        if (name == whole) return true;
    return false;
}

// A value as the log tells it, "<masked:32>": no character of it ends a
// value, so a line masked and logged again keeps its mask as it is.
const char* const kMaskHead = "<masked:";

bool masked(const std::string& value)
{
    return value.compare(0, 8, kMaskHead) == 0 && value.back() == '>';
}

}  // namespace

std::string maskedCredentials(const std::string& line)
{
    std::string out;
    size_t copied = 0;  // line[copied, at) is yet to be copied
    size_t at = 0;
    while (at < line.size()) {
        if (!nameChar(line[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < line.size() && nameChar(line[end])) ++end;
        const bool named = credentialName(line.substr(at, end - at));
        size_t valueFrom = std::string::npos;
        size_t valueTo = std::string::npos;
        if (named) {
            // A JSON member: "name" : value, its quotes maybe escaped (a line
            // quoted inside another).
            const bool escaped = at >= 2 && line[at - 1] == '"' && line[at - 2] == '\\';
            const std::string quote = escaped ? "\\\"" : "\"";
            if (at >= 1 && line[at - 1] == '"' && line.compare(end, quote.size(), quote) == 0) {
                size_t colon = end + quote.size();
                while (colon < line.size() && (line[colon] == ' ' || line[colon] == '\t')) ++colon;
                if (colon < line.size() && line[colon] == ':') {
                    size_t value = colon + 1;
                    while (value < line.size() && (line[value] == ' ' || line[value] == '\t')) ++value;
                    if (line.compare(value, quote.size(), quote) == 0) {
                        valueFrom = value + quote.size();
                        valueTo = valueFrom;
                        // To the closing quote (an escaped one inside is
                        // part of the value), or the line's end.
                        while (valueTo < line.size() && line.compare(valueTo, quote.size(), quote) != 0)
                            valueTo += !escaped && line[valueTo] == '\\' ? 2 : 1;
                    } else {
                        valueFrom = valueTo = value;
                        while (valueTo < line.size() && std::string(",}] \t\r\n\"\\").find(line[valueTo]) == std::string::npos)
                            ++valueTo;
                    }
                }
            } else if (end < line.size() && line[end] == '=' &&
                       (at == 0 || std::string("?&; ,\t").find(line[at - 1]) != std::string::npos)) {
                // A query's or form's parameter: name=value.
                valueFrom = valueTo = end + 1;
                while (valueTo < line.size() && std::string("& \t\r\n\"';").find(line[valueTo]) == std::string::npos)
                    ++valueTo;
            }
        }
        if (valueFrom == std::string::npos) {
            at = end;
            continue;
        }
        valueTo = std::min(valueTo, line.size());
        const std::string value = line.substr(valueFrom, valueTo - valueFrom);
        if (!value.empty() && !masked(value)) {
            out.append(line, copied, valueFrom - copied);
            out += kMaskHead + std::to_string(value.size()) + ">";
            copied = valueTo;
        }
        at = std::max(valueTo, end);
    }
    out.append(line, copied, std::string::npos);
    return out;
}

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

std::string logLine(const std::string& told, size_t bound)
{
    const std::string line = maskedCredentials(told);
    if (line.size() <= bound) return line;
    const std::string tail = "\xE2\x80\xA6 (" + groupedDigits(line.size()) + " bytes)";
    size_t keep = bound > tail.size() ? bound - tail.size() : 0;
    // Back to the first byte of a UTF-8 character, so the cut leaves none half.
    while (keep > 0 && (static_cast<unsigned char>(line[keep]) & 0xC0) == 0x80) --keep;
    return line.substr(0, keep) + tail;
}

}  // namespace standin
