#pragma once
// Resource files merged from per-feature fragments, so that a feature adds a
// file instead of editing a shared one:
//
// - Property lists (".dat"): fragments ending in ".words" hold "Key = text"
//   lines that become the dictionary under the root entry "Words" (word.dat);
//   fragments ending in ".lists" hold "id = a, b, c" lines that become root
//   entries holding arrays of strings (SoulFrom.dat and its kin). The text
//   after "=" is trimmed; double quotes around it keep outer blanks. Texts are
//   stored as written: "\n" stays the two characters the game turns into a
//   line break when it loads the table. "#" starts a comment line.
// - CSV tables: every fragment starts with the same header line; the output is
//   that header and the rows of every fragment in turn. Each row must have as
//   many fields as the header.

#include <string>
#include <utility>
#include <vector>

namespace marmot {
namespace tools {

struct TextFragment {
    std::string name;  // for messages (and its extension chooses the kind)
    std::string text;
};

// An XML property list; false with "name:line: why" when a line is malformed,
// a key repeats (in any fragment), fragments mix kinds or a text is not UTF-8.
bool mergePlistFragments(const std::vector<TextFragment>& fragments, std::string& xml, std::string& error);

// One CSV table; false when headers differ, a row has the wrong field count
// or a text is not UTF-8.
bool mergeTableFragments(const std::vector<TextFragment>& fragments, std::string& csv, std::string& error);

// Fields of one CSV line as the game's table reader counts them (quotes
// group; a trailing carriage return is ignored).
size_t countCsvFields(const std::string& line);

} // namespace tools
} // namespace marmot
