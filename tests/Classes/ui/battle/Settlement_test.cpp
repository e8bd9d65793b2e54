// The settlement: rows, stars and awards by battle type, the lost battle's
// grey picture, the buttons and their callback values, the guide's close
// notice and the replay.
#include "ScreenFixture.h"

#include "Classes/main/manager/MediaManager.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/battle/FightLayer.h"
#include "Classes/ui/battle/data/DT_BattleResult.h"
#include "Classes/ui/battle/data/FightDataCenter.h"
#include "Classes/ui/battle/settlement/FightSettlementCell.h"
#include "Classes/ui/battle/settlement/FightSettlementLayer.h"
#include "tests/support/game/BattleScript.h"
#include "tests/support/game/ReplySchema.h"

#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaderCache.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

#include <algorithm>

using namespace marmot;
using marmot::test::BattleScript;

namespace battletest {
namespace {

class SettlementTest : public ScreenFixture {
protected:
    // The settlement of a battle, reached through the skip button.
    FightSettlementLayer* settle(BattleScript& s)
    {
        // The skip is set here for every test that settles through this method; a test that opens
        // the screen by itself has to set it on its own script.
        s.skip(2);
        if (open(s) == nullptr) return nullptr;
        // The settlement takes the battle's place under the shared tag, so battle() gives null
        // from here on until a replay is started.
        battle()->gotoSettlement(battle()->getDataCenter()->getData());
        return settlement();
    }
    static MMNode* child(MMNode* node, int tag) { return node ? node->getChildByTag(tag) : nullptr; }
    static bool showsFrame(MMNode* node, const char* frame)
    {
        auto* sprite = dynamic_cast<MMSprite*>(node);
        MMSpriteFrame* wanted = MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
        // The answer is also false when the node is missing, is no sprite, or the frame is not in
        // the cache, so a false result alone does not prove that another picture is shown.
        return sprite && wanted && sprite->isFrameDisplayed(wanted);
    }
    // The number an icon shows: its picture digits' count (the plus sign included).
    static unsigned int digitsBeside(MMNode* icon)
    {
        MMArray* children = icon ? icon->getChildren() : nullptr;
        if (!children || children->count() == 0) return 0;
        // The digits hang under the icon's last child, one node per character: +120 gives 4. An
        // icon without children counts 0.
        return dynamic_cast<MMNode*>(children->lastObject())->getChildrenCount();
    }
    std::vector<int> effects() const { return MediaManager::shareManager()->loadedEffects(); }
};

TEST_F(SettlementTest, WonLevelShowsRowsStarsExperienceAndCoins)
{
    BattleScript s;
    s.star(5);  // more than the three star sprites
    script(s, 9, 1);
    // The ninth fighter's entry goes, and the seventh's.
    s.message().mutable_failstat()->RemoveLast();
    // Eight entries are left, at indexes 0 to 7. The swap moves fighter 107's entry from 6 to the
    // end, where the next RemoveLast drops it, and leaves 108's with its 800 at index 6. Row 6
    // must therefore show 0: matching entries by position instead of by fighter would put 800
    // there.
    s.message().mutable_failstat()->SwapElements(6, 7);
    s.message().mutable_failstat()->RemoveLast();
    FightSettlementLayer* layer = settle(s);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->getWinNode()->isVisible());
    EXPECT_FALSE(layer->getFailNode()->isVisible());
    // Child 3 of the win node marks where the rows belong; the cell node has to be moved to that
    // spot when the battle is won.
    EXPECT_TRUE(layer->getCellNode()->getPosition().equals(child(layer->getWinNode(), 3)->getPosition()));

    // The first eight fighters, in order.
    for (int i = 0; i < FightSettlementLayer::kRows; ++i) {
        auto* row = dynamic_cast<FightSettlementCell*>(child(layer->getCellNode(), i));
        ASSERT_NE(row, nullptr) << i;
        EXPECT_TRUE(row->isVisible()) << i;
    }
    auto row = [&](int i) { return dynamic_cast<FightSettlementCell*>(child(layer->getCellNode(), i)); };
    // A stat of 0 reads as having fought to the end and a positive one as the round of the fall,
    // so the 3 that script() gives the second fighter becomes round 3 in row 1.
    EXPECT_STREQ(row(0)->getIntroLabel()->getString(), "战斗至最后");
    EXPECT_STREQ(row(0)->getOutputLabel()->getString(), "100");
    EXPECT_STREQ(row(1)->getIntroLabel()->getString(), "第3回合阵亡");
    EXPECT_STREQ(row(1)->getOutputLabel()->getString(), "200");
    // Fighter 7 lost its statistics: it lasted to the end and dealt nothing.
    EXPECT_STREQ(row(6)->getIntroLabel()->getString(), "战斗至最后");
    EXPECT_STREQ(row(6)->getOutputLabel()->getString(), "0");

