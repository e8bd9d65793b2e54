/*
 * Turns a JSON value into readable log text by recursion: containers are laid out line by line,
 * and plain() sends nested containers back through the same method. Other values come out as bare
 * strings, a null marker or compact JSON.
 */
#include "publisher-account/Tool/DQLogDescription.h"

#include <json/json.h>

namespace {

std::string plain(const Json::Value& value)
{
    if (value.isString()) return value.asString();
    if (value.isObject() || value.isArray()) return DQLogDescription::descriptionWithLocale(value);
    if (value.isNull()) return "<null>";
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

void dropLastComma(std::string& text)
{
    // Since entries end in a comma, the last one found follows the final entry; an empty container
    // has none and stays unchanged.
    const size_t at = text.rfind(',');
    if (at != std::string::npos) text.erase(at, 1);
}

} // namespace

std::string DQLogDescription::descriptionWithLocale(const Json::Value& value)
{
    std::string out;
    if (value.isObject()) {
        out = "{\n";
        for (const std::string& key : value.getMemberNames()) out += "\t" + key + " : " + plain(value[key]) + ",\n";
        out += "}";
    } else if (value.isArray()) {
        out = "[\n";
        for (const Json::Value& element : value) out += "\t" + plain(element) + ",\n";
        out += "]";
    } else {
        return plain(value);
    }
    dropLastComma(out);
    return out;
}
