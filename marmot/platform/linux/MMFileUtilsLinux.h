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

    // The resource folder, without a trailing "/".
    static std::string bundlePath();
    // The per-user data folder, without a trailing "/".
    static std::string dataPath();
    // The caches folder, ending in "/"; created on demand.
    static std::string cachesPath();
};

} // namespace marmot
