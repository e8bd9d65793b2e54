#pragma once
// The names and lines the client's screens can send, as the world checks
// them before it keeps or passes them on: a name or a line the client could
// not have sent is refused, and a kept name past what any screen could make
// is a value out of range (WorldRanges.cpp).
//
// A name's characters: letters and digits of any script (Chinese, Latin and
// the rest), a combining mark after a letter, and the middle dot "·" of
// Chinese renderings of foreign names. No control, format or space
// character (the client sends a name as one word of its command), no
// character that shows as nothing, no punctuation or symbol: those are the
// special characters the creation's answer 2 ("NameContainsSpecialCharacter")
// names.

#include <cstddef>
#include <string>

namespace standin {

// What is wrong with a name, if anything.
enum class WorldNameFault {
    None,
    Characters,  // a character the rule above does not take, or bytes that are not UTF-8
    Length,      // longer than the screen that sends it lets it be
};

// The widest new hero's name, in thousandths of a Chinese character: the
// creation screen takes a name that renders no wider than its six-character
// reference ("拓拔野与姑射"), measured on its label.
constexpr int kWorldHeroNameWidth = 6000;
// The width a name's character counts at least, in the same thousandths: a
// wide character (Chinese, Japanese, Korean, full-width forms) one whole, any
// other a quarter, a little under the narrowest letter of the client's font
// (i, j and l, 258), so that no name the screen takes is refused here.
constexpr int kWorldWideCharacter = 1000;
constexpr int kWorldNarrowCharacter = 250;
// The most bytes a name within that width holds: 24 narrow characters of at
// most four bytes each.
constexpr size_t kWorldHeroNameBytes = kWorldHeroNameWidth / kWorldNarrowCharacter * 4;
// A rename's bound: the rename dialog sends at most 18 bytes (six Chinese
// characters of three bytes).
constexpr size_t kWorldRenameBytes = 18;
// A chat line's bound: the chat's input takes 76 UTF-16 units.
constexpr size_t kWorldChatLineUnits = 76;
// A mail's bounds: the composer's field takes 64 bytes, its title is cut at
// 99 bytes.
constexpr size_t kWorldMailContentBytes = 64;
constexpr size_t kWorldMailTitleBytes = 99;

// A new hero's name ("CreateCharacter"): its characters, then its width.
WorldNameFault worldHeroNameFault(const std::string& name);
// A rename's ("ChangeName"): its characters, then its 18 bytes.
WorldNameFault worldRenameFault(const std::string& name);
// Whether a kept hero's name is one the world could have made: by a
// creation or a rename, or empty (a record not yet named). The store sets
// aside a hero whose name is not.
bool worldKeptNameFits(const std::string& name);
// The length in UTF-16 units of a text as the chat's input counts it (a
// four-byte character two units, any other one).
size_t worldUtf16Units(const std::string& text);

}  // namespace standin
