// The temple store: its two tables from small CSV files (the level lookup's
// top row, repeated ids, missing columns), the task index and busy flag,
// and the ghost state's believer marks and result counts.

#include <gtest/gtest.h>

#include <string>

#include "Classes/main/manager/TempleManager.h"
#include "Classes/main/object/FriendArena.h"
#include "Classes/main/object/TempleGoastResult.h"
#include "Classes/main/object/TempleLevelData.h"
#include "Classes/main/object/TempleTaskData.h"
#include "marmot/cocoa/MMArray.h"
#include "tests/support/game/GameResourceFixture.h"

namespace {

// The tests fill the shared temple store from CSV files or with records built by the two helpers,
// then read it back through its lookups and counters. Believers and results are kept in separate
// lists, and the ghost test follows both from their first use through removeData to
// releaseFriendList. Each helper creates a record, hands it to the store and releases its own
// reference, so the store's list is what keeps it alive. TearDown destroys the store, so each test
// starts with a new one.
class TempleStore : public ::testing::Test {
protected:
    void TearDown() override { TempleManager::destroyForTests(); }
    TempleManager* store() { return TempleManager::shareManager(); }
    void believer(const std::string& id, const std::string& name)
    {
        auto* record = new FriendArena();
        record->m_id = id;
        record->m_name = name;
        store()->addFriends(record);
        record->release();
    }
    void result(int kind)
    {
        auto* record = new TempleGoastResult();
        record->resultType = kind;
        store()->addGoastResult(record);
        record->release();
    }
    marmot::test::GameResourceFixture files;
};

TEST_F(TempleStore, TablesLoadByHeaderNamesAndTheTopLevelStandsForHigherOnes)
{
    files.writeResource("config/XLevelTemple.csv",
                        "taskType,id,name,code,request\n"
                        "0,7,村长,rw001,请帮忙\n"
                        "1,8,书生,rw002,摇一摇\n"
                        "3,7,道士,rw004,多谢\n");
    files.writeResource("config/XTempleExp.csv",
                        "level,believerRequirement,rewardStr\n"
                        "0,5,\n"
                        "1,20,101:40094:500\n"
                        "36,99999,7:40001:1\n");
    // Set to a nonzero value first, so that the 0 checked after loading shows that loading resets
    // it.
    store()->m_nGoastCount = 3;
    store()->initTempleTask(nullptr, nullptr);
    store()->initTempleLevel(nullptr, nullptr);

    EXPECT_EQ(store()->m_nGoastCount, 0);
    TempleTaskData* seven = store()->getTempleTaskByID("7");
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->name, "道士");  // the later row wins
    EXPECT_EQ(seven->taskType, "3");
    EXPECT_EQ(seven->shakeType, "");  // no such column
    EXPECT_EQ(store()->getTempleTaskByID("9"), nullptr);

    struct Case {
        const char* asked;
        const char* found;  // null: no row
    } cases[] = {{"40", "36"}, {"36", "36"}, {"37", "36"}, {"1", "1"}, {"0", "0"}, {"07", nullptr}, {"2", nullptr}};
    // Above the top row, 36, any level gets that row: 37 and 40 both find 36. Below it the text
    // must match exactly. "2" lies between the rows 1 and 36 and finds nothing, not the nearest
    // lower row, and "07" finds nothing either.
    for (const Case& c : cases) {
        TempleLevelData* row = store()->getTempleLevelDataByLevel(c.asked);
        if (c.found == nullptr) {
            EXPECT_EQ(row, nullptr) << c.asked;
        } else {
            // A missing row ends the test here, since the next line reads through the pointer.
            ASSERT_NE(row, nullptr) << c.asked;
            EXPECT_EQ(row->level, c.found) << c.asked;
        }
    }
    EXPECT_EQ(store()->getTempleLevelDataByLevel("1")->rewardStr, "101:40094:500");
}

TEST_F(TempleStore, MissingTablesFindNothing)
{
    store()->initTempleTask(nullptr, nullptr);
    EXPECT_EQ(store()->getTempleTaskByID("1"), nullptr);
    // No load was asked for the level table in this test, and its lookup still answers null.
    EXPECT_EQ(store()->getTempleLevelDataByLevel("1"), nullptr);
}

TEST_F(TempleStore, SettingTheTaskIndexEndsTheBusyState)
{
    // Busy is raised by hand so that the setter has something to end.
    store()->m_bTaskBusy = true;
    store()->setTempleTaskIndex("49");
    EXPECT_EQ(store()->getTempleTaskIndex(), "49");
    EXPECT_FALSE(store()->m_bTaskBusy);
}

TEST_F(TempleStore, GhostMarksAndResultCounts)
{
    // The believer list does not exist until the first believer is added, so callers can get null
    // here and not just an empty list.
    EXPECT_EQ(store()->getXintuList(), nullptr);
    store()->addXintu("5");  // no list yet: nothing
    // Counting before any result has arrived creates the result list, which is why the next line
    // finds one.
    EXPECT_EQ(store()->getSuccessTimes(), 0);
    ASSERT_NE(store()->getGoastResult(), nullptr);  // left behind empty
    EXPECT_EQ(store()->getGoastResult()->count(), 0u);

    believer("5", "甲");
    believer("6", "乙");
    believer("5", "丙");
    store()->addXintu("5");
    // Fetches the list and the record again on each call, so the same check also works after
    // removeData.
    auto mark = [&](unsigned i) { return static_cast<FriendArena*>(store()->getXintuList()->objectAtIndex(i))->isBeliever; };
    // A mark goes to every record with the id, here the first and the third, while
    // getFriendByOnlyID returns only the first of them.
    EXPECT_TRUE(mark(0));
    EXPECT_FALSE(mark(1));
    EXPECT_TRUE(mark(2));
    EXPECT_EQ(store()->getFriendByOnlyID("5")->m_name, "甲");
    EXPECT_EQ(store()->getFriendByOnlyID("7"), nullptr);

    // Kind 1 counts as success, 0 as failure and 2 goes to getBeTimes, which gives 2, 1 and 3
    // below. The kinds are mixed to show that the counts do not depend on order.
    for (int kind : {1, 1, 0, 2, 2, 2}) result(kind);
    store()->m_nGoastCount = 2;
    EXPECT_EQ(store()->getSuccessTimes(), 2);
    EXPECT_EQ(store()->getFailTimes(), 1);
    EXPECT_EQ(store()->getBeTimes(), 3);
    EXPECT_EQ(store()->getXintuCount(), 500);

    store()->removeData();
    EXPECT_EQ(store()->m_nGoastCount, 0);
    EXPECT_EQ(store()->getGoastResult()->count(), 0u);
    // removeData empties the results and takes the marks off, but the three believers stay.
    // Dropping them is left to releaseFriendList.
    ASSERT_EQ(store()->getXintuList()->count(), 3u);
    EXPECT_FALSE(mark(0));
    EXPECT_FALSE(mark(2));
    store()->releaseFriendList();
    // The list is empty now but still exists, unlike at the start, where it was null.
    EXPECT_EQ(store()->getXintuList()->count(), 0u);
    EXPECT_EQ(store()->getFriendByOnlyID("5"), nullptr);
}

}  // namespace