    // The script asks for five stars, but there are only three sprites; all three must be lit and
    // the surplus ignored.
    MMNode* stars = child(layer->getWinNode(), 2);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(showsFrame(child(stars, i), "bg_fuben_006.png")) << i;
    MMNode* awards = child(layer->getWinNode(), 0);
    EXPECT_TRUE(awards->isVisible());
    // Child 0 holds the awards with icons and child 1 the tower's line, which only the type 2
    // battle below shows.
    EXPECT_FALSE(child(layer->getWinNode(), 1)->isVisible());
    EXPECT_EQ(digitsBeside(child(awards, 0)), 4u);  // +120
    EXPECT_EQ(digitsBeside(child(awards, 1)), 4u);  // +300
    // A won battle loads effect 1, a lost one effect 2. SetUp resets the media manager, so nothing
    // from an earlier test is in the list.
    EXPECT_EQ(effects(), std::vector<int>{1});
}

TEST_F(SettlementTest, FewFightersHideTheOtherRowsAndTypesPickTheirAwards)
{
    {
        BattleScript s;
        s.type(1).star(1);
        script(s, 3, 1);
        FightSettlementLayer* layer = settle(s);
        ASSERT_NE(layer, nullptr);
        for (int i = 0; i < FightSettlementLayer::kRows; ++i) {
            // The rows exist in any case and are only hidden: with three fighters, 0 to 2 show and
            // the rest do not.
            EXPECT_EQ(child(layer->getCellNode(), i)->isVisible(), i < 3) << i;
        }
        // Type 1 puts the arena score in the second place, with an icon of its own. The script
        // awards both 300 coins and 15 points, so three digits instead of four prove that the
        // score was taken.
        MMNode* second = child(child(layer->getWinNode(), 0), 1);
        EXPECT_TRUE(showsFrame(second, "bg_077.png"));
        EXPECT_EQ(digitsBeside(second), 3u);  // +15
        MMNode* stars = child(layer->getWinNode(), 2);
        EXPECT_TRUE(showsFrame(child(stars, 0), "bg_fuben_006.png"));
        EXPECT_FALSE(showsFrame(child(stars, 1), "bg_fuben_006.png"));
        // The settlement has to go before the next block opens its battle, as both would sit under
        // the same tag and the lookup could find the old one.
        layer->removeFromParentAndCleanup(true);
    }
    {
        BattleScript s;
        s.type(2).star(3).liudaoStar(2);
        script(s, 1, 1);
        FightSettlementLayer* layer = settle(s);
        ASSERT_NE(layer, nullptr);
        EXPECT_FALSE(child(layer->getWinNode(), 0)->isVisible());
        MMNode* tower = child(layer->getWinNode(), 1);
        EXPECT_TRUE(tower->isVisible());
        // The two counts of the script, 3 and 2, are joined in this order. They differ, so a swap
        // would show.
        EXPECT_STREQ(dynamic_cast<MMLabelTTF*>(child(tower, 0))->getString(), "3x2");
    }
}

// A battle type outside its enumeration (a newer server's) reads 0: an
// arena battle sent as type 99 plays and settles as a campaign level, its
// level's scene behind it and silver, not arena points, in its award.
TEST_F(SettlementTest, ABattleTypeOutsideItsEnumerationPlaysAndSettlesAsACampaignLevel)
{
    BattleScript s;
    s.type(1).star(2).level(50001).skip(2);
    script(s, 2, 1);
    // The script is built as an arena battle and its encoded body is then changed to carry 99 in
    // the type's field. The rest stays as it was, arena score included, so falling back to the
    // arena's rules would still find an award to show.
    FightLayer* layer =
        open(marmot::test::ReplySchema::shared().withValue(s.body(), "BattleResult", "BattleResult", 7, 99));
    ASSERT_NE(layer, nullptr) << "the battle opens";
    EXPECT_EQ(layer->getDataCenter()->getData()->getBattleType(), 0);
    EXPECT_EQ(layer->getBgFile(), "image/element/bg/bg_zhandou_01.jpg") << "level 50001's scene";
    battle()->gotoSettlement(battle()->getDataCenter()->getData());
    FightSettlementLayer* shown = settlement();
    ASSERT_NE(shown, nullptr);
    MMNode* awards = child(shown->getWinNode(), 0);
    EXPECT_TRUE(awards->isVisible());
    EXPECT_FALSE(child(shown->getWinNode(), 1)->isVisible());
    EXPECT_FALSE(showsFrame(child(awards, 1), "bg_077.png")) << "silver, not arena points";
    EXPECT_EQ(digitsBeside(child(awards, 0)), 4u);  // +120 experience
    // Four digits fit +300; the arena score of +15 would give three.
    EXPECT_EQ(digitsBeside(child(awards, 1)), 4u);  // +300 silver
}

TEST_F(SettlementTest, LostBattleGreysThePictureAndPlaysTheLoseSound)
{
    BattleScript s;
    s.win(false);
    script(s, 2, 1);
    FightSettlementLayer* layer = settle(s);
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->getWinNode()->isVisible());
    EXPECT_TRUE(layer->getFailNode()->isVisible());
    auto* picture = dynamic_cast<MMSprite*>(child(layer->getBasicNode(), 0));
    ASSERT_NE(picture, nullptr);
    // Grey is recognised by the shader: the picture must no longer use the standard program for
    // textured, coloured sprites.
    EXPECT_NE(picture->getShaderProgram(),
              MMShaderCache::sharedShaderCache()->programForKey(kMMShader_PositionTextureColor));
    EXPECT_EQ(effects(), std::vector<int>{2});
}

