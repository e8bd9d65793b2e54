#pragma once
// Texts of the binary container read as numbers, the way its readers have always read them.

#include <string>

namespace marmot {
namespace extension {
namespace marmottext {

// Leading blanks and a sign, then decimal digits up to the first other character;
// 0 without a digit first; clamped to the int range.
int toInt(const std::string& value);
// A decimal float read the same way; 0 when none begins the text.
float toFloat(const std::string& value);
// True only for a text that reads as the integer 1 ("1", " +1x"), not "true".
bool toBool(const std::string& value);

}  // namespace marmottext
}  // namespace extension
}  // namespace marmot
