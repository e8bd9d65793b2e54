#include <gtest/gtest.h>
#include "tests/support/TestPaths.h"

#include <filesystem>

#include "marmot/support/MMPlistValue.h"
#include "marmot/support/user_default/MMUserDefaultStore.h"
#include "publisher-account/Model/ShareVale.h"
#include "tests/publisher-account/PublisherFixture.h"
#include "tests/support/game/GameResourceFixture.h"

using marmot::MMUserDefaultStore;
using marmot::test::GameResourceFixture;

namespace {

class ShareValeTest : public ::testing::Test {
protected:
    void TearDown() override { publishertest::resetClient(); }
    ShareVale* values() { return ShareVale::sharedInstance(); }
    GameResourceFixture files;
};

} // namespace

TEST_F(ShareValeTest, ConfigurationComesFromTheBundlesPlistAndIsKeptOnceItExists)
{
    // Neither file: absent values, looked up again at the next read.
    EXPECT_EQ(values()->appKey(), "");
    EXPECT_EQ(values()->chanelid(), "");
    files.writeResource("DQ.plist", publishertest::dqPlist("key-1", "g1", "a1", "agent-7"));
    EXPECT_EQ(values()->appKey(), "key-1");
    EXPECT_EQ(values()->gameID(), "g1");
    EXPECT_EQ(values()->appID(), "a1");
    EXPECT_EQ(values()->chanelid(), "agent-7");

    // Kept: a changed file is not read again by this instance...
    files.writeResource("DQ.plist", publishertest::dqPlist("key-2", "g2", "a2", "agent-8"));
    EXPECT_EQ(values()->gameID(), "g1");
    // ...but a fresh one reads it.
    ShareVale::distroyInstance();
    EXPECT_EQ(values()->gameID(), "g2");
    values()->setGameID("set");
    EXPECT_EQ(values()->gameID(), "set");

    EXPECT_EQ(values()->phoneType(), "3");
    EXPECT_FALSE(values()->version().empty());
    marmot::MMPlistValue plist;
    EXPECT_TRUE(values()->getDQPlist(plist));
    files.writeResource("DQ.plist", "not a property list");
    EXPECT_FALSE(values()->getDQPlist(plist));
}

TEST_F(ShareValeTest, TheChannelMarkerWinsOverTheAgentWithBlanksAndLineFeedsRemoved)
{
    files.writeResource("DQ.plist", publishertest::dqPlist("k", "g", "a", "agent-7"));
    struct Case {
        const char* marker;
        const char* channel;
    } cases[] = {
        {" 1001\n", "1001"},
        {"\n", ""},             // emptied by the clean-up, still the marker's
        {"10 0\n2\t", "1002\t"}, // other white space stays
        {"", "agent-7"},        // an empty file counts as none
        {"\xff\xfe", "agent-7"}, // not UTF-8
    };
    for (const Case& c : cases) {
        files.writeResource("_CodeSignature/DQChannel", c.marker);
        ShareVale::distroyInstance();
        EXPECT_EQ(values()->chanelid(), c.channel) << c.marker;
    }
}

TEST_F(ShareValeTest, TheSignInRecordLivesInTheOwnerOnlyDefaults)
{
    EXPECT_EQ(values()->loginStyle(), 0u);
    EXPECT_EQ(values()->userName(), "");
    values()->setLoginStyle(2);
    values()->setUserName(std::string("alice"));
    values()->setPassWord(std::string("secret1"));
    values()->setSubUserName(std::string("alice_1"));
    values()->setNoticeId(std::string("n5"));

    // Written at once: a process that starts now reads them.
    MMUserDefaultStore::reset();
    ShareVale::distroyInstance();
    EXPECT_EQ(values()->loginStyle(), 2u);
    EXPECT_EQ(values()->userName(), "alice");
    EXPECT_EQ(values()->passWord(), "secret1");
    EXPECT_EQ(values()->subUserName(), "alice_1");
    EXPECT_EQ(values()->noticeId(), "n5");
    auto perms = std::filesystem::status(files.writablePath("UserDefaults.plist")).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    values()->setUserName(std::nullopt);
    EXPECT_FALSE(MMUserDefaultStore::shared().has(kDQUserNameKey));

    // A stored style no unsigned int holds is none of the styles (2^32 + 1
    // would otherwise read as 1, signing in by itself), as a negative one is.
    for (int64_t damaged : {int64_t(4294967297), int64_t(-1)}) {
        MMUserDefaultStore::shared().setInteger(kDQLoginStyleKey, damaged);
        EXPECT_EQ(values()->loginStyle(), 0u) << damaged;
    }
}

TEST_F(ShareValeTest, TheBundlesSamplesReadAsShipped)
{
    ::setenv("MARMOT_RESOURCE_DIR", (marmot::test::sourceDir() + "/res").c_str(), 1);
    ShareVale::distroyInstance();
    EXPECT_EQ(values()->gameID(), "1001");
    EXPECT_EQ(values()->appID(), "2001");
    EXPECT_EQ(values()->chanelid(), "3002");
    ::setenv("MARMOT_RESOURCE_DIR", files.resourcePath("").c_str(), 1);
}
