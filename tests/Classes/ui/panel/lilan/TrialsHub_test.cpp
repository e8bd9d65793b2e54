// The trials hub (panel 3) on the headless screen against the stand-in game
// server: the level gates, the pages by level and status, the status
// requests of a visit, the turn to the remembered page once the asked
// statuses are in, the debate page swapped in place, the alchemy pages and
// recipe rows, and the remembered page on leaving.

#include "tests/Classes/ui/panel/ScreenTest.h"
#include "tests/Classes/ui/panel/lilan/DebateStatusAndShownNodes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMSpriteEx.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/manager/AlchemyManager.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/LiudaoManager.h"
#include "Classes/main/manager/LundaoManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/AlchemyData.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/guide/LvUpAwardPanel.h"
#include "Classes/ui/panel/ScrollViewOfAdventrue.h"
#include "Classes/ui/panel/lilan/AlchemyCell.h"
#include "Classes/ui/panel/lilan/AlchemyPanel.h"
#include "Classes/ui/panel/lilan/LilianPanel.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPCanbaiPanel.h"
#include "Classes/framework/uiControl/ScrollView.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "tests/support/game/KitScreen.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPFightPanel.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/xianwang/xianwang.h"
#include "Classes/ui/xianwang/xianwangfight.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/misc_nodes/MMProgressTimer.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "standin/world/WorldReplies.h"
#include "tests/support/game/StagedGameResources.h"

namespace {

namespace P = Vx::Protocol;
namespace fs = std::filesystem;
using Texts = std::vector<std::string>;
using Kinds = std::vector<int>;
using trialstest::kLundaoStatus;
using trialstest::shows;
using trialstest::text;

// Message types for reply(), which also takes the name of the event that the message raises. The
// two must match, or its wait runs out.
constexpr int kXianWangStatus = 1238;
constexpr int kAlchemyStatus = 1221;
constexpr int kMakeAlchemy = 1222;

// Materials and products read type:id:count, joined by "|". Recipe 11 opens at level 1, gives 10
// experience and turns 3 of 40030 and 1 of 40031 into one 40001. Four recipes have type 0, one has
// type 1 and none type 2, which gives the pages their row counts. Recipe 14 has no product, for
// the row with empty slots.
const char kRecipes[] =
    "id,goldMetallurgyType,needGoldMetallurgyLv,getEXP,needStr,awardStr\n"
    "11,0,1,10,7:40030:3|7:40031:1,7:40001:1\n"
    "12,0,5,20,7:40030:3|7:40031:2,7:40002:1\n"
    "13,0,12,35,7:40031:2|101:40094:500,7:40002:2\n"
    "14,0,12,35,7:40031:2,\n"
    "21,1,1,15,7:40031:2|7:40030:1,7:40019:2\n";
// A row's upgradeExp is what the level before it needs: at level 3 the page shows progress out of
// 200, from row 4. Level 4 has no row after it and therefore reads "max".
const char kLevels[] =
    "id,upgradeExp,rewardStr\n"
    "1,0,7:40030:1\n"
    "2,100,7:40030:2\n"
    "3,150,7:40030:3\n"
    "4,200,7:40030:4|7:40031:1\n";

// Fighting and worship exclude each other here, so the flag alone decides whether the hub builds
// page 7 or page 6. With 600 seconds left, the countdown does not end during a test and send
// requests of its own.
P::LundaoStatus debate(bool canFight)
{
    P::LundaoStatus wire;
    wire.set_canfight(canFight);
    wire.set_endtime(600);
    wire.set_canadmire(!canFight);
    return wire;
}

P::AlchemistStatus alchemyState(int level, int exp)
{
    P::AlchemistStatus wire;
    wire.set_level(level);
    wire.set_exp(exp);
    return wire;
}

// Fixture for the whole hub. A test calls enter, may set the remembered page, calls openHub and
// then pushes statuses with reply, which add the pages that depend on them. The managers and
// GameInfo are shared between tests, so constructor and destructor both put them back.
class TrialsHub : public screentest::ScreenTest {
protected:
    TrialsHub()
    {
        for (const char* name : {"UIUpdateLundao", "UIUpdateAlchemy", "UIUpdateMakeAlchemist", "UIGetGhostLordList",
                                 "UIShowTemplateItemInfo"})
            h.observe(name);
        Singleton<LundaoManager>::release();
        Singleton<AlchemyManager>::release();
        LiudaoManager::resetForTests();
        // The shipped item table: the recipes' materials and products.
        std::ifstream items(uikit::stagedResourceFolder() + "/config/XItem.csv");
        // The shipped table is copied in among the test's own resources, and the tables have to be
        // written before the init calls that read them. The recipes and levels are small ones made
        // for these tests, so their numbers can be followed by hand.
        std::stringstream table;
        table << items.rdbuf();
        files.writeResource("config/XItem.csv", table.str());
        ItemManager::shareManager()->initItems(nullptr, nullptr);
        files.writeResource("config/XAlchemistRecipe.csv", kRecipes);
        files.writeResource("config/XAlchemistExp.csv", kLevels);
        registerPlayerModelFeature();
        registerLiudaoFeature();
        registerLundaoFeature();
        registerTrialsFeature();
        LiudaoManager::shareManager()->initLiudao(nullptr, nullptr);
        Singleton<AlchemyManager>::getInstance()->initAlchemyRecipe(nullptr, nullptr);
        Singleton<AlchemyManager>::getInstance()->initAlchemyExp(nullptr, nullptr);
        GameInfo::getInstance()->setLilianSubIndex(1);
        GameInfo::getInstance()->IsReview = false;
        battle = BattleController::create();
        // Retained so the controller outlives the frame it was created in; the destructor releases
        // it.
        battle->retain();
    }
    ~TrialsHub() override
    {
        Singleton<TipManager>::getInstance()->removeAllTips();
        if (host) host->removeFromParentAndCleanup(true);
        // Cleared because removal can free the host, and the base fixture, destroyed after this
        // one, still has the pointer.
        host = nullptr;
        frames();
        battle->release();
        // Loaders are kept by row type and not by page, so they stay registered when the host goes
        // and have to be taken out one by one.
        for (int type : {CellType_PVPFightCell, CellType_LiudaoRankCell, CellType_ZhumoCell, CellType_ZhumoCellUnused,
                         CellType_AlchemyCell})
            MMTableViewLayer::unregisterRowLoader(type);
        // These functions read AlchemyManager, so they are cleared before it is released.
        LvUpAwardSources::reset();
        GameInfo::getInstance()->setLilianSubIndex(1);
        GameInfo::getInstance()->setIsForceChangePanel(false);
        GameInfo::getInstance()->IsReview = false;
        Singleton<LundaoManager>::release();
        Singleton<AlchemyManager>::release();
        LiudaoManager::resetForTests();
    }

