/*
 * Gives the resource tests their view of the staged tree: the lint requests split into words, and
 * the staged tables, texts and frame names as standard containers. Table rows come through
 * ConfigHelper and property lists through MMPlistReader, while folder walks and the table header
 * read the disk directly. StagedResources points the environment at the staged tree and a
 * temporary data folder while it lives. readTable and readWords return false with an error text,
 * so the calling test decides whether to stop. Nothing is cached here: each call reads the files
 * again.
 */
#include "tests/res/ResourceLint.h"
#include "tests/support/TestPaths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Classes/framework/ConfigHelper.h"
#include "marmot/support/MMPlistReader.h"
#include "tests/support/game/GameResourceFixture.h"

namespace marmot {
namespace test {

namespace fs = std::filesystem;

std::string stagedResources() { return marmot::test::stagedResourceDir(); }
std::string lintFolder() { return marmot::test::sourceDir() + "/tests/res/lint"; }

std::vector<std::string> splitList(const std::string& text, char separator)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) {
        if (!part.empty()) out.push_back(part);
    }
    return out;
}

std::vector<LintLine> readLintLines()
{
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(lintFolder())) {
        if (entry.path().extension() == ".lint") files.push_back(entry.path().string());
    }
    // Directory iteration has no defined order; sorting keeps the failure messages in the same
    // order on every machine.
    std::sort(files.begin(), files.end());
    std::vector<LintLine> out;
    for (const std::string& file : files) {
        std::ifstream in(file);
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            // Blank and comment lines are counted too, so the number in "where" matches the one an
            // editor shows.
            ++lineNo;
            std::istringstream words(line);
            LintLine l;
            l.where = fs::path(file).filename().string() + ":" + std::to_string(lineNo);
            // A blank line yields no first word and is dropped. "#" marks a comment only at the
            // start of the first word; further along the line it is read as an ordinary word.
            if (!(words >> l.kind) || l.kind[0] == '#') continue;
            std::string w;
            while (words >> w) l.words.push_back(w);
            out.push_back(l);
        }
    }
    return out;
}

std::vector<LintLine> lintLinesOf(const std::string& kind)
{
    std::vector<LintLine> out;
    for (const LintLine& l : readLintLines()) {
        if (l.kind == kind) out.push_back(l);
    }
    return out;
}

StagedResources::StagedResources()
{
    char pattern[] = "/tmp/marmot-staged-XXXXXX";
    // mkdtemp replaces the X's in the local array and returns a pointer into it, or null on
    // failure, so m_data has to take its own copy.
    const char* made = ::mkdtemp(pattern);
    m_data = made ? made : "/tmp/marmot-staged";
    fs::create_directories(m_data + "/Documents");
    ::setenv("MARMOT_RESOURCE_DIR", stagedResources().c_str(), 1);
    ::setenv("MARMOT_DATA_DIR", m_data.c_str(), 1);
    // Runs after both variables are set, so whatever the file services look up from here on finds
    // the new folders.
    GameResourceFixture::resetGameFiles();
}

StagedResources::~StagedResources()
{
    GameResourceFixture::resetGameFiles();
    // The error_code overload reports a failed delete without throwing; an exception leaving a
    // destructor would end the test program.
    std::error_code ignored;
    fs::remove_all(m_data, ignored);
    ::unsetenv("MARMOT_RESOURCE_DIR");
    ::unsetenv("MARMOT_DATA_DIR");
}

bool Table::has(const std::string& column) const
{
    return std::find(header.begin(), header.end(), column) != header.end();
}

bool readTable(const std::string& name, Table& out, std::string& error)
{
    out = Table();
    // The header as written (the reader hands out rows, not the header line).
    std::ifstream in(stagedResources() + "/config/" + name);
    std::string first;
    if (!in || !std::getline(in, first)) {
        error = name + ": not staged";
        return false;
    }
    // With a byte order mark left in place, the first column would be called "\xEF\xBB\xBFid" and
    // a lookup of "id" would miss it.
    if (first.compare(0, 3, "\xEF\xBB\xBF") == 0) first = first.substr(3);
    // getline removes only "\n", so a file with "\r\n" line ends would leave the "\r" on the last
    // column's name.
    if (!first.empty() && first.back() == '\r') first.pop_back();
    out.header = splitList(first, ',');

    ConfigHelper helper;
    if (!helper.analysis("config/" + name)) {
        error = name + ": the table reader cannot open it";
        return false;
    }
    int rowNo = 1;
    while (helper.CSVReadNextRow()) {
        ++rowNo;
        std::map<std::string, std::string> row;
        for (const std::string& column : out.header) {
            std::string value;
            if (!helper.CSVRead(column, value)) {
                // A missing last field reads as empty only when the row ended in ",".
                value.clear();
            }
            // Stored even when empty, so row.at() succeeds for every header column and throws only
            // for a column the table doesn't have.
            row[column] = value;
        }
        out.rows.push_back(row);
    }
    helper.close();
    return true;
}

std::vector<std::string> stagedFiles()
{
    std::vector<std::string> out;
    const fs::path root = stagedResources();
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) out.push_back(fs::relative(entry.path(), root).string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

namespace {

bool readPlist(const std::string& path, MMPlistValue& out)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty buffer, which is also what a missing file gives, counts as a failure before the
    // parser is called.
    return !bytes.empty() &&
           MMPlistReader::parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, nullptr);
}

} // namespace

std::set<std::string> stagedFrameNames()
{
    std::set<std::string> out;
    for (const std::string& file : stagedFiles()) {
        if (fs::path(file).extension() != ".plist") continue;
        MMPlistValue root;
        // Property lists that don't parse, or hold no "frames" dictionary, are passed over here;
        // SheetsMatchTheirImages is the test that fails on an unparsable one.
        if (!readPlist(stagedResources() + "/" + file, root) || root.type != MMPlistValue::Type::Dictionary) continue;
        const MMPlistValue* frames = root.find("frames");
        if (!frames || frames->type != MMPlistValue::Type::Dictionary) continue;
        for (const auto& entry : frames->dict) out.insert(entry.first);
    }
    return out;
}

bool readWords(std::map<std::string, std::string>& words, std::string& error)
{
    words.clear();
    MMPlistValue root;
    if (!readPlist(stagedResources() + "/config/word.dat", root)) {
        error = "config/word.dat does not parse";
        return false;
    }
    const MMPlistValue* dict = root.find("Words");
    if (!dict || dict->type != MMPlistValue::Type::Dictionary) {
        error = "config/word.dat has no dictionary \"Words\"";
        return false;
    }
    for (const auto& entry : dict->dict) {
        // Stops at the first entry that is not a string; words then still holds the entries copied
        // before it.
        if (entry.second.type != MMPlistValue::Type::String) {
            error = "config/word.dat: \"" + entry.first + "\" is not a text";
            return false;
        }
        words[entry.first] = entry.second.text;
    }
    return true;
}

} // namespace test
} // namespace marmot
