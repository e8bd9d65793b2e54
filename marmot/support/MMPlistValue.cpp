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

const MMPlistValue* MMPlistValue::find(const std::string& key) const
{
    if (type != Type::Dictionary) {
        return nullptr;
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
    return const_cast<MMPlistValue*>(static_cast<const MMPlistValue*>(this)->find(key));
}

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
            return true;
        }
    }
    return false;
}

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
