// The battle's staged art on screen: two fighter cells (one hurt, one fallen
// and grey), a damage number on its background, a magic item's name picture
// and a secret art's effect; written to <build>/screenshots/battle_cells.png.
// Pictures that a screen mirrors or turns carry no text, and a fighter reads
// the same on either side of the field.
#include <gtest/gtest.h>
#include "tests/support/TestPaths.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/ui/battle/FightCell.h"
#include "Classes/ui/battle/action/FightActionHurt.h"
#include "Classes/ui/battle/action/FightResManager.h"
#include "Classes/ui/battle/data/DT_BattleActor.h"
#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "extensions/MarmotStudio/Armature/utils/MMDataReaderHelper.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMPlistReader.h"
#include "marmot/textures/MMTextureCache.h"
#include "tests/res/ResourceLint.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/game/PlayerModelFixtures.h"
#include "tests/support/game/UiKitFixtures.h"
#include "tools/resourcekit/ImageCodec.h"

#include "marmot/label_nodes/MMLabelTTF.h"

#include <fstream>
#include <sstream>

namespace marmot {
namespace test {
namespace {

// A staged picture's pixels, as RGBA rows.
bool readStagedPng(const std::string& file, std::vector<uint8_t>& rgba, int& w, int& h)
{
    std::ifstream in(stagedResourceDir() + "/" + file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return tools::decodePng(bytes.str(), rgba, w, h);
}

DT_BattleActor* actor(int64_t id, int quality, int maxHp, int64_t buffType)
{
    DT_BattleActor* a = DT_BattleActor::create();
    a->setId(id);
    a->setTypeId(id == 101 ? 10001 : 10002);
    a->setQuality(quality);
    a->setMaxHp(maxHp);
    if (buffType) {
        MMArray* types = MMArray::create();
        types->addObject(MMString::create(std::to_string(buffType)));
        a->setBuffType(types);
    }
    return a;
}

TEST(BattleResources, TwoCellsOnScreen)
{
    StagedResources res;
    uikit::TemplateTables tables;
    TemplateRecord villager;
    villager.typeId = "10001";
    villager.code = "friend001";
    villager.gender = "1";
    TemplateRecord woodsman = villager;
    woodsman.typeId = "10002";
    woodsman.code = "friend002";
    TemplateRecord art;
    art.typeId = "80004";
    art.code = "mifa004";
    tables.record(TemplateLookup::Companion, villager).record(TemplateLookup::Companion, woodsman);
    tables.record(TemplateLookup::SecretArt, art);

    HeadlessHarness harness(640, 960);
    ASSERT_TRUE(harness.ok());
    MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(FightCell::kSheet);
    MMScene* scene = MMScene::create();
    scene->addChild(MMLayerColor::create(mmc4(30, 26, 46, 255), 640, 960));
    MMNode* group = MMNode::create();
    scene->addChild(group);

    FightCell* hurt = FightCell::create();
    hurt->setData(actor(101, 4, 1000, 80004), false);
    hurt->setPosition(MMPoint(200, 560));
    group->addChild(hurt);
    hurt->optInfoNode(MMInteger::create(800));
    FightCell* fallen = FightCell::create();
    fallen->setData(actor(201, 2, 500, 0), true);
    fallen->setPosition(MMPoint(440, 560));
    group->addChild(fallen);
    fallen->optInfoNode(MMInteger::create(999));

    FightActionHurt* player = FightActionHurt::create();
    MMSprite* number = player->createHurtNode(FightActionHurt::backgroundPath(1), 1234);
    ASSERT_NE(number, nullptr);
    number->setPosition(MMPoint(200, 700));
    scene->addChild(number);
    MMSprite* title = MMSprite::create("image/battle/magicName/magic_20002.png");
    ASSERT_NE(title, nullptr);
    title->setPosition(MMPoint(440, 760));
    scene->addChild(title);
    const std::string effect = FightResManager::mifaActionName(3);
    extension::MMArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(
        FightResManager::fullName(effect).c_str());
    extension::MMArmature* glow = extension::MMArmature::create(effect.c_str());
    ASSERT_NE(glow, nullptr);
    glow->setPosition(MMPoint(320, 300));
    scene->addChild(glow);

    harness.director()->runWithScene(scene);
    harness.frames(2, 1.0 / 30);
    const std::string shots = marmot::test::stagedResourceDir() + "/../screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(MMScreenshot::writePNG(shots + "/battle_cells.png", harness.lastFrame(), 640, 960));

    // The hurt fighter's bar is red at its left end; the fallen one has none and is grey.
    const float barLeft = 200 - hurt->getHpBarWidth() / 2;
    const auto red = harness.pixel(static_cast<int>(barLeft) + 4, 560 - 48);
    EXPECT_GT(red[0], 150);
    EXPECT_LT(red[1], 80);
    EXPECT_EQ(fallen->getShownHp(), 0);
    // The quality frames' borders: coloured on the living fighter, grey on the fallen one.
    const auto alive = harness.pixel(200 - 49, 560);
    const auto grey = harness.pixel(440 - 49, 560);
    EXPECT_GT(std::abs(alive[0] - alive[2]) + std::abs(alive[1] - alive[2]), 30);
    EXPECT_LE(std::abs(grey[0] - grey[1]), 2);
    EXPECT_LE(std::abs(grey[1] - grey[2]), 2);

    scene->removeAllChildrenWithCleanup(true);
    harness.frame(1.0 / 30);
    extension::MMArmatureDataManager::purge();
    extension::MMDataReaderHelper::purge();
    MMSpriteFrameCache::purgeSharedSpriteFrameCache();
    MMTextureCache::purgeSharedTextureCache();
}

// The battle's portraits are shown mirrored on the right-hand side, the
// loading wheel turns and a beaten temple enemy spins away: text baked into
// them would read backwards, so each must look the same mirrored.
TEST(BattleResources, PicturesThatAreMirroredOrTurnedCarryNoText)
{
    std::vector<std::string> pictures{"image/loading.png", "image/element/character/renwu/temple_yao01.png"};
    for (const std::string& file : stagedFiles()) {
        const std::string folder = "image/element/character/renwu/";
        if (file.rfind(folder, 0) == 0 && file.size() > 6 && file.compare(file.size() - 6, 6, "_c.png") == 0)
            pictures.push_back(file);
    }
    ASSERT_GT(pictures.size(), 10u);
    for (const std::string& file : pictures) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(readStagedPng(file, rgba, w, h)) << file;
        int worst = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w / 2; ++x) {
                const uint8_t* a = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                const uint8_t* b = &rgba[(static_cast<size_t>(y) * w + (w - 1 - x)) * 4];
                if (a[3] == 0 && b[3] == 0) continue;
                for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(a[c] - b[c]));
            }
        }
        EXPECT_LE(worst, 2) << file << " differs from its mirror image";
    }
}

