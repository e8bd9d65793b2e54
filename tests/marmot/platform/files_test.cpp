/*
 * Checks how names become files and how files become bytes, by writing small samples into the
 * fixture's resource and writable trees and reading them back through the shared MMFileUtils
 * object. That object holds the state the tests work on: search paths, resolution order,
 * remembered answers, the name map and the table of XOR-listed files. A test therefore sets up its
 * files and tables first and looks names up afterwards, and a file added or removed after a lookup
 * may need a purge before it counts. The zip tests build archives with minizip, in some cases
 * patch the sizes in their headers, and read them through the same object. The remaining checks
 * cover the type id and the folding of ".." in written paths.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <zip.h>

#include "tests/support/ResourceFixture.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/platform/linux/MMFileUtilsLinux.h"
#include "marmot/support/MMPlistWriter.h"

using namespace marmot;

namespace {

// GoogleTest constructs a new FilesTest for each test, so the fixture's folders are set up before
// the body runs. files() does not follow that lifetime: it hands out the shared object, which is
// why tests configure the paths and tables they depend on themselves.
class FilesTest : public ::testing::Test {
protected:
    // Kept as a member so that it outlives every lookup made in the test body.
    test::ResourceFixture fixture;
    MMFileUtils* files() { return MMFileUtils::sharedFileUtils(); }

    // Turns a null buffer into the text "<null>", so that a refused or missing file can be
    // compared like any other result and stays distinct from a buffer of zero length. The size
    // goes to the string constructor explicitly, so zero bytes inside a file do not cut the text
    // short.
    std::string read(const char* name)
    {
        unsigned long size = 0;
        unsigned char* data = files()->getFileData(name, "rb", &size);
        std::string out = data ? std::string(reinterpret_cast<char*>(data), size) : std::string("<null>");
        // The caller owns the returned array. Deleting null does nothing, so the failed case needs
        // no branch of its own.
        delete[] data;
        return out;
    }

    // Search paths as the application sets them: writable folder, "res_zh", root.
    void useGameSearchPaths() { files()->setSearchPaths({files()->getWritablePath(), "res_zh"}); }
};

// Builds the stored form of an XOR-listed file: each byte is XORed with the low byte of v, then v
// * 4 filler bytes follow. With v = 3, 88 bytes become 88 + 12 = 100. With v = 258 the key is 258
// & 0xFF = 2, while the trailer uses the whole number and is 1032 bytes long. v must not be
// negative, because the length is converted to size_t.
std::string scramble(const std::string& plain, int v)
{
    std::string out = plain;
    for (char& c : out) c = static_cast<char>(c ^ (v & 0xFF));
    return out + std::string(static_cast<size_t>(v) * 4, 'T');
}

} // namespace

TEST_F(FilesTest, FoldersComeFromTheEnvironment)
{
    // The bundle path is expected without a closing slash, unlike the two folders below, so code
    // that joins a name to it has to supply one.
    EXPECT_EQ(MMFileUtilsLinux::bundlePath(), fixture.root() + "/res");
    EXPECT_EQ(files()->getWritablePath(), fixture.root() + "/data/Documents/");
    EXPECT_EQ(MMFileUtilsLinux::cachesPath(), fixture.root() + "/data/Caches/");
}

TEST_F(FilesTest, SearchConfigurationNormalises)
{
    // One path goes in and two come out: the set call closes the name with a slash and adds the
    // root entry after it.
    files()->setSearchPaths({"res_zh"});
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{"res_zh/", ""}));
    // Removing a path that is not listed leaves the list as it was.
    files()->removeSearchPath("not_there");
    EXPECT_EQ(files()->getSearchPaths().size(), 2u);
    // An added path goes to the end, behind the root entry, and gets its slash too.
    files()->addSearchPath("/abs/dir");
    EXPECT_EQ(files()->getSearchPaths().back(), "/abs/dir/");
    // Removal takes the name without its slash although the list stores it with one, so both sides
    // must be normalised alike before they are compared.
    files()->removeSearchPath("res_zh");
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{"", "/abs/dir/"}));

    files()->setSearchResolutionsOrder({"hd"});
    EXPECT_EQ(files()->getSearchResolutionsOrder(), (std::vector<std::string>{"hd/", ""}));
    // Unlike the set call before it, the add call is expected to keep the name exactly as given,
    // with no slash.
    files()->addSearchResolutionsOrder("sd");
    EXPECT_EQ(files()->getSearchResolutionsOrder().back(), "sd");
}

TEST_F(FilesTest, SearchOrderWritableOverrideAndCache)
{
    // Each name exists in two places with different contents, so a wrong search order shows up as
    // the wrong path or text and not merely as a missing file.
    fixture.writeResource("a.txt", "bundle root");
    fixture.writeWritable("a.txt", "downloaded");
    fixture.writeResource("res_zh/b.txt", "zh copy");
    fixture.writeResource("b.txt", "root copy");
    fixture.writeResource("ui/hd/c.png", "hd");
    fixture.writeResource("ui/c.png", "sd");
    useGameSearchPaths();

    EXPECT_EQ(files()->fullPathForFilename("a.txt"), fixture.writablePath("a.txt"));
    EXPECT_EQ(read("a.txt"), "downloaded");
    EXPECT_EQ(files()->fullPathForFilename("b.txt"), fixture.resourcePath("res_zh/b.txt"));

    // Resolution directories go inside the directory part of the name.
    files()->setSearchResolutionsOrder({"hd"});
    // "ui/c.png" has not been looked up before this point, so no remembered answer can stand in
    // for the search. The name is split into "ui/" and "c.png", and "hd/" goes between them.
    EXPECT_EQ(files()->fullPathForFilename("ui/c.png"), fixture.resourcePath("ui/hd/c.png"));

    // The answer is remembered: removing the file does not change it until
    // the cache is purged; a missing name comes back unchanged.
    std::remove(fixture.resourcePath("ui/hd/c.png").c_str());
    EXPECT_EQ(files()->fullPathForFilename("ui/c.png"), fixture.resourcePath("ui/hd/c.png"));
    files()->purgeCachedEntries();
    // With the hd copy gone, the search moves on to the plain entry that the set call adds behind
    // "hd/".
    EXPECT_EQ(files()->fullPathForFilename("ui/c.png"), fixture.resourcePath("ui/c.png"));
    EXPECT_EQ(files()->fullPathForFilename("missing.png"), "missing.png");
    EXPECT_EQ(read("missing.png"), "<null>");
    // Absolute paths are taken as they are.
    EXPECT_EQ(files()->fullPathForFilename("/x/y.png"), "/x/y.png");
}

TEST_F(FilesTest, NameMapResolvesStoredNames)
{
    useGameSearchPaths();
    // Only the stored name exists at first, so "image/logical.png" can be found through the map
    // alone.
    fixture.writeResource("stored_1.png", "stored");
    MMFileUtils::addReplaceFile("image/logical.png", "stored_1.png");
    EXPECT_EQ(files()->fullPathForFilename("image/logical.png"), fixture.resourcePath("stored_1.png"));
    EXPECT_EQ(read("image/logical.png"), "stored");
    // The plain resolution does not use the map.
    EXPECT_EQ(files()->fullPathForFilename("image/logical.png", false), "image/logical.png");

    // A downloaded file under the logical name wins and the map is not used.
    fixture.writeWritable("image/logical.png", "downloaded");
    // The logical name was resolved to stored_1.png above and that answer is remembered. Without
    // the purge the new download might not be noticed.
    files()->purgeCachedEntries();
    EXPECT_EQ(files()->fullPathForFilename("image/logical.png"), fixture.writablePath("image/logical.png"));

    // Keys made of a search path and the name come before the bare name; a
    // stored name that does not exist falls through to the next key.
    fixture.writeResource("s_zh.png", "zh");
    // The two stored files differ in content, so the text that is read tells which key was used.
    fixture.writeResource("s_bare.png", "bare");
    MMFileUtils::addReplaceFile("res_zh/k.png", "s_zh.png");
    MMFileUtils::addReplaceFile("k.png", "s_bare.png");
    EXPECT_EQ(read("k.png"), "zh");
    // Adding a key a second time replaces its stored name. No purge follows, so the change has to
    // take effect even for a name that was read a moment ago.
    MMFileUtils::addReplaceFile("res_zh/k.png", "gone.png");
    EXPECT_EQ(read("k.png"), "bare");
    MMFileUtils::addReplaceFile("k.png", "gone_too.png");
    // Both mapped names now point at files that do not exist, which leaves the ordinary search for
    // "k.png" itself.
    fixture.writeResource("k.png", "plain");
    EXPECT_EQ(read("k.png"), "plain");
}

TEST_F(FilesTest, XorListedFilesReadBackUnscrambled)
{
    std::string plain88(88, '\0');
    // A changing pattern makes a shifted or shortened result visible, which a run of one letter
    // would not.
    for (size_t i = 0; i < plain88.size(); ++i) plain88[i] = static_cast<char>('A' + i % 26);
    fixture.writeResource("v3.dat", scramble(plain88, 3)); // 100 bytes stored
    std::string plain10 = "0123456789";
    fixture.writeResource("v258.dat", scramble(plain10, 258)); // 1032 trailing bytes, XOR 2
    fixture.writeResource("short.dat", "tiny");
    fixture.writeWritable("downloaded.dat", "as stored");
    useGameSearchPaths();

    // Each number must match the one given to scramble(), since both the key and the trailer
    // length are derived from it.
    MMFileUtils::addXorFile("v3.dat", 3);
    MMFileUtils::addXorFile("v258.dat", 258);
    // The trailer for 5 would be 20 bytes, but the file has only 4.
    MMFileUtils::addXorFile("short.dat", 5);
    // The file is 9 bytes long and was written without scrambling. If the entry were applied, its
    // 36-byte trailer would exceed the file and the read would give "<null>".
    MMFileUtils::addXorFile("downloaded.dat", 9);

    EXPECT_EQ(read("v3.dat"), plain88);
    EXPECT_EQ(read("v258.dat"), plain10);
    // Shorter than its stated trailer: refused, not read past.
    EXPECT_EQ(read("short.dat"), "<null>");
    // The writable copy is exempt.
    EXPECT_EQ(read("downloaded.dat"), "as stored");

    // A dictionary list in the table is unscrambled before parsing; an array
    // list never is (so a scrambled one reads as empty).
    MMPlistValue dict = MMPlistValue::makeDictionary();
    dict.set("k", MMPlistValue::makeString("v"));
    fixture.writeResource("conf.plist", scramble(MMPlistWriter::toXML(dict), 4));
    MMFileUtils::addXorFile("conf.plist", 4);
    MMDictionary* d = files()->createCCDictionaryWithContentsOfFile("conf.plist");
    // A fatal check, because the next line goes through the pointer.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(static_cast<MMString*>(d->objectForKey(std::string("k")))->getString(), "v");
    // The dictionary comes from a create call, so the test gives up the reference itself.
    d->release();
}

TEST_F(FilesTest, LookupDictionaryAndRelativeFiles)
{
    MMPlistValue lookup = MMPlistValue::makeDictionary();
    MMPlistValue meta = MMPlistValue::makeDictionary();
    meta.set("version", MMPlistValue::makeInteger(1));
    lookup.set("metadata", meta);
    MMPlistValue names = MMPlistValue::makeDictionary();
    names.set("hero.png", MMPlistValue::makeString("hero-hd.png"));
    names.set("empty.png", MMPlistValue::makeString(""));
    lookup.set("filenames", names);
    fixture.writeResource("lookup.plist", MMPlistWriter::toXML(lookup));
    fixture.writeResource("hero-hd.png", "hd hero");
    fixture.writeResource("empty.png", "as asked");

    // Version 2 is ignored.
    MMPlistValue v2 = lookup;
    // lookup.plist has already been written with version 1, so changing the number here affects
    // only the second file.
    v2.find("metadata")->set("version", MMPlistValue::makeInteger(2));
    fixture.writeResource("lookup2.plist", MMPlistWriter::toXML(v2));
    // Loaded while no lookup names exist yet. hero.png is not on disk either, so "<null>" shows
    // that nothing was taken from this dictionary.
    files()->loadFilenameLookupDictionaryFromFile("lookup2.plist");
    EXPECT_EQ(read("hero.png"), "<null>");

    files()->loadFilenameLookupDictionaryFromFile("lookup.plist");
    // The same name failed just before and no purge was made, so the earlier miss must not stick.
    EXPECT_EQ(read("hero.png"), "hd hero");
    EXPECT_EQ(read("empty.png"), "as asked");

    EXPECT_STREQ(files()->fullPathFromRelativeFile("b.png", "ui/sheet.plist"), "ui/b.png");
    EXPECT_STREQ(files()->fullPathFromRelativeFile("b.png", "sheet.plist"), "b.png");
    // The folder comes from the second argument and the file name goes through the lookup: "ui/" +
    // "hero-hd.png". No such file is written under ui, so the result is composed without a check
    // that it exists.
    EXPECT_STREQ(files()->fullPathFromRelativeFile("hero.png", "ui/sheet.plist"), "ui/hero-hd.png");
}

TEST_F(FilesTest, ZipEntriesReadThroughMinizip)
{
    std::string zipPath = fixture.writablePath("pack.zip");
    zipFile zf = zipOpen(zipPath.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    zip_fileinfo info = {};
    const std::string body = "inside the archive";
    ASSERT_EQ(zipOpenNewFileInZip(zf, "dir/Entry.txt", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION),
              ZIP_OK);
    zipWriteInFileInZip(zf, body.data(), static_cast<unsigned>(body.size()));
    zipCloseFileInZip(zf);
    // Closing writes the central directory, which a reader needs to find the entry, so it has to
    // come before the read.
    zipClose(zf, nullptr);

    unsigned long size = 1;
    unsigned char* data = files()->getFileDataFromZip(zipPath.c_str(), "dir/Entry.txt", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), body);
    delete[] data;

    // Names compare case-sensitively; a broken archive gives null.
    EXPECT_EQ(files()->getFileDataFromZip(zipPath.c_str(), "dir/entry.txt", &size), nullptr);
    // size still holds 18 from the successful read, so a zero here must have been written by the
    // failed call.
    EXPECT_EQ(size, 0u);
    std::string broken = fixture.writeWritable("broken.zip", "PK\x03\x04 not really a zip");
    EXPECT_EQ(files()->getFileDataFromZip(broken.c_str(), "dir/Entry.txt", &size), nullptr);
    EXPECT_EQ(files()->getFileDataFromZip("", "x", &size), nullptr);
}

// An archive of one entry made by minizip, stored (method 0) or deflated.
std::string zipOfOne(const std::string& path, const std::string& name, const std::string& body, bool deflated)
{
    // Returns the finished archive's bytes so that a caller can patch them and write them back.
    // The string is empty if the archive could not be created.
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (zf == nullptr) return std::string();
    zip_fileinfo info = {};
    zipOpenNewFileInZip(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, deflated ? Z_DEFLATED : 0,
                        deflated ? Z_DEFAULT_COMPRESSION : 0);
    zipWriteInFileInZip(zf, body.data(), static_cast<unsigned>(body.size()));
    zipCloseFileInZip(zf);
    zipClose(zf, nullptr);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::string bytes;
    // c is an int so that a 0xFF byte stays distinct from EOF. Stored in a char, it could end the
    // loop early.
    for (int c; file && (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<char>(c));
    if (file) std::fclose(file);
    return bytes;
}

// Overwrites four bytes in place, lowest byte first, as zip headers store numbers: 0xB8000000
// becomes 00 00 00 B8. The string must already reach at + 3.
void putLittle32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The sizes an archive declares for its entry, in its local header and in
// its central directory alike; 0 keeps the written one.
void declareSizes(std::string& bytes, uint32_t packed, uint32_t unpacked)
{
    const size_t local = bytes.find("PK\x03\x04");
    const size_t central = bytes.find("PK\x01\x02");
    // A fatal assertion needs a void function and leaves only this helper; the calling test
    // carries on.
    ASSERT_NE(local, std::string::npos);
    ASSERT_NE(central, std::string::npos);
    // The packed size sits at offset 18 of the local header and 20 of the central one, with the
    // unpacked size four bytes after it in both. Changing both headers keeps them in agreement, so
    // a refusal cannot come from a mismatch between them.
    if (packed) putLittle32(bytes, local + 18, packed), putLittle32(bytes, central + 20, packed);
    if (unpacked) putLittle32(bytes, local + 22, unpacked), putLittle32(bytes, central + 24, unpacked);
}

// An entry's declared size is trusted only as far as the archive can hold
// it: one that claims more is refused with a line before anything is
// allocated for it (a 626-byte archive once asked for 3.1 GB).
TEST_F(FilesTest, ZipEntryDeclaringMoreThanTheArchiveCanHoldIsRefused)
{
    const std::string body = "a short entry, read whole";
    // Each case is shaped to meet one rule and pass the others. The second declares equal sizes,
    // so a stored entry has no difference to report. The last declares 10 MB, under the 64 MB
    // limit, but deflate reaches roughly 1032 to 1, so that would take about 10 KB of packed data
    // and the entry has a few dozen bytes.
    struct Case {
        const char* what;
        bool deflated;
        uint32_t packed;
        uint32_t unpacked;
        const char* reason;
    } cases[] = {
        {"3.1 GB declared", true, 0, 0xB8000000u, "more than the 64 MB one entry may hold"},
        {"more packed bytes than the file", false, 1000000, 1000000, "more packed bytes than the archive holds"},
        {"a stored entry larger than its bytes", false, 0, 1000000, "a stored entry whose sizes differ"},
        {"a deflated entry past deflate's ratio", true, 0, 10u << 20, "more than its packed bytes can unpack to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = fixture.writablePath("declared.zip");
        std::remove(path.c_str());
        std::string bytes = zipOfOne(path, "entry.txt", body, c.deflated);
        ASSERT_FALSE(bytes.empty());
        declareSizes(bytes, c.packed, c.unpacked);
        fixture.writeWritable("declared.zip", bytes);
        // Starts at 1 so that the zero expected below has to come from the call.
        unsigned long size = 1;
        // The capture wraps just the one read, so the log holds what that call printed.
        testing::internal::CaptureStdout();
        unsigned char* data = files()->getFileDataFromZip(path.c_str(), "entry.txt", &size);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0u);
        // The check for null does not stop the test, so a buffer returned against expectation is
        // still freed.
        delete[] data;
        EXPECT_NE(log.find("entry.txt in " + path + " declares " + std::to_string(c.unpacked ? c.unpacked : body.size())),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find(std::string(c.reason) + "; refused"), std::string::npos) << log;
    }

    // Within the bounds: a megabyte of zeros, packed as tightly as deflate
    // packs, reads whole.
    const std::string zeros(1u << 20, '\0');
    const std::string path = fixture.writablePath("zeros.zip");
    ASSERT_FALSE(zipOfOne(path, "zeros.bin", zeros, true).empty());
    unsigned long size = 0;
    unsigned char* data = files()->getFileDataFromZip(path.c_str(), "zeros.bin", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), zeros);
    delete[] data;
}

TEST_F(FilesTest, TypeIdFollowsTheSharedRule)
{
    // h = h * 16777619 ^ upper(c) over "N6marmot11MMFileUtilsE".
    uint32_t h = 0;
    // The multiplication comes before the XOR, and unsigned arithmetic wraps at 32 bits by
    // definition. From h = 0 the first step gives the code of 'N', 78. Digits pass through toupper
    // unchanged.
    for (const char* p = "N6marmot11MMFileUtilsE"; *p; ++p) h = h * 16777619u ^ static_cast<uint32_t>(toupper(*p));
    EXPECT_EQ(static_cast<uint32_t>(files()->getClassTypeInfo()), h);
}

// Paths written inside resource files stay inside the tree that holds the file.
TEST_F(FilesTest, WrittenPathsStayInsideTheResourceTree)
{
    useGameSearchPaths();
    const std::string res = fixture.root() + "/res/";
    const std::string docs = files()->getWritablePath();
    const std::string outside = fixture.root() + "/elsewhere/";
    // The owner is the file in which the path was written, and it decides which tree applies.
    // Without an owner the path counts from the top of the tree: "maps/../sets/a.tsx" folds to
    // "sets/a.tsx", while a second ".." would climb out and is refused.
    struct Case {
        std::string path;
        std::string owner;
        std::string folded;  // "-": refused
    } cases[] = {
        {"maps/../sets/a.tsx", "", "sets/a.tsx"},
        {"maps/./a.png", "", "maps/a.png"},
        {"maps/../../a.png", "", "-"},
        {"..", "", "-"},
        {res + "maps/../sets/a.tsx", res + "maps/m.tmx", res + "sets/a.tsx"},
        {res + "maps/../../a.png", res + "maps/m.tmx", "-"},
        {res + "res_zh/../a.png", res + "res_zh/m.tmx", res + "a.png"},  // the widest root holds it
        {docs + "maps/../a.png", docs + "maps/m.tmx", docs + "a.png"},
        {docs + "../a.png", docs + "m.tmx", "-"},
        {res + "a.png", docs + "m.tmx", "-"},  // another root's tree
        {outside + "a/../a/b.png", outside + "a/m.tmx", outside + "a/b.png"},  // no root: its own folder
        {outside + "a/../b.png", outside + "a/m.tmx", "-"},
        {outside + "../b.png", outside + "m.tmx", "-"},
    };
    for (const Case& c : cases) {
        std::string folded;
        const bool inside = files()->foldInsideResourceTree(c.path, c.owner, folded);
        EXPECT_EQ(inside, c.folded != "-") << c.path;
        // The folded text is compared only on success; what a refusal leaves in it is not part of
        // the check.
        if (inside) {
            EXPECT_EQ(folded, c.folded) << c.path;
        }
    }
}
