/*
 * Turns the bytes of a property list, XML or binary, into a tree of MMPlistValue. The first eight
 * bytes decide the form. XML is parsed by tinyxml2 and then walked by readXmlValue and
 * readXmlDict, which call each other and share one XmlContext for the error, the size count and
 * the key path. The binary form goes through BinaryReader, which checks the trailer first, because
 * its later bounds checks rest on those numbers, and then follows object references down from the
 * top object. Both forms build into a local value that is moved to the caller's only on success.
 */
#include "marmot/support/MMPlistReader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <tinyxml2.h>

namespace marmot {

namespace {

// ---------------------------------------------------------------- XML form

// The head of a UTF-8 text at most `limit` bytes long, not cut inside a character.
std::string cutAtCharacter(const std::string& text, size_t limit)
{
    if (text.size() <= limit) return text;
    // text[end] is the first byte left out, so it must start a character; while it is a
    // continuation byte the cut moves back. With a limit of 60 and a two-byte character at bytes
    // 59 and 60, end goes to 59 and the whole character is dropped.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// Gives 0 to 63 for a Base64 digit and -1 for other bytes, including '=', which decodeBase64
// handles before it asks.
int base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Collects six bits per digit and emits a byte whenever eight are there. "TQ==" gives 19 and 16,
// so acc is 1232 with 12 bits; shifting out the low 4 leaves 77, the letter M, and the 4 spare
// bits are dropped. Null text decodes to no bytes and succeeds. After the first '=' just blanks
// and further '=' may follow.
bool decodeBase64(const char* text, std::vector<uint8_t>& out)
{
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (const char* p = text; p && *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') { padding = true; continue; }
        int v = base64Value(c);
        if (v < 0 || padding) return false;
        // Bits already emitted stay in acc and drift off its top; that does no harm, since acc is
        // unsigned, at most 12 bits are pending and the output is masked to a byte.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return true;
}

// The blanks a number may stand between: as the element's text has them,
// before and after it, whatever type it is.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

const char* skipBlanks(const char* p)
{
    while (isBlank(*p)) ++p;
    return p;
}

// A decimal integer with an optional sign; unsigned 64-bit values above the
// signed range are legal too (kept as their two's complement), a negative one
// below the signed range is not.
bool readInteger(const char* text, int64_t& out)
{
    const char* start = skipBlanks(text);
    // Looks past one sign for a digit before strtoll runs, as strtoll would skip further kinds of
    // white space by itself and report no error for text without a number.
    const char* digits = start + (*start == '-' || *start == '+');
    if (*digits < '0' || *digits > '9') return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(start, &end, 10);
    // Too big for signed: a second try as unsigned, so 18446744073709551615 is kept as -1.
    // Negative text must leave first, because strtoull accepts a minus sign and wraps the value.
    // errno is reset before each call since the C library does not clear it on success.
    if (errno == ERANGE) {
        if (*start == '-') return false;
        errno = 0;
        const unsigned long long u = std::strtoull(start, &end, 10);
        if (errno == ERANGE) return false;
        v = static_cast<long long>(u);
    }
    if (*skipBlanks(end) != '\0') return false;
    out = v;
    return true;
}

// A real as the C library reads one (decimal or hexadecimal, with an
// exponent; inf and nan, which the writer writes); nothing else after it.
bool readReal(const char* text, double& out)
{
    const char* start = skipBlanks(text);
    char* end = nullptr;
    const double v = std::strtod(start, &end);
    // end == start means strtod found no number at all. errno is not consulted, so a text too
    // large for a double, such as 1e999, is taken as infinity.
    if (end == start || *skipBlanks(end) != '\0') return false;
    out = v;
    return true;
}

// What a refusal quotes of the text: its start, so that a long value costs
// no more than a short one.
std::string quoted(const char* text)
{
    const size_t limit = 40;
    // One byte more than the limit is enough to tell that the text is longer, without measuring
    // all of it.
    const std::string whole(text, strnlen(text, limit + 1));
    return whole.size() <= limit ? whole : cutAtCharacter(whole, limit) + "...";
}

// The tail of a UTF-8 text at most `limit` bytes long, not cut inside a character.
std::string tailAtCharacter(const std::string& text, size_t limit)
{
    if (text.size() <= limit) return text;
    // The mirror of cutAtCharacter: the start moves forward, so the result may be a little shorter
    // than the limit. For 130 bytes and a limit of 60 it starts at 70; if bytes 69 to 71 are one
    // character it moves on to 72 and 58 bytes remain.
    size_t start = text.size() - limit;
    while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
    return text.substr(start);
}

// The state of one XML parse, passed by reference through the whole recursion. error is the
// caller's string, so what is left in it on failure is what gets reported.
struct XmlContext {
    std::string& error;
    // Null means strict reading: the first bad value ends the parse.
    std::vector<std::string>* refused = nullptr;
    // Running size estimate: a fixed cost for each value plus the bytes of strings, data and keys.
    // It is not lowered when an entry is refused.
    size_t expanded = 0;
    // Set by the bounds of the whole document: no entry can be left out for those.
    bool fatal = false;
    // The keys from the top dictionary down to the value being read.
    std::string path;
    // How many values were refused: past the first few, only counted.
    size_t refusedCount = 0;

    // Must run while path still names the refused value and error still holds its reason, so
    // before readXmlDict resets both. It needs a refused list; the caller checks for one.
    void refuse()
    {
        ++refusedCount;
        // The count goes up first, so the 20th refusal is still described and the 21st is the
        // first that is just counted.
        if (refusedCount > MMPlistReader::kMaxRefusalsTold) return;
        // A long path by its ends: where it starts, and the key refused.
        const size_t limit = 120;
        refused->push_back((path.size() <= limit ? path
                                                 : cutAtCharacter(path, limit / 2) + "..." + tailAtCharacter(path, limit / 2)) +
                           ": " + error);
    }

    // The last description: how many more were refused than described.
    void countTheRest()
    {
        // With 23 refusals, 20 have been described and this adds "3 more values refused".
        if (refused && refusedCount > MMPlistReader::kMaxRefusalsTold)
            refused->push_back(std::to_string(refusedCount - MMPlistReader::kMaxRefusalsTold) +
                               " more values refused");
    }
};

bool readXmlValue(const tinyxml2::XMLElement* e, MMPlistValue& out, int depth, XmlContext& ctx);

// Walks the children in pairs, a <key> and the element after it. A broken pair fails this whole
// dictionary, since it cannot be pinned on one entry; if the dictionary is itself an entry of
// another one, the outer loop may then drop it as a bad value.
bool readXmlDict(const tinyxml2::XMLElement* e, MMPlistValue& out, int depth, XmlContext& ctx)
{
    out = MMPlistValue::makeDictionary();
    for (const tinyxml2::XMLElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
        if (std::strcmp(k->Name(), "key") != 0) {
            ctx.error = std::string("expected <key> in <dict>, found <") + k->Name() + ">";
            return false;
        }
        const tinyxml2::XMLElement* v = k->NextSiblingElement();
        if (!v) {
            ctx.error = "<key> without a value in <dict>";
            return false;
        }
        const char* keyText = k->GetText();
        // GetText gives null for an element without text, so an empty <key> becomes the empty key.
        std::string key = keyText ? keyText : "";
        MMPlistValue value;
        // The length to cut path back to once the value is read, so siblings do not inherit this
        // key. Under "a", key "b" makes the path "a/b" and the cut restores "a".
        const size_t outer = ctx.path.size();
        ctx.path += (outer ? "/" : "") + key;
        const bool read = readXmlValue(v, value, depth + 1, ctx);
        // Carrying on needs both a list to report to and an error confined to this value; a depth
        // or size error is passed up through every level instead.
        if (!read && (!ctx.refused || ctx.fatal)) return false;
        if (!read) {
            // Only the entry that holds the bad value goes; its siblings stay.
            ctx.refuse();
            ctx.error.clear();
            ctx.path.resize(outer);
            // Steps onto the value, so that the loop's own step lands on the next <key>; without
            // it the value would be taken for a key.
            k = v;
            continue;
        }
        ctx.path.resize(outer);
        ctx.expanded += key.size();
        // A repeated key keeps the last value, as a dictionary would.
        out.set(key, std::move(value));
        k = v;
    }
    return true;
}

// Reads one element by its name, with depth 0 for the top value. Both bounds are checked before
// the element is looked at, so containers and plain values pay alike. When it returns false, error
// is set and out may hold a partial value that callers discard.
bool readXmlValue(const tinyxml2::XMLElement* e, MMPlistValue& out, int depth, XmlContext& ctx)
{
    // Also bounds the recursion on the call stack. A value at depth 128 is still read, one at 129
    // is not.
    if (depth > MMPlistReader::kMaxDepth) {
        ctx.error = "nesting too deep";
        ctx.fatal = true;
        return false;
    }
    ctx.expanded += sizeof(MMPlistValue);
    if (ctx.expanded > MMPlistReader::kMaxExpandedBytes) {
        ctx.error = "document too large";
        ctx.fatal = true;
        return false;
    }
    const char* name = e->Name();
    const char* text = e->GetText();
    if (std::strcmp(name, "dict") == 0) {
        return readXmlDict(e, out, depth, ctx);
    }
    if (std::strcmp(name, "array") == 0) {
        out = MMPlistValue::makeArray();
        for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            MMPlistValue item;
            // An array item has no key to be left out by, so one bad item fails the whole array.
            // The nearest dictionary entry around it is what gets refused, and the path told is
            // that entry's; with no dictionary around it the document fails.
            if (!readXmlValue(c, item, depth + 1, ctx)) return false;
            out.array.push_back(std::move(item));
        }
        return true;
    }
    if (std::strcmp(name, "string") == 0) {
        out = MMPlistValue::makeString(text ? text : "");
        ctx.expanded += out.text.size();
        return true;
    }
    if (std::strcmp(name, "integer") == 0 || std::strcmp(name, "real") == 0) {
        // The name has matched one of two words already, so its first letter tells them apart; the
        // booleans below do the same.
        const bool integer = name[0] == 'i';
        if (!text) {
            ctx.error = integer ? "empty <integer>" : "empty <real>";
            return false;
        }
        if (integer) {
            int64_t v = 0;
            if (!readInteger(text, v)) {
                ctx.error = "bad <integer> " + quoted(text);
                return false;
            }
            out = MMPlistValue::makeInteger(v);
        } else {
            double v = 0;
            if (!readReal(text, v)) {
                ctx.error = "bad <real> " + quoted(text);
                return false;
            }
            out = MMPlistValue::makeReal(v);
        }
        return true;
    }
    if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        out = MMPlistValue::makeBoolean(name[0] == 't');
        return true;
    }
    if (std::strcmp(name, "date") == 0) {
        out = MMPlistValue();
        // The date stays as the text in the file, unparsed and unchecked. The binary reader stores
        // a date in real instead, so users of a Date value have to handle both.
        out.type = MMPlistValue::Type::Date;
        out.text = text ? text : "";
        return true;
    }
    if (std::strcmp(name, "data") == 0) {
        out = MMPlistValue();
        out.type = MMPlistValue::Type::Data;
        if (!decodeBase64(text, out.data)) {
            ctx.error = "bad base64 in <data>";
            return false;
        }
        ctx.expanded += out.data.size();
        return true;
    }
    ctx.error = "unknown element <" + quoted(name) + ">";
    return false;
}

// ------------------------------------------------------------- binary form

class BinaryReader {
public:
    // Keeps pointers to the buffer and the error string without copying them; both must outlive
    // the reader.
    BinaryReader(const uint8_t* bytes, size_t length, std::string& error)
        : m_bytes(bytes), m_length(length), m_error(error) {}

