/*
 * Finds resource files by short name, reads them from disk or from a zip archive, and converts
 * property lists to and from engine containers. A name goes through the path cache, the filename
 * dictionary and the search paths crossed with the resolution folders; a process-wide name map may
 * then redirect it. getFileData() reads the result and undoes the XOR scrambling if that full path
 * is registered. Names written inside other files take a separate route, which folds them and
 * refuses those that leave the resource tree. Setting the search paths, resolution order or
 * dictionary empties the path cache, since its entries depend on them.
 */
#include "marmot/platform/MMFileUtils.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <sys/stat.h>
#include <unzip.h>

#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMPlistValue.h"

namespace marmot {

MMFileUtils* MMFileUtils::s_sharedFileUtils = nullptr;

namespace {

// Both tables live outside the instance, so they survive purgeFileUtils(). The first maps a
// requested name to a stored name, the second a resolved full path to its scramble value.
std::map<std::string, std::string> s_replaceFils;
std::map<std::string, int32_t> s_xorFiles;
bool s_bPopupNotify = true;

// What one entry of an archive may cost before a byte of it is read: its
// declared size comes from the archive itself. No entry of the bundle comes
// near the ceiling; deflate packs at most 1032 bytes into one.
const unsigned long kZipEntryCeiling = 64ul << 20;
const unsigned long kDeflateMostPerByte = 1032;

// Why an entry's declared sizes cannot be so in an archive of `archiveSize`
// bytes; empty when they can.
std::string zipEntryBeyondBounds(const unz_file_info& info, long archiveSize)
{
    // Tested first: below this ceiling a size also fits the int that the unzip read returns, and
    // adding the spare byte cannot overflow.
    if (info.uncompressed_size > kZipEntryCeiling) return "more than the 64 MB one entry may hold";
    // A negative archive size means it could not be determined, and the entry is then refused.
    if (archiveSize < 0 || info.compressed_size > static_cast<unsigned long>(archiveSize))
        return "more packed bytes than the archive holds";
    if (info.compression_method == 0 && info.uncompressed_size != info.compressed_size)
        return "a stored entry whose sizes differ";
    // Dividing avoids the overflow that multiplying the packed size could bring. It rounds down,
    // so the test is slightly lenient: 10325 bytes from 10 packed ones gives 10 and passes, 11352
    // gives 11 and is refused.
    if (info.compression_method == Z_DEFLATED &&
        info.uncompressed_size / kDeflateMostPerByte > info.compressed_size)
        return "more than its packed bytes can unpack to";
    return std::string();
}

bool startsWith(const std::string& s, const std::string& prefix)
{
    // An empty prefix matches nothing; otherwise an empty writable path would claim every file.
    return !prefix.empty() && s.compare(0, prefix.size(), prefix) == 0;
}

// "." and ".." steps and repeated slashes folded away; a folder (a path
// ending in "/") stays one. False when a ".." climbs above the start.
bool foldPath(const std::string& path, std::string& out)
{
    // The leading slash is kept aside, as splitting would turn it into an empty part and lose it.
    // Example: "a/./b//../c/" collects a and b, drops b at the "..", adds c and yields "a/c/".
    const bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> parts;
    size_t start = absolute ? 1 : 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    out = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '/';
        out += parts[i];
    }
    // With no parts left there is nothing to end in a slash: "a/.." folds to an empty string and
    // "/a/.." to "/".
    if (!parts.empty() && path.back() == '/') out += '/';
    return true;
}

// Keeps the trailing slash, so a name can be appended directly; a path without a slash gives an
// empty string.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

MMFileUtils::MMFileUtils()
    : m_pFilenameLookupDict(nullptr)
{
}

MMFileUtils::~MMFileUtils()
{
    if (m_pFilenameLookupDict) m_pFilenameLookupDict->release();
}

// Clearing the pointer keeps it from dangling, but pointers callers took earlier are invalid from
// here on.
void MMFileUtils::purgeFileUtils()
{
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

long MMFileUtils::getClassTypeInfo()
{
    static const unsigned int id = getHashCodeByString("N6marmot11MMFileUtilsE");
    return id;
}

// The default root has to be set before this runs, because it is copied into the search paths. The
// empty resolution entry makes the plain folder a candidate.
bool MMFileUtils::init()
{
    m_searchPathArray.push_back(m_strDefaultResRootPath);
    m_searchResolutionsOrderArray.push_back("");
    return true;
}

void MMFileUtils::purgeCachedEntries()
{
    m_fullPathCache.clear();
}

// ------------------------------------------------------------------ reading

unsigned char* MMFileUtils::getFileData(const char* pszFileName, const char* pszMode, unsigned long* pSize)
{
    // Lets the code below write the size without testing for null; a failed read leaves it at 0.
    unsigned long dummy = 0;
    if (!pSize) pSize = &dummy;
    *pSize = 0;
    if (!pszFileName || !pszMode) return nullptr;

    std::string fullPath = fullPathForFilename(pszFileName, true);
    FILE* fp = std::fopen(fullPath.c_str(), pszMode);
    if (!fp) return nullptr;

    // On Linux a directory can be opened for reading, so anything but a regular file is turned
    // away before its length is used.
    struct stat st;
    if (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(fp);
        return nullptr;
    }
    std::fseek(fp, 0, SEEK_END);
    long length = std::ftell(fp);
    std::fseek(fp, 0, SEEK_SET);
    if (length < 0) {
        std::fclose(fp);
        return nullptr;
    }
    // One spare byte so text readers may terminate the buffer.
    unsigned char* buffer = new (std::nothrow) unsigned char[static_cast<size_t>(length) + 1];
    if (!buffer) {
        MMLog("MMFileUtils: cannot allocate %ld bytes for %s", length, fullPath.c_str());
        std::fclose(fp);
        return nullptr;
    }
    size_t read = std::fread(buffer, 1, static_cast<size_t>(length), fp);
    std::fclose(fp);
    // Terminated at the count actually read, which can be smaller than the measured length.
    buffer[read] = 0;

    // The table is keyed by full path, so it is searched with the resolved path and not with the
    // name the caller passed.
    auto it = s_xorFiles.find(fullPath);
    if (it != s_xorFiles.end()) {
        int64_t v = it->second;
        // The value sets both the trailer length and the key. Example: 300 means 1200 trailing
        // bytes to drop and a key of 300 & 0xFF = 44. Widening to 64 bits first keeps the
        // multiplication from overflowing.
        uint64_t trailer = static_cast<uint64_t>(v) * 4u;
        if (v < 0 || trailer > read) {
            MMLog("MMFileUtils: scrambled file %s is %zu bytes, shorter than its %lld-byte trailer; refused",
                  fullPath.c_str(), read, static_cast<long long>(v < 0 ? 0 : trailer));
            delete[] buffer;
            return nullptr;
        }
        // Shortened before the loop, so the trailer is neither unscrambled nor counted in the
        // reported size.
        read -= static_cast<size_t>(trailer);
        unsigned char key = static_cast<unsigned char>(v & 0xFF);
        for (size_t i = 0; i < read; ++i) buffer[i] ^= key;
    }
    *pSize = read;
    // The caller owns the buffer and frees it with delete[]. An empty file gives a non-null buffer
    // and size 0, which tells it apart from a failure.
    return buffer;
}

unsigned char* MMFileUtils::getFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                               unsigned long* pSize)
{
    unsigned long dummy = 0;
    if (!pSize) pSize = &dummy;
    *pSize = 0;
    if (!pszZipFilePath || !pszFileName || !*pszZipFilePath) return nullptr;

    unzFile zip = unzOpen(pszZipFilePath);
    if (!zip) return nullptr;
    unsigned char* buffer = nullptr;
    // A loop that runs once: each break leads to the single unzClose() below.
    do {
        // The 1 asks for a case-sensitive match.
        if (unzLocateFile(zip, pszFileName, 1) != UNZ_OK) break;
        char name[260];
        unz_file_info info;
        if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        struct stat archive;
        const long archiveSize = ::stat(pszZipFilePath, &archive) == 0 ? static_cast<long>(archive.st_size) : -1;
        // Has to come before the allocation, which is sized by what the archive declares.
        const std::string beyond = zipEntryBeyondBounds(info, archiveSize);
        if (!beyond.empty()) {
            MMLog("MMFileUtils: entry %s in %s declares %lu bytes (%lu packed, the archive %ld): %s; refused",
                  pszFileName, pszZipFilePath, info.uncompressed_size, info.compressed_size, archiveSize,
                  beyond.c_str());
            break;
        }
        if (unzOpenCurrentFile(zip) != UNZ_OK) break;
        buffer = new (std::nothrow) unsigned char[info.uncompressed_size + 1];
        if (!buffer) {
            unzCloseCurrentFile(zip);
            break;
        }
        int n = info.uncompressed_size > 0
                    ? unzReadCurrentFile(zip, buffer, static_cast<unsigned>(info.uncompressed_size))
                    : 0;
        // A short read or a checksum mismatch means the archive is damaged.
        int closed = unzCloseCurrentFile(zip);
        // The whole entry or nothing: a partly filled buffer is freed and the caller gets null
        // with size 0.
        if (n < 0 || static_cast<unsigned long>(n) != info.uncompressed_size || closed != UNZ_OK) {
            MMLog("MMFileUtils: damaged entry %s in %s", pszFileName, pszZipFilePath);
            delete[] buffer;
            buffer = nullptr;
            break;
        }
        buffer[n] = 0;
        *pSize = static_cast<unsigned long>(n);
    } while (false);
    unzClose(zip);
    return buffer;
}

// --------------------------------------------------------------- resolution

std::string MMFileUtils::getNewFilename(const char* pszFileName)
{
    if (!pszFileName) return std::string();
    // A missing or empty mapping falls through to the name as given.
    if (m_pFilenameLookupDict) {
        MMString* s = dynamic_cast<MMString*>(m_pFilenameLookupDict->objectForKey(std::string(pszFileName)));
        if (s && s->length() > 0) return s->getString();
    }
    return pszFileName;
}

// The resolution folder goes between the name's own folder and the file: "ui/btn.png" with "hd/"
// under "/res/" is looked for at "/res/ui/hd/btn.png". The parts are simply joined, so the folders
// must end in a slash.
std::string MMFileUtils::getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                            const std::string& searchPath)
{
    std::string file = filename;
    std::string dir;
    size_t pos = filename.find_last_of('/');
    if (pos != std::string::npos) {
        dir = filename.substr(0, pos + 1);
        file = filename.substr(pos + 1);
    }
    return getFullPathForDirectoryAndFilename(searchPath + dir + resolutionDirectory, file);
}

