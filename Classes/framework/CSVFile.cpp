/*
 * Reads a comma-separated table held entirely in memory. Open loads the text and parses the first
 * line into m_header; each CSVReadNextRow then replaces m_row, and CSVRead finds a column by name
 * and takes the field at the same index. m_open gates row reading and lookups, and m_pos marks how
 * far the text has been used.
 */
#include "Classes/framework/CSVFile.h"

#include <sstream>

#include "Classes/framework/ResourceData.h"

// Clears all earlier state first, so one reader can open table after table. With enable false the
// header is still parsed, but rows and lookups stay refused.
bool CSVFile::Open(bool enable, const std::string& path, const std::string& /*text*/)
{
    m_open = 0;
    m_text.clear();
    m_pos = 0;
    m_header.clear();
    m_row.clear();
    std::string data;
    if (!ResourceData::read(path, "r", data) || data.empty()) {
        return false;
    }
    m_text.swap(data);
    ReadCSVHead();
    if (enable) {
        m_open = 1;
    }
    return true;
}

bool CSVFile::cutLine(std::string& line, bool header)
{
    if (m_pos >= m_text.size()) {
        return false;
    }
    // The remaining text is m_text from m_pos on; rows are cut by moving the
    // position, so a long table is not copied once per row.
    size_t cut = m_text.find('\n', m_pos);
    // A lone '\r' counts as a line end only when no '\n' is left. With "\r\n" the '\r' stays in
    // the line, and RowParse stops at it.
    if (cut == std::string::npos) {
        cut = m_text.find('\r', m_pos);
    }
    if (cut == std::string::npos) {
        line.assign(m_text, m_pos, std::string::npos);
        m_pos = m_text.size();
        return true;
    }
    line.assign(m_text, m_pos, cut - m_pos);
    if (header && cut == m_pos) {
        // An empty first line: such a table has no rows.
        m_pos = m_text.size();
    } else {
        m_pos = cut + 1;
    }
    return true;
}

void CSVFile::ReadCSVHead()
{
    std::string line;
    m_header.clear();
    if (!cutLine(line, true)) {
        return;
    }
    m_headerPending = true;
    RowParse(line.data(), static_cast<int>(line.size()), m_header);
    m_headerPending = false;
}

// Splits one line into fields. Quotes protect commas, and a ';' drops the rest of its field up to
// the next unquoted comma: 1,"a,b",x;note,7 gives 1 then a,b then x then 7.
void CSVFile::RowParse(const char* line, int length, std::vector<std::string>& fields)
{
    fields.clear();
    std::string field;
    bool quoted = false;
    bool cut = false;
    for (int i = 0; i < length; i++) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '\r') {
            // A line ending in ",\r" keeps its last empty column as a single space.
            if (i > 0 && line[i - 1] == ',') {
                field = " ";
            }
            break;
        }
        if (c == '"') {
            if (!quoted) {
                // Inside quotes a doubled quote stands for one: "a""b" gives a"b.
                quoted = true;
            } else if (i + 1 < length && line[i + 1] == '"') {
                if (!cut) {
                    field += '"';
                }
                i++;
            } else {
                quoted = false;
            }
            continue;
        }
        if (c == ',') {
            if (quoted) {
                if (!cut) {
                    field += ',';
                }
            } else {
                fields.push_back(field);
                field.clear();
                quoted = false;
                cut = false;
            }
            continue;
        }
        if (c == ';') {
            cut = true;
            continue;
        }
        if (cut) {
            continue;
        }
        // Drops the bytes of a UTF-8 byte order mark, which would otherwise stick to the first
        // column name and make FindField miss it.
        if (m_headerPending && (c == 0xEF || c == 0xBB || c == 0xBF)) {
            continue;
        }
        field += static_cast<char>(c);
    }
    // An empty last field is not stored, so a row can be shorter than the header; CSVRead checks
    // for that.
    if (!field.empty()) {
        fields.push_back(field);
    }
    m_headerPending = false;
}

// A blank line still counts as a row: it returns true with no fields, and each CSVRead on it then
// fails.
bool CSVFile::CSVReadNextRow()
{
    if (m_open != 1) {
        return false;
    }
    std::string line;
    if (!cutLine(line, false)) {
        return false;
    }
    RowParse(line.data(), static_cast<int>(line.size()), m_row);
    return true;
}

int CSVFile::FindField(const std::string& name) const
{
    if (m_open == 0) {
        return -1;
    }
    for (size_t i = 0; i < m_header.size(); i++) {
        if (m_header[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// On false, out keeps its old value, so callers can preset a default.
bool CSVFile::CSVRead(const std::string& name, std::string& out) const
{
    if (m_open != 1) {
        return false;
    }
    int index = FindField(name);
    if (index < 0 || m_row.size() < static_cast<size_t>(index) + 1) {
        return false;
    }
    out = m_row[static_cast<size_t>(index)];
    return true;
}

template <>
bool CSVFile::CSVRead<float>(const std::string& name, float& out) const
{
    std::string text;
    if (!CSVRead(name, text)) {
        return false;
    }
    std::istringstream stream(text);
    float value = 0.0f;
    // Text that is not a number, such as "abc", gives 0 and still returns true; false means the
    // column or field is absent.
    if (!(stream >> value)) {
        value = 0.0f;
    }
    out = value;
    return true;
}

// The header, the last row and m_open are kept, so the last row can still be read.
void CSVFile::close()
{
    m_text.clear();
    m_pos = 0;
}
