/*
 * Locates the resource and data folders on Linux, resolves names against them, and moves files and
 * property lists between disk and memory. Relative names are joined to the bundle path, while the
 * data path supplies the folders for caches and documents. A property list goes from name to full
 * path, to bytes, to a parsed MMPlistValue and then to the engine's container; saving runs the
 * other way. The two raw file helpers return false on failure, with the cause in errno and an
 * optional message.
 */
#include "marmot/platform/linux/MMFileUtilsLinux.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <cstring>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMPlistReader.h"
#include "marmot/support/MMPlistWriter.h"

namespace marmot {

MMFileUtils* MMFileUtils::sharedFileUtils()
{
    if (!s_sharedFileUtils) {
        s_sharedFileUtils = new MMFileUtilsLinux();
        // The pointer is set before init runs, so a call back into sharedFileUtils from init gets
        // this object instead of creating another.
        s_sharedFileUtils->init();
    }
    return s_sharedFileUtils;
}

namespace {

bool isDirectory(const std::string& path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a folder counts; a failed stat reads as "not a
    // folder".
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "/data//" becomes "/data", but a lone "/" is kept because the last character is never removed.
std::string stripSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// mkdir -p; quiet when the folder exists already.
void makeFolders(const std::string& path)
{
    // A repeated request for the same folder returns without touching the disk. One path is
    // remembered, so switching between Caches and Documents walks the path again.
    static std::string s_lastMade;
    if (path == s_lastMade) return;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Starting at pos + 1 steps over the leading slash: "/a/b" yields "/a" first, then npos
        // makes substr return the whole "/a/b".
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (!partial.empty() && !isDirectory(partial)) {
            // EEXIST is accepted because another process may create the folder between the check
            // and mkdir.
            if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
                MMLog("MMFileUtils: cannot create folder %s", partial.c_str());
                return;
            }
        }
    }
    // Reached only when no step failed, so a failed path is tried again on the next call.
    s_lastMade = path;
}

std::string executableFolder()
{
    const std::string exe = MMFileUtilsLinux::executablePath();
    if (exe.empty()) return ".";
    size_t pos = exe.find_last_of('/');
    // "/opt/game/bin" gives "/opt/game"; "/game" has its only slash at 0 and gives "/", not an
    // empty string.
    return pos == std::string::npos || pos == 0 ? std::string("/") : exe.substr(0, pos);
}

// For an executable in /a/build/bin this tries /a/build/bin/res, /a/build/res and /a/res, and
// stops before /res. With no match it still returns the path beside the executable, so callers
// must not take the folder's existence for granted.
std::string defaultBundlePath()
{
    std::string dir = executableFolder();
    if (isDirectory(dir + "/res")) return dir + "/res";
    // A build tree: the nearest "res" folder above the executable.
    std::string up = dir;
    while (true) {
        size_t pos = up.find_last_of('/');
        if (pos == std::string::npos || pos == 0) break;
        up = up.substr(0, pos);
        if (isDirectory(up + "/res")) return up + "/res";
    }
    return dir + "/res";
}

} // namespace

std::string MMFileUtilsLinux::executablePath()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink adds no terminating zero, so the string is built from the returned length.
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string MMFileUtilsLinux::bundlePath()
{
    const char* env = std::getenv("MARMOT_RESOURCE_DIR");
    // A variable that is set but empty counts as unset. The environment is read on each call,
    // while the default below is searched for once.
    if (env && *env) return stripSlash(env);
    static const std::string s_default = defaultBundlePath();
    return s_default;
}

std::string MMFileUtilsLinux::dataPath()
{
    const char* env = std::getenv("MARMOT_DATA_DIR");
    if (env && *env) return stripSlash(env);
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Only the shared XDG and HOME locations get a "marmot" subfolder; MARMOT_DATA_DIR is used as
    // given.
    if (xdg && *xdg) return stripSlash(xdg) + "/marmot";
    const char* home = std::getenv("HOME");
    if (home && *home) return stripSlash(home) + "/.local/share/marmot";
    return "/tmp/marmot";
}

std::string MMFileUtilsLinux::cachesPath()
{
    std::string path = dataPath() + "/Caches";
    // The folder is created on request, but a failure is only logged and the path is returned
    // anyway.
    makeFolders(path);
    return path + "/";
}

std::string MMFileUtilsLinux::getWritablePath()
{
    std::string path = dataPath() + "/Documents";
    makeFolders(path);
    return path + "/";
}

bool MMFileUtilsLinux::isAbsolutePath(const std::string& strPath)
{
    return !strPath.empty() && strPath[0] == '/';
}

bool MMFileUtilsLinux::isFileExist(const std::string& strFilePath)
{
    if (strFilePath.empty()) return false;
    // Relative names are tested in the bundle, not in the working directory. A folder counts as
    // existing too.
    std::string path = strFilePath[0] == '/' ? strFilePath : bundlePath() + "/" + strFilePath;
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string MMFileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                                 const std::string& strFilename)
{
    if (strFilename.empty()) return std::string();
    // No separator is inserted, so the directory must bring its own slash: "img/" and "a.png" give
    // "img/a.png" under the bundle.
    std::string path = strDirectory + strFilename;
    if (strDirectory.empty() || strDirectory[0] != '/') path = bundlePath() + "/" + path;
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? path : std::string();
}