std::string MMFileUtils::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                            const std::string& strFilename)
{
    std::string path = strDirectory + strFilename;
    return isFileExist(path) ? path : std::string();
}

// Resolves without the name map. Absolute names come back unchecked, and a cached path is returned
// without looking at the disk again.
std::string MMFileUtils::plainFullPath(const std::string& name)
{
    if (isAbsolutePath(name)) return name;
    auto cached = m_fullPathCache.find(name);
    if (cached != m_fullPathCache.end()) return cached->second;

    std::string newName = getNewFilename(name.c_str());
    // Search paths form the outer loop, so a hit in an earlier path wins over a better-ranked
    // resolution folder in a later one.
    for (const std::string& searchPath : m_searchPathArray) {
        for (const std::string& resolution : m_searchResolutionsOrderArray) {
            std::string full = getPathForFilename(newName, resolution, searchPath);
            if (!full.empty()) {
                // Stored under the requested name, not the dictionary's replacement, because the
                // lookup above uses that key. Misses are not stored, so a file that appears later
                // can still be found.
                m_fullPathCache[name] = full;
                return full;
            }
        }
    }
    // Nothing found: the original name is returned, so a non-empty result does not prove that the
    // file exists.
    return name;
}

std::string MMFileUtils::fullPathForFilename(const char* pszFileName, bool useNameMap)
{
    if (!pszFileName) return std::string();
    std::string name(pszFileName);
    std::string plain = plainFullPath(name);
    if (!useNameMap) return plain;

    // A downloaded copy in the writable folder wins over the map.
    if (startsWith(plain, getWritablePath())) return plain;

    // Keys that include a search path are tried before the bare name, in search order, so a
    // mapping for one folder overrides the general one.
    if (!s_replaceFils.empty()) {
        for (const std::string& searchPath : m_searchPathArray) {
            auto it = s_replaceFils.find(searchPath + name);
            if (it != s_replaceFils.end()) {
                // The stored name is resolved without the map, so mappings do not chain and cannot
                // loop. If the stored file is missing, the search goes on and may end at the plain
                // path.
                std::string stored = plainFullPath(it->second);
                if (isFileExist(stored)) return stored;
            }
        }
        auto it = s_replaceFils.find(name);
        if (it != s_replaceFils.end()) {
            std::string stored = plainFullPath(it->second);
            if (isFileExist(stored)) return stored;
        }
    }
    return plain;
}

