#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>

#include "tests/support/ResourceFixture.h"
#include "marmot/platform/linux/MMFileUtilsLinux.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "marmot/support/user_default/MMUserDefaultStore.h"
#include "marmot/support/MMPlistValue.h"

using namespace marmot;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    test::ResourceFixture fixture;
    MMUserDefault* defaults() { return MMUserDefault::sharedUserDefault(); }

    std::string legacyPath() { return MMFileUtilsLinux::cachesPath() + "UserDefault.xml"; }
    void writeLegacy(const std::string& entries)
    {
        test::writeFile(legacyPath(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot>" + entries +
                                          "</userDefaultRoot>\n");
    }
    std::string legacyText() { return test::readFile(legacyPath()); }

    // A process restart: nothing kept in memory.
    void restart() { test::ResourceFixture::resetEngineFiles(); }
    // A crash: memory lost without any write.
    void crash()
    {
        MMUserDefaultStore::reset();
        restart();
    }
};

} // namespace

TEST_F(UserDefaultTest, ValuesSurviveARestartAfterFlushOnly)
{
    EXPECT_FALSE(MMUserDefault::isXMLFileExist());
    EXPECT_EQ(defaults()->getIntegerForKey("missing", 7), 7);
    EXPECT_EQ(defaults()->getStringForKey("missing"), "");

    defaults()->setBoolForKey("musicCtrl", true);
    defaults()->setIntegerForKey("lastCount", 3);
    defaults()->setStringForKey("username", "玩家一");
    ASSERT_TRUE(defaults()->flush());
    defaults()->setStringForKey("unflushed", "lost");

    crash(); // the unflushed value is gone, the flushed ones are kept
    EXPECT_TRUE(defaults()->getBoolForKey("musicCtrl"));
    EXPECT_EQ(defaults()->getIntegerForKey("lastCount"), 3);
    EXPECT_EQ(defaults()->getStringForKey("username"), "玩家一");
    EXPECT_EQ(defaults()->getStringForKey("unflushed", "default"), "default");
    EXPECT_FALSE(std::filesystem::exists(fixture.writablePath("UserDefaults.plist.tmp")));

    // An orderly end (the director purging the defaults) writes what is pending.
    defaults()->setStringForKey("atExit", "kept");
    restart();
    EXPECT_EQ(defaults()->getStringForKey("atExit"), "kept");
}

TEST_F(UserDefaultTest, LegacyFileMigratesKeyByKey)
{
    writeLegacy("<musicCtrl>true</musicCtrl><effectCtrl>1</effectCtrl><lastCount>1</lastCount>"
                "<username>old</username><emptyOne></emptyOne><twice></twice><twice>later</twice>");
    ASSERT_TRUE(MMUserDefault::isXMLFileExist());

    // First read moves the value into the store and out of the file.
    EXPECT_TRUE(defaults()->getBoolForKey("musicCtrl"));
    EXPECT_EQ(legacyText().find("musicCtrl"), std::string::npos);
    EXPECT_TRUE(defaults()->getBoolForKey("musicCtrl"));
    crash();
    EXPECT_TRUE(defaults()->getBoolForKey("musicCtrl")); // migrated values are flushed at once

    // "1" is false as a boolean and 1 as an integer.
    EXPECT_FALSE(defaults()->getBoolForKey("effectCtrl", true));
    EXPECT_EQ(defaults()->getIntegerForKey("lastCount"), 1);

    // Writing a key drops its legacy entry, so an old value cannot return.
    defaults()->setStringForKey("username", "new");
    EXPECT_EQ(legacyText().find("username"), std::string::npos);
    EXPECT_EQ(defaults()->getStringForKey("username"), "new");

    // An entry without text is dropped and the default answers.
    EXPECT_EQ(defaults()->getStringForKey("emptyOne", "dflt"), "dflt");
    EXPECT_TRUE(MMUserDefault::isXMLFileExist());
    // A key named twice reads as its first entry, every time: an empty first
    // entry takes the later one with it.
    EXPECT_EQ(defaults()->getStringForKey("twice", "dflt"), "dflt");
    EXPECT_EQ(defaults()->getStringForKey("twice", "dflt"), "dflt");

    // The file is now empty of entries: the next lookup deletes it.
    defaults()->getBoolForKey("anything");
    EXPECT_FALSE(MMUserDefault::isXMLFileExist());
}

