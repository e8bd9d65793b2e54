// The item tables from small CSV files: fallbacks, the growth chain, the main
// base stat, the flag columns, the strengthen and experience lookups, and the
// copies made from templates.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/Mifa.h"
#include "Classes/main/object/WuGong.h"
#include "marmot/cocoa/MMString.h"
#include "tests/Classes/main/manager/ReleasedCopies.h"
#include "tests/support/game/GameResourceFixture.h"

namespace {

using managertest::Owned;

// Turns a null string object into the mark "<null>", so the expected columns below can hold a
// missing answer beside real texts. The mark differs from "0", which the strengthen cost lookup
// gives as a genuine answer.
std::string text(marmot::MMString* value)
{
    return value ? value->getCString() : "<null>";
}

// Writes the tables to the fixture's resource tree, then loads them into the shared manager. A
// test that destroys the manager must fetch it again and reassign items, because the old pointer
// dies with it.
class ItemTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 30012 is the row unknown ids fall back to. The growth columns steer the chain: 30001 has
        // attack 5 and hp 9, 30012 has only defense 4, 30003 only hp 12, and 30004 leaves attack
        // empty in front of 7 and 12.
        files.writeResource("config/XEquip.csv",
                            "id,name,description,type,quality,code,baseAttack,baseDefense,baseHp,baseMagic,"
                            "baseStrengthenCost,attackGrowth,defenseGrowth,hpGrowth,talentTypeId,gallaryIndex,"
                            "canDessemble\n"
                            "30012,布衣,,2,0,equip012,0,15,0,0,100,0,4,0,0,12,1\n"
                            "30001,青锋剑,快剑,1,2,equip001,20,0,0,0,100,5,0,9,601,1,1\n"
                            "30003,护心镜,,3,1,equip003,0,0,80,0,150,0,0,12,0,3,0\n"
                            "30004,残刃,,1,0,equip004,8,0,0,0,50,,7,12,0,4,1\n");
        // 20001 is the fallback row. 20005 carries "abc" as its trigger probability, 20007 has two
        // non-zero base stats (attack 25, hp 50), and 20009 has none.
        files.writeResource("config/XMagic.csv",
                            "id,code,name,description,affectScope,quality,category,performType,triggerProbability,"
                            "increment,basePower,baseAttack,baseDefense,baseHp,baseMagic,attackGrowth,"
                            "defenseGrowth,hpGrowth,magicGrowth,baseMagicPower,magicPowerIncrement,"
                            "magicPowerType,gallaryIndex,canDessemble,baseBattlePowerGrowth,baseBattlePower\n"
                            "20001,magic001,木剑,,0,0,1,0,0.25,3,10,10,0,0,0,2,0,0,0,5,1,1,1,1,2,10\n"
                            "20005,magic005,紫电,,1,3,2,1,abc,4,40,0,30,0,0,0,3,0,0,6,1,4,5,1,4,40\n"
                            "20007,magic007,青霜,,2,4,3,0,0.5,5,60,25,0,50,0,2,0,5,0,7,1,6,7,0,6,60\n"
                            "20009,magic009,空壶,,0,1,1,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,9,1,0,0\n");
        // 40095 is the fallback row. The chest 40101 leaves inShop empty, sets inOffer to 0 and
        // canOpenBatch to 1, so one row covers three flag spellings.
        files.writeResource("config/XItem.csv",
                            "id,name,description,code,subType,maxIncrease,price,dollar,originalDollar,inShop,"
                            "inOffer,vipLevel,operation,consumeItemId,sortIndex,panelType,panelTab,quality,useLv,"
                            "canOpenBatch,useLimitCount,awardToString,awardShowString\n"
                            "40095,元宝,,item027,货币,999,0,0,0,0,0,0,0,0,15,0,0,5,1,0,0,,\n"
                            "40101,黄金宝箱,,item101,宝箱,99,0,50,60,,0,2,3,40102,17,0,0,4,10,1,50,"
                            "101:40094:5000,101:40094:5000\n");
        std::string exp = "talismanEXPD,talismanEXPB,talismanEXPY,talismanEXPJ,talismanEXPS,talismanEXPSS\n";
        std::string strengthen = "level,strengthenMultiple,total\n";
        int total = 0;
        // Experience at level n is n times 10, 20, 30, 40, 50 or 60 by column, so an expected
        // value shows which row and column were read: 40 is level 1 in the fourth column.
        for (int level = 1; level <= 100; ++level) {
            exp += std::to_string(level * 10) + "," + std::to_string(level * 20) + "," + std::to_string(level * 30) +
                   "," + std::to_string(level * 40) + "," + std::to_string(level * 50) + "," +
                   std::to_string(level * 60) + "\n";
            // Running sum of the multiples: 2 at level 1, 2+3+4 = 9 at level 3, and 5150 at level
            // 100.
            total += level + 1;
            strengthen += std::to_string(level) + "," + std::to_string(level + 1) + "," + std::to_string(total) + "\n";
        }
        files.writeResource("config/XMagicExp.csv", exp);
        files.writeResource("config/XEquipStrengthen.csv", strengthen);
        // code and code1 hold different texts, so a lookup that mixed up the two columns would
        // show.
        files.writeResource("config/XSkill.csv", "id,code,name,description,addPower,code1\n701,skill01,秘法,,30,skill01b\n");

