// The battle screen: what it shows by battle type, the dialogue around the
// battle, the skip rule, the finish banner and the hand-over to the
// settlement, and a settlement layout that cannot be shown.
#include "ScreenFixture.h"

#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/main/GameInfo.h"
#include "Classes/ui/battle/FightCell.h"
#include "Classes/ui/battle/FightLayer.h"
#include "Classes/ui/battle/data/DT_BattleResult.h"
#include "Classes/ui/battle/data/FightDataCenter.h"
#include "Classes/ui/battle/settlement/FightSettlementLayer.h"
#include "Classes/ui/battle/typewriter/Typewriter.h"
#include "tests/support/game/BattleScript.h"
#include "tests/support/game/KitScreen.h"
#include "tools/screencheck/ScreenCheck.h"

#include "marmot/platform/linux/MMScreenshot.h"

#include <algorithm>
#include <filesystem>

#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/sprite_nodes/MMSprite.h"

using namespace marmot;
using marmot::test::BattleScript;

namespace battletest {
namespace {

class FightLayerTest : public ScreenFixture {
protected:
    std::string labelText(int tag) const
    {
        auto* label = dynamic_cast<MMLabelTTF*>(battle()->getChildByTag(tag));
        return label ? label->getString() : "<none>";
    }
    bool finished() const { return log.count("UI_Fight_Finish") > 0; }
};

// Where a node draws on the screen: its own content and that of its visible
// descendants (minX, minY, maxX, maxY; empty when nothing is drawn).
struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool empty() const { return x0 > x1; }
    bool overlaps(const Box& o, float room) const
    {
        return x0 < o.x1 + room && o.x0 < x1 + room && y0 < o.y1 + room && o.y0 < y1 + room;
    }
};

void addDrawn(MMNode* node, Box& box)
{
    if (!node->isVisible()) return;
    const MMSize size = node->getContentSize();
    if (size.width > 0 && size.height > 0) {
        const MMRect r = MMRectApplyAffineTransform(MMRect(0, 0, size.width, size.height), node->nodeToWorldTransform());
        box.x0 = std::min(box.x0, r.getMinX());
        box.y0 = std::min(box.y0, r.getMinY());
        box.x1 = std::max(box.x1, r.getMaxX());
        box.y1 = std::max(box.y1, r.getMaxY());
    }
    MMArray* children = node->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        addDrawn(dynamic_cast<MMNode*>(children->objectAtIndex(i)), box);
    }
}

Box drawnBox(MMNode* node)
{
    Box box;
    if (node) addDrawn(node, box);
    return box;
}

std::string describe(const Box& b)
{
    return "(" + std::to_string(int(b.x0)) + "," + std::to_string(int(b.y0)) + ")-(" + std::to_string(int(b.x1)) +
           "," + std::to_string(int(b.y1)) + ")";
}