    bool read(MMPlistValue& out)
    {
        // Room for the 8-byte header and the 32-byte trailer, so that t below cannot point before
        // the buffer.
        if (m_length < 8 + 32) return fail("too short for a binary property list");
        const uint8_t* t = m_bytes + m_length - 32;
        // Trailer layout: byte 6 is the width of an offset, byte 7 the width of a reference, then
        // come three 8-byte numbers for the object count, the top object and the start of the
        // offset table.
        m_offsetSize = t[6];
        m_refSize = t[7];
        uint64_t count = be(t + 8, 8);
        uint64_t top = be(t + 16, 8);
        uint64_t tableOffset = be(t + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8) {
            return fail("bad integer sizes in trailer");
        }
        size_t trailerStart = m_length - 32;
        if (count == 0 || top >= count) return fail("bad object count or top object");
        if (tableOffset < 8 || tableOffset > trailerStart) return fail("offset table outside the file");
        // Divides instead of multiplying, as a huge count times the width could overflow. The
        // checks above make the subtraction and the divisor valid. In a 100-byte file the trailer
        // starts at 68; a table at 60 with 1-byte offsets has room for 8 objects.
        if (count > (trailerStart - tableOffset) / m_offsetSize) return fail("offset table runs past its end");
        m_count = count;
        m_tableOffset = static_cast<size_t>(tableOffset);
        // Objects must lie between the header and the offset table, so the table's start is the
        // end of the area that need() guards.
        m_dataEnd = static_cast<size_t>(tableOffset);
        m_inProgress.assign(static_cast<size_t>(count), false);
        return readObject(top, out, 0);
    }

private:
    bool fail(const std::string& why)
    {
        // Keeps the first reason, which is the most exact; callers further out may call fail again
        // without hiding it.
        if (m_error.empty()) m_error = why;
        return false;
    }

