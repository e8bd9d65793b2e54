#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace marmot {

// One value of a property list, independent of the engine's containers so the
// reader and writer can be used (and fuzzed) on their own. Dictionaries keep the
// order of their entries as read.
struct MMPlistValue {
    enum class Type { String, Integer, Real, Boolean, Date, Data, Array, Dictionary };

    Type type = Type::String;
    std::string text;            // String; Date in its ISO 8601 text
    int64_t integer = 0;         // Integer
    double real = 0.0;           // Real; Date as seconds since 2001-01-01
    bool boolean = false;        // Boolean
    std::vector<uint8_t> data;   // Data
    std::vector<MMPlistValue> array;
    std::vector<std::pair<std::string, MMPlistValue>> dict;

    static MMPlistValue makeString(std::string s);
    static MMPlistValue makeInteger(int64_t v);
    static MMPlistValue makeReal(double v);
    static MMPlistValue makeBoolean(bool v);
    static MMPlistValue makeArray();
    static MMPlistValue makeDictionary();

    bool isNumber() const { return type == Type::Integer || type == Type::Real || type == Type::Boolean; }

    // First entry under the key of a dictionary, or null.
    const MMPlistValue* find(const std::string& key) const;
    MMPlistValue* find(const std::string& key);

    // Replaces the value under the key, or appends a new entry.
    void set(const std::string& key, MMPlistValue value);
    // Removes the entry under the key; false when there was none.
    bool erase(const std::string& key);

    // The text a number shows as a string: integers in decimal, booleans as "1"
    // or "0", reals in their shortest form that reads back to the same value.
    std::string numberText() const;
};

} // namespace marmot
