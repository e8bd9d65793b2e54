#pragma once
// UTF-8 to UTF-16 conversion and UTF-16 text helpers.

#include <cstddef>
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

// Characters of a zero-terminated UTF-8 text: the bytes that are not
// continuation bytes (0x80 to 0xBF). 0 for null.
int mm_utf8_char_count(const char* str);
// Byte length of the first `chars` characters of the first `len` bytes (a
// character is a lead byte with the continuation bytes after it, so a
// sequence is never split); `len` when the text has no more characters.
size_t mm_utf8_prefix_length(const char* str, size_t len, int chars);

}  // namespace marmot