    // Big-endian read of n bytes: 01 2C gives 300. For more than 8 bytes the leading ones are
    // shifted out and the last 8 remain.
    static uint64_t be(const uint8_t* p, size_t n)
    {
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
        return v;
    }

    // Looks a reference up in the offset table. An accepted offset is below m_dataEnd, so
    // readObject may read the marker byte without another check.
    bool objectOffset(uint64_t ref, size_t& offset)
    {
        if (ref >= m_count) return fail("object reference out of range");
        const uint8_t* p = m_bytes + m_tableOffset + static_cast<size_t>(ref) * m_offsetSize;
        uint64_t off = be(p, m_offsetSize);
        if (off < 8 || off >= m_dataEnd) return fail("object offset outside the object area");
        offset = static_cast<size_t>(off);
        return true;
    }

    bool need(size_t offset, uint64_t n)
    {
        // Compares with what is left rather than adding offset and n, because n comes from the
        // file and the sum could wrap.
        if (offset > m_dataEnd || n > m_dataEnd - offset) return fail("object runs past the object area");
        return true;
    }

    // Reads the count stored in the marker's low nibble or in a following integer.
    bool readLength(size_t& pos, uint8_t marker, uint64_t& length)
    {
        length = marker & 0x0F;
        // A nibble below 15 is the count itself. 15 says that an integer object follows: after
        // marker 5F, the bytes 11 01 2C mean a 2-byte count of 300.
        if (length != 0x0F) return true;
        if (!need(pos, 1)) return false;
        uint8_t m = m_bytes[pos++];
        if ((m & 0xF0) != 0x10) return fail("bad length marker");
        size_t n = size_t(1) << (m & 0x0F);
        if (n > 8) return fail("length integer too wide");
        if (!need(pos, n)) return false;
        length = be(m_bytes + pos, n);
        pos += n;
        return true;
    }

