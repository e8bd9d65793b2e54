#include "standin/world/WorldNames.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace standin {

namespace {

// The middle dot of "达·芬奇": the one sign a Chinese name holds.
constexpr UChar32 kNameDot = 0x00B7;

bool nameLetter(UChar32 c)
{
    const int8_t kind = u_charType(c);
    return kind == U_UPPERCASE_LETTER || kind == U_LOWERCASE_LETTER || kind == U_TITLECASE_LETTER ||
           kind == U_MODIFIER_LETTER || kind == U_OTHER_LETTER || kind == U_DECIMAL_DIGIT_NUMBER;
}

bool nameMark(UChar32 c)
{
    const int8_t kind = u_charType(c);
    return kind == U_NON_SPACING_MARK || kind == U_COMBINING_SPACING_MARK;
}

int nameCharacterWidth(UChar32 c)
{
    const int width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? kWorldWideCharacter : kWorldNarrowCharacter;
}

// Walks a name: false at the first character the rule does not take (or
// bytes that are not UTF-8); `width` adds up what the others count.
bool nameCharacters(const std::string& name, long long& width)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    const auto length = static_cast<int32_t>(name.size());  // a few dozen bytes, checked before
    width = 0;
    bool afterLetter = false;
    for (int32_t at = 0; at < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (c < 0) return false;
        // Letters that show as nothing (the Hangul fillers) are no name.
        if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) return false;
        if (nameLetter(c)) afterLetter = true;
        else if (c == kNameDot) afterLetter = false;
        else if (!nameMark(c) || !afterLetter) return false;
        width += nameCharacterWidth(c);
    }
    return true;
}

}  // namespace

WorldNameFault worldHeroNameFault(const std::string& name)
{
    // Past the most bytes a name of that width can hold, it is not walked
    // (a kept name may be megabytes).
    if (name.size() > kWorldHeroNameBytes) return WorldNameFault::Length;
    long long width = 0;
    if (name.empty() || !nameCharacters(name, width)) return WorldNameFault::Characters;
    return width > kWorldHeroNameWidth ? WorldNameFault::Length : WorldNameFault::None;
}

WorldNameFault worldRenameFault(const std::string& name)
{
    if (name.size() > kWorldHeroNameBytes) return WorldNameFault::Length;
    long long width = 0;
    if (name.empty() || !nameCharacters(name, width)) return WorldNameFault::Characters;
    return name.size() > kWorldRenameBytes ? WorldNameFault::Length : WorldNameFault::None;
}

bool worldKeptNameFits(const std::string& name)
{
    // Eighteen bytes never count past six wide characters (a byte counts
    // at most a third of one), so a rename's name fits the creation's width.
    return name.empty() || worldHeroNameFault(name) == WorldNameFault::None;
}

size_t worldUtf16Units(const std::string& text)
{
    size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) == 0x80) continue;
        units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace standin
