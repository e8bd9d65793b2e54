/*
 * Turns a tree of property-list values into XML text and stores it on disk. The whole document
 * grows in one string: toXML writes the fixed header, writeValue appends the root and calls itself
 * for nested arrays and dictionaries, and the closing tag comes last. String, date and key text
 * goes through escape, and binary data through encodeBase64. writeFile finishes the text before it
 * touches the file system.
 */
#include "marmot/support/MMPlistWriter.h"

#include "marmot/platform/linux/MMFileUtilsLinux.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace marmot {

namespace {

// Quotes are left alone because the result goes only between tags, not into attributes. Working
// byte by byte leaves multi-byte UTF-8 intact; "a<b" becomes "a&lt;b".
void escape(const std::string& s, std::string& out)
{
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c; break;
        }
    }
}

void encodeBase64(const std::vector<uint8_t>& in, std::string& out)
{
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    size_t i = 0;
    // Three bytes make 24 bits, cut into four 6-bit table indexes: 4D 61 6E gives 19, 22, 5, 46,
    // or "TWFu". Adding to i, not subtracting from size(), avoids unsigned wrap-around on empty
    // input.
    for (; i + 2 < in.size(); i += 3) {
        uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
    }
    // One byte left over fills two characters, the second padded with zero bits: 4D gives "TQ==".
    if (i + 1 == in.size()) {
        uint32_t v = uint32_t(in[i]) << 16;
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += '=';
    }
}

// Appends one value at a depth of indent tabs and ends it with a newline, so callers can place
// values one after another.
void writeValue(const MMPlistValue& v, int indent, std::string& out)
{
    std::string pad(static_cast<size_t>(indent), '\t');
    out += pad;
    switch (v.type) {
    case MMPlistValue::Type::String:
        out += "<string>";
        escape(v.text, out);
        out += "</string>\n";
        break;
    case MMPlistValue::Type::Integer:
        out += "<integer>" + v.numberText() + "</integer>\n";
        break;
    case MMPlistValue::Type::Real:
        out += "<real>" + v.numberText() + "</real>\n";
        break;
    case MMPlistValue::Type::Boolean:
        out += v.boolean ? "<true/>\n" : "<false/>\n";
        break;
    case MMPlistValue::Type::Date:
        out += "<date>";
        escape(v.text, out);
        out += "</date>\n";
        break;
    case MMPlistValue::Type::Data:
        out += "<data>";
        encodeBase64(v.data, out);
        out += "</data>\n";
        break;
    case MMPlistValue::Type::Array:
        if (v.array.empty()) {
            out += "<array/>\n";
            break;
        }
        out += "<array>\n";
        for (const auto& item : v.array) writeValue(item, indent + 1, out);
        out += pad + "</array>\n";
        break;
    case MMPlistValue::Type::Dictionary:
        if (v.dict.empty()) {
            out += "<dict/>\n";
            break;
        }
        out += "<dict>\n";
        // Entries keep their stored order. The key sits one tab deeper than the dict tag, at the
        // same depth as its value.
        for (const auto& e : v.dict) {
            out += pad + "\t<key>";
            escape(e.first, out);
            out += "</key>\n";
            writeValue(e.second, indent + 1, out);
        }
        out += pad + "</dict>\n";
        break;
    }
}

} // namespace

std::string MMPlistWriter::toXML(const MMPlistValue& root)
{
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    writeValue(root, 0, out);
    out += "</plist>\n";
    return out;
}

bool MMPlistWriter::writeFile(const MMPlistValue& root, const std::string& path, std::string* error,
                              unsigned int mode)
{
    return MMFileUtilsLinux::writeFileAtomically(path, toXML(root), error, mode);
}

} // namespace marmot
