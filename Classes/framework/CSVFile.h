#ifndef CLASSES_FRAMEWORK_CSVFILE_H
#define CLASSES_FRAMEWORK_CSVFILE_H

#include <string>
#include <vector>

// Reader of the comma-separated data tables: the first line names the
// columns, every later line is one row whose fields are read by column name.
class CSVFile {
public:
    CSVFile() = default;
    virtual ~CSVFile() = default;

    bool Open(bool enable, const std::string& path, const std::string& text);
    void ReadCSVHead();
    void RowParse(const char* line, int length, std::vector<std::string>& fields);
    bool CSVReadNextRow();
    int FindField(const std::string& name) const;
    bool CSVRead(const std::string& name, std::string& out) const;
    template <typename T>
    bool CSVRead(const std::string& name, T& out) const;
    void close();

    const std::vector<std::string>& headerFields() const { return m_header; }
    const std::vector<std::string>& rowFields() const { return m_row; }

private:
    // Cuts the next line off the remaining text; false when none is left.
    bool cutLine(std::string& line, bool header);

    bool m_headerPending = false;
    int m_open = 0;
    std::string m_text;  // the remaining text starts at m_pos
    size_t m_pos = 0;
    std::vector<std::string> m_header;
    std::vector<std::string> m_row;
};

template <>
bool CSVFile::CSVRead<float>(const std::string& name, float& out) const;

#endif
