#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace marmot {

// One value of a property list, independent of the engine's containers so the
// reader and writer can be used (and fuzzed) on their own. Dictionaries keep the
// order of their entries as read; a large one keeps an index of its keys, so
// that building one of n entries with set() costs about n lookups, not n².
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

    // Where the keys of a large dictionary stand in `dict`: kept up by set()
    // and erase(), and brought up to entries appended to `dict` directly by
    // the next set(), erase() or non-const find(). A copy starts without one.
    class KeyIndex {
    public:
        KeyIndex() = default;
        KeyIndex(const KeyIndex&) {}
        KeyIndex(KeyIndex&&) = default;
        KeyIndex& operator=(const KeyIndex&)
        {
            clear();
            return *this;
        }
        KeyIndex& operator=(KeyIndex&&) = default;
        void clear()
        {
            positions.clear();
            covered = 0;
        }
        // The first entry of each key, by key.
        std::unordered_map<std::string, size_t> positions;
        // How many entries of `dict`, from the first, are in `positions`.
        size_t covered = 0;
    };
    KeyIndex keyIndex;

    static MMPlistValue makeString(std::string s);
    static MMPlistValue makeInteger(int64_t v);
    static MMPlistValue makeReal(double v);
    static MMPlistValue makeBoolean(bool v);
    static MMPlistValue makeArray();
    static MMPlistValue makeDictionary();

    bool isNumber() const { return type == Type::Integer || type == Type::Real || type == Type::Boolean; }

    // First entry under the key of a dictionary, or null. The const form
    // changes nothing (it may be read from several threads at once); it uses
    // the index when it is up to date.
    const MMPlistValue* find(const std::string& key) const;
    MMPlistValue* find(const std::string& key);

    // Replaces the value under the key, or appends a new entry.
    void set(const std::string& key, MMPlistValue value);
    // Removes the entry under the key; false when there was none.
    bool erase(const std::string& key);

    // The text a number shows as a string: integers in decimal, booleans as "1"
    // or "0", reals in their shortest form that reads back to the same value.
    std::string numberText() const;

private:
    // Brings the index up to `dict`; false when the dictionary is too small
    // to need one.
    bool indexKeys();
};

} // namespace marmot
