/*
 * Makes typed values and keeps a dictionary as a list of entries in insertion order, with an index
 * from key to position for larger ones. The index is filled lazily: set appends without touching
 * it, and the non-const find catches up through indexKeys. Code that removes or moves entries has
 * to clear it, as erase does.
 */
#include "marmot/support/MMPlistValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace marmot {

MMPlistValue MMPlistValue::makeString(std::string s)
{
    MMPlistValue v;
    v.type = Type::String;
    v.text = std::move(s);
    return v;
}

MMPlistValue MMPlistValue::makeInteger(int64_t i)
{
    MMPlistValue v;
    v.type = Type::Integer;
    v.integer = i;
    return v;
}

MMPlistValue MMPlistValue::makeReal(double d)
{
    MMPlistValue v;
    v.type = Type::Real;
    v.real = d;
    return v;
}

MMPlistValue MMPlistValue::makeBoolean(bool b)
{
    MMPlistValue v;
    v.type = Type::Boolean;
    v.boolean = b;
    return v;
}

MMPlistValue MMPlistValue::makeArray()
{
    MMPlistValue v;
    v.type = Type::Array;
    return v;
}

MMPlistValue MMPlistValue::makeDictionary()
{
    MMPlistValue v;
    v.type = Type::Dictionary;
    return v;
}

namespace {
// Below this many entries a look along the entries is as quick as a hash.
const size_t kIndexedFrom = 32;
} // namespace

// Returns true when the index covers all entries, false when the dictionary is small enough to
// scan.
bool MMPlistValue::indexKeys()
{
    if (dict.size() < kIndexedFrom) {
        if (keyIndex.covered != 0) keyIndex.clear();
        return false;
    }
    // Entries gone from under the index (a moved-from value): it starts over.
    if (keyIndex.covered > dict.size()) keyIndex.clear();
    // Adds just the entries appended since the last call: with 32 covered and 40 present,
    // positions 32 to 39.
    for (size_t i = keyIndex.covered; i < dict.size(); ++i) keyIndex.positions.emplace(dict[i].first, i);
    keyIndex.covered = dict.size();
    return true;
}

const MMPlistValue* MMPlistValue::find(const std::string& key) const
{
    if (type != Type::Dictionary) {
        return nullptr;
    }
    // A const lookup cannot extend the index, so it uses it only when it covers as many entries as
    // there are. A hit whose key does not match falls through to the scan.
    if (dict.size() >= kIndexedFrom && keyIndex.covered == dict.size()) {
        const auto it = keyIndex.positions.find(key);
        if (it == keyIndex.positions.end()) return nullptr;
        if (it->second < dict.size() && dict[it->second].first == key) return &dict[it->second].second;
    }
    for (const auto& e : dict) {
        if (e.first == key) {
            return &e.second;
        }
    }
    return nullptr;
}

MMPlistValue* MMPlistValue::find(const std::string& key)
{
    if (type == Type::Dictionary && indexKeys()) {
        auto it = keyIndex.positions.find(key);
        if (it != keyIndex.positions.end() && dict[it->second].first != key) {
            // Not what the index says: it is made again from the entries.
            keyIndex.clear();
            indexKeys();
            it = keyIndex.positions.find(key);
        }
        return it == keyIndex.positions.end() ? nullptr : &dict[it->second].second;
    }
    return const_cast<MMPlistValue*>(static_cast<const MMPlistValue*>(this)->find(key));
}

// Replacing keeps the entry's place in the order; a new key goes to the end. The value must
// already be a dictionary, since find gives null for other types.
void MMPlistValue::set(const std::string& key, MMPlistValue value)
{
    if (MMPlistValue* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    dict.emplace_back(key, std::move(value));
}

bool MMPlistValue::erase(const std::string& key)
{
    for (auto it = dict.begin(); it != dict.end(); ++it) {
        if (it->first == key) {
            dict.erase(it);
            // The entries after it have moved up.
            keyIndex.clear();
            return true;
        }
    }
    return false;
}

// Gives an empty string for types that are not numbers or booleans.
std::string MMPlistValue::numberText() const
{
    char buf[64];
    switch (type) {
    case Type::Integer:
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(integer));
        return buf;
    case Type::Boolean:
        return boolean ? "1" : "0";
    case Type::Real:
        if (std::isnan(real)) {
            return "nan";
        }
        if (std::isinf(real)) {
            return real < 0 ? "-inf" : "inf";
        }
        // Shortest precision that reads back to the same double.
        for (int prec = 1; prec <= 17; ++prec) {
            // One third needs 16 digits, while 100 passes at the first try and reads "1e+02". 17
            // digits are enough for any IEEE double.
            std::snprintf(buf, sizeof buf, "%.*g", prec, real);
            if (std::strtod(buf, nullptr) == real) {
                break;
            }
        }
        return buf;
    default:
        return std::string();
    }
}

} // namespace marmot