        // The loads come after the writes above, since they read the files just staged.
        items = ItemManager::shareManager();
        items->initMagic(nullptr, nullptr);
        items->initEquip(nullptr, nullptr);
        items->initItems(nullptr, nullptr);
        items->initMagicExp(nullptr, nullptr);
        items->initEquipLvUpCost(nullptr, nullptr);
        items->initMifa(nullptr, nullptr);
    }
    // Drops the shared manager with its rows, and with them any template a test has changed, so
    // the next test starts from its own tables.
    void TearDown() override { ItemManager::destroyForTests(); }

    marmot::test::GameResourceFixture files;
    ItemManager* items = nullptr;
};

}  // namespace

// Equipment, items and magic answer an unknown id with a fixed fallback row; a secret art (Mifa)
// answers with null, so its callers have to check.
TEST_F(ItemTables, LookupsFallBackButSecretArtsDoNot)
{
    EXPECT_EQ(items->getEquipByType("30001")->name, "青锋剑");
    EXPECT_EQ(items->getEquipByType("39999")->id, "30012");
    EXPECT_EQ(items->getItemByType("49999")->id, "40095");
    EXPECT_EQ(items->getWuGongByType("29999")->id, "20001");
    EXPECT_EQ(items->getMifaByType("701")->code1, "skill01b");
    EXPECT_EQ(items->getMifaByType("799"), nullptr);

    // Without the fallback row there is nothing to copy.
    ItemManager::destroyForTests();
    // The new manager has had no init call, so even 30001, found a moment ago, is gone. The
    // failure answers differ by lookup: null for templates, copies and experience, but the text
    // "0" for the strengthen cost.
    items = ItemManager::shareManager();
    EXPECT_EQ(items->getEquipByType("30001"), nullptr);
    EXPECT_EQ(items->copyEquipByType("30001"), nullptr);
    EXPECT_EQ(items->copyMagicByType("20005"), nullptr);
    EXPECT_EQ(items->copyItemByType("40101"), nullptr);
    EXPECT_EQ(items->getMagicWeaponExp("3", "5"), nullptr);
    EXPECT_EQ(text(items->getEquipLvUpCost("5", true)), "0");
}

// The chain runs attack, defense, hp, and a column reading "0" passes the turn to the next. 30001
// stops at attack 5, so its hp growth of 9 is not used.
TEST_F(ItemTables, EquipmentGrowthIsTheFirstNonZeroColumn)
{
    const struct {
        const char* id;
        const char* growth;
    } cases[] = {
        {"30001", "5"},   // attack growth
        {"30012", "4"},   // attack "0" → defense
        {"30003", "12"},  // attack and defense "0" → hp
        {"30004", ""},    // an empty attack growth ends the chain
    };
    // For 30004 the empty text is not equal to "0", so it is taken as the growth itself and the 7
    // and 12 behind it are not reached.
    for (const auto& c : cases) EXPECT_EQ(items->getEquipByType(c.id)->growth, c.growth) << c.id;
    const Equipe* sword = items->getEquipByType("30001");
    EXPECT_EQ(sword->type, "1");
    EXPECT_EQ(sword->talentTypeId, "601");
    EXPECT_EQ(sword->baseStrengthenCost, "100");
    EXPECT_EQ(items->getEquipByType("30003")->canDessemble, "0");
}

