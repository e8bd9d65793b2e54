#pragma once
// Reading JSON that came from outside (HTTP replies, downloaded or stored
// documents). Nothing here throws: a text that does not parse, a member that
// is missing or of another type, a number out of range all give a failure or
// the default the caller names, so a wrong reply can never end the process.

#include <cstdint>
#include <string>

namespace Json {
class Value;
}

namespace JsonAccess {

// No reply or document of ours nests anywhere near this deep.
const int kMaxDepth = 64;

// The text as a JSON value (any root); false, with out null, for an empty text,
// one that does not parse or one nested deeper than kMaxDepth.
bool parse(const std::string& text, Json::Value& out);
// The same under the strict grammar: one object or array, nothing after it,
// no comments.
bool parseStrict(const std::string& text, Json::Value& out);
// parse, and the root must be an object.
bool parseObject(const std::string& text, Json::Value& out);

// The member; the shared null value when the value is no object or has no
// such member.
const Json::Value& member(const Json::Value& object, const char* name);
// The element; the shared null value when the value is no array or is shorter.
const Json::Value& element(const Json::Value& array, unsigned index);

// A text value as it is; def for anything else.
std::string text(const Json::Value& value, const std::string& def = std::string());
// The text of a member that is a text; def for anything else.
std::string textMember(const Json::Value& object, const char* name, const std::string& def = std::string());

// A text as it is, or a whole number in decimal (signed or unsigned 64
// bits); false, out untouched, for anything else.
bool textOrInteger(const Json::Value& value, std::string& out);

// A whole number (an integer, or a real without fraction) that fits 64 bits
// signed; false for anything else.
bool integer(const Json::Value& value, int64_t& out);
// The number, or def when integer() fails.
int64_t integerOr(const Json::Value& value, int64_t def);
// The lenient truth of a value: true, non-zero numbers, non-empty texts,
// arrays and objects.
bool truthy(const Json::Value& value);

}  // namespace JsonAccess