// The guide's pointer is an arrow of the guide's sheet that points down; the
// guide turns it towards its hole from whichever side is clear. It reads the
// same mirrored (no text, which would stand on its head when turned), and its
// tip is at its foot: the rows narrow from its head to its tip.
TEST(BattleResources, TheGuidesPointerIsAnArrowPointingDown)
{
    const struct {
        const char* sheet;
        const char* frame;
    } turned[] = {{"image/ui/guide/NewPlayerGuide.plist", "bg_xinshou_001.png"}};
    for (const auto& t : turned) {
        std::ifstream plist(stagedResourceDir() + "/" + t.sheet, std::ios::binary);
        const std::string plistBytes((std::istreambuf_iterator<char>(plist)), std::istreambuf_iterator<char>());
        MMPlistValue root;
        ASSERT_TRUE(MMPlistReader::parse(reinterpret_cast<const uint8_t*>(plistBytes.data()), plistBytes.size(), root))
            << t.sheet;
        const MMPlistValue* frames = root.find("frames");
        ASSERT_NE(frames, nullptr) << t.sheet;
        const MMPlistValue* frame = frames->find(t.frame);
        ASSERT_NE(frame, nullptr) << t.sheet << " has no " << t.frame;
        const MMPlistValue* rect = frame->find("frame");
        ASSERT_NE(rect, nullptr);
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_EQ(std::sscanf(rect->text.c_str(), "{{%d,%d},{%d,%d}}", &x, &y, &w, &h), 4) << rect->text;
        const MMPlistValue* rotated = frame->find("rotated");
        ASSERT_FALSE(rotated != nullptr && rotated->boolean) << t.frame << " is stored turned";

        const MMPlistValue* metadata = root.find("metadata");
        const MMPlistValue* textureName = metadata ? metadata->find("textureFileName") : nullptr;
        ASSERT_NE(textureName, nullptr) << t.sheet;
        const std::string texture = (std::filesystem::path(t.sheet).parent_path() / textureName->text).string();
        std::vector<uint8_t> rgba;
        int sheetW = 0, sheetH = 0;
        ASSERT_TRUE(readStagedPng(texture, rgba, sheetW, sheetH)) << texture;
        ASSERT_LE(x + w, sheetW);
        ASSERT_LE(y + h, sheetH);
        int worst = 0;
        auto opaque = [&](int row, int col) { return rgba[(static_cast<size_t>(y + row) * sheetW + x + col) * 4 + 3] > 128; };
        for (int row = 0; row < h; ++row) {
            for (int col = 0; col < w / 2; ++col) {
                const uint8_t* a = &rgba[(static_cast<size_t>(y + row) * sheetW + x + col) * 4];
                const uint8_t* b = &rgba[(static_cast<size_t>(y + row) * sheetW + x + w - 1 - col) * 4];
                if (a[3] == 0 && b[3] == 0) continue;
                for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(a[c] - b[c]));
            }
        }
        EXPECT_LE(worst, 2) << t.frame << " of " << t.sheet << " differs from its mirror image";
        auto width = [&](int row) {
            int n = 0;
            for (int col = 0; col < w; ++col) n += opaque(row, col);
            return n;
        };
        // Rows counted from the top of the picture as stored (its first row
        // is the top of the image).
        const int head = width(h / 2), nearTip = width(h - 1 - h / 10), shaft = width(h / 6);
        EXPECT_GT(head, shaft) << t.frame << ": the head is wider than the shaft";
        EXPECT_LT(nearTip, shaft) << t.frame << ": the tip is at the foot";
    }
}

