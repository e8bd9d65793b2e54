// What the staged resources hold, shown through the readers the game uses:
// the quality frames on screen, the texts of word.dat, every table's rows.
#include <gtest/gtest.h>
#include "tests/support/TestPaths.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/main/FilePathManager.h"
#include "marmot/MMDirector.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTextureCache.h"
#include "tests/res/ResourceLint.h"
#include "tests/support/HeadlessHarness.h"

namespace marmot {
namespace test {
namespace {

const char* const kGradeKeys[6] = {"Ding", "Bing", "Yi", "Jia", "Sheng", "Shen"};
// The fills the art gives the quality backgrounds (the talent colours of the game).
const mmColor3B kQualityFill[6] = {{124, 105, 105}, {72, 175, 2}, {0, 120, 164},
                                   {159, 50, 157},  {219, 94, 21}, {212, 2, 2}};

bool near(const std::array<std::uint8_t, 4>& px, const mmColor3B& c, int tolerance)
{
    return std::abs(px[0] - c.r) <= tolerance && std::abs(px[1] - c.g) <= tolerance &&
           std::abs(px[2] - c.b) <= tolerance;
}

// Each quality's background with its border over it, and the grade name of
// word.dat under it; written to <build>/screenshots/quality_frames.png.
TEST(ResourceContent, QualityFramesOnScreen)
{
    StagedResources res;
    std::map<std::string, std::string> words;
    std::string error;
    ASSERT_TRUE(readWords(words, error)) << error;
    HeadlessHarness harness(640, 960);
    ASSERT_TRUE(harness.ok());
    MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("image/ui/common/commonUI.plist");

    MMScene* scene = MMScene::create();
    MMLayerColor* backdrop = MMLayerColor::create(mmc4(30, 26, 46, 255), 640, 960);
    scene->addChild(backdrop);
    for (int q = 0; q < 6; ++q) {
        const float x = 120 + (q % 3) * 200, y = 700 - (q / 3) * 300;
        char name[32];
        std::snprintf(name, sizeof name, "bg_0%d.png", 20 + q);
        MMSprite* bg = MMSprite::createWithSpriteFrameName(name);
        ASSERT_NE(bg, nullptr) << name;
        bg->setPosition(MMPoint(x, y));
        std::snprintf(name, sizeof name, "bg_0%d_f.png", 20 + q);
        MMSprite* border = MMSprite::createWithSpriteFrameName(name);
        ASSERT_NE(border, nullptr) << name;
        border->setAnchorPoint(MMPoint(0, 0));
        border->setPosition(MMPoint(-7, -7));
        bg->addChild(border, 1, 5478);
        scene->addChild(bg);
        MMLabelTTF* label = MMLabelTTF::create(words[kGradeKeys[q]].c_str(), "Helvetica", 32);
        label->setPosition(MMPoint(x, y - 90));
        scene->addChild(label);
    }
    harness.director()->runWithScene(scene);
    harness.frames(2, 1.0 / 30);

    const std::string shots = marmot::test::stagedResourceDir() + "/../screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(MMScreenshot::writePNG(shots + "/quality_frames.png", harness.lastFrame(), 640, 960));
    for (int q = 0; q < 6; ++q) {
        const int x = 120 + (q % 3) * 200, y = 700 - (q / 3) * 300;
        // Inside the background, clear of the label in its middle and of its rim.
        EXPECT_TRUE(near(harness.pixel(x - 36, y - 36), kQualityFill[q], 6)) << "quality " << q;
        // The border ring, 3 pixels beyond the background's edge.
        EXPECT_TRUE(near(harness.pixel(x - 51, y), kQualityFill[q], 12)) << "border of quality " << q;
        // No glyph in the middle: an icon and its name lie over the
        // background, and a letter of its own would show around them.
        int other = 0;
        for (int dy = -30; dy <= 30; ++dy) {
            for (int dx = -30; dx <= 30; ++dx) other += !near(harness.pixel(x + dx, y + dy), kQualityFill[q], 6);
        }
        EXPECT_EQ(other, 0) << "quality " << q;
    }
    scene->removeAllChildrenWithCleanup(true);
    harness.frame(1.0 / 30);
    MMSpriteFrameCache::purgeSharedSpriteFrameCache();
    MMTextureCache::purgeSharedTextureCache();
}

// word.dat parses with the engine's reader; texts keep their escapes for the
// key-to-text table, which turns them into line breaks when it loads.
TEST(ResourceContent, WordTextsParseWithTheirEscapes)
{
    std::map<std::string, std::string> words;
    std::string error;
    ASSERT_TRUE(readWords(words, error)) << error;
    EXPECT_GE(words.size(), 229u);
    EXPECT_EQ(words["Ding"], "丁");
    EXPECT_EQ(words["Shen"], "神");
    EXPECT_NE(words["ServerMaintainLoginGL"].find("\\n"), std::string::npos) << "a text with an escape";
    EXPECT_EQ(words["tenChallenge"], "确定要向%s连续挑战%d次吗？");
    for (const auto& entry : words) EXPECT_FALSE(entry.second.empty()) << entry.first;
    std::cout << "word.dat: " << words.size() << " texts; ServerMaintainLoginGL = " << words["ServerMaintainLoginGL"]
              << "\n";
}

// Every table start-up loads, by the game's reader: its row count and one value looked up by id.
TEST(ResourceContent, EveryTableHasRowsAndAnswersALookup)
{
    StagedResources res;
    const struct {
        const char* table;
        const char* key;
        const char* id;
        const char* column;
        const char* value;
    } cases[] = {
        {"XNpc.csv", "id", "10079", "name", "九天玄女"},
        {"XPlayer.csv", "id", "10", "upgradeNeed", "5100"},
        {"XMonster.csv", "id", "90001", "name", "山贼"},
        {"XEvolution.csv", "targetId", "10082", "requirement1", "10041"},
        {"XNpcStrengthen.csv", "diyerLv", "7", "quality", "5"},
        {"XMagic.csv", "id", "20001", "name", "青锋剑诀"},
        {"XEquip.csv", "id", "30012", "name", "布衣"},
        {"XItem.csv", "id", "40095", "name", "元宝"},
        {"XMagicExp.csv", "talismanEXPJ", "30", "talismanEXPD", "10"},
        {"XEquipStrengthen.csv", "total", "1", "strengthenMultiple", "1"},
        {"XSpiritPrice.csv", "spiritPrice", "300", "spiritPrice", "300"},
        {"XLevelTalk.csv", "sequenceNum", "3", "talkAbout", "好汉饶命，小的再也不敢了！"},
        {"XScene.csv", "id", "101", "name", "试炼秘境"},
        {"XLevel.csv", "id", "50001", "groupName", "青石镇"},
        {"XRewardLogin.csv", "id", "3", "itemID", "40097"},
        {"XRewardRelation.csv", "id", "1", "name", "桃园结义"},
        {"XLevelReset.csv", "price", "200", "price", "200"},
        {"HeroFirstName.csv", "FirstName", "慕容", "FirstName", "慕容"},
        {"HeroMan.csv", "ManName", "逍遥", "ManName", "逍遥"},
        {"HeroWoman.csv", "WomanName", "灵儿", "WomanName", "灵儿"},
        {"XNpcEvolution.csv", "id", "2", "drugNum", "2"},
        {"XVip.csv", "level", "15", "exp", "22500"},
        {"XRewardCollection.csv", "id", "1", "awardString", "101:40094:5000"},
        {"XRewardLevel.csv", "level", "10", "npcId", "10021"},
        {"XLevelSix.csv", "id", "1001", "groupID", "101"},
        {"XHorse.csv", "id", "60009", "name", "黄骠马"},
        {"XLevelTemple.csv", "id", "49", "taskType", "0"},
        {"XTempleExp.csv", "level", "36", "believerRequirement", "648000"},
        {"XRewareIntegral.csv", "id", "1", "points", "100"},
        {"XRewardRank.csv", "id", "26", "rankingNum", "1"},
        {"XSkill.csv", "id", "80001", "name", "疾风剑法"},
        {"XLuck.csv", "id", "3", "name", "大吉"},
        {"DRward.csv", "reward", "4178", "awardStr", "7:40002:300"},
        {"SectTitle.csv", "ID", "12", "Name", "仙尊"},
        {"SectMap.csv", "ID", "4", "Name", "中原"},
        {"XTalent.csv", "id", "10", "inbornName", "万法"},
        {"XAlchemistRecipe.csv", "id", "6", "goldMetallurgyType", "2"},
        {"XAlchemistExp.csv", "id", "10", "upgradeExp", "1000"},
    };
    EXPECT_EQ(sizeof cases / sizeof cases[0], 38u) << "one case per table start-up loads";
    for (const auto& c : cases) {
        Table t;
        std::string error;
        ASSERT_TRUE(readTable(c.table, t, error)) << error;
        const std::map<std::string, std::string>* found = nullptr;
        for (const auto& row : t.rows) {
            if (row.count(c.key) && row.at(c.key) == c.id) {
                found = &row;
                break;
            }
        }
        ASSERT_NE(found, nullptr) << c.table << " has no row " << c.key << "=" << c.id;
        EXPECT_EQ(found->at(c.column), c.value) << c.table;
        std::cout << c.table << ": " << t.rows.size() << " rows; " << c.key << "=" << c.id << " -> " << c.column
                  << " = " << found->at(c.column) << "\n";
    }
}

// A battle's line is drawn beside its speaker (column "l": 0 the attacker,
// the hero; 1 the defender): the bandit who bars the first level's road
// speaks from the defenders' side, the hero answers from his own.
TEST(ResourceContent, TheFirstLevelsLinesStandOnTheirSpeakersSide)
{
    Table t;
    std::string error;
    ASSERT_TRUE(readTable("XLevelTalk.csv", t, error)) << error;
    const std::map<std::string, std::string> sides = {
        {"此路是我开，留下买路钱！", "1"}, {"区区山贼，也敢拦路？", "0"}, {"好汉饶命，小的再也不敢了！", "1"}};
    int seen = 0;
    for (const auto& row : t.rows) {
        auto side = sides.find(row.at("talkAbout"));
        if (side == sides.end()) continue;
        ++seen;
        EXPECT_EQ(row.at("levelId"), "50001") << side->first;
        EXPECT_EQ(row.at("l"), side->second) << side->first;
    }
    EXPECT_EQ(seen, 3);
}

// What the tables must hold for the new-player guide's made-up answers to
// read as the screens show them: the guide takes a temple of level 1 to
// 1,700 believers (shown against the next level's requirement), evolves its
// companion 11800 twice at player level 1 and then changes its body to
// 11801.
TEST(ResourceContent, TablesFitTheGuidesAnswers)
{
    StagedResources res;
    const auto row = [](const char* table, const char* key, const char* id) {
        Table t;
        std::string error;
        EXPECT_TRUE(readTable(table, t, error)) << error;
        for (const auto& r : t.rows)
            if (r.count(key) && r.at(key) == id) return r;
        ADD_FAILURE() << table << " has no row " << key << "=" << id;
        return std::map<std::string, std::string>();
    };
    EXPECT_GT(std::stoi(row("XTempleExp.csv", "level", "2")["believerRequirement"]), 1700);
    std::map<std::string, std::string> fox = row("XNpc.csv", "id", "11800");
    EXPECT_EQ(fox["evoluationLevel"], "2");
    EXPECT_EQ(fox["evoluationTargetId"], "11801");
    EXPECT_LE(std::stoi(fox["evolveRequiredLevel"]), 1);
    EXPECT_EQ(row("XNpc.csv", "id", "11801")["quality"], "2");
    // Its two evolution levels have their rows.
    for (const char* level : {"1", "2"}) EXPECT_FALSE(row("XNpcEvolution.csv", "id", level)["drugNum"].empty());
}

// The level awards list its rows in table order, and a table put together
// from pieces keeps the order of the pieces' names: the rows of levels 40
// and 50 once came first, above level 5.
TEST(ResourceContent, LevelAwardsAscendByLevel)
{
    StagedResources res;
    Table t;
    std::string error;
    ASSERT_TRUE(readTable("XRewardLevel.csv", t, error)) << error;
    ASSERT_GT(t.rows.size(), 1u);
    for (size_t i = 1; i < t.rows.size(); ++i)
        EXPECT_LT(std::stoi(t.rows[i - 1].at("level")), std::stoi(t.rows[i].at("level"))) << "row " << i;
}

// The name map and the XOR list load as start-up loads them, and the
// configuration points at the stand-ins on this machine.
TEST(ResourceContent, StartUpFilesParseAndPointAtLocalServices)
{
    StagedResources res;
    MMFileUtils* files = MMFileUtils::sharedFileUtils();
    std::vector<std::string> paths = files->getSearchPaths();
    paths.push_back("res_zh");
    files->setSearchPaths(paths);
    files->addSearchPath("vovoruradi");
    FilePathManager::getInstance()->initXor("iogwycopdf", "res");
    FilePathManager::getInstance()->initWithCSV("dict.csv", "res_zh");
    // Both may be empty of entries; reading goes on by logical names.
    EXPECT_NE(files->fullPathForFilename("config/XNpc.csv", true).find("/config/XNpc.csv"), std::string::npos);
    ConfigTXT config;
    EXPECT_EQ(config.readString("netaddress").rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_FALSE(config.readString("Version").empty());
}

} // namespace
} // namespace test
} // namespace marmot