    // Adds to the size of the tree built so far. m_expanded never passes the limit, so the
    // subtraction cannot wrap. A shared object is charged again each time it is reached, which is
    // what bounds a small file that refers to the same objects many times.
    bool charge(uint64_t bytes)
    {
        if (bytes > MMPlistReader::kMaxExpandedBytes - m_expanded) return fail("document too large");
        m_expanded += static_cast<size_t>(bytes);
        return true;
    }

    bool readRef(size_t& pos, uint64_t& ref)
    {
        if (!need(pos, m_refSize)) return false;
        ref = be(m_bytes + pos, m_refSize);
        pos += m_refSize;
        return true;
    }

    // Reads the object behind ref, recursing for the children of arrays and dictionaries. A
    // failure leaves marks in m_inProgress, which is harmless because false travels up to read and
    // ends the parse.
    bool readObject(uint64_t ref, MMPlistValue& out, int depth)
    {
        if (depth > MMPlistReader::kMaxDepth) return fail("nesting too deep");
        size_t pos = 0;
        if (!objectOffset(ref, pos)) return false;
        // Set just for containers whose children are being read, so this catches cycles while
        // still letting two siblings share one object. objectOffset has already proved that ref is
        // within the vector.
        if (m_inProgress[ref]) return fail("object refers to itself");
        if (!charge(sizeof(MMPlistValue))) return false;
        uint8_t marker = m_bytes[pos++];
        uint8_t kind = marker >> 4;
        switch (kind) {
        case 0x0:
            if (marker == 0x08 || marker == 0x09) {
                out = MMPlistValue::makeBoolean(marker == 0x09);
                return true;
            }
            return fail("unsupported null or fill object");
        case 0x1: {
            size_t n = size_t(1) << (marker & 0x0F);
            if (n > 16) return fail("integer too wide");
            if (!need(pos, n)) return false;
            // 16-byte integers carry the value in their low 8 bytes.
            const uint8_t* p = m_bytes + pos + (n == 16 ? 8 : 0);
            // Widths below 8 bytes are read as unsigned: 10 FF is 255, not -1. A negative number
            // needs all 8 bytes, where the cast restores its sign.
            uint64_t v = be(p, n == 16 ? 8 : n);
            out = MMPlistValue::makeInteger(static_cast<int64_t>(v));
            return true;
        }
        case 0x2:
        case 0x3: {
            size_t n = size_t(1) << (marker & 0x0F);
            if (n != 4 && n != 8) return fail("bad real size");
            if (kind == 0x3 && n != 8) return fail("bad date size");
            if (!need(pos, n)) return false;
            double d;
            if (n == 4) {
                uint32_t bits = static_cast<uint32_t>(be(m_bytes + pos, 4));
                float f;
                // be has already settled the byte order, so the bits are copied straight into the
                // float, which then widens to double.
                std::memcpy(&f, &bits, 4);
                d = f;
            } else {
                uint64_t bits = be(m_bytes + pos, 8);
                std::memcpy(&d, &bits, 8);
            }
            if (kind == 0x2) {
                out = MMPlistValue::makeReal(d);
            } else {
                out = MMPlistValue();
                out.type = MMPlistValue::Type::Date;
                out.real = d;
            }
            return true;
        }
        case 0x4: {
            uint64_t n;
            // The order matters: need proves that the bytes exist before they are charged and
            // copied, so a false length cannot cause a large allocation.
            if (!readLength(pos, marker, n) || !need(pos, n) || !charge(n)) return false;
            out = MMPlistValue();
            out.type = MMPlistValue::Type::Data;
            out.data.assign(m_bytes + pos, m_bytes + pos + n);
            return true;
        }
        case 0x5: {
            uint64_t n;
            if (!readLength(pos, marker, n) || !need(pos, n) || !charge(n)) return false;
            out = MMPlistValue::makeString(std::string(reinterpret_cast<const char*>(m_bytes + pos), n));
            return true;
        }
        case 0x6: {
            uint64_t n;
            if (!readLength(pos, marker, n)) return false;
            // n counts 16-bit units. The first test keeps n * 2 from overflowing. Three bytes a
            // unit is the most UTF-8 can take, as a surrogate pair makes 4 bytes from 2 units. If
            // charge is what failed, its own reason stands.
            if (n > (m_dataEnd - pos) / 2 || !need(pos, n * 2) || !charge(n * 3)) return fail("string runs past the object area");
            out = MMPlistValue::makeString(utf16ToUtf8(m_bytes + pos, static_cast<size_t>(n)));
            return true;
        }
        case 0x8: {
            // A keyed-archive reference: kept as its number.
            size_t n = (marker & 0x0F) + 1u;
            if (!need(pos, n)) return false;
            out = MMPlistValue::makeInteger(static_cast<int64_t>(be(m_bytes + pos, n)));
            return true;
        }
        case 0xA:
        case 0xC: {
            uint64_t n;
            if (!readLength(pos, marker, n)) return false;
            // Each item needs a reference in the file, so this caps the loop by the file's size
            // before anything is built.
            if (n > (m_dataEnd - pos) / m_refSize) return fail("array runs past the object area");
            out = MMPlistValue::makeArray();
            m_inProgress[ref] = true;
            for (uint64_t i = 0; i < n; ++i) {
                uint64_t child;
                MMPlistValue item;
                if (!readRef(pos, child) || !readObject(child, item, depth + 1)) return false;
                out.array.push_back(std::move(item));
            }
            m_inProgress[ref] = false;
            return true;
        }
        case 0xD: {
            uint64_t n;
            if (!readLength(pos, marker, n)) return false;
            if (n > (m_dataEnd - pos) / (2u * m_refSize)) return fail("dictionary runs past the object area");
            out = MMPlistValue::makeDictionary();
            m_inProgress[ref] = true;
            size_t keyPos = pos;
            // All key references come first, then all value references, hence two cursors. With 3
            // entries and 2-byte references the values start 6 bytes after the keys.
            size_t valuePos = pos + static_cast<size_t>(n) * m_refSize;
            for (uint64_t i = 0; i < n; ++i) {
                uint64_t keyRef, valueRef;
                MMPlistValue key, value;
                if (!readRef(keyPos, keyRef) || !readRef(valuePos, valueRef)) return false;
                if (!readObject(keyRef, key, depth + 1)) return false;
                if (key.type != MMPlistValue::Type::String) return fail("dictionary key is not a string");
                if (!readObject(valueRef, value, depth + 1)) return false;
                // As in the XML form, a repeated key keeps its last value.
                out.set(key.text, std::move(value));
            }
            m_inProgress[ref] = false;
            return true;
        }
        default:
            return fail("unknown object marker");
        }
    }

