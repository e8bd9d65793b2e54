/*
 * Checks the conversion from UTF-8 to UTF-16, the converter with a selectable character width
 * beneath plain byte buffers, and the white space helpers. Valid input is compared unit by unit;
 * malformed input must be refused as a whole, without a partial result. Buffers returned by
 * mm_utf8_to_utf16 belong to the caller, so each row frees its own with delete[].
 */
#include "marmot/support/mmUTF8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marmot/support/mmConvertUTF.h"

namespace marmot {
namespace {

using Units = std::vector<unsigned short>;

TEST(UTF8Test, ConvertsToUTF16OrRejects)
{
    // A code point above U+FFFF takes two units: U+1F600 less 0x10000 is 0xF600, whose upper ten
    // bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00. A leading byte order mark is
    // kept as 0xFEFF.
    struct Case {
        const char* in;
        bool ok;
        Units units;
    } cases[] = {
        {"A\xC3\xA9", true, {0x0041, 0x00E9}},
        {"", true, {}},
        {"\xE2\x82\xAC", true, {0x20AC}},
        {"\xF0\x9F\x98\x80", true, {0xD83D, 0xDE00}},       // U+1F600: surrogate pair
        {"\xF4\x8F\xBF\xBF", true, {0xDBFF, 0xDFFF}},       // U+10FFFF
        {"\xEF\xBB\xBFx", true, {0xFEFF, 0x0078}},
        {"\xC3", false, {}},                                 // cut off at the end
        {"\xE2\x82", false, {}},                             // cut off at the end
        {"\x80", false, {}},                                 // lone continuation byte
        {"\xC0\x80", false, {}},                             // over-long
        {"\xE0\x80\xAF", false, {}},                         // over-long
        {"\xED\xA0\x80", false, {}},                         // encoded surrogate
        {"\xF4\x90\x80\x80", false, {}},                     // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", false, {}},                 // five-byte form
        {"a\xC3(", false, {}},                               // bad continuation
    };
    for (const Case& c : cases) {
        int len = -1;
        unsigned short* out = mm_utf8_to_utf16(c.in, &len);
        if (!c.ok) {
            EXPECT_EQ(nullptr, out) << c.in;
            delete[] out;
            continue;
        }
        ASSERT_NE(nullptr, out) << c.in;
        // The length counts UTF-16 units, not characters, and leaves out the closing zero, which
        // the two helpers below rely on to find the end.
        EXPECT_EQ((int)c.units.size(), len) << c.in;
        EXPECT_EQ(c.units, mm_utf16_vec_from_utf16_str(out)) << c.in;
        EXPECT_EQ(0, out[len]);
        EXPECT_EQ(len, mm_wcslen(out));
        delete[] out;
    }
    EXPECT_EQ(nullptr, mm_utf8_to_utf16(nullptr));
}

TEST(UTF8Test, WideConverterWidthsAndErrorPosition)
{
    const std::string good = "h\xC3\xA9";
    // Four bytes of output for each byte of input is the most that is needed, reached by ASCII at
    // width 4.
    std::vector<char> buf(good.size() * 4);
    for (unsigned width : {1u, 2u, 4u}) {
        char* pos = buf.data();
        const UTF8* err = nullptr;
        EXPECT_TRUE(ConvertUTF8toWide(width, good, pos, err)) << width;
        // The text is three bytes but two characters: width 1 writes 3 bytes, width 2 writes 4 and
        // width 4 writes 8.
        EXPECT_EQ(width == 1 ? 3 : 2 * (int)width, pos - buf.data()) << width;
    }
    const std::string bad = "ab\xFFz";
    char* pos = buf.data();
    const UTF8* err = nullptr;
    EXPECT_FALSE(ConvertUTF8toWide(2, bad, pos, err));
    // The error pointer names the offending byte, index 2, while pos stays at the start although
    // "ab" before it is valid.
    EXPECT_EQ((const UTF8*)bad.data() + 2, err);
    EXPECT_EQ(buf.data(), pos);
}

TEST(UTF8DeathTest, WideConverterRejectsOtherWidths)
{
    std::vector<char> buf(8);
    char* pos = buf.data();
    const UTF8* err = nullptr;
    // The pattern is a regular expression matched against the error output of the dying process,
    // so the bars are escaped.
    EXPECT_DEATH(ConvertUTF8toWide(3, "x", pos, err), "WideCharWidth == 1 \\|\\| WideCharWidth == 2");
}

TEST(UTF8Test, WhiteSpaceHelpers)
{
    // Only the end is trimmed; the leading space in the fourth row stays.
    struct Case {
        Units in;
        Units trimmed;
    } cases[] = {
        {{'a', 'b', ' ', 0x3000}, {'a', 'b'}},
        {{' ', ' '}, {}},
        {{}, {}},
        {{' ', 'a', 0x00A0, '\t', 0x2029}, {' ', 'a'}},
        {{'a', 0x200B}, {'a', 0x200B}},  // zero width space is not white space
    };
    for (const Case& c : cases) {
        Units v = c.in;
        mm_utf8_trim_ws(&v);
        EXPECT_EQ(c.trimmed, v);
    }
    for (unsigned short ch : {0x09, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028, 0x202F, 0x205F, 0x3000}) {
        EXPECT_TRUE(isspace_unicode(ch)) << std::hex << ch;
    }
    // Several of these lie just outside a white space range: 0x08 and 0x0E around 0x09 to 0x0D,
    // and 0x200B after 0x200A.
    for (unsigned short ch : {0x08, 0x0E, 0x41, 0x200B, 0x2030, 0xFEFF}) {
        EXPECT_FALSE(isspace_unicode(ch)) << std::hex << ch;
    }
    // The result is an index, here that of 'b'; -1 means that every unit matches or that there are
    // none.
    EXPECT_EQ(1, mm_utf8_find_last_not_char({'a', 'b', 'x', 'x'}, 'x'));
    EXPECT_EQ(-1, mm_utf8_find_last_not_char({'x', 'x'}, 'x'));
    EXPECT_EQ(-1, mm_utf8_find_last_not_char({}, 'x'));
}

}  // namespace
}  // namespace marmot