// The reverse of the equipment growth rule: a later non-zero stat overwrites an earlier one. 20007
// first qualifies with attack 25 (type 1) and ends with hp 50 (type 4). With no non-zero stat,
// type 0 and an empty value remain.
TEST_F(ItemTables, MagicMainBaseStatIsTheLastNonZero)
{
    const struct {
        const char* id;
        int type;
        const char* value;
    } cases[] = {
        {"20001", 1, "10"},  // attack only
        {"20005", 2, "30"},  // defense only
        {"20007", 4, "50"},  // attack and hp: hp wins
        {"20009", 0, ""},    // none
    };
    for (const auto& c : cases) {
        const WuGong* kind = items->getWuGongByType(c.id);
        EXPECT_EQ(kind->mainBaseType, c.type) << c.id;
        EXPECT_EQ(kind->mainBaseValue, c.value) << c.id;
    }
    EXPECT_FLOAT_EQ(items->getWuGongByType("20001")->triggerProbability, 0.25f);
    // Text that is no number reads as 0 and does not stop the row from loading, so the magic's
    // other columns stay usable.
    EXPECT_FLOAT_EQ(items->getWuGongByType("20005")->triggerProbability, 0.0f) << "not a number";
}

TEST_F(ItemTables, ItemFlagsAndMissingColumns)
{
    // Flags are read from text: "" gives true, "0" false and "1" true. An empty cell therefore
    // does not mean off.
    const sClient::Item* chest = items->getItemByType("40101");
    EXPECT_TRUE(chest->inShop) << "an empty flag is true";
    EXPECT_FALSE(chest->inOffer);
    EXPECT_TRUE(chest->canOpenBatch);
    EXPECT_EQ(chest->consumeItemId, "40102");
    EXPECT_EQ(chest->useLimitCount, "50");
    EXPECT_EQ(chest->awardShowString, "101:40094:5000");

    // A table without the later flag columns: they repeat the one read before.
    ItemManager::destroyForTests();
    // Both rows lack inOffer and canOpenBatch, so these take over the row's own inShop: "0" turns
    // all three off for 40001, and the empty cell turns all three on for 40002.
    files.writeResource("config/XItem.csv", "id,name,inShop\n40001,回春丹,0\n40002,还魂丹,\n");
    items = ItemManager::shareManager();
    items->initItems(nullptr, nullptr);
    const sClient::Item* plain = items->getItemByType("40001");
    EXPECT_FALSE(plain->inShop);
    EXPECT_FALSE(plain->inOffer);
    EXPECT_FALSE(plain->canOpenBatch);
    EXPECT_EQ(plain->maxIncrease, "0") << "a missing column keeps the default";
    // The default of an absent column depends on the field: "9999" here, but "0" for maxIncrease.
    EXPECT_EQ(plain->useLimitCount, "9999");
    const sClient::Item* other = items->getItemByType("40002");
    EXPECT_TRUE(other->inShop);
    EXPECT_TRUE(other->inOffer);
    EXPECT_TRUE(other->canOpenBatch);
}

TEST_F(ItemTables, ExperienceAndStrengthenLookups)
{
    EXPECT_EQ(items->getMagicWeaponLevelCount(), 100);
    // Quality is a zero-based column number from 0 to 5, so "3" at level 1 reads the fourth
    // column, 40. A level past the table uses the last row (999 gives 100 x 40 = 4000), while 0 or
    // less gives null. "31" is refused as a whole and not read as 3.
    const struct {
        const char* quality;
        const char* level;
        const char* expected;
    } exp[] = {
        {"3", "1", "40"},    {"3", "999", "4000"}, {"0", "7", "70"},     {"5", "2", "120"},
        {"4", "3", "150"},   {"3", "0", "<null>"}, {"3", "-4", "<null>"}, {"6", "3", "<null>"},
        {"", "3", "<null>"}, {"31", "3", "<null>"},
    };
    for (const auto& c : exp) {
        EXPECT_EQ(text(items->getMagicWeaponExp(c.quality, c.level)), c.expected) << c.quality << "/" << c.level;
    }

    // Multiple of level n is n+1; the total is the running sum.
    const struct {
        const char* level;
        bool multiple;
        const char* expected;
    } costs[] = {
        {"1", true, "2"},     {"1", false, "2"},  {"3", false, "9"},   {"30", true, "31"},
        {"0", false, "0"},    {"abc", true, "0"}, {"-2", false, "0"},  {"100", false, "5150"},
        {"250", false, "5150"},  // past the table: its last row
    };
    // The flag picks the column: true the multiple, false the running total. Level 3 gives 2+3+4 =
    // 9 as total. Levels that are zero, negative or not a number give the text "0" instead of
    // null, unlike the experience lookup.
    for (const auto& c : costs) {
        EXPECT_EQ(text(items->getEquipLvUpCost(c.level, c.multiple)), c.expected) << c.level << "/" << c.multiple;
    }
    EXPECT_EQ(items->getEquipLvUpLevelCount(), 100);
}