TEST_F(FightLayerTest, ShowsTheSceneBackgroundBothGroupsAndTheRoundCounter)
{
    BattleScript s;
    s.level(50002).skip(2);
    script(s, 9, 2);
    FightLayer* layer = open(s);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getBgFile(), "image/element/bg/bg_zhandou_01.jpg");
    const float h = layer->getBgSprite()->getContentSize().height;
    EXPECT_FLOAT_EQ(layer->getBgSprite()->getPositionY(), 960 - h / 2);
    EXPECT_EQ(labelText(FightLayer::kRoundTag), "0/20");
    EXPECT_EQ(labelText(FightLayer::kLeftNameTag), "我方");
    EXPECT_EQ(labelText(FightLayer::kRightNameTag), "敌方");
    EXPECT_EQ(layer->getLeftNode()->getTag(), 1);
    EXPECT_EQ(layer->getRightNode()->getTag(), 2);

    // Cells by index: four to a column, the next column 150 further out and 50 higher.
    struct Case {
        int index;
        MMPoint left, right;  // on the screen
    };
    const float top = 400 + 100 + 1.5f * 192;
    for (const Case& c : {Case{0, MMPoint(225, top), MMPoint(415, top)},
                          Case{3, MMPoint(225, top - 3 * 192), MMPoint(415, top - 3 * 192)},
                          Case{4, MMPoint(75, top + 50), MMPoint(565, top + 50)},
                          Case{8, MMPoint(-75, top + 100), MMPoint(715, top + 100)}}) {
        MMNode* l = layer->getLeftNode()->getChildByTag(101 + c.index);
        MMNode* r = layer->getRightNode()->getChildByTag(201 + c.index);
        ASSERT_TRUE(l && r) << c.index;
        EXPECT_TRUE(l->convertToWorldSpace(MMPointZero).equals(c.left)) << c.index;
        EXPECT_TRUE(r->convertToWorldSpace(MMPointZero).equals(c.right)) << c.index;
        EXPECT_NE(dynamic_cast<FightCell*>(r), nullptr);
    }
    // Battle power: digits on the left, five signs for the unknown one on the right.
    auto panelOf = [](MMNode* group) -> MMNode* {
        MMArray* children = group->getChildren();
        return dynamic_cast<MMNode*>(children->objectAtIndex(children->count() - 1));
    };
    MMNode* rightPanel = panelOf(layer->getRightNode());
    EXPECT_TRUE(rightPanel->convertToWorldSpace(MMPointZero).equals(MMPoint(480, 20)));
    MMNode* signs = dynamic_cast<MMNode*>(rightPanel->getChildren()->objectAtIndex(0));
    EXPECT_EQ(signs->getChildrenCount(), 5u);
    EXPECT_TRUE(panelOf(layer->getLeftNode())->convertToWorldSpace(MMPointZero).equals(MMPoint(20, 20)));

    // The counter follows the rounds played.
    ASSERT_TRUE(runUntil([&] { return finished(); }));
    EXPECT_EQ(labelText(FightLayer::kRoundTag), "2/20");
}

