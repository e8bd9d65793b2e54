#pragma once
// The file utilities on Linux. The "bundle" is the resource folder
// ($MARMOT_RESOURCE_DIR, else <exe dir>/res, else the nearest "res" folder above
// the executable); the writable ("Documents/") and caches ("Caches/") folders
// live under one per-user data folder ($MARMOT_DATA_DIR, else
// $XDG_DATA_HOME/marmot, else ~/.local/share/marmot).

#include <string>

#include "marmot/platform/MMFileUtils.h"

namespace marmot {

class MMFileUtilsLinux : public MMFileUtils {
public:
    std::string getWritablePath() override;
    bool isFileExist(const std::string& strFilePath) override;
    bool isAbsolutePath(const std::string& strPath) override;
    std::string getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                   const std::string& strFilename) override;
    MMDictionary* createCCDictionaryWithContentsOfFile(const std::string& filename) override;
    bool writeToFile(MMDictionary* dict, const std::string& fullPath) override;
    MMArray* createCCArrayWithContentsOfFile(const std::string& filename) override;
    std::string fullPathOfSearchRoot(const std::string& root) override;

    // The running program's absolute path; "" when the system does not say.
    static std::string executablePath();
    // The resource folder, without a trailing "/".
    static std::string bundlePath();
    // The per-user data folder, without a trailing "/".
    static std::string dataPath();
    // The caches folder, ending in "/"; created on demand.
    static std::string cachesPath();

    // Writes bytes through a temporary file beside the target that is synced
    // and renamed over it, so a crash leaves either the old or the new file.
    // False (with the reason in *error) when any step fails. `mode` is the
    // new file's permission bits (before the umask).
    // Reads a whole file into `bytes`. False when it cannot be read (absent,
    // a folder, a pipe, unreadable, a read that fails): `*error` then says
    // why ("Is a directory", "not a file") and errno holds the cause (ENOENT
    // for a file that is not there). Never throws nor waits, whatever stands
    // at the path.
    static bool readFile(const std::string& path, std::string& bytes, std::string* error = nullptr);

    static bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string* error = nullptr,
                                    unsigned int mode = 0644);
};

} // namespace marmot
