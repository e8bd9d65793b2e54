// The key-to-text table: word.dat's escapes and lookups, the three lists of
// the collection book, XML and binary property lists, missing files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/WordController.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/support/MMPlistValue.h"
#include "marmot/support/MMPlistWriter.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/UiKitFixtures.h"

using marmot::MMPlistValue;
using marmot::test::GameResourceFixture;

namespace {

// Each pair becomes a key of the root dictionary whose value is an array, so {"10007", {"10005",
// 10006}} gives the key 10007 with two entries. The entries keep their own value types, which lets
// one list mix strings and integers.
MMPlistValue idLists(const std::vector<std::pair<std::string, std::vector<MMPlistValue>>>& entries)
{
    MMPlistValue root = MMPlistValue::makeDictionary();
    for (const auto& entry : entries) {
        MMPlistValue list = MMPlistValue::makeArray();
        list.array = entry.second;
        root.set(entry.first, list);
    }
    return root;
}

// Turns a list into plain strings that compare with a vector. A null array gives an empty vector,
// just like an empty list, so the tests check for a missing list against nullptr instead. An entry
// that is not a string becomes a marker and keeps its position and the count.
std::vector<std::string> texts(marmot::MMArray* array)
{
    std::vector<std::string> out;
    for (unsigned int i = 0; array && i < array->count(); ++i) {
        auto* text = dynamic_cast<marmot::MMString*>(array->objectAtIndex(i));
        out.push_back(text ? text->getString() : "<not a text>");
    }
    return out;
}

// The controller is a singleton, so its tables would carry over from one test to the next unless
// it is destroyed around each. A test first writes its property lists through the file fixture,
// then calls loadData, then looks up keys.
class WordControllerTest : public ::testing::Test {
protected:
    void SetUp() override { WordController::destroyInstanceForTests(); }
    // TearDown runs before the fixture's members are destroyed, so the controller goes while the
    // file fixture still exists.
    void TearDown() override { WordController::destroyInstanceForTests(); }

    // Asks for the instance at each use instead of keeping a pointer, because one test destroys
    // the controller halfway and goes on with a new one.
    WordController* words() { return WordController::GetInstance(); }

    GameResourceFixture files;
};

}  // namespace

TEST_F(WordControllerTest, EscapesBecomeLineFeeds)
{
    struct Case {
        const char* raw;
        const char* expected;
    };
    // In the raw column "\\n" is two characters, a backslash and an n; in the expected column "\n"
    // is a real line feed. A doubled backslash does not protect the letter after it: backslash,
    // backslash, n keeps the first backslash and turns the rest into a line feed. A lone backslash
    // at the end stays.
    const Case cases[] = {
        {"上一页\\n下一页", "上一页\n下一页"},
        {"a\\r\\nb", "a\nb"},            // one line feed, not two
        {"x\\ny\\r\\nz", "x\ny\nz"},      // both kinds in one text
        {"a\\rb", "a\nb"},
        {"tab\\tstays", "tab\\tstays"},  // other escapes are left alone
        {"end\\", "end\\"},
        {"\\r\\", "\n\\"},
        {"\\\\n", "\\\n"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WordController::unescapeLineBreaks(c.raw), c.expected) << c.raw;
    }

    // The same escapes again, this time through a file and a lookup, to show that loaded texts
    // arrive already converted. The last argument picks the form of the file: true for binary,
    // false for XML.
    uikit::writePlist(files, "config/word.dat",
                      uikit::wordsPlist({{"Two", "上一页\\n下一页"}, {"Mixed", "x\\ny\\r\\nz"}}), false);
    words()->loadData();
    EXPECT_STREQ(words()->GetWordByKey("Two"), "上一页\n下一页");
    EXPECT_STREQ(words()->GetWordByKey("Mixed"), "x\ny\nz");
}

