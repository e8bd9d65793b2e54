/*
 * Wraps the JSON library so that callers can read untrusted documents without checking types
 * first. Parsing turns errors and exceptions into false, and lookups fall back to one shared null
 * value, so they can be chained through missing levels. The converting functions then test the
 * type before they read, which keeps the library's own conversions from throwing.
 */
#include "Classes/framework/JsonAccess.h"

#include <exception>
#include <memory>

#include <json/json.h>

namespace JsonAccess {

namespace {

// Static, because callers receive it by reference and may hold it after the lookup returns.
const Json::Value& nullValue()
{
    static const Json::Value null;
    return null;
}

// `out` is cleared first and swapped in only after success, so a failed parse never leaves a
// partial document in it.
bool parseWith(Json::CharReaderBuilder& builder, const std::string& text, Json::Value& out)
{
    out = Json::Value();
    if (text.empty()) return false;
    // The reader recurses once per level; past the limit it throws instead.
    builder["stackLimit"] = kMaxDepth;
    builder["collectComments"] = false;
    try {
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        Json::Value value;
        if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) return false;
        out.swap(value);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool parse(const std::string& text, Json::Value& out)
{
    Json::CharReaderBuilder builder;
    return parseWith(builder, text, out);
}

bool parseStrict(const std::string& text, Json::Value& out)
{
    Json::CharReaderBuilder builder;
    // Has to come before parseWith, which then puts its own depth limit over the one strict mode
    // sets.
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    return parseWith(builder, text, out);
}

bool parseObject(const std::string& text, Json::Value& out)
{
    if (parse(text, out) && out.isObject()) return true;
    // A text such as "[1]" parses but has the wrong root, so the array is dropped again.
    out = Json::Value();
    return false;
}

// The reference points into `object` and lasts only as long as that value is unchanged. A member
// that is explicitly null looks the same as a missing one.
const Json::Value& member(const Json::Value& object, const char* name)
{
    if (!object.isObject() || name == nullptr) return nullValue();
    const Json::Value* found = object.find(name, name + std::char_traits<char>::length(name));
    return found ? *found : nullValue();
}

const Json::Value& element(const Json::Value& array, unsigned index)
{
    if (!array.isArray() || index >= array.size()) return nullValue();
    return array[static_cast<Json::ArrayIndex>(index)];
}

std::string text(const Json::Value& value, const std::string& def)
{
    return value.isString() ? value.asString() : def;
}

// Numbers are not converted: for {"id":5}, asking for "id" gives def.
std::string textMember(const Json::Value& object, const char* name, const std::string& def)
{
    return text(member(object, name), def);
}

bool textOrInteger(const Json::Value& value, std::string& out)
{
    if (value.isString()) {
        out = value.asString();
        return true;
    }
    // The range checks hold for reals too: 2^64 as a real is no whole number here.
    if (value.isInt64()) {
        out = std::to_string(value.asInt64());
        return true;
    }
    // Reached only by values above the signed range, such as 9223372036854775808.
    if (value.isUInt64()) {
        out = std::to_string(value.asUInt64());
        return true;
    }
    return false;
}

bool integer(const Json::Value& value, int64_t& out)
{
    // isInt64 holds only for whole numbers inside the range, reals included,
    // so asInt64 cannot throw after it.
    if (!value.isInt64()) return false;
    out = value.asInt64();
    return true;
}

// 3.0 gives 3, while 1.5 gives def.
int64_t integerOr(const Json::Value& value, int64_t def)
{
    int64_t out = 0;
    return integer(value, out) ? out : def;
}

bool truthy(const Json::Value& value)
{
    switch (value.type()) {
    case Json::booleanValue:
        return value.asBool();
    case Json::intValue:
        return value.asInt64() != 0;
    case Json::uintValue:
        return value.asUInt64() != 0;
    case Json::realValue:
        return value.asDouble() != 0.0;
    // Only emptiness counts, so the texts "0" and "false" are true.
    case Json::stringValue:
        return !value.asString().empty();
    case Json::arrayValue:
    case Json::objectValue:
        return value.size() != 0;
    default:
        return false;
    }
}

}  // namespace JsonAccess