// The same fighter on the left and, mirrored, on the right shows the same
// pixels, its name included; a monster shows the name of its row in the
// staged monster table, through the player model's template lookup.
TEST(BattleResources, AFighterReadsTheSameOnEitherSide)
{
    StagedResources res;
    playermodel::loadCharacterTables();

    HeadlessHarness harness(640, 960);
    ASSERT_TRUE(harness.ok());
    MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(FightCell::kSheet);
    MMScene* scene = MMScene::create();
    scene->addChild(MMLayerColor::create(mmc4(30, 26, 46, 255), 640, 960));
    struct Case {
        int64_t type;
        const char* name;
        int y;
    };
    const Case cases[] = {{10001, "山野村夫", 300}, {90001, "山贼", 650}};
    std::vector<FightCell*> cells;
    for (const Case& c : cases) {
        for (bool right : {false, true}) {
            DT_BattleActor* a = actor(right ? 201 : 101, 3, 800, 0);
            a->setTypeId(c.type);
            FightCell* cell = FightCell::create();
            cell->setData(a, right);
            cell->setPosition(MMPoint(right ? 480 : 160, c.y));
            scene->addChild(cell);
            cells.push_back(cell);
        }
    }
    harness.director()->runWithScene(scene);
    harness.frames(2, 1.0 / 30);
    const std::string shots = marmot::test::stagedResourceDir() + "/../screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(MMScreenshot::writePNG(shots + "/battle_sides.png", harness.lastFrame(), 640, 960));

    for (size_t i = 0; i < cells.size(); ++i) {
        auto* name = dynamic_cast<MMLabelTTF*>(cells[i]->getContainer()->getChildByTag(FightCell::kNameTag));
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name->getString(), cases[i / 2].name);
    }
    // Compared by the mean colour of 8 x 8 blocks: the two sides may round
    // edges a pixel apart, but mirrored strokes would change whole blocks.
    for (const Case& c : cases) {
        int worst = 0, lit = 0;
        for (int by = -96; by < 56; by += 8) {
            for (int bx = -56; bx < 56; bx += 8) {
                int sum[2][3] = {};
                for (int dy = 0; dy < 8; ++dy) {
                    for (int dx = 0; dx < 8; ++dx) {
                        const auto left = harness.pixel(160 + bx + dx, c.y + by + dy);
                        const auto right = harness.pixel(480 + bx + dx, c.y + by + dy);
                        for (int k = 0; k < 3; ++k) {
                            sum[0][k] += left[k];
                            sum[1][k] += right[k];
                        }
                    }
                }
                for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(sum[0][k] - sum[1][k]) / 64);
            }
        }
        // The name's white strokes over the top of the portrait.
        for (int dy = 20; dy < 47; ++dy) {
            for (int dx = -46; dx < 46; ++dx) {
                const auto p = harness.pixel(480 + dx, c.y + dy);
                lit += p[0] > 180 && p[1] > 180 && p[2] > 180;
            }
        }
        EXPECT_LE(worst, 16) << c.name << ": the mirrored cell shows other pixels";
        EXPECT_GT(lit, 40) << c.name;
    }

    scene->removeAllChildrenWithCleanup(true);
    harness.frame(1.0 / 30);
    MMSpriteFrameCache::purgeSharedSpriteFrameCache();
    MMTextureCache::purgeSharedTextureCache();
    playermodel::resetPlayerModel();
    TemplateLookup::reset();
}

}  // namespace
}  // namespace test
}  // namespace marmot