// Eight against eight with this build's art: every cell at its point, inside
// the design area and below the top strip, none on another or on the
// leader names, the round counter, the battle-power panels or the skip
// button, with room between them; the monsters on the right are named.
TEST_F(FightLayerTest, EightAgainstEightFitTheField)
{
    useStagedFightArt();
    const char* monsters[] = {"山贼", "野狼", "妖狐", "树妖", "石精", "蛇妖", "黑熊精", "白骨精"};
    for (int i = 0; i < 8; ++i) {
        TemplateRecord monster;
        monster.typeId = std::to_string(90001 + i);
        monster.name = monsters[i];
        monster.code = "monster00" + std::to_string(i + 1);
        monster.quality = std::to_string(i / 2);
        tables.record(TemplateLookup::Companion, monster);
    }
    BattleScript s;
    s.level(-1).type(3);
    BattleScript::Group left = s.attacker(1, "我方").power(123456);
    BattleScript::Group right = s.defender(2, "敌方").power(0);
    for (int i = 0; i < 8; ++i) {
        // Secret arts on every fighter: their frames hang lowest.
        left.actor(101 + i, 10001, 100000).buffTypes({80006});
        right.actor(201 + i, 90001 + i, 100000).buffTypes({80007});
    }
    s.round().physical(1, 101).hurt(2, 201, 10);
    FightLayer* layer = open(s);
    ASSERT_NE(layer, nullptr);

    std::vector<std::pair<std::string, Box>> cells;
    const float top = 400 + 100 + 1.5f * 192;
    for (int i = 0; i < 8; ++i) {
        const int column = i / 4, row = i % 4;
        const float y = top - row * 192 + column * 50;
        MMNode* l = layer->getLeftNode()->getChildByTag(101 + i);
        MMNode* r = layer->getRightNode()->getChildByTag(201 + i);
        ASSERT_TRUE(l && r) << i;
        EXPECT_TRUE(l->convertToWorldSpace(MMPointZero).equals(MMPoint(column ? 75 : 225, y))) << i;
        EXPECT_TRUE(r->convertToWorldSpace(MMPointZero).equals(MMPoint(column ? 565 : 415, y))) << i;
        cells.emplace_back("left " + std::to_string(i), drawnBox(l));
        cells.emplace_back("right " + std::to_string(i), drawnBox(r));
        auto* name = dynamic_cast<MMLabelTTF*>(
            dynamic_cast<FightCell*>(r)->getContainer()->getChildByTag(FightCell::kNameTag));
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name->getString(), monsters[i]);
    }
    auto panelOf = [](MMNode* group) -> MMNode* {
        MMArray* children = group->getChildren();
        return dynamic_cast<MMNode*>(children->objectAtIndex(children->count() - 1));
    };
    const std::pair<std::string, Box> fixed[] = {
        {"round counter", drawnBox(layer->getChildByTag(FightLayer::kRoundTag))},
        {"left leader", drawnBox(layer->getChildByTag(FightLayer::kLeftNameTag))},
        {"right leader", drawnBox(layer->getChildByTag(FightLayer::kRightNameTag))},
        {"left power", drawnBox(panelOf(layer->getLeftNode()))},
        {"right power", drawnBox(panelOf(layer->getRightNode()))},
        {"skip button", drawnBox(dynamic_cast<MMNode*>(layer->getSkipMenu()->getChildren()->objectAtIndex(0)))},
    };
    const float room = 8;
    for (size_t i = 0; i < cells.size(); ++i) {
        const Box& b = cells[i].second;
        ASSERT_FALSE(b.empty()) << cells[i].first;
        EXPECT_TRUE(b.x0 >= 0 && b.x1 <= 640 && b.y0 >= 0 && b.y1 <= 910)
            << cells[i].first << " " << describe(b) << " leaves the field";
        for (size_t j = i + 1; j < cells.size(); ++j) {
            EXPECT_FALSE(b.overlaps(cells[j].second, room))
                << cells[i].first << " " << describe(b) << " and " << cells[j].first << " "
                << describe(cells[j].second);
        }
        for (const auto& f : fixed) {
            ASSERT_FALSE(f.second.empty()) << f.first;
            EXPECT_FALSE(b.overlaps(f.second, room))
                << cells[i].first << " " << describe(b) << " and the " << f.first << " " << describe(f.second);
        }
    }
}

TEST_F(FightLayerTest, BackgroundByBattleType)
{
    struct Case {
        int type;
        int64_t level;  // 0: none on the wire
        std::string file;  // "" the default picture
        bool hung;  // from the top of the design area
    };
    const Case cases[] = {
        {0, 0, "image/element/bg/bg_zhandou_01.jpg", true},  // the level last attacked, "50001"
        {0, 50006, "", false},                               // a scene without a background name
        {0, 50099, "", false},                               // a level whose scene does not exist
        {1, 0, "image/element/bg/bg_jingjichang.jpg", true},
        {2, 0, "image/element/bg/bg_liudaolunhui.jpg", false},
        {3, 0, "", false},
        {8, 0, "", false},
    };
    for (const Case& c : cases) {
        BattleScript s;
        s.type(c.type);
        if (c.level) s.level(c.level);
        script(s, 1, 1);
        FightLayer* layer = open(s);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getBgFile(), c.file) << c.type << " " << c.level;
        const float h = layer->getBgSprite()->getContentSize().height;
        EXPECT_FLOAT_EQ(layer->getBgSprite()->getPositionY(), c.hung ? 960 - h / 2 : 480) << c.type;
        EXPECT_GT(h, 0) << c.type;
        layer->removeFromParentAndCleanup(true);
        frames(1);
    }
}

