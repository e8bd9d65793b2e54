/*
 * Pins down the shared game state object: its starting values, getters that reset what they
 * return, a table offset remembered for one panel, and a review flag that outlives the process.
 * The tests work on the one instance behind getInstance, so the fixture destroys it after each
 * test and the next starts from the initial values.
 */
#include <gtest/gtest.h>

#include "Classes/main/GameInfo.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "tests/support/game/GameResourceFixture.h"

using marmot::test::GameResourceFixture;

namespace {

class GameInfoTest : public ::testing::Test {
protected:
    void TearDown() override { GameInfo::destroyInstanceForTests(); }

    GameResourceFixture fixture;
};

}  // namespace

TEST_F(GameInfoTest, InitialValuesAndReadAndClearGetters)
{
    GameInfo* info = GameInfo::getInstance();
    EXPECT_EQ(GameInfo::getInstance(), info);
    EXPECT_EQ(info->getAdventrueSubIndex(), 18);
    EXPECT_EQ(info->getLilianSubIndex(), 1);
    EXPECT_EQ(info->getServerPort(), 2346);
    EXPECT_EQ(info->getSelectedIndex(), -1);
    EXPECT_TRUE(info->getIsOther());
    EXPECT_EQ(info->getLvUpAwardType(), 1);
    EXPECT_EQ(info->CurLevelId, "50001");
    EXPECT_EQ(info->GuideMode, "1");
    EXPECT_TRUE(info->BundleId.empty());

    // Read-and-clear getters.
    EXPECT_EQ(info->getActivitySubIndex(), 8);
    // The first read returned 8 and reset the field, so a caller that needs the value twice must
    // keep it.
    EXPECT_EQ(info->getActivitySubIndex(), 0);
    info->setIsCompleteTaskLvUp(true);
    EXPECT_TRUE(info->getIsCompleteTaskLvUp());
    EXPECT_FALSE(info->getIsCompleteTaskLvUp());

    // The sequence value stays -1.
    info->setproID(5);
    // The setter leaves no trace: 5 goes in and -1 still comes out.
    EXPECT_EQ(info->getproID(), -1);

    // Starting the guide hides the battle-power effect; ending it changes nothing else.
    info->setIsNew(true);
    EXPECT_TRUE(info->getIsNew());
    EXPECT_FALSE(info->getIsShowBattlePowerEffect());
    // Set to true first, so that the check after setIsNew(false) would notice if ending the guide
    // touched this flag.
    info->setIsShowBattlePowerEffect(true);
    info->setIsNew(false);
    EXPECT_TRUE(info->getIsShowBattlePowerEffect());

    // initAllSubIndex brings the remembered pages back.
    info->setMacketSubIndex(3);
    info->setLilianSubIndex(4);
    info->setIsFightStart(true);
    info->initAllSubIndex();
    EXPECT_EQ(info->getMacketSubIndex(), 0);
    EXPECT_EQ(info->getLilianSubIndex(), 1);
    // This index was read down to 0 further up, so 8 shows that it is restored as well.
    EXPECT_EQ(info->getActivitySubIndex(), 8);
    EXPECT_FALSE(info->getIsFightStart());
}

TEST_F(GameInfoTest, RememberedTableOffset)
{
    GameInfo* info = GameInfo::getInstance();
    info->setChangedOffSet(PanelType_Package, marmot::MMPoint(3, -40));
    info->setIsSetChangeOffSet(true);
    // Asking for another panel gives (0, 0) and also uses up the stored offset and its flag, so
    // the package panel gets 0 afterwards instead of -40.
    marmot::MMPoint other = info->getChangedOffSet(PanelType_Mail);
    EXPECT_EQ(other.x, 0);
    EXPECT_EQ(other.y, 0);
    EXPECT_FALSE(info->getIsSetChangeOffSet());
    // The offset was forgotten by the call for another panel.
    EXPECT_EQ(info->getChangedOffSet(PanelType_Package).y, 0);

    info->setChangedOffSet(PanelType_Package, marmot::MMPoint(3, -40));
    EXPECT_EQ(info->getChangedOffSet(PanelType_Package).y, -40);
}

TEST_F(GameInfoTest, ReviewDoneSurvivesARestart)
{
    GameInfo* info = GameInfo::getInstance();
    EXPECT_FALSE(info->IsPingjiaDone);
    info->IsReview = true;
    EXPECT_TRUE(info->isPingjia());  // follows the review flag until done
    info->IsReview = false;
    EXPECT_FALSE(info->isPingjia());
    info->donePingjia();
    EXPECT_TRUE(info->isPingjia());
    EXPECT_EQ(info->getPingjiaNum(), 0);

    // A new process: fresh singletons read the stored "_pingjia" back.
    GameInfo::destroyInstanceForTests();
    // The instance is dropped before this call, so the values read next can only come from storage
    // and not from memory.
    GameResourceFixture::resetGameFiles();
    info = GameInfo::getInstance();
    EXPECT_TRUE(info->IsPingjiaDone);
    EXPECT_TRUE(info->isPingjia());
    EXPECT_TRUE(marmot::MMUserDefault::sharedUserDefault()->getBoolForKey("_pingjia"));
}
