#pragma once
// UTF-8 to UTF-16 conversion and UTF-16 text helpers.

#include <vector>

namespace marmot {

// Strict conversion (surrogate pairs above U+FFFF) into a new zero-terminated
// buffer (free with delete[]); null for null or ill-formed input. *pUTF16Len,
// when given, receives the number of units before the terminator.
unsigned short* mm_utf8_to_utf16(const char* str_old, int* pUTF16Len = nullptr);

int mm_wcslen(const unsigned short* str);
std::vector<unsigned short> mm_utf16_vec_from_utf16_str(const unsigned short* str);
bool isspace_unicode(unsigned short ch);
// Drops trailing white space (all of it for an all-blank text).
void mm_utf8_trim_ws(std::vector<unsigned short>* str);
// Index of the last unit that is not ch, or -1.
int mm_utf8_find_last_not_char(const std::vector<unsigned short>& str, unsigned short c);

}  // namespace marmot