TEST_F(SettlementTest, ButtonsRunTheCallbackWithTheirValueThenMinusTheType)
{
    struct Case {
        const char* button;
        int type;
        std::vector<int> values;
    };
    // The first value is the button's own and the last is the battle type negated, so adjusting
    // the team in a type 1 battle gives 1 and then -1. Closing has no value of its own and sends
    // just the negated type, -5 for type 5. The last row closes by notification and must end the
    // same way.
    const Case cases[] = {
        {"onUpgrade", 0, {2, 0}},
        {"onAdjustTeam", 1, {1, -1}},
        {"onRecruitNpc", 2, {6, -2}},
        {"onClose", 5, {-5}},
        {"UINEW_PlayerColseFightResult", 1, {-1}},
    };
    for (const Case& c : cases) {
        // One recorder serves all cases, so values of the previous case are dropped first.
        recorder->values.clear();
        BattleScript s;
        s.type(c.type);
        script(s, 1, 1);
        FightSettlementLayer* layer = settle(s);
        ASSERT_NE(layer, nullptr);
        const std::string button = c.button;
        if (button == "UINEW_PlayerColseFightResult") {
            MMNotificationCenter::sharedNotificationCenter()->postNotification(c.button);
        } else {
            // The handler is resolved by its name, the way a layout binds its menu items, so this
            // also checks that the name is known to the layer.
            SEL_MenuHandler handler = layer->onResolveCCBCCMenuItemSelector(layer, c.button);
            ASSERT_NE(handler, nullptr) << c.button;
            (layer->*handler)(nullptr);
        }
        EXPECT_EQ(recorder->values, c.values) << c.button;
        EXPECT_EQ(settlement(), nullptr) << c.button;
        // The layer has already left the scene at this point, so its callback is read before
        // frames(1) lets another frame pass.
        EXPECT_EQ(layer->getCbk(), nullptr);
        frames(1);
    }
    // The win sound of those battles is unloaded again.
    EXPECT_TRUE(effects().empty());
}

TEST_F(SettlementTest, ReplayShowsTheSameResultWithoutDialogue)
{
    BattleScript s;
    s.level(50001);
    script(s, 2, 1);
    ASSERT_NE(open(s), nullptr);
    // The first showing has its dialogue, two lines at the start. This is the contrast for the
    // replay, which must show no bubble for the same level.
    ASSERT_EQ(tapThroughLines().size(), 2u);
    // The pointer is kept to show that the very same result object goes from the battle to the
    // settlement, into the replay and back to the second settlement.
    DT_BattleResult* result = battle()->getDataCenter()->getData();
    battle()->gotoSettlement(result);
    ASSERT_NE(settlement(), nullptr);
    settlement()->onReplay(nullptr);
    FightLayer* again = battle();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getDataCenter()->getData(), result);
    // The replay must carry the callback and the draw order of the first battle along, or closing
    // the second settlement would reach no one.
    EXPECT_EQ(again->getCbk(), cbk);
    EXPECT_EQ(again->getZOrder(), 3);
    // No lines: the start banner at once.
    EXPECT_EQ(bubble(), nullptr);
    EXPECT_NE(again->getChildByTag(FightLayer::kStartTipTag), nullptr);
    // The wait is bounded by runUntil's default of 3000 frames of 1/30 s, that is 100 seconds of
    // play. The tap after it is needed, as the finish banner stays until it is tapped.
    ASSERT_TRUE(runUntil([&] { return again->getChildByTag(FightLayer::kFinishTipTag) != nullptr; }));
    tap();
    ASSERT_NE(settlement(), nullptr);
    EXPECT_EQ(settlement()->getData(), result);
    // Starting a replay does not count as closing, so the callback has not run even once the
    // second settlement is up.
    EXPECT_TRUE(recorder->values.empty());
}

}  // namespace
}  // namespace battletest