TEST_F(ItemTables, CopiesTakeTheTemplateValuesOnly)
{
    // The template carries instance values a copy must not take.
    sClient::Item* chestTemplate = items->getItemByType("40101");
    // The lookup hands out the stored template itself, not a copy, so these writes change what
    // later lookups in this test see.
    chestTemplate->instanceId = "7";
    chestTemplate->count = "3";
    chestTemplate->sortValue = "9";
    Owned<sClient::Item> chest(items->copyItemByType("40101"));
    // A count of 1 means the caller holds the one reference and has to release it, which the Owned
    // wrapper is there for.
    EXPECT_EQ(chest->retainCount(), 1u);
    EXPECT_EQ(chest->name, "黄金宝箱");
    EXPECT_EQ(chest->awardToString, "101:40094:5000");
    EXPECT_EQ(chest->dollar, "50");
    EXPECT_TRUE(chest->canOpenBatch);
    EXPECT_EQ(chest->instanceId, "");
    EXPECT_EQ(chest->count, "");
    EXPECT_EQ(chest->sortValue, "");
    chest->name = "changed";
    EXPECT_EQ(chestTemplate->name, "黄金宝箱") << "deep copy";

    Equipe* swordTemplate = items->getEquipByType("30001");
    swordTemplate->level = "9";
    swordTemplate->mainStatValue = "99";
    // Set to 3 so that the 1 expected on the copy below cannot have come from this field.
    swordTemplate->mainStatType = 3;
    Owned<Equipe> sword(items->copyEquipByType("30001"));
    EXPECT_EQ(sword->name, "青锋剑");
    EXPECT_EQ(sword->growth, "5");
    EXPECT_EQ(sword->gallaryIndex, "1");
    EXPECT_EQ(sword->equiptorid, "0");
    EXPECT_EQ(sword->level, "");
    EXPECT_EQ(sword->mainStatValue, "");
    EXPECT_EQ(sword->mainStatType, 1);
    EXPECT_FALSE(sword->getSelected());

    Owned<MagicWeapon> bolt(items->copyMagicByType("20005"));
    // The template's main base stat arrives in the copy under other names: 20005 has defense 30 as
    // its main stat, so buffType is 2 and buffValue "30", while the copy's own mainBaseType stays
    // 0.
    EXPECT_EQ(bolt->buffType, 2);
    EXPECT_EQ(bolt->buffValue, "30");
    EXPECT_EQ(bolt->baseBattlePower, "40");
    EXPECT_EQ(bolt->magicPowerType, "4");
    EXPECT_EQ(bolt->gallaryIndex, "") << "not copied";
    EXPECT_FLOAT_EQ(bolt->triggerProbability, 0.0f);
    EXPECT_EQ(bolt->mainBaseType, 0) << "the template's own field is not copied";
    EXPECT_EQ(bolt->equiptorid, "0");
    Owned<MagicWeapon> empty(items->copyMagicByType("20009"));
    EXPECT_EQ(empty->buffType, 0);
    EXPECT_EQ(empty->buffValue, "");
    // Copying goes through the same fallback as the lookup, so an unknown id gives a copy of
    // 20001. Null comes back when the fallback row is absent too.
    Owned<MagicWeapon> fallback(items->copyMagicByType("29999"));
    EXPECT_EQ(fallback->id, "20001");
}
