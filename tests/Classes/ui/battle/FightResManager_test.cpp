// Effect names by magic item and secret art, and what a battle loads and
// unloads (watched through the manager's load observer).
#include "BattleFixture.h"

#include "Classes/ui/battle/action/FightResManager.h"
#include "Classes/ui/battle/data/DT_BattleResult.h"
#include "Classes/ui/battle/data/DT_BuffEffect.h"
#include "tests/support/game/BattleScript.h"

#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"

#include <algorithm>
#include <map>

using namespace marmot;
using marmot::test::BattleScript;

namespace battletest {
namespace {

// Pins the manager's static name lookups to literal tables, then runs a scripted battle through it
// and counts the resource calls. The lookups take a magic item's template, a secret art's template
// or a buff effect, and answer unknown input with a default name or an empty string. The battle
// test depends on order: the observer is set before the first load, the rounds go to initRes, and
// end() closes the instance so that the next getInstance() can be checked for leftovers.
TEST(FightResNames, MagicItemEffectsByPowerTypeAndQuality)
{
    struct Case {
        const char* power;
        const char* quality;
        const char* charge;
        const char* launch;
        const char* hit;
        int row, column;
    };
    // Power type picks the row (4, 6, 7 give 0, 1, 2) and quality the column (3, 4, 5 give 1, 2,
    // 3); anything else, such as power 9 or quality x, falls to 0. The launch and hit names end in
    // 4 minus the column, so quality 4 is column 2 and suffix 02, while the charge name depends on
    // the row alone.
    const Case cases[] = {
        {"4", "0", "eft_zhandou_xuqihuo", "eft_zhandou_fadonghuo04", "eft_zhandou_shoujihuo04", 0, 0},
        {"4", "2", "eft_zhandou_xuqihuo", "eft_zhandou_fadonghuo04", "eft_zhandou_shoujihuo04", 0, 0},
        {"6", "3", "eft_zhandou_xuqidu", "eft_zhandou_fadongdu03", "eft_zhandou_shoujidu03", 1, 1},
        {"6", "4", "eft_zhandou_xuqidu", "eft_zhandou_fadongdu02", "eft_zhandou_shoujidu02", 1, 2},
        {"7", "5", "eft_zhandou_xuqilei", "eft_zhandou_fadonglei01", "eft_zhandou_shoujilei01", 2, 3},
        {"9", "1", "eft_zhandou_xuqihuo", "eft_zhandou_fadonghuo04", "eft_zhandou_shoujihuo04", 0, 0},
        {"7", "x", "eft_zhandou_xuqilei", "eft_zhandou_fadonglei04", "eft_zhandou_shoujilei04", 2, 0},
    };
    for (const Case& c : cases) {
        TemplateRecord item;
        item.magicPowerType = c.power;
        item.quality = c.quality;
        SCOPED_TRACE(std::string(c.power) + "/" + c.quality);
        EXPECT_EQ(FightResManager::xuqiActionName(item), c.charge);
        EXPECT_EQ(FightResManager::prepareActionName(item), c.launch);
        EXPECT_EQ(FightResManager::attackActionName(item), c.hit);
        // Kind 2 is the hit effect, and with the flag set the short name is expanded to its file
        // path, the name serving as both folder and file.
        EXPECT_EQ(FightResManager::getResName(item, 2, true),
                  std::string("image/battle/") + c.hit + "/" + c.hit + ".ExportJson");
        // There are three kinds, so 3 is out of range and gives an empty string, not a default
        // effect.
        EXPECT_EQ(FightResManager::getResName(item, 3, false), "");
        EXPECT_EQ(FightResManager::indexByMagic(item), c.row);
        EXPECT_EQ(FightResManager::indexByQuality(item), c.column);
    }
}

TEST(FightResNames, SecretArtEffects)
{
    // The number in the code counts from 1. The x0004y7 entry reads 0004, stops at the y and so
    // gets the same effect as mifa004.
    const std::map<std::string, std::string> byCode = {
        {"mifa001", "eft_zhandou_lianji"},     {"mifa004", "eft_zhandou_baoji"},
        {"mifa005", "eft_zhandou_poji"},       {"mifa006", "eft_zhandou_buffjiangong"},
        {"mifa007", "eft_zhandou_buffjianfang"}, {"mifa012", "eft_zhandou_buqu"},
        {"mifa015", "eft_zhandou_buffjiafang"}, {"mifa016", "eft_zhandou_lianji"},  // beyond the table
        {"x0004y7", "eft_zhandou_baoji"},      {"mifa", "eft_zhandou_lianji"},      // digits from the first 0; none
    };
    for (const auto& entry : byCode) {
        TemplateRecord mifa;
        mifa.code = entry.first;
        EXPECT_EQ(FightResManager::mifaActionName(&mifa, false), entry.second) << entry.first;
    }
    // The cast selects the template overload, since a bare nullptr could also fit the buff effect
    // one.
    EXPECT_EQ(FightResManager::mifaActionName(static_cast<const TemplateRecord*>(nullptr), false), "eft_zhandou_lianji");
    EXPECT_EQ(FightResManager::mifaActionName(-1), "eft_zhandou_lianji");
    // The integer overload counts from zero: mifa015 above still has its own effect, while index
    // 15 is already past the end and gets the first one, as -1 does.
    EXPECT_EQ(FightResManager::mifaActionName(15), "eft_zhandou_lianji");
    EXPECT_TRUE(FightResManager::mifaBuqu("eft_zhandou_buqu"));
    // The test is on the short name, so a caller holding the full path gets false.
    EXPECT_FALSE(FightResManager::mifaBuqu(FightResManager::fullName("eft_zhandou_buqu")));
    EXPECT_EQ(FightResManager::mifaActiveName(), "eft_zhandou_mifaguang");
}

using FightResTest = BattleFixture;

// Indices 5 and 6 raise when the icon is activated and lower otherwise.
TEST_F(FightResTest, BuffEffectsFollowTheirIcon)
{
    struct Case {
        int64_t mifa;
        bool icon;
        const char* name;
    };
    // The last digits of the type id count from 1, so 80006 is index 5 and 80007 index 6. The
    // raising and lowering names differ by one letter, jia against jian. An id outside the table,
    // 99999, gets the first effect.
    const Case cases[] = {{80006, true, "eft_zhandou_buffjiagong"},  {80006, false, "eft_zhandou_buffjiangong"},
                          {80007, true, "eft_zhandou_buffjiafang"},  {80007, false, "eft_zhandou_buffjianfang"},
                          {80001, true, "eft_zhandou_lianji"},       {80012, false, "eft_zhandou_buqu"},
                          {99999, false, "eft_zhandou_lianji"}};
    for (const Case& c : cases) {
        DT_BuffEffect* effect = DT_BuffEffect::create();
        effect->setMifaTypeId(c.mifa);
        effect->setIconActiviated(c.icon);
        EXPECT_EQ(FightResManager::mifaActionName(effect, false), c.name) << c.mifa << " " << c.icon;
    }
}

// A battle loads each magic item's three files once, the secret arts of every
// list at any depth, and the banners once; end() unloads the magic items and
// banners only, and the next instance starts empty.
TEST_F(FightResTest, LoadsWhatTheRoundsNeedAndUnloadsAtTheEnd)
{
    writeAllEffects();
    std::vector<std::pair<std::string, bool>> calls;
    FightResManager::setLoadObserver([&](const std::string& path, bool load) { calls.emplace_back(path, load); });
    // Counts exact pairs of full path and direction, so a load reported under a short name would
    // not be found.
    auto loads = [&](const std::string& name) {
        return std::count(calls.begin(), calls.end(), std::make_pair(FightResManager::fullName(name), true));
    };
    auto unloads = [&](const std::string& name) {
        return std::count(calls.begin(), calls.end(), std::make_pair(FightResManager::fullName(name), false));
    };

    // Round three repeats item 20002, so loading per use instead of per item would show as a count
    // of 2. Item 20003 and art 80012 occur only inside the consequences of round two.
    BattleScript s;
    BattleScript::Round r1 = s.round();
    r1.opening(1, 101, 80001);
    r1.magic(1, 101, 20002).hurt(2, 201, 5);
    BattleScript::Action attack = s.round().physical(1, 102);
    // A consequence with secret arts of its own and a magic attack in it.
    attack.consequence(2, 201, BattleScript::Hurt, 5).pre(2, 201, 80012).consequence(2, 201, BattleScript::Magic, 20003);
    s.round().magic(1, 101, 20002).hurt(2, 201, 5);

    // Asking for the banner's name is what loads it; the second call must reuse that load.
    EXPECT_EQ(FightResManager::startActionName(), "eft_jiemian_zhangdoukaishi");
    EXPECT_EQ(FightResManager::startActionName(), "eft_jiemian_zhangdoukaishi");
    FightResManager* manager = FightResManager::getInstance();
    manager->initRes(convert(s.body())->getRounds());

    EXPECT_EQ(loads("eft_jiemian_zhangdoukaishi"), 1);
    EXPECT_EQ(loads("eft_zhandou_xuqidu"), 1);
    EXPECT_EQ(loads("eft_zhandou_fadongdu03"), 1);
    EXPECT_EQ(loads("eft_zhandou_shoujidu03"), 1);
    EXPECT_EQ(loads("eft_zhandou_xuqilei"), 1);      // the nested magic attack
    EXPECT_EQ(loads("eft_zhandou_shoujilei01"), 1);
    EXPECT_EQ(loads("eft_zhandou_buqu"), 1);         // the nested secret art
    EXPECT_EQ(loads("eft_zhandou_lianji"), 1);
    // The two lists are the opening of round one and the pre-list nested in round two.
    EXPECT_EQ(loads("eft_zhandou_mifaguang"), 2);    // once per list with effects
    EXPECT_EQ(manager->loadedMagicItems(), (std::vector<int64_t>{20002, 20003}));
    auto* data = extension::MMArmatureDataManager::sharedArmatureDataManager();
    EXPECT_NE(data->getArmatureData("eft_zhandou_fadongdu03"), nullptr);

    // Forgets the loads, so that everything counted from here on comes from end().
    calls.clear();
    FightResManager::end();
    EXPECT_EQ(unloads("eft_zhandou_xuqidu"), 1);
    EXPECT_EQ(unloads("eft_zhandou_shoujilei01"), 1);
    EXPECT_EQ(unloads("eft_jiemian_zhangdoukaishi"), 1);
    EXPECT_EQ(unloads("eft_zhandou_buqu"), 0);
    // Two magic items with three files each and the start banner make 2 x 3 + 1 = 7, which leaves
    // no room for a secret art or a repeated unload.
    EXPECT_EQ(calls.size(), 7u);
    // The unload reaches the engine's shared armature cache, while the secret art's data stays in
    // it.
    EXPECT_EQ(data->getArmatureData("eft_zhandou_fadongdu03"), nullptr);
    EXPECT_NE(data->getArmatureData("eft_zhandou_buqu"), nullptr);

    EXPECT_TRUE(FightResManager::getInstance()->loadedMagicItems().empty());
    calls.clear();
    // end() also forgets that the banner was loaded, so asking for its name loads it again.
    FightResManager::startActionName();
    EXPECT_EQ(loads("eft_jiemian_zhangdoukaishi"), 1);
}

}  // namespace
}  // namespace battletest