TEST_F(WordControllerTest, LookupsBeforeAndAfterLoading)
{
    // Empty until loaded.
    EXPECT_STREQ(words()->GetWordByKey("Close"), "");
    // An unknown id gives a null list, while an unknown text key gives an empty string, so callers
    // have to check lists before use.
    EXPECT_EQ(words()->GetJinhuaById("10005"), nullptr);
    EXPECT_EQ(words()->GetStageBySoulId("10005"), nullptr);

    MMPlistValue root = uikit::wordsPlist({{"Close", "关闭"}, {"ConfirmEmpty", "确定"}});
    // A reference into the root, so the two entries set below end up in the tree that is written
    // out. A copy would leave the file without them.
    MMPlistValue& table = *root.find("Words");
    table.set("Count", MMPlistValue::makeInteger(12));
    table.set("Nested", MMPlistValue::makeArray());
    uikit::writePlist(files, "config/word.dat", root, false);
    uikit::writePlist(files, "config/SoulFrom.dat",
                      idLists({{"10005", {MMPlistValue::makeString("1010"), MMPlistValue::makeString("chou")}}}),
                      true);
    uikit::writePlist(files, "config/RongHe.dat",
                      idLists({{"10007", {MMPlistValue::makeString("10005"), MMPlistValue::makeInteger(10006)}}}),
                      false);
    uikit::writePlist(files, "config/JinHua.dat",
                      idLists({{"10005",
                                {MMPlistValue::makeString("10005"), MMPlistValue::makeString("10105"),
                                 MMPlistValue::makeString("10205")}}}),
                      true);
    words()->loadData();

    EXPECT_STREQ(words()->GetWordByKey("Close"), "关闭");
    EXPECT_STREQ(words()->GetWordByKey("ConfirmEmpty"), "确定");
    // A number reads as its decimal text; a list is not a text.
    EXPECT_STREQ(words()->GetWordByKey("Count"), "12");
    EXPECT_STREQ(words()->GetWordByKey("Nested"), "");
    EXPECT_STREQ(words()->GetWordByKey("NoSuchKey"), "");
    // Keys are looked up as given.
    EXPECT_STREQ(words()->GetWordByKey("close"), "");
    EXPECT_STREQ(words()->GetWordByKey(" Close"), "");
    // Root entries other than "Words" are not texts.
    EXPECT_STREQ(words()->GetWordByKey("Version"), "");

    EXPECT_EQ(texts(words()->GetStageBySoulId("10005")), (std::vector<std::string>{"1010", "chou"}));
    // The second entry was written as the integer 10006 and comes back as a string object, as
    // numbers among the texts do.
    EXPECT_EQ(texts(words()->GetCombineListById("10007")), (std::vector<std::string>{"10005", "10006"}));
    EXPECT_EQ(texts(words()->GetJinhuaById("10005")), (std::vector<std::string>{"10005", "10105", "10205"}));
    EXPECT_EQ(words()->GetJinhuaById("0"), nullptr);
    // 10005 is a key in the other two list files, but in RongHe.dat it is just an entry under
    // 10007. The three tables do not answer for one another.
    EXPECT_EQ(words()->GetCombineListById("10005"), nullptr);

    // The UI kit's texts come from the table once start-up has handed it
    // the lookup.
    UIHelper::setWordSource(nullptr);
    // The table is loaded by now, yet the UI kit still answers with an empty text. The hit after
    // the hooks are installed therefore comes from the lookup they hand over.
    EXPECT_STREQ(UIHelper::word("Close"), "");
    GameManager::installLowerLayerHooks();
    EXPECT_STREQ(UIHelper::word("Close"), "关闭");
    EXPECT_STREQ(UIHelper::word("NoSuchKey"), "");
}

TEST_F(WordControllerTest, BinaryWordFileAndMissingPieces)
{
    // word.dat in binary form; no "Words" in another file is no harm.
    uikit::writePlist(files, "config/word.dat", uikit::wordsPlist({{"Back", "返回\\n"}}), true);
    words()->loadData();
    EXPECT_STREQ(words()->GetWordByKey("Back"), "返回\n");
    // Missing list files leave their tables empty.
    EXPECT_EQ(words()->GetStageBySoulId("10005"), nullptr);

    // A word.dat without "Words", and a damaged list file, leave those tables
    // empty; the other files are still read.
    WordController::destroyInstanceForTests();
    // The key sits directly in the root here, not under "Words". The controller was destroyed
    // first because the earlier load had filled the same key, which would blur the empty result
    // expected below.
    MMPlistValue noWords = MMPlistValue::makeDictionary();
    noWords.set("Back", MMPlistValue::makeString("返回"));
    uikit::writePlist(files, "config/word.dat", noWords, false);
    // The XML breaks off after the key, before any value or closing tag. Looking up that very key
    // must still give null, so no half-read entry may show.
    files.writeResource("config/SoulFrom.dat", "<plist><dict><key>1</key>");
    uikit::writePlist(files, "config/JinHua.dat", idLists({{"1", {MMPlistValue::makeString("2")}}}), false);
    words()->loadData();
    EXPECT_STREQ(words()->GetWordByKey("Back"), "");
    EXPECT_EQ(words()->GetStageBySoulId("1"), nullptr);
    // The same id that fails in the damaged file is found here, so one bad file does not stop the
    // others from loading.
    EXPECT_EQ(texts(words()->GetJinhuaById("1")), std::vector<std::string>{"2"});
}

TEST_F(WordControllerTest, DownloadedWordFileInTheWritableFolderWins)
{
    uikit::writePlist(files, "config/word.dat", uikit::wordsPlist({{"Close", "关闭"}}), false);
    // Both folders hold the same path with different texts, so the answer tells which file was
    // read.
    files.writeWritable("config/word.dat", marmot::MMPlistWriter::toXML(uikit::wordsPlist({{"Close", "关"}})));
    // Has to come before loadData, or the load would not see the new search order.
    files.useWritableFirst();
    words()->loadData();
    EXPECT_STREQ(words()->GetWordByKey("Close"), "关");
}