    // Signed in at `level` on the home screen.
    void enter(int level)
    {
        ASSERT_TRUE(signInWith(level, lineupOf(3)));
        openHost();
    }
    // Switches the host to panel 3 and gives it frames to settle. The result is null when the
    // level gate refuses the panel.
    LilianPanel* openHub()
    {
        switchTo(3);
        frames();
        return panel<LilianPanel>();
    }
    // Pushes a message and waits until its event has been raised once more. The count is taken
    // before the push, or a quick arrival would be missed. The frames afterwards let the hub add,
    // swap or turn pages before the test looks.
    void reply(int type, const google::protobuf::MessageLite& body, const char* name)
    {
        const int before = h.count(name);
        h.server.push(type, body);
        ASSERT_TRUE(h.runUntil(name, before + 1)) << name;
        frames();
    }
    static Kinds kinds(LilianPanel* hub)
    {
        // Lists the page kinds in the hub's own order, so one comparison covers absent, doubled
        // and misplaced pages.
        Kinds out;
        marmot::MMArray* pages = hub->getPages();
        for (unsigned int i = 0; pages && i < pages->count(); ++i)
            out.push_back(static_cast<MMPanel*>(pages->objectAtIndex(i))->getScrollPanelType());
        return out;
    }
    AlchemyPanel* alchemyPage(LilianPanel* hub, int kind) { return dynamic_cast<AlchemyPanel*>(hub->getPanel(kind)); }
    // The rows a page's list shows, in order.
    template <typename Row>
    std::vector<Row*> rows(MMTableViewLayer* list)
    {
        // Goes from list to table to cell to row by their tags. Null cells are skipped and do not
        // end the scan, since a scrolled list has none at its start. A list without a table gives
        // no rows.
        std::vector<Row*> out;
        auto* table = list ? dynamic_cast<marmot::extension::MMTableView*>(list->getChildByTag(MMTableViewLayer::kTableTag))
                           : nullptr;
        if (table == nullptr) return out;
        for (unsigned int i = 0; i < 20; ++i) {
            marmot::extension::MMTableViewCell* cell = table->cellAtIndex(i);
            if (cell == nullptr) continue;
            if (auto* row = dynamic_cast<Row*>(cell->getChildByTag(MMTableViewLayer::kRowTag))) out.push_back(row);
        }
        return out;
    }
    void shoot(const char* name)
    {
        frames(8);
        const std::string folder = uikit::stagedResourceFolder() + "/../screenshots/trials";
        fs::create_directories(folder);
        h.kit.screenshot(folder + "/" + name);
    }