// Only builds the path of a sibling file: the folder of the relative file plus the mapped name,
// with no test that it exists.
const char* MMFileUtils::fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile)
{
    std::string relative = pszRelativeFile ? pszRelativeFile : "";
    size_t pos = relative.find_last_of('/');
    std::string dir = pos == std::string::npos ? std::string() : relative.substr(0, pos + 1);
    MMString* result = MMString::create(dir + getNewFilename(pszFilename));
    return result->getCString();
}

// ------------------------------------------------------- search configuration

std::string MMFileUtils::normaliseSearchPath(const std::string& path)
{
    // Relative paths are placed under the default root, and the closing slash is added because
    // later steps join by plain concatenation.
    std::string full = isAbsolutePath(path) ? path : m_strDefaultResRootPath + path;
    if (!full.empty() && full.back() != '/') full += '/';
    return full;
}

// Replaces the whole list, closing each folder with a slash. An empty entry, meaning the plain
// folder, keeps the position it was given or is appended last, so files outside resolution folders
// are still found.
void MMFileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder)
{
    bool hasEmpty = false;
    m_fullPathCache.clear();
    m_searchResolutionsOrderArray.clear();
    for (std::string dir : searchResolutionsOrder) {
        if (dir.empty()) {
            hasEmpty = true;
        } else if (dir.back() != '/') {
            dir += '/';
        }
        m_searchResolutionsOrderArray.push_back(dir);
    }
    if (!hasEmpty) m_searchResolutionsOrderArray.push_back("");
}