TEST_F(UserDefaultTest, AnEntryLeavesTheLegacyFileOnlyOnceTheStoreIsOnDisk)
{
    // A kill between the two steps left a key in both places: the store's
    // value is the newer one and wins; the stale entry goes.
    writeLegacy("<username>old</username><volume>3</volume>");
    MMUserDefaultStore::shared().setString("username", "newer");
    ASSERT_TRUE(MMUserDefaultStore::shared().synchronize());
    EXPECT_EQ(defaults()->getStringForKey("username"), "newer");
    EXPECT_EQ(legacyText().find("username"), std::string::npos);

    // While the store cannot be written, the entry stays where it is.
    std::filesystem::remove_all(fixture.root() + "/data/Documents");
    test::writeFile(fixture.root() + "/data/Documents", "a file where the folder should be");
    EXPECT_EQ(defaults()->getIntegerForKey("volume"), 3);
    defaults()->setIntegerForKey("volume", 4);
    EXPECT_NE(legacyText().find("<volume>3</volume>"), std::string::npos);
}

TEST_F(UserDefaultTest, BrokenFilesAreReportedNotFatal)
{
    writeLegacy("<broken");
    test::writeFile(legacyPath(), "no xml here <");
    EXPECT_EQ(defaults()->getIntegerForKey("lastCount", 5), 5);

    // A store file that does not parse starts empty.
    test::writeFile(fixture.writablePath("UserDefaults.plist"), "bplist00 garbage");
    crash();
    EXPECT_EQ(defaults()->getIntegerForKey("lastCount", 9), 9);

    // A failed write is reported by flush().
    defaults()->setIntegerForKey("lastCount", 4);
    std::filesystem::remove_all(fixture.root() + "/data/Documents");
    test::writeFile(fixture.root() + "/data/Documents", "a file where the folder should be");
    EXPECT_FALSE(defaults()->flush());
}

// Whatever stands at the settings file's place, start-up goes on: one that
// cannot be read is told once, the defaults answer, and a save that cannot
// go there says so once (flush false) however often the game saves.
TEST_F(UserDefaultTest, ASettingsPathThatCannotBeReadLeavesTheDefaults)
{
    const std::string path = fixture.writablePath("UserDefaults.plist");
    const struct {
        const char* what;
        std::function<void()> make;
        bool saves;  // a save can take the place
    } cases[] = {
        {"a folder", [&] { test::writeFile(path + "/inside", "a file in the folder"); }, false},
        {"an empty folder", [&] { std::filesystem::create_directories(path); }, false},
        // Nothing may wait for a writer that never comes.
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(path);
        c.make();
        crash();
        testing::internal::CaptureStdout();
        EXPECT_EQ(defaults()->getIntegerForKey("lastCount", 5), 5);
        EXPECT_EQ(defaults()->getStringForKey("username", "default"), "default");
        for (int i = 0; i < 3; ++i) {
            defaults()->setIntegerForKey("lastCount", i);
            EXPECT_EQ(defaults()->flush(), c.saves);
        }
        EXPECT_EQ(defaults()->getIntegerForKey("lastCount", 5), 2);
        const std::string said = testing::internal::GetCapturedStdout();
        const std::string cannot = "settings file " + path + " cannot be read";
        const size_t told = said.find(cannot);
        EXPECT_NE(told, std::string::npos) << said;
        EXPECT_EQ(said.find(cannot, told + 1), std::string::npos) << said;
        const size_t notSaved = said.find("settings not saved");
        EXPECT_EQ(notSaved != std::string::npos, !c.saves) << said;
        if (notSaved != std::string::npos) {
            EXPECT_EQ(said.find("settings not saved", notSaved + 1), std::string::npos) << said;
        }
        crash();
        EXPECT_EQ(defaults()->getIntegerForKey("lastCount", 5), c.saves ? 2 : 5);
    }
    std::filesystem::remove_all(path);
}

