#pragma once
// A type id for classes that want one: a 32-bit hash of the class's mangled
// type name, computed once per class.
#include <cstdint>
#include <typeinfo>

namespace marmot {

class TypeInfo {
public:
    virtual ~TypeInfo() = default;
    virtual long getClassTypeInfo() = 0;
};

// h = h * 16777619 XOR upper-case(c) per character, wrapping at 32 bits.
inline unsigned int getHashCodeByString(const char* key)
{
    std::uint32_t len = 0;
    std::uint32_t hash = 0;
    while (key && key[len] != '\0') {
        unsigned char c = static_cast<unsigned char>(key[len]);
        if (c >= 'a' && c <= 'z')
            c = static_cast<unsigned char>(c - 'a' + 'A');
        hash = (hash * 16777619u) ^ c;
        ++len;
    }
    return hash;
}

} // namespace marmot
