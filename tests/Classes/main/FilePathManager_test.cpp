/*
 * Exercises resource lookup end to end on real files that a fixture writes to disk. A name table
 * maps logical names to stored names, a separate list gives the XOR key of a stored file, and
 * readers such as the CSV helper and the text configuration then ask for logical names only. Both
 * tables are held by one shared manager and replaced by each init call, so a test loads its own
 * before reading. The last test covers folder creation and the helper that cuts a path back to its
 * parent.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "Classes/framework/ConfigHelper.h"
#include "Classes/framework/ConfigTXT.h"
#include "Classes/main/CreateAFolder.h"
#include "Classes/main/FilePathManager.h"
#include "marmot/platform/MMFileUtils.h"
#include "tests/support/game/GameResourceFixture.h"

using marmot::MMFileUtils;
using marmot::test::GameResourceFixture;
using marmot::test::base64;
using marmot::test::xorScramble;

namespace {

// A path that does not exist makes stat fail and counts as "not a folder", so callers need no
// separate existence check.
bool isFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Search paths as the start-up builds them: writable folder, bundle, "res_zh".
void startUpSearchPaths(const GameResourceFixture& fixture)
{
    MMFileUtils* files = MMFileUtils::sharedFileUtils();
    // Order matters: the writable folder comes first so that a downloaded file hides the bundled
    // one of the same name.
    files->setSearchPaths({files->getWritablePath(), fixture.root() + "/res/", "res_zh"});
    files->addSearchPath("vovoruradi");
}

}  // namespace

TEST(FilePathManagerTest, ScrambledRenamedTablesAndConfigurationRead)
{
    GameResourceFixture fixture;
    // The XOR list names stored files; the name map gives their logical names.
    fixture.writeResource("res/iogwycopdf", base64("{\"qz81kf\": 5, \"c0nf1g\": 2, \"odd\": \"x\"}"));
    // The table opens with a UTF-8 byte order mark, ends its lines with CR LF, and leaves the note
    // out of its second row. If the mark stuck to "filename" or the carriage return to "c0nf1g",
    // the lookups below would miss.
    fixture.writeResource("res_zh/dict.csv",
                          "\xEF\xBB\xBF" "filename,randomname,note\r\n"
                          "config/XItem.csv,qz81kf,items\r\n"
                          "game.cfg,c0nf1g\r\n");
    // Scrambled with the same number the list gives for the stored name: 5 here, 2 for the
    // configuration. The quoted "盾,大" holds a comma that must not split the field.
    fixture.writeResource("res_zh/qz81kf", xorScramble("id,name,price\n1,剑,12\n2,\"盾,大\",30\n", 5));
    fixture.writeResource("res_zh/c0nf1g", xorScramble("Channel=base\nVersion=1.0\nonlybase=yes\n", 2));
    // A downloaded replacement in the writable folder is read plain and wins.
    fixture.writeWritable("game.over.cfg", "Channel=over\n");

    startUpSearchPaths(fixture);
    // The list also carries "odd" with a string instead of a number; the reads below show that
    // such an entry does not spoil the others.
    FilePathManager::getInstance()->initXor("iogwycopdf", "res");
    FilePathManager::getInstance()->initWithCSV("dict.csv", "res_zh");

    ConfigHelper helper;
    // One call goes through both tables: "config/XItem.csv" becomes "qz81kf", whose key 5 turns
    // the stored bytes back into CSV text.
    ASSERT_NE(helper.analysis("config/XItem.csv"), nullptr);
    std::string id, name, price;
    ASSERT_TRUE(helper.CSVReadNextRow());
    EXPECT_TRUE(helper.CSVRead("id", id) && helper.CSVRead("name", name) && helper.CSVRead("price", price));
    EXPECT_EQ(id + "|" + name + "|" + price, "1|剑|12");
    ASSERT_TRUE(helper.CSVReadNextRow());
    EXPECT_TRUE(helper.CSVRead("name", name) && helper.CSVRead("price", price));
    EXPECT_EQ(name + "|" + price, "盾,大|30");
    EXPECT_FALSE(helper.CSVReadNextRow());

    ConfigTXT config;
    // "Version" and "onlybase" exist only in the scrambled base file, while "Channel" is in both
    // files, so "over" shows that the replacement overrides single keys and leaves the rest of the
    // base in force.
    EXPECT_EQ(config.readString("Version"), "1.0");
    EXPECT_EQ(config.readString("onlybase"), "yes");
    EXPECT_EQ(config.readString("Channel"), "over");
}

TEST(FilePathManagerTest, NameMapRowsReuseTheirTexts)
{
    GameResourceFixture fixture;
    fixture.writeResource("dict.csv",
                          "filename,randomname\n"
                          "a.png,stored1\n"
                          "b.png\n"  // short row: keeps "stored1"
                          "c.png,stored2\n"
                          "c.png,stored3\n");
    fixture.writeResource("stored1", "one");
    fixture.writeResource("stored3", "three");
    FilePathManager::getInstance()->initWithCSV("dict.csv", nullptr);
    MMFileUtils* files = MMFileUtils::sharedFileUtils();
    EXPECT_EQ(files->fullPathForFilename("b.png", true), fixture.resourcePath("stored1"));
    // "c.png" is listed twice and the later row wins. "stored2" is never written to disk, so
    // falling back to the first row could not produce this path.
    EXPECT_EQ(files->fullPathForFilename("c.png", true), fixture.resourcePath("stored3"));

    // A table that cannot be read still empties the old map.
    FilePathManager::getInstance()->initWithCSV("missing.csv", nullptr);
    // Only the loss of the old mapping is checked; what the lookup returns for an unmapped name is
    // left open.
    EXPECT_NE(files->fullPathForFilename("b.png", true), fixture.resourcePath("stored1"));
}

TEST(FilePathManagerTest, XorListSkipsWritableFilesAndBadLists)
{
    GameResourceFixture fixture;
    fixture.useWritableFirst();
    fixture.writeWritable("fresh.txt", "plain");
    fixture.writeResource("old.txt", xorScramble("plain", 1));
    fixture.writeResource("list", base64("{\"fresh.txt\": 1, \"old.txt\": 1}"));
    FilePathManager::getInstance()->initXor("list", nullptr);
    std::string text;
    unsigned long size = 0;
    unsigned char* data = MMFileUtils::sharedFileUtils()->getFileData("fresh.txt", "rb", &size);
    ASSERT_NE(data, nullptr);
    // The list gives "fresh.txt" the key 1 as well. Had it been applied, the text would come back
    // as xorScramble("plain", 1), so reading "plain" shows that the writable copy was left alone.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "plain");
    delete[] data;
    data = MMFileUtils::sharedFileUtils()->getFileData("old.txt", "rb", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "plain");
    delete[] data;

    // Not base64, or not a JSON object: the table is left empty.
    for (const std::string& bad : {std::string("%%%not base64%%%"), base64("[1,2]"), base64("{broken")}) {
        fixture.writeResource("list", bad);
        FilePathManager::getInstance()->initXor("list", nullptr);
        data = MMFileUtils::sharedFileUtils()->getFileData("old.txt", "rb", &size);
        ASSERT_NE(data, nullptr);
        // The good list loaded earlier had key 1 for this file. Getting the scrambled bytes back
        // shows that a bad list drops the old keys instead of leaving them in force.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), xorScramble("plain", 1)) << bad;
        delete[] data;
    }
}

// The map and the list may come from a download: names reaching outside the
// resources are refused, names that only step around inside them are kept.
TEST(FilePathManagerTest, NamesLeavingTheResourcesAreRefused)
{
    GameResourceFixture fixture;
    const std::string outside = fixture.root() + "/outside.txt";
    marmot::test::writeFile(outside, "secret");
    fixture.writeResource("sub/inner.txt", "inner");
    // Three shapes of stored name: a relative path that climbs out, an absolute path, and one that
    // goes up but ends inside the resources again.
    fixture.writeResource("dict.csv", "filename,randomname\n"
                                      "a.txt,../outside.txt\n"
                                      "b.txt," + outside + "\n"
                                      "c.txt,sub/../sub/inner.txt\n");
    FilePathManager::getInstance()->initWithCSV("dict.csv", nullptr);
    auto read = [](const std::string& name) {
        unsigned long size = 0;
        unsigned char* data = MMFileUtils::sharedFileUtils()->getFileData(name.c_str(), "rb", &size);
        // A failed read gives null and becomes an empty string, so "" below means that nothing was
        // delivered. Deleting a null pointer has no effect.
        std::string text = data ? std::string(reinterpret_cast<char*>(data), size) : std::string();
        delete[] data;
        return text;
    };
    EXPECT_EQ(read("a.txt"), "");
    EXPECT_EQ(read("b.txt"), "");
    EXPECT_EQ(read("c.txt"), "inner");

    fixture.writeResource("list", base64("{\"../outside.txt\": 1, \"" + outside + "\": 1, \"sub/./inner.txt\": 1}"));
    FilePathManager::getInstance()->initXor("list", nullptr);
    // The file can be read by its own path; what is refused is its entry in the list. With key 1
    // registered, the text would come back altered instead of as "secret".
    EXPECT_EQ(read(outside), "secret");
    EXPECT_EQ(read("../outside.txt"), "secret");
    EXPECT_NE(read("sub/./inner.txt"), "inner");  // registered: read unscrambled (it is not scrambled)
}

TEST(CreateAFolderTest, MakesChainsAndParents)
{
    GameResourceFixture fixture;
    const std::string d = fixture.root() + "/d/";
    ASSERT_TRUE(CreateAFolder::createFolder(d));
    // False also means "nothing was created", so a caller cannot take it as proof that the folder
    // is absent.
    EXPECT_FALSE(CreateAFolder::createFolder(d));  // already there
    EXPECT_TRUE(CreateAFolder::createFolder(d + "e/"));
    EXPECT_TRUE(isFolder(d + "e"));
    // Neither "x" nor "x/f" exists yet, so the missing parents have to be made on the way to "g".
    EXPECT_TRUE(CreateAFolder::createFolder(d + "x/f/g/"));
    EXPECT_TRUE(isFolder(d + "x/f/g"));

    // Drops the last component but keeps the slash before it, so the result can be passed on as a
    // folder path again; "/a/" ends at the root.
    EXPECT_EQ(interceptionLastDiagonal("/a/b/c/"), "/a/b/");
    EXPECT_EQ(interceptionLastDiagonal("/a/"), "/");
}
