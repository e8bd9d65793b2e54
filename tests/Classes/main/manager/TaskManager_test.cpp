// The campaign tables from a small CSV set: lookups, price clamps, scene
// counts, dialogue runs, the reset before level records, the sweep clock and
// the companion-set goals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/SignData.h"
#include "Classes/main/object/Talk.h"
#include "Classes/main/object/TaskLevel.h"
#include "Classes/main/object/TaskScene.h"
#include "Classes/main/object/TianyuanCollectData.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "tests/support/game/CampaignFixtures.h"
#include "tests/support/game/GameResourceFixture.h"

namespace {

// Most tests here load one fixed set of campaign tables and ask the task manager for prices,
// scenes, levels, talk lines, sign-in items and goals. The fixture writes the files, loads them
// and only then takes the manager pointer, and it resets the shared state at the end. Tests that
// change progress, the clock or the goals work on the manager's own records, so pointers fetched
// earlier show the changes. This helper flattens a level array into its ids, so that content and
// order are compared in one step.
std::vector<std::string> levelIds(marmot::MMArray* levels)
{
    std::vector<std::string> out;
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(levels, object) out.push_back(static_cast<TaskLevel*>(object)->id);
    return out;
}

class CampaignTables : public ::testing::Test {
protected:
    CampaignTables()
    {
        campaign::writeCampaignTables(files);
        campaign::loadCampaignTables();
        tasks = TaskManager::shareManager();
    }
    ~CampaignTables() override
    {
        // The sweep clock test installs its clock in UIHelper, so that class is reset along with
        // the manager.
        TaskManager::resetForTests();
        UIHelper::resetForTests();
    }

    marmot::test::GameResourceFixture files;
    TaskManager* tasks = nullptr;
};

TEST_F(CampaignTables, PricesClampToTheLastRow)
{
    struct Case {
        int n;
        const char* stamina;
        const char* reset;
    };
    // Zero takes the first row and 2 already reaches the last. 8 lies past the end and gets the
    // last row as well, and so does -1: a negative count is priced at the top, not at the first
    // row.
    for (const Case& c : {Case{0, "50", "20"}, Case{2, "200", "40"}, Case{8, "200", "40"}, Case{-1, "200", "40"}}) {
        EXPECT_EQ(tasks->getStaminaCostByTimes(c.n)->getString(), c.stamina) << c.n;
        EXPECT_EQ(tasks->getLevelResetCostByTimes(c.n)->getString(), c.reset) << c.n;
    }
}

TEST_F(CampaignTables, AnEmptyPriceTablePricesZero)
{
    files.writeResource("config/XLevelReset.csv", "price\n");
    // The fixture has already loaded a filled table, so the header-only file counts only after
    // another load. The manager is then asked for afresh, because tasks was taken before this
    // load.
    campaign::loadCampaignTables();
    // With no rows there is no last row to clamp to, so each count, the negative one included,
    // costs "0".
    for (int n : {0, 3, -1}) EXPECT_EQ(TaskManager::shareManager()->getLevelResetCostByTimes(n)->getString(), "0");
}

TEST_F(CampaignTables, ScenesAndLevels)
{
    EXPECT_EQ(tasks->getSceneExCount(), 1);
    EXPECT_EQ(tasks->getSceneCount(), 3);
    ASSERT_NE(tasks->getSceneByID(101), nullptr);
    // The number and the text form of an id lead to the same object, not to two copies.
    EXPECT_EQ(tasks->getSceneByID(101), tasks->getSceneByID("101"));
    EXPECT_EQ(tasks->getSceneByID(4), nullptr);

    // The explore level 50901 is in the same list as the ordinary levels, so code that walks a
    // scene's levels meets both kinds and has to ask isExplore.
    EXPECT_EQ(levelIds(tasks->getSceneByID(1)->getLvList()),
              (std::vector<std::string>{"50001", "50002", "50003", "50901"}));
    TaskLevel* level = tasks->getTaskLevelByID(50002);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level, tasks->getTaskLevelByID("50002"));
    EXPECT_EQ(level->groupName, "场景1");
    EXPECT_EQ(level->difficulty, "1");
    EXPECT_EQ(level->stance1, "10002");
    EXPECT_EQ(level->star, "") << "no progress before the first level records";
    EXPECT_TRUE(tasks->getTaskLevelByID(50901)->isExplore());
    EXPECT_FALSE(level->isExplore());
    // A level of a scene that does not exist is dropped.
    EXPECT_EQ(tasks->getTaskLevelByID(50099), nullptr);
    EXPECT_EQ(tasks->getFirstLevelId(), 50001);
    // As a number this would equal 50001, but the leading zero makes it a different key.
    EXPECT_EQ(tasks->getTaskLevelByID("050001"), nullptr) << "ids are compared as text";

