// The mount table from a small CSV file: slot 0 from the innate talent, the
// "60009" stand-in for an unknown type, a repeated id replacing the row
// before, short rows, and what a copy leaves out.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/framework/utils/TemplateLookup.h"
#include "Classes/main/manager/HorseManager.h"
#include "Classes/main/object/HorseOne.h"
#include "tests/Classes/main/manager/ReleasedCopies.h"
#include "tests/support/game/GameResourceFixture.h"

namespace {

using managertest::Owned;

const char kHeader[] =
    "id,code,name,description,quality,baseAttack,baseDefense,baseHp,baseMagic,attackGrowth,defenseGrowth,"
    "hpGrowth,magicGrowth,geniusTypeId,geniusMaxNumber,gallaryIndex,freeAwardId\n";

class HorseTable : public ::testing::Test {
protected:
    void load(const std::string& rows)
    {
        files.writeResource("config/XHorse.csv", kHeader + rows);
        HorseManager::shareManager()->initHorse(nullptr, nullptr);
    }
    void TearDown() override
    {
        HorseManager::destroyForTests();
        TemplateLookup::reset();
    }
    marmot::test::GameResourceFixture files;
};

TEST_F(HorseTable, UnknownTypeGivesTheStandInAndRepeatedIdsReplace)
{
    load("60009,horse009,黄骠马,温顺,0,10,8,60,6,2,2,10,1,1,1,1,\n"
         "60010,horse010,乌骓,骏马,1,18,14,100,11,3,3,15,2,11,2,2,\n"
         "60010,horse010b,乌骓二代,更快,2,20,16,110,12,3,3,15,2,12,3,7,40003\n"
         "60011,horse011,赤兔\n");
    HorseManager* table = HorseManager::shareManager();

    Owned<HorseData> unknown(table->getHorseByType("77777", HORSE_TYPE_ONE));
    auto* owned = dynamic_cast<HorseOne*>(unknown.get());
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->id, "60009");
    EXPECT_EQ(owned->name, "黄骠马");
    EXPECT_EQ(owned->code, "horse009");
    EXPECT_EQ(owned->baseHp, "60");
    EXPECT_EQ(owned->equiptorid, "0");
    EXPECT_EQ(owned->instanceId, "");

    // The later row won; a copy of kind 0 leaves the collection index and the award out.
    Owned<HorseData> second(table->getHorseByType("60010", HORSE_TYPE_DATA));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(dynamic_cast<HorseOne*>(second.get()), nullptr);
    EXPECT_EQ(second->name, "乌骓二代");
    EXPECT_EQ(second->quality, "2");
    EXPECT_EQ(second->geniusMaxNumber, "3");
    EXPECT_EQ(second->magicGrowth, "2");
    EXPECT_EQ(second->gallaryIndex, "0");
    EXPECT_EQ(second->freeAwardId, "");
    EXPECT_EQ(table->getTemplate("60010")->freeAwardId, "40003");
    EXPECT_EQ(table->getTemplate("60010")->gallaryIndex, "7");
    const std::string slots[] = {"12", "-1", "-1", "-1", "-1"};
    for (int i = 0; i < HorseData::kGeniusSlots; ++i) EXPECT_EQ(second->geniusIds[i], slots[i]) << i;

    // A short row loads; what it lacks stays at the default (slot 0 empty text).
    HorseData* shortRow = table->getTemplate("60011");
    ASSERT_NE(shortRow, nullptr);
    EXPECT_EQ(shortRow->name, "赤兔");
    EXPECT_EQ(shortRow->quality, "");
    EXPECT_EQ(shortRow->freeAwardId, "");

    EXPECT_EQ(table->getHorseByType("60010", 5), nullptr);

    // The UI kit reads the same rows, with the same stand-in.
    HorseManager::installTemplateFinder();
    TemplateRecord row;
    ASSERT_TRUE(TemplateLookup::find(TemplateLookup::Mount, "424242", row));
    EXPECT_EQ(row.typeId, "60009");
    ASSERT_TRUE(TemplateLookup::find(TemplateLookup::Mount, "60010", row));
    EXPECT_EQ(row.geniusTypeId, "12");
}

TEST_F(HorseTable, WithoutTheStandInRowAnUnknownTypeGivesNothing)
{
    load("60010,horse010,乌骓,骏马,1,18,14,100,11,3,3,15,2,11,2,2,\n");
    EXPECT_EQ(HorseManager::shareManager()->getHorseByType("1", HORSE_TYPE_ONE), nullptr);
    HorseManager::destroyForTests();
    // No table at all (the file missing) answers the same.
    EXPECT_EQ(HorseManager::shareManager()->getHorseByType("60010", HORSE_TYPE_ONE), nullptr);
}

}  // namespace
