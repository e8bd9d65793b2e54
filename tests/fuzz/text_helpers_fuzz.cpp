// Feeds arbitrary bytes to the Base64 decoder, the UTF-8 converter and the brace
// parsers. A text the converter accepts must encode back to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "marmot/cocoa/MMGeometryFromString.h"
#include "marmot/support/base64.h"
#include "marmot/support/mmUTF8.h"

namespace {

// Each unit, or surrogate pair, becomes one code point, written in the shortest UTF-8 form that
// holds it, so the caller can compare bytes exactly.
std::string utf16ToUtf8(const unsigned short* units, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) {
        uint32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n) {
            // The pair's second unit is consumed here. D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // 0x20AC, for instance, becomes E2 82 AC.
            out += (char)(0xE0 | (c >> 12));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        } else {
            out += (char)(0xF0 | (c >> 18));
            out += (char)(0x80 | ((c >> 12) & 0x3F));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    unsigned char* decoded = nullptr;
    int n = marmot::base64Decode(data, (unsigned int)size, &decoded);
    if (decoded == nullptr && n != 0) abort();
    // Four characters carry three bytes and a shorter tail at most two: size 7 allows 5. A
    // negative count turns huge in the cast and aborts too.
    if ((size_t)n > size / 4 * 3 + 2) abort();
    delete[] decoded;

    const std::string text(reinterpret_cast<const char*>(data), size);
    int len = 0;
    unsigned short* units = marmot::mm_utf8_to_utf16(text.c_str(), &len);
    if (units) {
        // The converter got a C string, so only the bytes before the first zero are compared.
        if (utf16ToUtf8(units, len) != std::string(text.c_str())) abort();
        delete[] units;
    }

    // The results are dropped; only a fault inside the parsers ends the run.
    marmot::MMPointFromString(text.c_str());
    marmot::MMSizeFromString(text.c_str());
    marmot::MMRectFromString(text.c_str());
    return 0;
}
