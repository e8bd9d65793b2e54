/*
 * Serialises a property list value in two stages. Writer first walks the value tree and encodes
 * every node as a separate byte string, with containers naming their children by index.
 * binaryPlist then joins those strings behind the magic, noting where each begins, and appends the
 * offset table and the trailer that lets a reader find everything from the end of the file.
 */
#include "PlistFixture.h"

#include <cstring>
#include <vector>

namespace marmot {
namespace test {

namespace {

struct Writer {
    std::vector<std::string> objects;

    // Appends the low `bytes` bytes of v, most significant first: 0x0102 in 2 bytes gives 01 02.
    static void be(std::string& s, uint64_t v, int bytes)
    {
        for (int i = bytes - 1; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    }

    // The type goes in the high four bits and the count in the low four. A count of 15 or more
    // puts 0xF there and follows as a 4-byte integer object: kind 5 with count 20 gives 5F 12 00
    // 00 00 14.
    static void marker(std::string& s, uint8_t kind, size_t count)
    {
        if (count < 15) {
            s += static_cast<char>((kind << 4) | count);
        } else {
            s += static_cast<char>((kind << 4) | 0x0F);
            s += static_cast<char>(0x12);
            be(s, count, 4);
        }
    }

    // Decodes UTF-8 by lead byte, then emits surrogate pairs above U+FFFF. C3 A9 becomes (3 << 6)
    // | 0x29 = 0xE9; U+1F600 leaves 0xF600 after the subtraction and becomes D83D DE00.
    static std::u16string utf16(const std::string& u8)
    {
        std::u16string out;
        for (size_t i = 0; i < u8.size();) {
            unsigned char c = static_cast<unsigned char>(u8[i]);
            uint32_t cp;
            int n;
            if (c < 0x80) { cp = c; n = 1; }
            else if ((c >> 5) == 6) { cp = c & 0x1F; n = 2; }
            else if ((c >> 4) == 14) { cp = c & 0x0F; n = 3; }
            else { cp = c & 0x07; n = 4; }
            for (int k = 1; k < n && i + k < u8.size(); ++k) cp = (cp << 6) | (u8[i + k] & 0x3F);
            i += n;
            if (cp >= 0x10000) {
                cp -= 0x10000;
                out += static_cast<char16_t>(0xD800 + (cp >> 10));
                out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
            } else {
                out += static_cast<char16_t>(cp);
            }
        }
        return out;
    }

    size_t add(const MMPlistValue& v)
    {
        // The slot is taken before any child is added, so a parent precedes its children and the
        // root gets index 0.
        size_t id = objects.size();
        objects.emplace_back();
        std::string s;
        switch (v.type) {
        case MMPlistValue::Type::Boolean: s += static_cast<char>(v.boolean ? 0x09 : 0x08); break;
        case MMPlistValue::Type::Integer: s += static_cast<char>(0x13); be(s, static_cast<uint64_t>(v.integer), 8); break;
        case MMPlistValue::Type::Real:
        case MMPlistValue::Type::Date: {
            s += static_cast<char>(v.type == MMPlistValue::Type::Real ? 0x23 : 0x33);
            uint64_t bits;
            std::memcpy(&bits, &v.real, 8);
            be(s, bits, 8);
            break;
        }
        case MMPlistValue::Type::Data:
            marker(s, 0x4, v.data.size());
            s.append(v.data.begin(), v.data.end());
            break;
        case MMPlistValue::Type::String: {
            bool ascii = true;
            for (char c : v.text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            if (ascii) {
                marker(s, 0x5, v.text.size());
                s += v.text;
            } else {
                std::u16string u = utf16(v.text);
                // The count is in 16-bit units, not bytes, and a surrogate pair counts as two.
                marker(s, 0x6, u.size());
                for (char16_t c : u) be(s, c, 2);
            }
            break;
        }
        case MMPlistValue::Type::Array: {
            std::vector<size_t> refs;
            for (const auto& item : v.array) refs.push_back(add(item));
            marker(s, 0xA, refs.size());
            // Two-byte references can address at most 65536 objects.
            for (size_t r : refs) be(s, r, 2);
            break;
        }
        case MMPlistValue::Type::Dictionary: {
            // Keys and values are collected apart because the format lists all key references
            // before the value references.
            std::vector<size_t> keys, values;
            for (const auto& e : v.dict) {
                keys.push_back(add(MMPlistValue::makeString(e.first)));
                values.push_back(add(e.second));
            }
            marker(s, 0xD, keys.size());
            for (size_t r : keys) be(s, r, 2);
            for (size_t r : values) be(s, r, 2);
            break;
        }
        }
        // Stored by index, since the recursive calls may have reallocated the vector.
        objects[id] = s;
        return id;
    }
};

} // namespace

std::string binaryPlist(const MMPlistValue& root)
{
    Writer w;
    w.add(root);
    std::string out = "bplist00";
    std::vector<uint32_t> offsets;
    for (const std::string& o : w.objects) {
        // Offsets count from the start of the file, so the first object is at 8, just after the
        // magic.
        offsets.push_back(static_cast<uint32_t>(out.size()));
        out += o;
    }
    uint64_t tableOffset = out.size();
    for (uint32_t off : offsets) Writer::be(out, off, 4);
    // The trailer is 32 bytes: 6 of padding, 2 sizes, then the object count, the root's index (0)
    // and the table's offset, 8 bytes each.
    std::string trailer(6, '\0');
    trailer += static_cast<char>(4); // offset size
    trailer += static_cast<char>(2); // reference size
    Writer::be(trailer, w.objects.size(), 8);
    Writer::be(trailer, 0, 8);
    Writer::be(trailer, tableOffset, 8);
    return out + trailer;
}

} // namespace test
} // namespace marmot
