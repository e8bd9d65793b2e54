/*
 * Turns lists of text fields into escaped lines and rebuilds them from bytes that may arrive cut
 * anywhere. Received bytes go into feed, which gathers whole lines, and next hands these out
 * decoded, one at a time. Escaping leaves no raw space or line break inside a field, so the reader
 * can split first and unescape afterwards.
 */
#include "publisher-account/DaloroUI/DQWebViewWire.h"

namespace {

void appendEscaped(std::string& out, const std::string& field)
{
    for (char c : field) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case ' ': out += "\\s"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c; break;
        }
    }
}

// The default case turns a doubled backslash into one and drops the backslash of an unknown
// escape; a lone backslash at the end is kept.
std::string unescape(const std::string& field)
{
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); i++) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        switch (field[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: out += field[i]; break;
        }
    }
    return out;
}

} // namespace

std::string DQWebViewWire::encode(const std::vector<std::string>& fields)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); i++) {
        if (i) line += ' ';
        appendEscaped(line, fields[i]);
    }
    line += '\n';
    return line;
}

std::vector<std::string> DQWebViewWire::decode(const std::string& line)
{
    std::vector<std::string> fields;
    size_t from = 0;
    // Two spaces in a row give an empty field between them, and an empty line gives one empty
    // field.
    while (true) {
        const size_t space = line.find(' ', from);
        fields.push_back(unescape(line.substr(from, space == std::string::npos ? std::string::npos : space - from)));
        if (space == std::string::npos) break;
        from = space + 1;
    }
    return fields;
}

void DQWebViewWire::feed(const char* bytes, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        const char c = bytes[i];
        if (c == '\n') {
            if (!m_skipping) m_lines.push_back(std::move(m_pending));
            m_pending.clear();
            m_skipping = false;
        } else if (!m_skipping) {
            // A line of exactly kMaxLineBytes still passes; one byte more drops it and skips input
            // up to the next line break.
            if (m_pending.size() >= kMaxLineBytes) {
                m_pending.clear();
                m_skipping = true;
            } else {
                m_pending += c;
            }
        }
    }
}

bool DQWebViewWire::next(std::vector<std::string>& fields)
{
    // Taken lines are freed only here, so callers should read until this returns false.
    if (m_taken == m_lines.size()) {
        m_lines.clear();
        m_taken = 0;
        return false;
    }
    fields = decode(m_lines[m_taken++]);
    return true;
}
