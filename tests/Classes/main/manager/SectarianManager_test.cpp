// The sect store: its two tables and its three record lists.

#include <gtest/gtest.h>

#include "Classes/main/manager/SectarianManager.h"
#include "Classes/main/object/SectRecords.h"
#include "marmot/cocoa/MMArray.h"
#include "tests/support/game/GameResourceFixture.h"

namespace {

// Each test writes small CSV tables through a resource fixture, loads them into the singleton
// store and checks what the lookups return. Writing has to come before the two load calls, since
// loading reads what is there at that moment. The record lists need no files: a test hands records
// in, drops its own reference and finds them again by id. The destructor releases the singleton,
// so a later test does not see these tables or lists.
class SectStore : public ::testing::Test {
protected:
    ~SectStore() override { Singleton<SectarianManager>::release(); }
    static SectarianManager* store() { return Singleton<SectarianManager>::getInstance(); }
    marmot::test::GameResourceFixture files;
};

TEST_F(SectStore, TablesLoadByHeaderNamesAndCountEveryTitleRow)
{
    files.writeResource("config/SectMap.csv",
                        "SectType,ID,Name,IsBase\n"
                        "1,1,东海,1\n"
                        "0,4,中原,0\n"
                        "2,4,西域,0\n");
    files.writeResource("config/SectTitle.csv",
                        "ID,Lv,Name,NeedCredit,DailyFeat\n"
                        "1,1,弟子,0,10\n"
                        "2,2,执事,500,20\n"
                        "2,3,长老,900,30\n");
    store()->inititle(nullptr, nullptr);
    store()->initMapData(nullptr, nullptr);

    // Three rows were read but only two different IDs, so the count follows rows, not the titles
    // that can be looked up.
    EXPECT_EQ(store()->getcountoftitle(), 3) << "a repeated ID still counts";
    ASSERT_NE(store()->getTitle("2"), nullptr);
    EXPECT_EQ(store()->getTitle("2")->Name, "长老");  // the later row wins
    EXPECT_EQ(store()->getTitle("1")->DailyFeat, "10");
    EXPECT_EQ(store()->getTitle("1")->Hp, "") << "no such column";

    SectarianMapData* west = store()->getOneMapData("4");
    ASSERT_NE(west, nullptr);
    EXPECT_EQ(west->Name, "西域");
    EXPECT_EQ(west->SectType, "2");
    // The file has no TempleCount column; "99" is what a map row carries until setMapTempleCount
    // changes it.
    EXPECT_EQ(west->TempleCount, "99");
    EXPECT_EQ(store()->getOneMapData("2"), nullptr);
    // "2" occurs only as a SectType in the table, and lookups go by ID, so there is no row to set.
    EXPECT_FALSE(store()->setMapTempleCount("2", "5"));
    EXPECT_TRUE(store()->setMapTempleCount("4", "5"));
    // west was fetched before the call, so the setter changes the stored record in place.
    EXPECT_EQ(west->TempleCount, "5");
}

TEST_F(SectStore, MissingTablesLeaveThemEmpty)
{
    store()->inititle(nullptr, nullptr);
    store()->initMapData(nullptr, nullptr);
    EXPECT_EQ(store()->getcountoftitle(), 0);
    EXPECT_EQ(store()->getTitle("1"), nullptr);
    EXPECT_EQ(store()->getOneMapData("1"), nullptr);
}

TEST_F(SectStore, ListsAppendFindTheFirstMatchAndEmpty)
{
    EXPECT_EQ(store()->getReportID(), "0");
    for (const char* name : {"甲", "乙"}) {
        auto* record = new TempleOneInfoData();
        record->id = "7";
        record->name = name;
        store()->addOneMapData(record);
        // The same record sits in two lists. Each list holds its own reference, so emptying one
        // leaves the other's records alive.
        store()->addOjobData(record);
        record->release();
    }
    store()->addOneMapData(nullptr);
    store()->addAttackReportData(nullptr);
    EXPECT_EQ(store()->getOneMapInfoArr()->count(), 2u);
    // Both records have id 7 and the first one added is found, the reverse of the tables, where
    // the later row wins.
    EXPECT_EQ(store()->getOneInfoData("7")->name, "甲");
    EXPECT_EQ(store()->getOneInfoData("07"), nullptr);
    EXPECT_EQ(store()->getAttackReportDataByID("0"), nullptr);

    auto* report = new AttackReportData();
    store()->addAttackReportData(report);
    report->release();
    // The report's id was never set, so a new record answers to "0".
    EXPECT_EQ(store()->getAttackReportDataByID("0"), report);

    store()->releaseOneMapInfoData();
    store()->releaseAttackReportData();
    EXPECT_EQ(store()->getOneMapInfoArr()->count(), 0u);
    EXPECT_EQ(store()->getAttackReportArr()->count(), 0u);
    EXPECT_EQ(store()->getm_pOneJobInfoArr()->count(), 2u) << "each list on its own";
    store()->releaseJobInfoData();
    EXPECT_EQ(store()->getm_pOneJobInfoArr()->count(), 0u);
}

}  // namespace