    BattleController* battle = nullptr;
};

TEST_F(TrialsHub, LevelGatesOfThePanelHost)
{
    // One level below the gate at 20.
    enter(19);
    switchTo(3);
    EXPECT_EQ(panel<LilianPanel>(), nullptr);
    char refused[128];
    // The word is a format string with a place for the level, so the expected toast is built from
    // the same word.
    std::snprintf(refused, sizeof refused, h.word("Open_Adventure").c_str(), 20);
    EXPECT_EQ(h.toast(), refused);
}

TEST_F(TrialsHub, PagesByLevelAndTheStatusesAVisitAsksFor)
{
    struct Case {
        int level;
        Kinds built;     // by init
        Texts asked;     // the hub's own requests
        Kinds complete;  // once every status is in
    };
    // Kind 1 appears from level 25 and kind 5 from 30, both at once. The alchemy pages 2, 3 and 4
    // need their status, and so does the debate page, which is asked for from 45. Level 44 is
    // there to pin that edge.
    const Case cases[] = {
        {20, {}, {"GetAlchemistStatus", "XianWangStatus -1"}, {2, 3, 4}},
        {25, {1}, {"GetAlchemistStatus", "XianWangStatus -1"}, {1, 2, 3, 4}},
        {30, {1, 5}, {"GetAlchemistStatus", "XianWangStatus -1"}, {1, 2, 3, 4, 5}},
        {44, {1, 5}, {"GetAlchemistStatus", "XianWangStatus -1"}, {1, 2, 3, 4, 5}},
        {45, {1, 5}, {"GetLundaoStatus", "GetAlchemistStatus", "XianWangStatus -1"}, {1, 2, 3, 4, 5, 7}},
    };
    enter(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The level is changed directly on the player, which saves a new sign-in per case. Going
        // to panel 0 next ends the previous visit, so the hub is built anew at the new level.
        PersonManager::shareManager()->getMe()->level = std::to_string(c.level);
        switchTo(0);
        markCommands();
        LilianPanel* hub = openHub();
        ASSERT_NE(hub, nullptr);
        EXPECT_EQ(kinds(hub), c.built);
        h.waitQuiet();
        Texts sent = commandsAfterLogin();
        Texts mine;
        // Other parts of the screen may send commands too, so just the expected ones are kept.
        // Their order still counts, and a request sent twice would show up twice.
        for (const std::string& line : sent)
            if (std::find(c.asked.begin(), c.asked.end(), line) != c.asked.end()) mine.push_back(line);
        EXPECT_EQ(mine, c.asked);
        EXPECT_EQ(hub->lundaoAsked(), c.level >= 45);
        EXPECT_TRUE(hub->alchemyAsked());
        // The debate status is pushed only where the hub asked for it.
        if (c.level >= 45) reply(kLundaoStatus, debate(true), "UIUpdateLundao");
        reply(kAlchemyStatus, alchemyState(2, 10), "UIUpdateAlchemy");
        EXPECT_EQ(kinds(hub), c.complete);
        ASSERT_NE(alchemyPage(hub, 3), nullptr);
        EXPECT_EQ(alchemyPage(hub, 2)->getAlchemyType(), AlchemyType_0);
        // Page kinds and alchemy types run in different orders: page 3 holds type 2 and page 4
        // holds type 1.
        EXPECT_EQ(alchemyPage(hub, 3)->getAlchemyType(), AlchemyType_2);
        EXPECT_EQ(alchemyPage(hub, 4)->getAlchemyType(), AlchemyType_1);
        markCommands();
    }
}

TEST_F(TrialsHub, TheTurnWaitsForTheAskedStatusesAndFallsToTheNearestLowerPage)
{
    enter(45);
    // Page 3 is an alchemy page, which does not exist until its status arrives, so the hub has to
    // open on page 1 and turn later.
    GameInfo::getInstance()->setLilianSubIndex(3);
    LilianPanel* hub = openHub();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->getCurrentKind(), 1);
    // This reply builds page 3, yet the hub stays put: at level 45 it has asked for the debate
    // status as well and waits for both.
    reply(kAlchemyStatus, alchemyState(1, 0), "UIUpdateAlchemy");
    EXPECT_EQ(hub->getCurrentKind(), 1) << "the debate status is still out";
    reply(kLundaoStatus, debate(false), "UIUpdateLundao");
    EXPECT_EQ(hub->getCurrentKind(), 3);
    EXPECT_EQ(kinds(hub), (Kinds{1, 2, 3, 4, 5, 6}));

