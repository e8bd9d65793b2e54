/*
 * Gathers what the sanitizer runtimes of child processes write to files. install makes a folder
 * and adds its path to option variables that children inherit; collect reads what the files gained
 * since its last call and has sanitizerReport cut the reports out. The folder, the path and the
 * read offsets are shared without a lock, so the calls belong on one thread.
 */
#include "StartedProcessReports.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <system_error>

namespace marmot {
namespace test {

namespace fs = std::filesystem;

namespace {

std::string s_folder;
std::string s_logPath;
// How much of each file was read already: a process still running may write
// more to it later.
std::map<std::string, std::streamoff> s_read;

}  // namespace

// Each start line sets the allowance anew. With `lines` 2, a start line and four others give the
// first two and "... (3 more lines)"; text before the first report is not counted.
std::string sanitizerReport(const std::string& text, int lines)
{
    static const std::regex start("ERROR: (Address|Leak|Thread|Memory|UndefinedBehavior)Sanitizer|runtime error:");
    std::istringstream in(text);
    std::string line;
    std::string out;
    int left = 0;
    int passed = 0;
    while (std::getline(in, line)) {
        if (std::regex_search(line, start)) left = lines;
        if (left > 0) {
            out += line + "\n";
            --left;
        } else if (!out.empty()) {
            ++passed;
        }
    }
    if (passed > 0) out += "... (" + std::to_string(passed) + " more lines)\n";
    return out;
}

bool StartedProcessReports::install()
{
    std::error_code error;
    const fs::path temp = fs::temp_directory_path(error);
    std::string pattern = (error ? fs::path("/tmp") : temp) / "marmot-reports-XXXXXX";
    // A colon separates options in these variables, so a path holding one would be cut short
    // there.
    if (::mkdtemp(&pattern[0]) == nullptr || pattern.find(':') != std::string::npos) {
        std::fprintf(stderr, "started processes' reports: no folder for them at %s\n", pattern.c_str());
        return false;
    }
    s_folder = pattern;
    s_logPath = s_folder + "/report";
    // log_exe_name: the file names the program ("report.<program>.<pid>").
    const std::string options = "log_path=" + s_logPath + ":log_exe_name=1";
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const char* before = std::getenv(name);
        // The runtimes let a later option override an earlier one, so ours go last and the
        // caller's other options survive.
        const std::string value = before != nullptr && *before != '\0' ? std::string(before) + ":" + options : options;
        ::setenv(name, value.c_str(), 1);
    }
    return true;
}

std::string StartedProcessReports::collect()
{
    if (s_folder.empty()) return "";
    // The set sorts the paths, as directory order is unspecified.
    std::set<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(s_folder, error), end; !error && it != end; it.increment(error))
        files.insert(it->path());
    std::string out;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        // A file seen for the first time gets the offset 0 from the map.
        std::streamoff& read = s_read[file.string()];
        in.seekg(read);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        read += static_cast<std::streamoff>(text.size());
        const std::string report = sanitizerReport(text);
        if (!report.empty()) out += file.filename().string() + ":\n" + report;
    }
    return out;
}

void StartedProcessReports::remove()
{
    if (s_folder.empty()) return;
    std::error_code ignored;
    fs::remove_all(s_folder, ignored);
    // With the name cleared, a second remove and any later collect return at once.
    s_folder.clear();
}

const std::string& StartedProcessReports::logPath()
{
    return s_logPath;
}

}  // namespace test
}  // namespace marmot