void MMFileUtils::addSearchResolutionsOrder(const char* order)
{
    m_searchResolutionsOrderArray.push_back(order ? order : "");
}

const std::vector<std::string>& MMFileUtils::getSearchResolutionsOrder()
{
    return m_searchResolutionsOrderArray;
}

void MMFileUtils::setSearchPaths(const std::vector<std::string>& searchPaths)
{
    bool hasDefaultRoot = false;
    m_fullPathCache.clear();
    m_searchPathArray.clear();
    for (const std::string& path : searchPaths) {
        std::string full = normaliseSearchPath(path);
        // Compared after normalising, so the root is recognised in its relative form too. If the
        // caller left it out, it is added last and serves as the fallback.
        if (full == m_strDefaultResRootPath) hasDefaultRoot = true;
        m_searchPathArray.push_back(full);
    }
    if (!hasDefaultRoot) m_searchPathArray.push_back(m_strDefaultResRootPath);
}

void MMFileUtils::addSearchPath(const char* path)
{
    m_searchPathArray.push_back(normaliseSearchPath(path ? path : ""));
}

void MMFileUtils::removeSearchPath(const char* path)
{
    // Normalised the same way as on adding, so the spelling passed to addSearchPath() matches
    // here. Of duplicates, just the first is removed.
    std::string full = normaliseSearchPath(path ? path : "");
    for (auto it = m_searchPathArray.begin(); it != m_searchPathArray.end(); ++it) {
        if (*it == full) {
            m_searchPathArray.erase(it);
            return;
        }
    }
}

const std::vector<std::string>& MMFileUtils::getSearchPaths()
{
    return m_searchPathArray;
}

void MMFileUtils::setFilenameLookupDictionary(MMDictionary* pFilenameLookupDict)
{
    m_fullPathCache.clear();
    // Retained before the old one is released, so passing the dictionary already in use does not
    // destroy it. Null removes the mapping.
    if (pFilenameLookupDict) pFilenameLookupDict->retain();
    if (m_pFilenameLookupDict) m_pFilenameLookupDict->release();
    m_pFilenameLookupDict = pFilenameLookupDict;
}

void MMFileUtils::loadFilenameLookupDictionaryFromFile(const char* filename)
{
    if (!filename) return;
    std::string fullPath = fullPathForFilename(filename, true);
    if (fullPath.empty()) return;
    MMDictionary* dict = createCCDictionaryWithContentsOfFile(fullPath);
    if (!dict) return;
    MMDictionary* metadata = dynamic_cast<MMDictionary*>(dict->objectForKey(std::string("metadata")));
    if (metadata) {
        MMString* version = dynamic_cast<MMString*>(metadata->objectForKey(std::string("version")));
        // Any other version, or none, leaves the current lookup dictionary untouched.
        if (version && version->intValue() == 1) {
            setFilenameLookupDictionary(dynamic_cast<MMDictionary*>(dict->objectForKey(std::string("filenames"))));
        }
    }
    // The inner dictionary was retained by the setter, so it outlives its parent.
    dict->release();
}

bool MMFileUtils::isAbsolutePath(const std::string& strPath)
{
    return !strPath.empty() && strPath[0] == '/';
}