    // The tables are read once.
    tasks->init(nullptr, nullptr);
    // Still the four levels listed above: a second init adds none of them again.
    EXPECT_EQ(tasks->getSceneByID(1)->getLvList()->count(), 4u);
}

TEST_F(CampaignTables, ATalkIdSplitIntoTwoRunsKeepsTheLastRun)
{
    marmot::MMArray* lines = tasks->getTalkContentForID(50001);
    ASSERT_NE(lines, nullptr);
    // The rows of 50001 come in two separate runs. The later run replaces the earlier one instead
    // of being appended, so a single line is left.
    ASSERT_EQ(lines->count(), 1u);
    auto* line = static_cast<Talk*>(lines->objectAtIndex(0));
    EXPECT_EQ(line->talkAbout, "四");
    EXPECT_EQ(line->speakerSide, "1");
    ASSERT_NE(tasks->getTalkContentForID(50002), nullptr);
    EXPECT_EQ(tasks->getTalkContentForID(50003), nullptr);
}

TEST_F(CampaignTables, ResetBeforeLevelRecords)
{
    // Stars, attack count, peach flag, first-data flag and sweep time are all moved off their
    // reset values first; otherwise the checks after initAllTaskData would prove nothing.
    campaign::setStars("50001:3 50002:2");
    tasks->getTaskLevelByID(50001)->attackCountToday = "4";
    tasks->getSceneByID(1)->peachEaten = true;
    tasks->setIsFirstGetLevelData(false);
    tasks->setNextSweepTime(600);
    // This test sets no clock of its own, so the bound leaves almost ten seconds for time that
    // passes between the two calls.
    EXPECT_GT(tasks->remainingSweepTime(), 590);

    tasks->initAllTaskData();
    // 50901 and 50950 were given no stars above and still end at "0". After the reset a level's
    // star is "0", no longer the empty text it has straight after loading.
    for (const char* id : {"50001", "50002", "50901", "50950"}) {
        EXPECT_EQ(tasks->getTaskLevelByID(id)->star, "0") << id;
        EXPECT_EQ(tasks->getTaskLevelByID(id)->attackCountToday, "0") << id;
    }
    EXPECT_FALSE(tasks->getSceneByID(1)->peachEaten);
    EXPECT_EQ(tasks->remainingSweepTime(), 0);
    EXPECT_TRUE(tasks->getIsFirstGetLevelData());
}

TEST_F(CampaignTables, SweepClockCountsFromTheLocalMomentOfTheReport)
{
    // Static, so that the lambda can read it without a capture while the test moves it forward.
    static int64_t now = 1'700'000'000;
    UIHelper::setClockForTests([] { return now; });
    tasks->setNextSweepTime(300);
    EXPECT_EQ(tasks->getNextSweepTime(), 300);
    EXPECT_EQ(tasks->getSweepTimeOfLocal(), now);
    now += 100;
    // 300 reported, 100 seconds gone: 200 left. The reported value itself is not counted down; the
    // remainder is worked out from the local moment stored with it.
    EXPECT_EQ(tasks->remainingSweepTime(), 200);
    now += 300;
    // 400 seconds have now passed since a report of 300, and the remainder stops at 0 instead of
    // going to -100.
    EXPECT_EQ(tasks->remainingSweepTime(), 0);
}

