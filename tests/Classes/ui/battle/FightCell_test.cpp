// Fighter cells: frames by quality, the life bar and number under damage, the
// grey look of a fallen fighter (by pixels), the indomitable rebuild.
#include "BattleFixture.h"

#include "Classes/ui/battle/FightCell.h"
#include "Classes/ui/battle/Transform.h"
#include "Classes/ui/battle/data/DT_BattleActor.h"
#include "Classes/ui/battle/data/DT_BattleGroup.h"
#include "Classes/ui/battle/data/DT_BattleResult.h"
#include "tests/support/ImageWriter.h"
#include "tests/support/game/BattleScript.h"

#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaderCache.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

#include <cstdlib>

using namespace marmot;
using marmot::test::BattleScript;

namespace battletest {
namespace {

bool near(const std::array<uint8_t, 4>& px, int r, int g, int b, int tolerance = 12)
{
    return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance && std::abs(px[2] - b) <= tolerance;
}

class FightCellTest : public BattleFixture {
protected:
    // A cell of the first fighter of a one-fighter group.
    FightCell* makeCell(int maxHp, int quality = 3, bool buffs = false, int64_t id = 101)
    {
        BattleScript s;
        BattleScript::Group g = s.attacker(1, "我方");
        g.coded(id, 10001, maxHp, "甲", "friend001", quality);
        if (buffs) g.buffTypes({80006});
        DT_BattleResult* result = convert(s.body());
        FightCell* cell = FightCell::create();
        cell->setData(result->getAttacker()->getActors()->objectAtIndex(0), false);
        return cell;
    }

