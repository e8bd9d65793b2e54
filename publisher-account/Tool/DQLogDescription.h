#pragma once
// The account client's log form of dictionaries and lists: one entry a line,
// tab-indented, the last comma dropped.

#include <string>

namespace Json {
class Value;
}

class DQLogDescription {
public:
    // "{\n\tkey : value,\n...}" for an object, "[\n\tvalue,\n...]" for an
    // array; nested values in the same form, texts as they are.
    static std::string descriptionWithLocale(const Json::Value& value);
};
