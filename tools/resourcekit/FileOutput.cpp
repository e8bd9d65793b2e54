/*
 * Creates folders, reads and writes whole files, and splits paths at the last slash. writeFile
 * makes the target's folder, fills a temporary file and renames it over the target, so readers
 * meet either the old content or the new. Failures come back as false.
 */
#include "tools/resourcekit/FileOutput.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace marmot {
namespace tools {

bool makeDirs(const std::string& path)
{
    if (path.empty()) return true;
    // Starting at 1 skips a leading slash; "a/b" makes "a", then "a/b".
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            const std::string part = path.substr(0, pos);
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    // EEXIST is also reported for a plain file of that name, so the result is checked.
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    if (!makeDirs(folderOf(path))) return false;
    const std::string tmp = path + ".tmp" + std::to_string(::getpid());
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose flushes buffered bytes, so a full disk may show up only here.
    if (std::fclose(f) != 0 || !wrote || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool readFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool hasSuffix(const std::string& text, const std::string& suffix)
{
    // The size check keeps the subtraction from wrapping around.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace tools
} // namespace marmot