std::string MMFileUtilsLinux::fullPathOfSearchRoot(const std::string& root)
{
    return !root.empty() && root[0] == '/' ? root : bundlePath() + "/" + root;
}

MMDictionary* MMFileUtilsLinux::createCCDictionaryWithContentsOfFile(const std::string& filename)
{
    std::string fullPath = fullPathForFilename(filename.c_str(), true);
    unsigned long size = 0;
    unsigned char* data = getFileData(fullPath.c_str(), "rb", &size);
    if (!data) return nullptr;
    MMPlistValue value;
    std::string error;
    bool ok = MMPlistReader::parse(data, size, value, &error);
    // Freed before the result is checked, so the failure returns below need no cleanup.
    delete[] data;
    if (!ok) {
        MMLog("MMFileUtils: property list %s not read: %s", fullPath.c_str(), error.c_str());
        return nullptr;
    }
    if (value.type != MMPlistValue::Type::Dictionary) {
        MMLog("MMFileUtils: property list %s does not hold a dictionary", fullPath.c_str());
        return nullptr;
    }
    return createDictionaryFromPlist(value);
}

MMArray* MMFileUtilsLinux::createCCArrayWithContentsOfFile(const std::string& filename)
{
    // Read straight from the path: array lists are never unscrambled.
    std::string fullPath = fullPathForFilename(filename.c_str(), true);
    MMPlistValue value;
    std::string bytes;
    // Unlike the dictionary loader, a failed read or parse does not return early: the value goes
    // on to createArrayFromPlist, and a failed read is not logged.
    if (readFile(fullPath, bytes)) {
        std::string error;
        if (!MMPlistReader::parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), value, &error)) {
            MMLog("MMFileUtils: property list %s not read: %s", fullPath.c_str(), error.c_str());
        }
    }
    return createArrayFromPlist(value);
}

bool MMFileUtilsLinux::writeToFile(MMDictionary* dict, const std::string& fullPath)
{
    MMPlistValue value;
    plistFromDictionary(dict, value);
    std::string error;
    if (!MMPlistWriter::writeFile(value, fullPath, &error)) {
        MMLog("MMFileUtils: %s", error.c_str());
        return false;
    }
    return true;
}

bool MMFileUtilsLinux::readFile(const std::string& path, std::string& bytes, std::string* error)
{
    bytes.clear();
    // The cause is passed by value because close may overwrite errno before the message is built.
    auto failWith = [&](int cause, const char* why) {
        if (error) *error = why ? why : std::strerror(cause);
        errno = cause;
        return false;
    };
    // Without waiting: a pipe at the path would hold the open until a writer came.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return failWith(errno, nullptr);
    struct stat st {};
    // Checking the open descriptor rather than the path ensures that the file examined is the one
    // read.
    if (::fstat(fd, &st) != 0) {
        const int cause = errno;
        ::close(fd);
        return failWith(cause, nullptr);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return S_ISDIR(st.st_mode) ? failWith(EISDIR, nullptr) : failWith(EINVAL, "not a file");
    }
    char buffer[65536];
    // Reads until end of file instead of relying on st_size, which is 0 for many files under
    // /proc. An interrupted read simply goes round again.
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            const int cause = errno;
            ::close(fd);
            // Callers never see a partial file: bytes is empty after any failure.
            bytes.clear();
            return failWith(cause, nullptr);
        }
    }
    ::close(fd);
    return true;
}

// The content goes to path + ".tmp", is synced, and is then renamed over the target, so the old
// file stays intact until the new one is complete. Writers of the same path share that temporary
// name and must take turns.
bool MMFileUtilsLinux::writeFileAtomically(const std::string& path, const std::string& bytes, std::string* error,
                                           unsigned int mode)
{
    // Reads errno for its message, so each caller restores the saved value after close and unlink.
    auto failWith = [&](const std::string& what) {
        if (error) *error = what + " " + path + ": " + std::strerror(errno);
        return false;
    };
    if (path.empty()) {
        errno = ENOENT;
        return failWith("empty path");
    }
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) return failWith("cannot create");
    // A temporary file left by an earlier crash keeps its old bits otherwise.
    ::fchmod(fd, static_cast<mode_t>(mode));
    size_t done = 0;
    while (done < bytes.size()) {
        // write may accept only part: if 6 of 10 bytes go out, the next round starts at offset 6
        // with 4 left.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            errno = saved;
            return failWith("cannot write");
        }
        done += static_cast<size_t>(n);
    }
    int syncResult = ::fsync(fd);
    // Saved before close can change it; when both calls fail, the sync error is the one reported.
    int syncErrno = errno;
    int closeResult = ::close(fd);
    if (syncResult != 0 || closeResult != 0) {
        int saved = syncResult != 0 ? syncErrno : errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return failWith("cannot sync");
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return failWith("cannot rename into");
    }
    // Make the rename itself durable.
    std::string dir = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
    // "save.dat" has no folder part and syncs "."; "/save.dat" also leaves an empty string but
    // syncs "/".
    if (dir.empty()) dir = path[0] == '/' ? "/" : ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so failing to open or sync the folder does not change the
    // result.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

} // namespace marmot