    static bool grey(MMNode* node)
    {
        auto* sprite = dynamic_cast<MMSprite*>(node);
        return sprite && sprite->getShaderProgram() !=
                             MMShaderCache::sharedShaderCache()->programForKey(kMMShader_PositionTextureColor);
    }
};

TEST(FightCellFrames, ByQuality)
{
    EXPECT_EQ(FightCell::getQualityBg(0), "bg_zhandou_015.png");
    EXPECT_EQ(FightCell::getQualityBg(1), "bg_zhandou_015.png");
    EXPECT_EQ(FightCell::getQualityBg(3), "bg_zhandou_017.png");
    EXPECT_EQ(FightCell::getQualityBg(7), "bg_zhandou_019.png");
    EXPECT_EQ(FightCell::getMifaQualityBg(0), "bg_zhandou_mifa01.png");
    EXPECT_EQ(FightCell::getMifaQualityBg(3), "bg_zhandou_mifa04.png");
    EXPECT_EQ(FightCell::getMifaQualityBg(7), "bg_zhandou_mifa06.png");
}

TEST_F(FightCellTest, BuildsItsTreeAroundTheOrigin)
{
    FightCell* cell = makeCell(1000, 3, true, 5000000001LL);
    EXPECT_EQ(cell->getTag(), static_cast<int>(5000000001LL));
    EXPECT_EQ(cell->getActorId(), 5000000001LL);
    MMNode* container = cell->getContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(cell->getChildByTag(250), container);
    EXPECT_EQ(dynamic_cast<MMLabelTTF*>(container->getChildByTag(252))->getString(), std::string("1000"));
    EXPECT_EQ(container->getChildByTag(252)->getPositionY(), -48);
    MMNode* mifa = cell->getMifaNode();
    ASSERT_NE(mifa, nullptr);
    EXPECT_EQ(mifa->getPositionY(), -75);
    EXPECT_TRUE(mifa->isVisible());
    ASSERT_NE(mifa->getChildByTag(0), nullptr);
    EXPECT_EQ(cell->getGender(), 1);
    // The bar sits in its base, its left end at minus half its width.
    EXPECT_FLOAT_EQ(cell->getHpBarWidth(), 100 + 10 - 16);
    EXPECT_FLOAT_EQ(cell->getHpBar()->getPositionX(), -cell->getHpBarWidth() / 2);

    // No secret art: the plain icon in a hidden frame.
    FightCell* plain = makeCell(10);
    EXPECT_FALSE(plain->getMifaNode()->isVisible());
    ASSERT_NE(plain->getMifaNode()->getChildByTag(0), nullptr);
}

// The name over the portrait's top edge: the record's (the leader's for the
// side's hero), the template's otherwise; a long one is cut to the
// portrait's width with an ellipsis; the right-hand side's is not mirrored.
TEST_F(FightCellTest, NameOverThePortrait)
{
    BattleScript s;
    s.attacker(1, "一二三四五六七八九十")
        .coded(101, 10001, 100, "", "friend001", 6)
        .actor(102, 10001, 100)
        .coded(103, 10005, 100, "青衣剑客", "friend005", 3);
    DT_BattleResult* result = convert(s.body());
    ASSERT_NE(result, nullptr);
    const char* names[] = {"一二三", "山野村夫", "青衣剑客"};
    for (unsigned int i = 0; i < 3; ++i) {
        FightCell* cell = FightCell::create();
        cell->setData(result->getAttacker()->getActors()->objectAtIndex(i), i == 1);
        auto* label = dynamic_cast<MMLabelTTF*>(cell->getContainer()->getChildByTag(FightCell::kNameTag));
        ASSERT_NE(label, nullptr) << i;
        const std::string shown = label->getString();
        if (i == 0) {
            EXPECT_EQ(shown.rfind(names[i], 0), 0u) << shown;
            EXPECT_EQ(shown.substr(shown.size() - 3), "…") << shown;
        } else {
            EXPECT_EQ(shown, names[i]);
        }
        const MMSize portrait = cell->getContainer()->getChildByTag(0)->getContentSize();
        const MMSize text = label->getContentSize();
        EXPECT_EQ(label->getScaleX(), 1) << i;
        EXPECT_LE(text.width, portrait.width - 4) << shown;
        EXPECT_LE(label->getPositionY() + text.height / 2, portrait.height / 2) << shown;
    }
}

// 1000 - 800 shows "200" on a red bar of 0.2 of the width; 999 shows "1" on
// a bar 7 wide; a gain above the maximum shows the larger number on a full
// green bar; life 0 hides the bar and greys the sprites, never below 0.
TEST_F(FightCellTest, LifeBarAndNumberUnderDamage)
{
    scene->addChild(MMLayerColor::create(mmc4(0, 0, 80, 255), 640, 960));
    struct Case {
        int maxHp;
        std::vector<int> damages;
        const char* shown;
        float widthShare;  // of the full bar; negative: exactly 7
        int r, g, b;       // the bar's colour
    };
    const Case cases[] = {
        {1000, {800}, "200", 0.2f, 220, 0, 0},
        {1000, {999}, "1", -1, 220, 0, 0},
        {1000, {500}, "500", 0.5f, 220, 200, 0},
        {1000, {100}, "900", 0.9f, 0, 200, 0},
        {1000, {0}, "1000", 1, 0, 200, 0},
        {1000, {300, -800}, "1500", 1, 0, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        FightCell* cell = makeCell(c.maxHp);
        cell->setPosition(MMPoint(320, 480));
        scene->addChild(cell);
        for (int d : c.damages) cell->optInfoNode(MMInteger::create(d));
        EXPECT_EQ(cell->getShownHp(), std::atoi(c.shown));
        const float full = cell->getHpBarWidth();
        const float width = cell->getHpBar()->getPreferredSize().width;
        EXPECT_NEAR(width, c.widthShare < 0 ? 7 : c.widthShare * full, 0.01);
        EXPECT_FLOAT_EQ(cell->getHpBar()->getPreferredSize().height, 10);
        harness->frame(1.0 / 60);
        // The bar's left end is at x 320 - full / 2; look 3 pixels in, on its middle line.
        EXPECT_TRUE(near(harness->pixel(static_cast<int>(320 - full / 2 + 3), 960 - 480 - 48 + 1), c.r, c.g, c.b))
            << "bar colour";
        cell->removeFromParent();
    }

    FightCell* cell = makeCell(300);
    scene->addChild(cell);
    cell->optInfoNode(MMInteger::create(5000));
    EXPECT_EQ(cell->getShownHp(), 0);
    EXPECT_FALSE(cell->getHpBar()->isVisible());
    MMNode* container = cell->getContainer();
    EXPECT_TRUE(grey(container->getChildByTag(0)));    // portrait
    EXPECT_TRUE(grey(container->getChildByTag(1)));    // quality frame
    EXPECT_TRUE(grey(container->getChildByTag(252)));  // the number
    EXPECT_TRUE(grey(cell->getMifaNode()));
    EXPECT_TRUE(grey(cell->getMifaNode()->getChildByTag(0)));
    EXPECT_EQ(cell->getParent(), scene);
    cell->optInfoNode(MMInteger::create(10));
    EXPECT_EQ(cell->getShownHp(), 0);

    // The indomitable rebuild: "1", a full green bar, the colours back.
    cell->optBuquInfo();
    EXPECT_EQ(cell->getShownHp(), 1);
    EXPECT_EQ(cell->getMaxHp(), 1);
    EXPECT_TRUE(cell->getHpBar()->isVisible());
    EXPECT_NEAR(cell->getHpBar()->getPreferredSize().width, cell->getHpBarWidth(), 0.01);
    EXPECT_FALSE(grey(cell->getContainer()->getChildByTag(0)));
    EXPECT_EQ(cell->getActor()->getMaxHp(), 300);
}

// Grey keeps each texel's alpha and drops the vertex tint.
TEST_F(FightCellTest, GreyKeepsAlpha)
{
    std::vector<uint8_t> pixels = test::solidRGBA(64, 64, 255, 0, 0, 255);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 32; ++x) pixels[(y * 64 + x) * 4 + 3] = 0;  // left half transparent
    }
    files.writeResource("image/half.png", test::encodePng(pixels, 64, 64, true));
    scene->addChild(MMLayerColor::create(mmc4(0, 0, 200, 255), 640, 960));
    MMSprite* plain = MMSprite::create("image/half.png");
    MMSprite* greyed = MMSprite::create("image/half.png");
    MMSprite* tinted = MMSprite::create("image/half.png");
    plain->setPosition(MMPoint(100, 100));
    greyed->setPosition(MMPoint(300, 100));
    tinted->setPosition(MMPoint(500, 100));
    tinted->setColor(mmc3(0, 255, 0));
    scene->addChild(plain);
    scene->addChild(greyed);
    scene->addChild(tinted);
    Transform::TransformCCSpriteToGray(greyed);
    Transform::TransformCCSpriteToGray(tinted);
    Transform::TransformCCSpriteToGray(tinted);  // twice: still grey
    harness->frame(1.0 / 60);

    EXPECT_TRUE(near(harness->pixel(100 + 16, 100), 255, 0, 0, 4));   // plain: red
    EXPECT_TRUE(near(harness->pixel(300 + 16, 100), 76, 76, 76, 4));  // 0.299 of red
    EXPECT_TRUE(near(harness->pixel(300 - 16, 100), 0, 0, 200, 4));   // transparent stays so
    EXPECT_TRUE(near(harness->pixel(500 + 16, 100), 76, 76, 76, 4));  // the tint is gone
    EXPECT_TRUE(near(harness->pixel(500 - 16, 100), 0, 0, 200, 4));
}

}  // namespace
}  // namespace battletest