TEST_F(FightLayerTest, WonBattleSpeaksItsLinesAroundTheReplay)
{
    BattleScript s;
    s.level(50001).skip(1);
    script(s, 2, 1);
    FightLayer* layer = open(s);
    // Before the battle: the lines up to the first one marked "2", typed and tapped through.
    ASSERT_NE(bubble(), nullptr);
    EXPECT_EQ(layer->getTalkStage(), 1);
    EXPECT_EQ(layer->getChildByTag(FightLayer::kStartTipTag), nullptr);
    frames(1);  // the typing timer starts
    frames(2);
    EXPECT_STREQ(bubble()->getLabel()->getString(), "此路");
    // The defender's first fighter speaks. To its left the line would lie
    // over the attacker's fighter of its row: it stands on its outer side.
    MMNode* speaker = layer->getRightNode()->getChildByTag(201);
    EXPECT_GT(bubble()->getPositionX(), speaker->convertToWorldSpace(MMPointZero).x);
    EXPECT_LE(bubble()->getPositionX() + bubble()->getContentSize().width, 640);
    EXPECT_EQ(tapThroughLines(), (std::vector<std::string>{"此路是我开", "A中b"}));
    // Then the start banner; the result forgets its dialogue.
    EXPECT_NE(layer->getChildByTag(FightLayer::kStartTipTag), nullptr);
    EXPECT_EQ(layer->getDataCenter()->getData()->getLevelId(), -1);
    EXPECT_EQ(layer->getTalkArr()->count(), 2u);

    ASSERT_TRUE(runUntil([&] { return finished(); }));
    EXPECT_EQ(layer->getChildByTag(FightLayer::kStartTipTag), nullptr);
    // After it: the rest, the line marked "2" first, before the win banner.
    ASSERT_NE(bubble(), nullptr);
    EXPECT_EQ(layer->getChildByTag(FightLayer::kFinishTipTag), nullptr);
    tap();  // taps go to the bubble, not to the settlement
    EXPECT_EQ(battle(), layer);
    EXPECT_EQ(tapThroughLines(), (std::vector<std::string>{"饶命", "下次再来"}));
    EXPECT_EQ(log.count("Typewriter"), 4u);
    EXPECT_NE(layer->getChildByTag(FightLayer::kFinishTipTag), nullptr);
    tap();
    ASSERT_NE(settlement(), nullptr);
    EXPECT_EQ(battle(), nullptr);
    EXPECT_EQ(settlement()->getZOrder(), 3);
    EXPECT_TRUE(recorder->values.empty());
}

TEST_F(FightLayerTest, LostBattleSkipsTheClosingLines)
{
    BattleScript s;
    s.level(50001).win(false);
    script(s, 1, 1);
    FightLayer* layer = open(s);
    tapThroughLines();
    ASSERT_TRUE(runUntil([&] { return finished(); }));
    frames(1);
    EXPECT_EQ(bubble(), nullptr);
    EXPECT_EQ(layer->getTalkArr(), nullptr);
    EXPECT_NE(layer->getChildByTag(FightLayer::kFinishTipTag), nullptr);
    EXPECT_EQ(log.count("Typewriter"), 2u);
}

TEST_F(FightLayerTest, FaultyLinesAreSkippedAndTapsBeforeTheBannerDoNothing)
{
    // Level 50002: a side that is neither '0' nor '1', a side without fighters, one good line.
    BattleScript s;
    s.level(50002).skip(0);
    s.attacker(1, "我方").actor(101, 10005, 500);
    s.defender(2, "敌方");
    s.round().physical(1, 101);
    FightLayer* layer = open(s);
    EXPECT_EQ(tapThroughLines(), (std::vector<std::string>{"开打"}));
    EXPECT_NE(layer->getChildByTag(FightLayer::kStartTipTag), nullptr);
    // Taps on the field are claimed and change nothing until the finish banner.
    tap(320, 600);
    EXPECT_EQ(battle(), layer);
}

