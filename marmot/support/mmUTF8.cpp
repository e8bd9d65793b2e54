/*
 * Converts zero-terminated UTF-8 to UTF-16 buffers and measures, trims and searches text in either
 * encoding. Conversion is strict and leaves the decoding to ConvertUTF8toWide, whereas the two
 * UTF-8 counting helpers only tell continuation bytes from other bytes, so they also give an
 * answer for ill-formed text.
 */
#include "marmot/support/mmUTF8.h"

#include <cstring>
#include <string>

#include "marmot/support/mmConvertUTF.h"

namespace marmot {

// Counts units, not characters, so a surrogate pair adds 2; str must not be null.
int mm_wcslen(const unsigned short* str)
{
    int i = 0;
    while (*str++) i++;
    return i;
}

bool isspace_unicode(unsigned short ch)
{
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0 || ch == 0x1680 ||
           (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F || ch == 0x205F ||
           ch == 0x3000;
}

void mm_utf8_trim_ws(std::vector<unsigned short>* str)
{
    size_t len = str->size();
    if (len == 0) return;
    size_t keep = len;
    while (keep > 0 && isspace_unicode((*str)[keep - 1])) --keep;
    str->resize(keep);
}

int mm_utf8_find_last_not_char(const std::vector<unsigned short>& str, unsigned short c)
{
    for (int i = (int)str.size() - 1; i >= 0; --i) {
        if (str[i] != c) return i;
    }
    return -1;
}

std::vector<unsigned short> mm_utf16_vec_from_utf16_str(const unsigned short* str)
{
    std::vector<unsigned short> str_new;
    if (str == nullptr) return str_new;
    int len = mm_wcslen(str);
    str_new.assign(str, str + len);
    return str_new;
}

unsigned short* mm_utf8_to_utf16(const char* str_old, int* pUTF16Len)
{
    if (str_old == nullptr) return nullptr;

    const std::string src(str_old, strlen(str_old));
    // UTF-16 never needs more units than UTF-8 has bytes; one more for the terminator.
    unsigned short* ret = new unsigned short[src.size() + 1]();
    char* resultPos = reinterpret_cast<char*>(ret);
    const UTF8* errorPos = nullptr;
    if (!ConvertUTF8toWide(2, src, resultPos, errorPos)) {
        delete[] ret;
        return nullptr;
    }
    // The converter has moved resultPos past its output, so the distance from ret is the length:
    // "a" and one character above U+FFFF give 3.
    int units = (int)(reinterpret_cast<unsigned short*>(resultPos) - ret);
    ret[units] = 0;
    if (pUTF16Len) *pUTF16Len = units;
    return ret;
}

int mm_utf8_char_count(const char* str)
{
    if (!str) return 0;
    int count = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(str); *p; ++p)
        if ((*p & 0xC0) != 0x80) ++count;
    return count;
}

size_t mm_utf8_prefix_length(const char* str, size_t len, int chars)
{
    if (!str || chars <= 0) return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(str);
    int seen = 0;
    for (size_t i = 0; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            // Stopping at the next lead byte, not at the last wanted one, keeps that character's
            // continuation bytes: for 61 C3 A9 62 and chars 2 the result is 3.
            if (seen == chars) return i;
            ++seen;
        }
    }
    return len;
}

}  // namespace marmot