TEST_F(UserDefaultTest, ListsAndDictionariesShareTheOwnerOnlyFile)
{
    MMUserDefaultStore& store = MMUserDefaultStore::shared();
    MMPlistValue accounts = MMPlistValue::makeArray();
    MMPlistValue entry = MMPlistValue::makeArray();
    entry.array.push_back(MMPlistValue::makeString("alice"));
    entry.array.push_back(MMPlistValue::makeString("pw1"));
    accounts.array.push_back(entry);
    store.setValue("accounts", accounts);
    MMPlistValue role = MMPlistValue::makeDictionary();
    role.set("roleId", MMPlistValue::makeString("42"));
    store.setValue("role", role);
    defaults()->setIntegerForKey("style", 1);
    ASSERT_TRUE(store.synchronize());

    crash();
    MMPlistValue read;
    ASSERT_TRUE(MMUserDefaultStore::shared().getValue("accounts", read));
    ASSERT_EQ(read.type, MMPlistValue::Type::Array);
    ASSERT_EQ(read.array.size(), 1u);
    EXPECT_EQ(read.array[0].array[1].text, "pw1");
    ASSERT_TRUE(MMUserDefaultStore::shared().getValue("role", read));
    EXPECT_EQ(read.find("roleId")->text, "42");
    EXPECT_EQ(defaults()->getIntegerForKey("style"), 1);
    EXPECT_FALSE(MMUserDefaultStore::shared().getValue("absent", read));

    auto perms = std::filesystem::status(fixture.writablePath("UserDefaults.plist")).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A settings file is outside input: a number stored under a key read as an
// integer may be a real no integer can hold, NaN, or an integer wider than
// an int. Each reads clamped to the range asked for; NaN reads 0.
TEST_F(UserDefaultTest, StoredNumbersOutsideTheIntegerRangeReadClamped)
{
    struct Case {
        const char* key;
        MMPlistValue stored;
        int64_t asStored;  // the store's own integer read
        int asInt;         // MMUserDefault's
    } cases[] = {
        {"huge", MMPlistValue::makeReal(1e300), INT64_MAX, INT_MAX},
        {"hugeNegative", MMPlistValue::makeReal(-1e300), INT64_MIN, INT_MIN},
        {"infinite", MMPlistValue::makeReal(-INFINITY), INT64_MIN, INT_MIN},
        {"notANumber", MMPlistValue::makeReal(NAN), 0, 0},
        {"pastInt", MMPlistValue::makeReal(3e9), 3000000000, INT_MAX},
        {"fraction", MMPlistValue::makeReal(-2.9), -2, -2},
        {"wideInteger", MMPlistValue::makeInteger(1099511627776), 1099511627776, INT_MAX},
        {"wideNegative", MMPlistValue::makeInteger(-1099511627776), -1099511627776, INT_MIN},
        {"longText", MMPlistValue::makeString("99999999999999999999999"), INT64_MAX, INT_MAX},
    };
    for (const Case& c : cases) MMUserDefaultStore::shared().setValue(c.key, c.stored);
    ASSERT_TRUE(MMUserDefaultStore::shared().synchronize());
    crash();  // read back from the file, as the next launch reads it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        int64_t stored = 12345;
        EXPECT_TRUE(MMUserDefaultStore::shared().getInteger(c.key, stored));
        EXPECT_EQ(stored, c.asStored);
        EXPECT_EQ(defaults()->getIntegerForKey(c.key, 7), c.asInt);
        // The other typed reads of the same values stay defined.
        EXPECT_TRUE(defaults()->getBoolForKey(c.key));
        EXPECT_FALSE(defaults()->getStringForKey(c.key).empty());
    }
}