TEST_F(CampaignTables, SignInItemsKeepTheirDefaults)
{
    marmot::MMArray* items = tasks->getSignDataArr();
    ASSERT_EQ(items->count(), 2u);
    auto* second = static_cast<SignData*>(items->objectAtIndex(1));
    EXPECT_EQ(second->itemID, "40098");
    EXPECT_EQ(second->count, "100");
}

TEST_F(CampaignTables, GoalsCountSortAndFindByExactId)
{
    TianyuanCollectData* three = tasks->getTianyuanDataByID("012");
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->npcCount, 3);
    EXPECT_EQ(three->npcIds[2], "10004");
    EXPECT_EQ(three->awardCount1, "500");
    // The stored id is "012"; dropping the zero finds nothing.
    EXPECT_EQ(tasks->getTianyuanDataByID("12"), nullptr);
    EXPECT_EQ(tasks->getTianyuanDataByID("7")->npcCount, 0);

    // Status: more than eight companions keep eight and count them all.
    three->applyStatus(false, false, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    // The count can exceed the eight ids that are kept, so a loop over activeNpcIds must stop at
    // eight and not at activeNpcCount.
    EXPECT_EQ(three->activeNpcCount, 10);
    EXPECT_EQ(three->activeNpcIds[7], "8");
    three->applyStatus(false, false, {"10002", "10003"});
    EXPECT_EQ(three->activeNpcCount, 2);
    // This slot held "3" from the longer list before. A shorter status resets the slots it does
    // not fill to "0", so no old companion stays behind.
    EXPECT_EQ(three->activeNpcIds[2], "0");
    EXPECT_TRUE(three->isHaveActiveNPC("10003"));
    // 10004 is one of the companions the goal asks for, but not one of those present; only the
    // present ones are searched.
    EXPECT_FALSE(three->isHaveActiveNPC("10004"));

    // Order: not taken before taken, then claimable, then more present.
    auto goal = [](const char* id, bool taken, bool claimable, int present) {
        auto* g = new TianyuanCollectData();
        g->id = id;
        // The same id repeated is enough here, because the order depends on how many are present
        // and not on who they are.
        g->applyStatus(taken, claimable, std::vector<std::string>(present, "10002"));
        g->autorelease();
        return g;
    };
    marmot::MMArray* goals = tasks->getTianyuanArr();
    // The goals from the table are taken out first, so that exactly the four below are sorted.
    goals->removeAllObjects();
    goals->addObject(goal("taken", true, true, 8));
    goals->addObject(goal("three", false, false, 3));
    goals->addObject(goal("claimable", false, true, 1));
    goals->addObject(goal("five", false, false, 5));
    tasks->sortTianyuanArr();
    std::vector<std::string> order;
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(goals, object) order.push_back(static_cast<TianyuanCollectData*>(object)->id);
    // "taken" is claimable and has eight present, yet comes last, since being taken is compared
    // first. "claimable" with one present beats "five" with five, and only between "five" and
    // "three" does the number present decide.
    EXPECT_EQ(order, (std::vector<std::string>{"claimable", "five", "three", "taken"}));
}

// No fixture: the check is static and needs neither tables nor a manager.
TEST(CampaignCommandIds, OnlyDigitsGoIntoACommand)
{
    for (const char* id : {"50001", "0", "7"}) EXPECT_TRUE(TaskManager::isCommandId(id)) << id;
    // A digit at the start is not enough: a space, a sign, an exponent or a trailing newline
    // rejects the whole id, and so does an empty one. The last entry is a full-width digit, which
    // is not an ASCII digit.
    for (const char* id : {"", "50001 1", "-5", "5e3", "50001\n", "１"}) EXPECT_FALSE(TaskManager::isCommandId(id)) << id;
}

}  // namespace
