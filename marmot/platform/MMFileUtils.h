#pragma once
// The one place through which the engine and the game find and read files:
// search paths, resolution directories, a full-path cache, the logical-to-stored
// name map and the per-file XOR table.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "marmot/platform/MMTypeInfo.h"

namespace marmot {

class MMArray;
class MMDictionary;
struct MMPlistValue;

class MMFileUtils : public TypeInfo {
public:
    static MMFileUtils* sharedFileUtils();
    static void purgeFileUtils();

    long getClassTypeInfo() override;
    ~MMFileUtils() override;

    virtual void purgeCachedEntries();

    // Whole file, unscrambled when listed in the XOR table. The buffer is a
    // new[] array the caller delete[]s; null (size 0) when nothing was read.
    virtual unsigned char* getFileData(const char* pszFileName, const char* pszMode, unsigned long* pSize);
    // One entry of a zip archive (no path resolution, no XOR); new[] array or null.
    virtual unsigned char* getFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                              unsigned long* pSize);

    // With the flag (every caller but the name map itself): name map applied.
    virtual std::string fullPathForFilename(const char* pszFileName, bool useNameMap = true);

    virtual void loadFilenameLookupDictionaryFromFile(const char* filename);
    virtual void setFilenameLookupDictionary(MMDictionary* pFilenameLookupDict);
    // Valid until the autorelease pool drains.
    virtual const char* fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile);

    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    virtual void addSearchResolutionsOrder(const char* order);
    virtual const std::vector<std::string>& getSearchResolutionsOrder();

    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual void addSearchPath(const char* path);
    virtual void removeSearchPath(const char* path);
    virtual const std::vector<std::string>& getSearchPaths();

    // Ends in "/".
    virtual std::string getWritablePath() = 0;
    virtual bool isFileExist(const std::string& strFilePath) = 0;
    virtual bool isAbsolutePath(const std::string& strPath);
    // A relative name that stays below the folder it is read from: not absolute, no ".."
    // part ("/" or "\\" separated). Files name other files this way; anything else is refused.
    static bool isContainedRelativePath(const std::string& path);
    // A name as a file writes it that starts at a root ("/" or "\\"): such
    // names are refused wherever files name other files.
    static bool isWrittenAbsolute(const std::string& path);

    // Paths written inside resource files (tileset sources, images, texture
    // names, font pages), already joined to the folder they are relative to.
    // `folded` gets the path with its "." and ".." steps folded. False when it
    // leaves the resource tree: a relative path that climbs above its start, or
    // a full path outside the tree that holds `ownerFullPath` (the widest search
    // path, resource root or writable folder above the owner; else the owner's
    // own folder).
    virtual bool foldInsideResourceTree(const std::string& path, const std::string& ownerFullPath,
                                        std::string& folded);
    // The one rule for a file name written inside a resource file (a layout's
    // fonts, pictures and nested layouts, a sheet's texture, a map's tilesets,
    // an armature's sheets...): `folder` (the folder the name is relative to,
    // ending in "/", or empty for the resource folders themselves) followed by
    // the name, its "." and ".." steps folded, in `out`. Refused, with `out`
    // emptied, is a name written from a root ("/" or "\\") and one that leaves
    // the resource tree holding `owner` (the file the name is written in; see
    // foldInsideResourceTree). resolveWrittenName logs a refusal as
    // "<reader>: <what> \"<name>\" of <owner> refused: <why>" and returns false;
    // writtenNameRefusal returns the why (null when the name is fine) and logs nothing.
    bool resolveWrittenName(const std::string& folder, const std::string& name, const std::string& owner,
                            const char* reader, const char* what, std::string& out);
    const char* writtenNameRefusal(const std::string& folder, const std::string& name, const std::string& owner,
                                   std::string& out);
    // resolveWrittenName for a name relative to the folder of the file that
    // writes it, `file` being that file's name as the caller opened it.
    bool resolveNameBesideFile(const std::string& name, const std::string& file, const char* reader,
                               const char* what, std::string& out);

    virtual void setPopupNotify(bool bNotify);
    virtual bool isPopupNotify();

    // Name map: logical name (optionally prefixed by a search path) to stored name.
    static void clearReplaceFile();
    static void addReplaceFile(const std::string& key, const std::string& storedName);
    // XOR table: resolved full path to its scramble value.
    static void clearXorFile();
    static void addXorFile(const std::string& name, int value);

    virtual bool init();
    virtual std::string getNewFilename(const char* pszFileName);
    virtual std::string getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                           const std::string& strFilename);
    // The full path of a search path (or the resource root), which may be
    // written relative to the bundle.
    virtual std::string fullPathOfSearchRoot(const std::string& root);

    // Property lists. The readers return a new object (reference count 1, not
    // autoreleased) or null / an empty array as described per platform.
    virtual MMDictionary* createCCDictionaryWithContentsOfFile(const std::string& filename);
    // False when the file could not be written.
    virtual bool writeToFile(MMDictionary* dict, const std::string& fullPath);
    virtual MMArray* createCCArrayWithContentsOfFile(const std::string& filename);

    // Converters between property-list values and engine containers (numbers
    // arrive as strings; data and dates are left out; only strings,
    // dictionaries and arrays are written).
    static MMDictionary* createDictionaryFromPlist(const MMPlistValue& value);
    static MMArray* createArrayFromPlist(const MMPlistValue& value);
    static void plistFromDictionary(MMDictionary* dict, MMPlistValue& out);

protected:
    MMFileUtils();

    MMDictionary* m_pFilenameLookupDict;
    std::vector<std::string> m_searchResolutionsOrderArray;
    std::vector<std::string> m_searchPathArray;
    std::string m_strDefaultResRootPath;
    std::map<std::string, std::string> m_fullPathCache;

    static MMFileUtils* s_sharedFileUtils;

private:
    std::string normaliseSearchPath(const std::string& path);
    std::string plainFullPath(const std::string& name);
};

} // namespace marmot