    // Remembered 7 with the worship page shown: the fight form takes its
    // place and the remembered page follows; repeated statuses refresh in place.
    GameInfo::getInstance()->setLilianSubIndex(6);
    // Swapping 6 for 7 also rewrites the remembered 6 to 7; otherwise it would name a page that is
    // gone.
    reply(kLundaoStatus, debate(true), "UIUpdateLundao");
    EXPECT_EQ(kinds(hub), (Kinds{1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(GameInfo::getInstance()->getLilianSubIndex(), 7);
    EXPECT_EQ(hub->getCurrentKind(), 7);
    auto* fight = dynamic_cast<PVPFightPanel*>(hub->getPanel(7));
    ASSERT_NE(fight, nullptr);
    reply(kLundaoStatus, debate(true), "UIUpdateLundao");
    EXPECT_EQ(hub->getPanel(7), fight) << "refreshed, not rebuilt";
    // The first reply swaps the worship page back in and the second refreshes it, so kind 6 must
    // be listed once.
    reply(kLundaoStatus, debate(false), "UIUpdateLundao");
    reply(kLundaoStatus, debate(false), "UIUpdateLundao");
    EXPECT_EQ(kinds(hub), (Kinds{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(GameInfo::getInstance()->getLilianSubIndex(), 6);
    // The worship page shows whole under the hub's icon strip (the screen
    // check): its title 论道魁首 and the champion's card once lay under it.
    EXPECT_EQ(hub->getCurrentKind(), 6);
    shoot("worship.png");
    // The icon strip, after the turns the replies asked for one after the
    // other, rests inside its range with the page's icon in view (their
    // moves once added up and left it far past its end, only 论道 in view).
    marmot::extension::ScrollViewOfAdventrue* strip = hub->getTitleStrip();
    ASSERT_NE(strip, nullptr);
    // An offset outside this range would mean the strip has been scrolled past one of its ends.
    const float stripAt = strip->getContentOffset().x;
    EXPECT_GE(stripAt, strip->minContainerOffset().x);
    EXPECT_LE(stripAt, strip->maxContainerOffset().x);
    marmot::MMRect stripShows;
    ASSERT_TRUE(strip->clipRect(stripShows));
    extool::MMSpriteEx* icon = hub->iconOf(6);
    ASSERT_NE(icon, nullptr);
    // The icon's position is relative to its parent, so it is converted before being compared with
    // the strip's visible rectangle.
    EXPECT_TRUE(stripShows.containsPoint(icon->getParent()->convertToWorldSpace(icon->getPosition())))
        << "the worship page's icon is out of the strip's view at " << stripAt;
    auto* worship = dynamic_cast<PVPCanbaiPanel*>(hub->getPanel(6));
    ASSERT_NE(worship, nullptr);
    marmot::MMLabelTTF* title = nullptr;
    marmot::MMArray* parts = worship->getChildren();
    // The title is found by its text among the page's direct children.
    for (unsigned int i = 0; parts && i < parts->count(); ++i) {
        auto* label = dynamic_cast<marmot::MMLabelTTF*>(parts->objectAtIndex(i));
        if (label && std::string(label->getString()) == "论道魁首") title = label;
    }
    ASSERT_NE(title, nullptr);
    marmot::MMRect drawn;
    EXPECT_TRUE(h.kit.inkBox(title, drawn)) << "the title does not show";
    // The champion's card lies whole inside the hub's page view, which the
    // strip stands over.
    marmot::MMSprite* card = worship->m_sIconSprite;
    const marmot::MMSize& side = card->getContentSize();
    // The card's own rectangle, from 0,0 to its size, is carried through its transform so that
    // scaling by its parents counts. Its upper edge can then be held against the upper edge of the
    // page view.
    const marmot::MMRect whole = marmot::MMRectApplyAffineTransform(marmot::MMRect(0, 0, side.width, side.height),
                                                                    card->nodeToWorldTransform());
    ASSERT_NE(hub->getPageView(), nullptr);
    marmot::MMRect shown;
    ASSERT_TRUE(hub->getPageView()->clipRect(shown));
    EXPECT_LE(whole.getMaxY(), shown.getMaxY())
        << "the card's top at " << whole.getMaxY() << " is cut at the page's top, " << shown.getMaxY();
    reply(kAlchemyStatus, alchemyState(1, 0), "UIUpdateAlchemy");
    EXPECT_EQ(kinds(hub), (Kinds{1, 2, 3, 4, 5, 6})) << "alchemy pages come once per visit";

    // Leaving normally forgets the page; a forced change keeps it.
    switchTo(0);
    EXPECT_EQ(GameInfo::getInstance()->getLilianSubIndex(), 1);
}

// Page 22 needs a ranked status, and none is pushed here, so the turn settles on 5, the nearest
// page below. The remembered number itself is not lowered to 5, which is what lets a forced exit
// carry 22 on to the next visit.
TEST_F(TrialsHub, ARememberedPageAboveTheLevelLandsLowerAndAForcedExitKeepsIt)
{
    enter(30);
    GameInfo::getInstance()->setLilianSubIndex(22);
    LilianPanel* hub = openHub();
    ASSERT_NE(hub, nullptr);
    // At level 30 the debate is not asked for, so the alchemy status alone is enough to release
    // the turn.
    reply(kAlchemyStatus, alchemyState(1, 0), "UIUpdateAlchemy");
    EXPECT_EQ(hub->getCurrentKind(), 5) << "the highest page present";
    GameInfo::getInstance()->setIsForceChangePanel(true);
    switchTo(0);
    EXPECT_EQ(GameInfo::getInstance()->getLilianSubIndex(), 22);
    GameInfo::getInstance()->setIsForceChangePanel(false);
    GameInfo::getInstance()->setLilianSubIndex(1);
}

TEST_F(TrialsHub, ReviewModeNeitherAsksNorListensForTheRankedEvent)
{
    enter(30);
    // Set before the hub opens, because the requests go out on opening.
    GameInfo::getInstance()->IsReview = true;
    LilianPanel* hub = openHub();
    ASSERT_NE(hub, nullptr);
    h.waitQuiet();
    const Texts sent = commandsAfterLogin();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "XianWangStatus -1"), 0);
    // Shows that the hub did send its requests, so the zero above is not the result of a hub that
    // asked for nothing.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "GetAlchemistStatus"), 1);
}

TEST_F(TrialsHub, AlchemyPagesShowLevelProgressAndRecipeRows)
{
    enter(30);
    LilianPanel* hub = openHub();
    ASSERT_NE(hub, nullptr);
    // Set after opening and still obeyed: the remembered page is read when the statuses are in.
    GameInfo::getInstance()->setLilianSubIndex(2);
    reply(kAlchemyStatus, alchemyState(3, 40), "UIUpdateAlchemy");
    AlchemyPanel* page = alchemyPage(hub, 2);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(hub->getCurrentKind(), 2);
    // Level 3 with 40 experience, out of the 200 in row 4 of the level table, makes 20 percent.
    EXPECT_EQ(text(page->getExpLabel()), "40/200");
    EXPECT_FLOAT_EQ(page->getProgress()->getPercentage(), 20);
    // The title bar (炼金, the level, the bar) across the page, inside the screen's frame.
    frames();
    marmot::MMNode* titleBar = nullptr;
    // The bar has no accessor here, so the first stretchable sprite beside the experience label is
    // taken; the loop stops once one is found.
    for (unsigned int i = 0; i < page->getExpLabel()->getParent()->getChildrenCount() && !titleBar; ++i)
        titleBar = dynamic_cast<marmot::extension::MMScale9Sprite*>(
            page->getExpLabel()->getParent()->getChildren()->objectAtIndex(i));
    ASSERT_NE(titleBar, nullptr);
    uikit::expectClearOfTheHostsFrame(titleBar);
    EXPECT_EQ(rows<AlchemyCell>(alchemyPage(hub, 3)->getTableView()).size(), 0u) << "type 2 has no recipes";

    std::vector<AlchemyCell*> shown = rows<AlchemyCell>(page->getTableView());
    ASSERT_EQ(shown.size(), 4u);
    // Opening at 1: make button, materials 3:0 of 40030 (white) and 1 of 40031.
    AlchemyCell* first = shown[0];
    EXPECT_TRUE(first->getBuildButton()->isVisible());
    EXPECT_FALSE(first->getOpenSprite()->isVisible());
    // The 10 is recipe 11's experience. Item nodes 0 and 1 are the materials, shown as
    // held/needed, and node 2 is the product with its amount.
    EXPECT_EQ(text(first->getTitleNode()->getChildByTag(1)), "10");
    EXPECT_EQ(text(first->getItemNode(0)->getChildByTag(3)), "0/3");
    EXPECT_EQ(text(first->getItemNode(2)->getChildByTag(3)), "1");
    // Opening at 5 (level 3): the lock names level 5.
    EXPECT_TRUE(shown[1]->getOpenSprite()->isVisible());
    EXPECT_FALSE(shown[1]->getBuildButton()->isVisible());
    EXPECT_FALSE(shown[1]->getButtonCaption()->isVisible());
    // The lock's picture goes by the level a recipe opens at: 5 for recipe 12, and 12 for recipe
    // 13.
    EXPECT_TRUE(shows(shown[1]->getOpenSprite(), "bg_lianjin_005.png"));
    EXPECT_TRUE(shows(shown[2]->getOpenSprite(), "bg_lianjin_012.png"));
    // A recipe with one material and no product shows what it has.
    EXPECT_TRUE(shown[3]->getItemNode(0)->isVisible());
    EXPECT_FALSE(shown[3]->getItemNode(1)->isVisible());
    EXPECT_FALSE(shown[3]->getItemNode(2)->isVisible());
    shoot("alchemy.png");

    // Short of materials: the temple prompt, whose OK asks for the temple's task.
    markCommands();
    tapNode(first->getBuildButton());
    EXPECT_TRUE(h.hasBox("材料不足，是否去历练获取炼金材料"));
    // The prompt's OK is called directly on the row that opened it, without a tap on the box.
    first->msgBoxCallBackOK(nullptr);
    EXPECT_EQ(commandsAfterLogin(1), Texts{"GetCurrentTempleTask"});
    markCommands();  // its loading indicator would take the next tap
    clearScreen();
    frames(3);

    // With 5 of 40030 and 1 of 40031: 3/3 in green, 1/1; the make command.
    Person* me = PersonManager::shareManager()->getMe();
    // 5 of the first material against a need of 3 shows that the label stops at the need, while 1
    // of the second just meets it.
    for (auto [type, count] : {std::pair<const char*, const char*>{"40030", "5"}, {"40031", "1"}}) {
        auto* item = new sClient::Item();
        item->id = type;
        item->instanceId = std::string("8") + type;
        item->count = count;
        me->getItemList()->addObject(item);
        item->release();
    }
    // The items went straight into the player's list, so the page has to be told to redraw. The
    // rows are then fetched again, because the redraw may have replaced them.
    page->updateUI();
    frames();
    first = rows<AlchemyCell>(page->getTableView())[0];
    auto* count = dynamic_cast<marmot::MMLabelTTF*>(first->getItemNode(0)->getChildByTag(3));
    EXPECT_EQ(first->itemId(0), "40030");
    EXPECT_EQ(first->itemCount(0), 3);
    EXPECT_EQ(text(count), "3/3");
    EXPECT_EQ(count->getColor().g, 240);
    EXPECT_EQ(text(first->getItemNode(1)->getChildByTag(3)), "1/1");
    tapNode(first->getBuildButton());
    EXPECT_EQ(commandsAfterLogin(1), Texts{"MakeAlchemist 11"});
    // With enough materials the tap sends the recipe's id and opens no prompt.
    EXPECT_EQ(h.boxCount(), 0u);

    // The make reply raises the level: every shown page redraws, "max" at the top.
    P::MakeAlchemist made;
    made.set_id(11);
    *made.mutable_status() = alchemyState(4, 7);
    *made.add_award() = standin::worldItemAward(40001, 1);
    reply(kMakeAlchemy, made, "UIUpdateMakeAlchemist");
    // Level 4 is the table's last row, so there is no next amount to divide 7 by, and the bar
    // stands full.
    EXPECT_EQ(text(page->getExpLabel()), "max");
    EXPECT_FLOAT_EQ(page->getProgress()->getPercentage(), 100);
    // The reply came from a recipe on page 2, but the level is shared, so page 4 has to change
    // too.
    EXPECT_EQ(text(alchemyPage(hub, 4)->getExpLabel()), "max");
    AlchemyCell* locked = rows<AlchemyCell>(page->getTableView())[1];
    EXPECT_TRUE(locked->getOpenSprite()->isVisible()) << "5 is above 4";
    // A locked recipe's items still open their info (the award popup closed).
    Singleton<TipManager>::getInstance()->removeAllTips();
    frames();
    // The tap goes to the picture inside the item node. 40030 is the first material of recipe 12.
    tapNode(locked->getItemNode(0)->getChildByTag(0)->getChildByTag(0));
    EXPECT_EQ(objectsOf("UIShowTemplateItemInfo"), Texts{"40030"});
}

// A refused recipe is answered with the alchemy status as it stands: the
// pages show it, and the hub stays on the alchemy page the player turned to
// (it jumped back to the remembered page, the tower).
TEST_F(TrialsHub, ARefusedRecipeLeavesTheHubOnItsPage)
{
    enter(30);
    LilianPanel* hub = openHub();
    ASSERT_NE(hub, nullptr);
    reply(kAlchemyStatus, alchemyState(1, 0), "UIUpdateAlchemy");
    ASSERT_EQ(hub->getCurrentKind(), 1) << "the remembered page";
    tapNode(hub->iconOf(2));
    // Enough frames for the turn to finish before the current page is read.
    frames(10);
    ASSERT_EQ(hub->getCurrentKind(), 2) << "the title strip's alchemy icon";

    Person* me = PersonManager::shareManager()->getMe();
    // Exactly what recipe 11 needs, so the command does go out and the refusal comes from the
    // server's side.
    for (auto [type, count] : {std::pair<const char*, const char*>{"40030", "3"}, {"40031", "1"}}) {
        auto* item = new sClient::Item();
        item->id = type;
        item->instanceId = std::string("8") + type;
        item->count = count;
        me->getItemList()->addObject(item);
        item->release();
    }
    AlchemyPanel* page = alchemyPage(hub, 2);
    page->updateUI();
    frames();
    markCommands();
    tapNode(rows<AlchemyCell>(page->getTableView())[0]->getBuildButton());
    EXPECT_EQ(commandsAfterLogin(1), Texts{"MakeAlchemist 11"});
    // The answer is a plain alchemy status and no make reply. It is the same message that turned
    // the hub on opening, so the hub must tell a first status of the visit from a later one.
    reply(kAlchemyStatus, alchemyState(1, 5), "UIUpdateAlchemy");
    frames(10);
    EXPECT_EQ(hub->getCurrentKind(), 2) << "the refusal turned the hub";
    // The refreshed experience shows 5 out of the 100 in row 2.
    EXPECT_EQ(text(page->getExpLabel()), "5/100");
    EXPECT_EQ(kinds(hub), (Kinds{1, 2, 3, 4, 5}));
    shoot("alchemy-refused.png");
}

TEST_F(TrialsHub, TheLevelUpPanelReadsAlchemysLevelAndAwards)
{
    // Registering the trials feature fills these two functions in; they are checked before being
    // called.
    ASSERT_TRUE(LvUpAwardSources::alchemyLevel && LvUpAwardSources::alchemyRewards);
    Singleton<AlchemyManager>::getInstance()->setAlchemyLevel(4);
    EXPECT_EQ(LvUpAwardSources::alchemyLevel(), 4);
    // The row's text comes through unparsed, still in the table's type:id:count form.
    EXPECT_EQ(LvUpAwardSources::alchemyRewards(4), "7:40030:4|7:40031:1");
    EXPECT_EQ(LvUpAwardSources::alchemyRewards(5), "") << "a level without a row has no awards";
}

TEST_F(TrialsHub, TheRankedEventPageFollowsTheStatusType)
{
    enter(30);
    GameInfo::getInstance()->setLilianSubIndex(22);
    LilianPanel* hub = openHub();
    ASSERT_NE(hub, nullptr);
    reply(kAlchemyStatus, alchemyState(1, 0), "UIUpdateAlchemy");
    // Page 22 is not there yet, so the hub waits on 5; the remembered 22 still applies when the
    // ranked page is added below.
    EXPECT_EQ(hub->getCurrentKind(), 5);
    h.observe("XianWangStatus");
    standin::WorldCharacter hero;
    hero.id = 9000000000501LL;
    hero.level = 30;
    hero.companions = {{7001, 10002, 30, 1, true}};
    standin::WorldRanked ranked = standin::rankedDemo(5);
    // Pushes a ranked status of the given type and returns whatever page now stands at 22, null if
    // there is none. Comparing the pointers tells a reused page from a rebuilt one.
    auto status = [&](int type) {
        ranked.phase = type;
        reply(kXianWangStatus, standin::rankedStatus(marmot::test::stagedWorldTables(), ranked, 0, hero), "XianWangStatus");
        return hub->getPanel(22);
    };

    // Not held: no page. Sign-up: the home page, and the remembered 22 is reached.
    EXPECT_EQ(status(5), nullptr);
    auto* home = dynamic_cast<xianwang*>(status(1));
    ASSERT_NE(home, nullptr);
    // Adding the page completes the turn that had stopped at 5.
    EXPECT_EQ(hub->getCurrentKind(), 22);
    EXPECT_EQ(home->status().type(), 1);
    EXPECT_EQ(status(2), home) << "the home page is reused";
    EXPECT_TRUE(home->getPreparationNotice()->isVisible());

    // The bracket takes the home page's place, and keeps it; type 5 changes nothing.
    auto* fight = dynamic_cast<xianwangfight*>(status(3));
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(kinds(hub), (Kinds{1, 2, 3, 4, 5, 22}));
    EXPECT_EQ(fight->status().battles_size(), 15);
    EXPECT_EQ(status(4), fight);
    // Type 5 built nothing when there was no page, and here it leaves the bracket standing.
    EXPECT_EQ(status(5), fight);
    // 2 stands for the bracket and 1 for the home page.
    EXPECT_EQ(hub->xianwangPage(), 2);

    // A bet popup closing asks for its tier; the reply redraws the bracket.
    fight->onDetail(static_cast<marmot::MMNode*>(
        fight->position(1)->getChildByTag(5)->getChildren()->objectAtIndex(0)));
    frames();
    // Marked while the bet popup is still open, so the request its closing sends is the one waited
    // for.
    markCommands();
    Singleton<TipManager>::getInstance()->removeAllTips();
    frames();
    h.server.waitForCommands(1);
    const Texts sent = commandsAfterLogin(1);
    // Checked before back(), which must not be called on an empty list.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), "XianWangStatus 0");
    // A different number of battles proves that the same bracket page was filled again from the
    // new reply.
    ranked.battles = 8;
    ranked.decided = 0;
    EXPECT_EQ(status(4), fight);
    EXPECT_EQ(fight->status().battles_size(), 8);

    // A damaged status changes neither the page nor its bracket: cut inside
    // its type (which read as the home page), or inside its first battle.
    ranked.phase = 4;
    const std::string body = standin::rankedStatus(marmot::test::stagedWorldTables(), ranked, 0, hero).SerializePartialAsString();
    for (size_t length : {size_t{1}, size_t{10}}) {
        // A refused reply leaves no trace on screen, so its log line is captured as proof that it
        // was read at all. The bytes are delivered raw, since reply() takes a whole message and
        // waits for its event.
        testing::internal::CaptureStdout();
        deliverBytes("XianWangStatus", body.substr(0, length));
        frames();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(hub->getPanel(22), fight) << length;
        EXPECT_EQ(hub->xianwangPage(), 2) << length;
        EXPECT_EQ(fight->status().battles_size(), 8) << length;
        EXPECT_NE(log.find("LilianPanel::onXianwangMsg: reply refused"), std::string::npos) << length << ": " << log;
    }

    // Sign-up again: a new home page in the bracket's place.
    EXPECT_NE(dynamic_cast<xianwang*>(status(1)), nullptr);
    // The bracket went out as the home page came in, so 22 is still listed once.
    EXPECT_EQ(kinds(hub), (Kinds{1, 2, 3, 4, 5, 22}));
    EXPECT_EQ(hub->xianwangPage(), 1);
}

}  // namespace
