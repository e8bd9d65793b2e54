#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "marmot/support/MMPlistValue.h"

namespace marmot {

// Reads XML and binary ("bplist00") property lists from memory. Every input is
// treated as untrusted: malformed data gives false and a reason, never a crash
// or a read outside the buffer.
class MMPlistReader {
public:
    static constexpr int kMaxDepth = 128;
    // Upper bound on what one document may expand to (binary lists can share
    // objects, so a small file could otherwise describe an enormous tree).
    static constexpr size_t kMaxExpandedBytes = 64u << 20;

    // Refused values described one by one; the rest are counted.
    static constexpr size_t kMaxRefusalsTold = 20;

    // With `refused`, a value of the XML form that cannot be read (an integer
    // wider than 64 bits, damaged Base64, an element no list has) leaves only
    // its own dictionary entry out, described there as "key: reason" (nested
    // keys joined by "/"), instead of refusing the whole document. The
    // document's frame must still hold: well-formed XML, the depth and size
    // bounds, a readable top dictionary. Descriptions are bounded: a path of
    // more than 120 bytes by its first and last 60, a value by its first 40,
    // the first kMaxRefusalsTold values, then one "<n> more values refused".
    //
    // Numbers, <integer> and <real> alike, may stand between blanks (space,
    // tab, line breaks); anything else around them refuses the value.
    static bool parse(const uint8_t* bytes, size_t length, MMPlistValue& out, std::string* error = nullptr,
                      std::vector<std::string>* refused = nullptr);

private:
    static bool parseXML(const uint8_t* bytes, size_t length, MMPlistValue& out, std::string& error,
                         std::vector<std::string>* refused);
    static bool parseBinary(const uint8_t* bytes, size_t length, MMPlistValue& out, std::string& error);
};

} // namespace marmot