    // Converts big-endian UTF-16 to UTF-8. The units D83D DE00 join to 10000 + (3D << 10) + 200 =
    // 1F600 in hexadecimal, written as F0 9F 98 80.
    static std::string utf16ToUtf8(const uint8_t* p, size_t units)
    {
        std::string s;
        s.reserve(units);
        for (size_t i = 0; i < units; ++i) {
            uint32_t c = (uint32_t(p[2 * i]) << 8) | p[2 * i + 1];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units) {
                uint32_t lo = (uint32_t(p[2 * i + 2]) << 8) | p[2 * i + 3];
                if (lo >= 0xDC00 && lo <= 0xDFFF) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
                    ++i;
                }
            }
            // A joined pair is above this range by now, so what is left here is a surrogate
            // without its partner; it becomes the replacement character, which keeps the output
            // valid UTF-8.
            if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
            if (c < 0x80) {
                s += static_cast<char>(c);
            } else if (c < 0x800) {
                s += static_cast<char>(0xC0 | (c >> 6));
                s += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                s += static_cast<char>(0xE0 | (c >> 12));
                s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                s += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                s += static_cast<char>(0xF0 | (c >> 18));
                s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                s += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return s;
    }

    const uint8_t* m_bytes;
    size_t m_length;
    std::string& m_error;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    uint64_t m_count = 0;
    size_t m_tableOffset = 0;
    size_t m_dataEnd = 0;
    size_t m_expanded = 0;
    // One flag per object, true while that container's children are being read.
    std::vector<bool> m_inProgress;
};

} // namespace

// error is written on failure alone. refused reaches just the XML reader; in a binary list any bad
// object fails the whole document.
bool MMPlistReader::parse(const uint8_t* bytes, size_t length, MMPlistValue& out, std::string* error,
                          std::vector<std::string>* refused)
{
    std::string why;
    bool ok;
    if (!bytes || length == 0) {
        why = "no data";
        ok = false;
    } else if (length >= 8 && std::memcmp(bytes, "bplist00", 8) == 0) {
        ok = parseBinary(bytes, length, out, why);
    } else {
        ok = parseXML(bytes, length, out, why, refused);
    }
    if (!ok && error) *error = why;
    return ok;
}

bool MMPlistReader::parseXML(const uint8_t* bytes, size_t length, MMPlistValue& out, std::string& error,
                             std::vector<std::string>* refused)
{
    tinyxml2::XMLDocument doc;
    if (doc.Parse(reinterpret_cast<const char*>(bytes), length) != tinyxml2::XML_SUCCESS) {
        error = std::string("XML error: ") + (doc.ErrorStr() ? doc.ErrorStr() : "unknown");
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) {
        error = "no root element";
        return false;
    }
    const tinyxml2::XMLElement* top = root;
    // The <plist> wrapper is optional: a bare <dict> or other value as root is read directly.
    // Inside a wrapper the first child element is the value.
    if (std::strcmp(root->Name(), "plist") == 0) {
        top = root->FirstChildElement();
        if (!top) {
            error = "empty <plist>";
            return false;
        }
    }
    XmlContext ctx{error, refused};
    MMPlistValue value;
    if (!readXmlValue(top, value, 0, ctx)) return false;
    ctx.countTheRest();
    out = std::move(value);
    return true;
}

bool MMPlistReader::parseBinary(const uint8_t* bytes, size_t length, MMPlistValue& out, std::string& error)
{
    BinaryReader reader(bytes, length, error);
    MMPlistValue value;
    if (!reader.read(value)) return false;
    out = std::move(value);
    return true;
}

} // namespace marmot
