// Feature unlock prompts: once per installation (user defaults, across a
// restart), once per process, the temple's own level, and clearing.
#include <gtest/gtest.h>

#include "Classes/framework/utils/LvUtils.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "tests/support/game/GameResourceFixture.h"

using marmot::test::GameResourceFixture;

namespace {

class LvUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { LvUtils::resetForTests(); }
    void TearDown() override { LvUtils::resetForTests(); }

    // A new launch of the same installation: the settings are read from disk
    // again and this process's flags start false.
    void restart()
    {
        GameResourceFixture::resetGameFiles();
        LvUtils::resetForTests();
    }

    bool stored(const char* key) { return marmot::MMUserDefault::sharedUserDefault()->getBoolForKey(key, false); }

    GameResourceFixture files;
};

}  // namespace

TEST_F(LvUtilsTest, EachPromptOnceAcrossARestart)
{
    const std::pair<int, int> prompts[] = {{5, -2}, {9, 0}, {15, 1}, {20, 2}, {25, 3}, {30, 4}, {45, 5}};
    for (const auto& p : prompts) EXPECT_EQ(LvUtils::triggerNewFun(p.first), p.second) << p.first;
    for (const auto& p : prompts) EXPECT_EQ(LvUtils::triggerNewFun(p.first), -1) << p.first;
    for (const char* key : {"KeyOpenLevel", "KeyOpenTemple", "KeyOpenPk", "KeyOpenAlchemy", "KeyOpenLiudao",
                            "KeyOpenZhumo", "KeyOpenLundao"}) {
        EXPECT_TRUE(stored(key)) << key;
    }
    for (int level : {4, 10, 46, 0, -1}) EXPECT_EQ(LvUtils::triggerNewFun(level), -1) << level;

    // Written through at once: a restart right after still knows every prompt.
    restart();
    for (const auto& p : prompts) EXPECT_EQ(LvUtils::triggerNewFun(p.first), -1) << p.first;
}

TEST_F(LvUtilsTest, PromptsReachTheDiskAtOnce)
{
    // A process killed right after a prompt keeps it: the settings file holds
    // the key before anything else writes it.
    const std::string file = files.writablePath("UserDefaults.plist");
    EXPECT_EQ(LvUtils::triggerNewFun(20), 2);
    std::string onDisk = marmot::test::readFile(file);
    EXPECT_NE(onDisk.find("<key>KeyOpenAlchemy</key>"), std::string::npos) << onDisk;
    EXPECT_NE(onDisk.find("<true/>"), std::string::npos) << onDisk;

    LvUtils::initLV();
    onDisk = marmot::test::readFile(file);
    EXPECT_EQ(onDisk.find("<true/>"), std::string::npos) << onDisk;
}

TEST_F(LvUtilsTest, ClearingForANewPlayer)
{
    EXPECT_EQ(LvUtils::triggerNewFun(15), 1);
    EXPECT_EQ(LvUtils::triggerNewFun(5), -2);
    LvUtils::initLV();
    EXPECT_FALSE(stored("KeyOpenPk"));
    // The level-5 prompt has no per-process flag; the arena's stays given in this process.
    EXPECT_EQ(LvUtils::triggerNewFun(5), -2);
    EXPECT_EQ(LvUtils::triggerNewFun(15), -1);
    restart();
    EXPECT_EQ(LvUtils::triggerNewFun(15), 1);
    EXPECT_EQ(LvUtils::triggerNewFun(30), 4);
    restart();
    EXPECT_EQ(LvUtils::triggerNewFun(30), -1);
}

TEST_F(LvUtilsTest, TempleOpensAtItsOwnLevel)
{
    LvUtils::setTempleOpenLevel(12);
    EXPECT_EQ(LvUtils::triggerNewFun(9), -1);
    EXPECT_EQ(LvUtils::triggerNewFun(12), 0);
    EXPECT_EQ(LvUtils::triggerNewFun(12), -1);

    // At a level another feature opens, the temple comes first, then the other.
    restart();
    LvUtils::initLV();
    LvUtils::setTempleOpenLevel(15);
    EXPECT_EQ(LvUtils::triggerNewFun(15), 0);
    EXPECT_EQ(LvUtils::triggerNewFun(15), 1);
    EXPECT_EQ(LvUtils::triggerNewFun(15), -1);

    // At level 5 the level-5 prompt comes first.
    restart();
    LvUtils::initLV();
    LvUtils::setTempleOpenLevel(5);
    EXPECT_EQ(LvUtils::triggerNewFun(5), -2);
    EXPECT_EQ(LvUtils::triggerNewFun(5), 0);
    EXPECT_EQ(LvUtils::triggerNewFun(5), -1);
}