// Also counts a leading backslash, unlike isAbsolutePath(), because this judges names written in
// data files and not paths on this platform.
bool MMFileUtils::isWrittenAbsolute(const std::string& path)
{
    return !path.empty() && (path[0] == '/' || path[0] == '\\');
}

// Stricter than folding: one ".." step is enough to refuse, so "a/../b" fails although it stays
// inside. Whole steps are compared, so "a/..b" passes. An empty path counts as contained.
bool MMFileUtils::isContainedRelativePath(const std::string& path)
{
    if (path.empty()) return true;
    if (isWrittenAbsolute(path)) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        if (end - start == 2 && path.compare(start, 2, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::string MMFileUtils::fullPathOfSearchRoot(const std::string& root)
{
    return root;
}

// Folds the path and tells whether it stays in the tree its owner belongs to. A relative path
// needs only to fold without climbing above its start; an absolute one is compared with the known
// roots.
bool MMFileUtils::foldInsideResourceTree(const std::string& path, const std::string& ownerFullPath, std::string& folded)
{
    if (!foldPath(path, folded)) return false;
    if (!isAbsolutePath(path)) return true;

    std::string owner;
    if (!foldPath(ownerFullPath, owner)) return false;
    std::vector<std::string> roots = m_searchPathArray;
    roots.push_back(m_strDefaultResRootPath);
    roots.push_back(getWritablePath());
    std::string tree;
    for (const std::string& root : roots) {
        std::string r;
        const std::string full = fullPathOfSearchRoot(root);
        if (!isAbsolutePath(full) || !foldPath(full, r)) continue;
        // The slash makes the prefix test respect folder borders: "/res/" does not match
        // "/res2/a".
        if (r.back() != '/') r += '/';
        // The shortest matching root wins, so with "/res/" and "/res/ui/" a file below the second
        // may still refer to its neighbours under the first.
        if (startsWith(owner, r) && (tree.empty() || r.size() < tree.size())) tree = r;
    }
    // An owner outside the roots may reach only its own folder and what lies below it.
    if (tree.empty()) tree = folderOf(owner);
    // The length test refuses the tree's root itself, which names no file.
    return !tree.empty() && startsWith(folded, tree) && folded.size() > tree.size();
}

// Returns null when the name is accepted, otherwise the reason as a literal that must not be
// freed. On refusal the output is emptied, so a half-folded path cannot be used by mistake.
const char* MMFileUtils::writtenNameRefusal(const std::string& folder, const std::string& name,
                                            const std::string& owner, std::string& out)
{
    const char* why = nullptr;
    // The name is tested alone, before the folder is put in front; afterwards a leading slash
    // would no longer show.
    if (isWrittenAbsolute(name)) {
        why = "absolute paths are not allowed";
    } else if (!foldInsideResourceTree(folder + name, owner, out)) {
        why = "it leaves the resource tree";
    }
    if (why) out.clear();
    return why;
}

bool MMFileUtils::resolveWrittenName(const std::string& folder, const std::string& name, const std::string& owner,
                                     const char* reader, const char* what, std::string& out)
{
    const char* why = writtenNameRefusal(folder, name, owner, out);
    if (why) MMLog("%s: %s \"%s\" of %s refused: %s", reader, what, name.c_str(), owner.c_str(), why);
    return why == nullptr;
}

bool MMFileUtils::resolveNameBesideFile(const std::string& name, const std::string& file, const char* reader,
                                        const char* what, std::string& out)
{
    // The result stays relative to the folder as the caller wrote it, while the owner is given as
    // a full path because the roots are compared with full paths.
    return resolveWrittenName(folderOf(file), name, fullPathForFilename(file.c_str(), true), reader, what, out);
}

void MMFileUtils::setPopupNotify(bool bNotify)
{
    s_bPopupNotify = bNotify;
}

bool MMFileUtils::isPopupNotify()
{
    return s_bPopupNotify;
}

// ------------------------------------------------------ name map, XOR table

void MMFileUtils::clearReplaceFile()
{
    s_replaceFils.clear();
}

void MMFileUtils::addReplaceFile(const std::string& key, const std::string& storedName)
{
    s_replaceFils[key] = storedName;
}

void MMFileUtils::clearXorFile()
{
    s_xorFiles.clear();
}

void MMFileUtils::addXorFile(const std::string& name, int value)
{
    // A negative value has no meaning as a trailer length, so it is rejected here as well as on
    // reading.
    if (value < 0) {
        MMLog("MMFileUtils: negative scramble value %d for %s ignored", value, name.c_str());
        return;
    }
    MMFileUtils* fu = sharedFileUtils();
    // Resolved at registration with the name map in force, so the map and search paths should be
    // set up first; a later change could make reads arrive at a different key.
    std::string fullPath = fu->fullPathForFilename(name.c_str(), true);
    // Files in the writable folder are read as they are, without unscrambling.
    if (startsWith(fullPath, fu->getWritablePath())) return;
    s_xorFiles[fullPath] = value;
}

// ---------------------------------------------------------- property lists

MMDictionary* MMFileUtils::createCCDictionaryWithContentsOfFile(const std::string& filename)
{
    return nullptr;
}

bool MMFileUtils::writeToFile(MMDictionary* dict, const std::string& fullPath)
{
    return false;
}

MMArray* MMFileUtils::createCCArrayWithContentsOfFile(const std::string& filename)
{
    return nullptr;
}

namespace {

// Returns a new reference the caller must release, or null. Numbers and booleans become strings,
// so their original type is not kept. Nested containers recurse through the two create methods
// below.
MMObject* objectFromPlist(const MMPlistValue& v)
{
    switch (v.type) {
    case MMPlistValue::Type::String:
        return new MMString(v.text);
    case MMPlistValue::Type::Integer:
    case MMPlistValue::Type::Real:
    case MMPlistValue::Type::Boolean:
        return new MMString(v.numberText());
    case MMPlistValue::Type::Dictionary:
        return MMFileUtils::createDictionaryFromPlist(v);
    case MMPlistValue::Type::Array:
        return MMFileUtils::createArrayFromPlist(v);
    default:
        return nullptr; // data and dates are left out
    }
}

// The reverse of objectFromPlist(), told apart by dynamic casts. False means the object has no
// plist form.
bool plistFromObject(MMObject* obj, MMPlistValue& out)
{
    if (MMDictionary* d = dynamic_cast<MMDictionary*>(obj)) {
        MMFileUtils::plistFromDictionary(d, out);
        return true;
    }
    if (MMString* s = dynamic_cast<MMString*>(obj)) {
        out = MMPlistValue::makeString(s->getString());
        return true;
    }
    if (MMArray* a = dynamic_cast<MMArray*>(obj)) {
        out = MMPlistValue::makeArray();
        MMObject* item = nullptr;
        MMARRAY_FOREACH(a, item)
        {
            MMPlistValue v;
            // Items that cannot be converted are dropped, which moves the later ones to lower
            // indexes.
            if (plistFromObject(item, v)) out.array.push_back(std::move(v));
        }
        return true;
    }
    return false;
}

} // namespace

MMDictionary* MMFileUtils::createDictionaryFromPlist(const MMPlistValue& value)
{
    // A value of the wrong kind gives null here, whereas createArrayFromPlist() answers with an
    // empty array.
    if (value.type != MMPlistValue::Type::Dictionary) return nullptr;
    MMDictionary* dict = new MMDictionary();
    for (const auto& entry : value.dict) {
        MMObject* obj = objectFromPlist(entry.second);
        if (obj) {
            dict->setObject(obj, entry.first);
            // Gives up the creation reference, leaving the dictionary as the holder. The returned
            // dictionary itself belongs to the caller.
            obj->release();
        }
    }
    return dict;
}

MMArray* MMFileUtils::createArrayFromPlist(const MMPlistValue& value)
{
    MMArray* array = new MMArray();
    if (value.type != MMPlistValue::Type::Array) return array;
    for (const auto& item : value.array) {
        MMObject* obj = objectFromPlist(item);
        if (obj) {
            array->addObject(obj);
            // As with dictionaries, the array's own reference is the one that remains.
            obj->release();
        }
    }
    return array;
}

void MMFileUtils::plistFromDictionary(MMDictionary* dict, MMPlistValue& out)
{
    out = MMPlistValue::makeDictionary();
    MMDictElement* element = nullptr;
    MMDICT_FOREACH(dict, element)
    {
        MMPlistValue v;
        if (plistFromObject(element->getObject(), v)) {
            // Keys are written as text, so integer key 7 becomes "7" and is read back as a string
            // key.
            std::string key = element->isIntKey() ? std::to_string(static_cast<long long>(element->getIntKey()))
                                                  : element->getStrKeyString();
            out.dict.emplace_back(key, std::move(v));
        }
    }
}

} // namespace marmot