TEST_F(FightLayerTest, SkipTypes)
{
    const MMPoint skip(320, 37);
    {
        // Type 0: the toast for 5 s, then the settlement.
        BattleScript s;
        s.skip(0);
        script(s, 1, 19);
        FightLayer* layer = open(s);
        ASSERT_TRUE(runUntil([&] { return log.count("UI_Fight_BattleStart") > 0; }));
        frames(1);
        tap(skip.x, skip.y);
        EXPECT_EQ(toastText(), "战况不明，请再观察一会");
        EXPECT_EQ(battle(), layer);
        frames(150);
        tap(skip.x, skip.y);
        EXPECT_NE(settlement(), nullptr);
        settlement()->removeFromParentAndCleanup(true);
    }
    uikit::KitScreen::resetKit();
    {
        // Type 1: always the toast.
        BattleScript s;
        s.skip(1);
        script(s, 1, 19);
        FightLayer* layer = open(s);
        ASSERT_TRUE(runUntil([&] { return log.count("UI_Fight_BattleStart") > 1; }));
        frames(200);
        tap(skip.x, skip.y);
        EXPECT_EQ(toastText(), "战况紧张，无法跳过战斗");
        EXPECT_EQ(battle(), layer);
        layer->removeFromParentAndCleanup(true);
    }
    {
        // Type 2: the settlement at once, even during the dialogue (the
        // bubble takes that tap; the next reaches the button).
        BattleScript s;
        s.skip(2).level(50001);
        script(s, 1, 19);
        open(s);
        ASSERT_NE(bubble(), nullptr);
        tap(skip.x, skip.y);
        EXPECT_NE(battle(), nullptr);
        ASSERT_TRUE(runUntil([&] { return log.count("UI_Fight_BattleStart") > 2; }));
        tap(skip.x, skip.y);
        EXPECT_NE(settlement(), nullptr);
    }
}

// Screenshots of a won battle with this build's art: the field in the middle
// of the replay, the win banner and the settlement, under <build>/screenshots/.
TEST_F(FightLayerTest, ScreenshotsOfAWonBattle)
{
    useStagedFightArt();
    BattleScript s;
    s.level(50002).star(2);
    script(s, 8, 3);
    s.round().magic(1, 102, 20002).pre(1, 102, 80006, BattleScript::IconOn).hurt(2, 203, 40);
    FightLayer* layer = open(s);
    tapThroughLines();
    const std::string shots = uikit::stagedResourceFolder() + "/../screenshots";
    std::filesystem::create_directories(shots);
    auto shoot = [&](const char* name) {
        frames(1);
        EXPECT_TRUE(MMScreenshot::writePNG(shots + "/" + name, harness->lastFrame(), 640, 960)) << name;
        // The field as a player sees it: no name over another, no hidden
        // or unreached button.
        for (const std::string& finding : screencheck::check(name)) ADD_FAILURE() << finding;
    };
    ASSERT_TRUE(runUntil([&] { return log.count("UI_Fight_BattleStart") > 0; }));
    frames(45);
    shoot("battle_field.png");
    // The middle of the field shows the scene's background, not the default one.
    ASSERT_TRUE(runUntil([&] { return layer->getChildByTag(FightLayer::kFinishTipTag) != nullptr || bubble(); }));
    tapThroughLines();
    ASSERT_TRUE(runUntil([&] { return layer->getChildByTag(FightLayer::kFinishTipTag) != nullptr; }));
    frames(40);
    shoot("battle_win.png");
    tap();
    ASSERT_NE(settlement(), nullptr);
    frames(10);
    shoot("battle_settlement.png");
}

TEST_F(FightLayerTest, BrokenSettlementLayoutReturnsToTheScene)
{
    files.writeResource("mmb/FightSettlement/FightSettlementLayer.mmbi", "not a layout");
    BattleScript s;
    s.type(3).skip(2);
    script(s, 1, 1);
    open(s);
    ASSERT_TRUE(runUntil([&] { return log.count("UI_Fight_BattleStart") > 0; }));
    frames(1);
    tap(320, 37);
    EXPECT_EQ(battle(), nullptr);
    EXPECT_EQ(settlement(), nullptr);
    EXPECT_EQ(recorder->values, std::vector<int>{-3});
}

}  // namespace
}  // namespace battletest