// A settings file holding one value the reader refuses loses nothing else:
// every readable value is kept (through the next save too), and the file as it
// was is copied beside it, once, before anything is written over it.
TEST_F(UserDefaultTest, ARefusedValueCostsOnlyItselfAndTheFileIsKeptBeside)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                             "<key>musicCtrl</key><true/>\n<key>username</key><string>玩家一</string>\n"
                             "<key>roleInfo</key><dict><key>roleId</key><string>42</string>";
    const std::string tail = "<key>lastCount</key><integer>3</integer>\n</dict>\n</plist>\n";
    struct Case {
        const char* kind;
        std::string inside;  // within roleInfo's dictionary, after roleId
        std::string after;   // in the top dictionary, after roleInfo
        bool roleKept;       // roleInfo (with roleId) read back
        bool othersKept;     // musicCtrl, username and lastCount read back
    } cases[] = {
        {"an integer of 23 digits", "</dict>", "<key>bad</key><integer>12345678901234567890123</integer>", true, true},
        {"a negative integer of 23 digits", "</dict>", "<key>bad</key><integer>-12345678901234567890123</integer>",
         true, true},
        {"bad Base64 data", "</dict>", "<key>bad</key><data>AAA*AAA=</data>", true, true},
        {"a real that is no number", "</dict>", "<key>bad</key><real>fast</real>", true, true},
        {"an element no list has", "</dict>", "<key>bad</key><colour>red</colour>", true, true},
        {"a refused value in a nested dictionary", "<key>bad</key><integer>1x</integer></dict>", "", true, true},
        {"a refused value in a list", "</dict>", "<key>bad</key><array><string>a</string><data>%%</data></array>",
         true, true},
        {"damaged XML (nothing readable)", "</dict>", "<key>bad</key><integer>1</inte", false, false},
    };
    const std::string path = fixture.writablePath("UserDefaults.plist");
    const std::string copy = fixture.writablePath("UserDefaults.plist.refused");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string original = head + c.inside + "\n" + c.after + "\n" + tail;
        test::writeFile(path, original);
        crash();

        MMUserDefaultStore& store = MMUserDefaultStore::shared();
        EXPECT_FALSE(store.has("bad"));
        EXPECT_EQ(defaults()->getBoolForKey("musicCtrl"), c.othersKept);
        EXPECT_EQ(defaults()->getStringForKey("username"), c.othersKept ? "玩家一" : "");
        EXPECT_EQ(defaults()->getIntegerForKey("lastCount"), c.othersKept ? 3 : 0);
        MMPlistValue role;
        EXPECT_EQ(store.getValue("roleInfo", role), c.roleKept);
        if (c.roleKept) {
            ASSERT_NE(role.find("roleId"), nullptr);
            EXPECT_EQ(role.find("roleId")->text, "42");
            EXPECT_EQ(role.find("bad"), nullptr);
        }
        // Reading writes nothing.
        EXPECT_EQ(test::readFile(path), original);

        defaults()->setIntegerForKey("volume", 4);
        ASSERT_TRUE(defaults()->flush());
        EXPECT_EQ(test::readFile(copy), original);
        EXPECT_EQ(std::filesystem::status(copy).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        // A later save of the mended file leaves the copy as it is.
        defaults()->setIntegerForKey("volume", 5);
        ASSERT_TRUE(defaults()->flush());
        EXPECT_EQ(test::readFile(copy), original);

        crash();  // the next launch reads what the save kept
        EXPECT_EQ(defaults()->getIntegerForKey("volume"), 5);
        EXPECT_EQ(defaults()->getBoolForKey("musicCtrl"), c.othersKept);
        EXPECT_EQ(defaults()->getIntegerForKey("lastCount"), c.othersKept ? 3 : 0);
        EXPECT_EQ(MMUserDefaultStore::shared().getValue("roleInfo", role), c.roleKept);
        // One copy: the settings file and its copy, nothing more.
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(fixture.writablePath("")))
            files += entry.path().filename().string().rfind("UserDefaults.plist", 0) == 0;
        EXPECT_EQ(files, 2);
    }
}

// The copy comes first: where it cannot be written, the refused file is not
// written over either.
TEST_F(UserDefaultTest, ARefusedFileIsNotWrittenOverWithoutItsCopy)
{
    const std::string path = fixture.writablePath("UserDefaults.plist");
    const std::string original = "<plist><dict><key>a</key><integer>1</integer>"
                                 "<key>bad</key><integer>99999999999999999999999</integer></dict></plist>";
    test::writeFile(path, original);
    std::filesystem::create_directory(fixture.writablePath("UserDefaults.plist.refused"));
    test::writeFile(fixture.writablePath("UserDefaults.plist.refused/blocker"), "");
    crash();
    EXPECT_EQ(defaults()->getIntegerForKey("a"), 1);
    defaults()->setIntegerForKey("a", 2);
    EXPECT_FALSE(defaults()->flush());
    EXPECT_EQ(test::readFile(path), original);
}
