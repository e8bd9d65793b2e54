// The battle's staged art on screen: two fighter cells (one hurt, one fallen
// and grey), a damage number on its background, a magic item's name picture
// and a secret art's effect; written to <build>/screenshots/battle_cells.png.
#include <gtest/gtest.h>
#include "tests/support/TestPaths.h"

#include <algorithm>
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
#include "marmot/textures/MMTextureCache.h"
#include "tests/res/ResourceLint.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/game/UiKitFixtures.h"

namespace marmot {
namespace test {
namespace {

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
    // The portraits' borders: coloured on the living fighter, grey on the fallen one.
    const auto alive = harness.pixel(200 - 98, 560);
    const auto grey = harness.pixel(440 - 98, 560);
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

}  // namespace
}  // namespace test
}  // namespace marmot
