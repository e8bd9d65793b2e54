/*
 * Resolves relative resource paths against one process-wide root by probing the disk, so the root
 * has to be set before the lookups that depend on it.
 */
#include "MarmotAudio/CDUtilities.h"

#include <sys/stat.h>

namespace MarmotAudio {

namespace {
std::string& rootStorage() {
    static std::string root;
    return root;
}
}  // namespace

void CDUtilities::setResourceRoot(const std::string& root) { rootStorage() = root; }

const std::string& CDUtilities::resourceRoot() { return rootStorage(); }

std::string CDUtilities::fullPathFromRelativePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    if (path.empty()) return path;
    // Folder part and resource name (extension included) of the relative path.
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A path ending in a slash names no file, so it goes back untouched.
    if (name.empty()) return path;
    std::string candidate = rootStorage().empty() ? std::string(".") : rootStorage();
    if (!folder.empty()) candidate += "/" + folder;
    candidate += "/" + name;
    struct stat st;
    // Only a regular file counts, not a folder. With root "/opt/app", "music/a.wav" becomes
    // "/opt/app/music/a.wav" if that file exists.
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return candidate;
    return path;
}

}  // namespace MarmotAudio
