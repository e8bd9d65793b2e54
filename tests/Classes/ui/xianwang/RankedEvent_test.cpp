// The ranked event's screens on the headless screen against the stand-in
// game server, fed with the stand-in world's statuses and brackets: the home
// page with its tiers, awards and sign-up, the history and standings popup,
// the bracket in its group and final views, the bets popup and the battle
// list with the replay of a stored battle.

#include "tests/Classes/ui/panel/ScreenTest.h"

#include <filesystem>
#include <functional>

#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPRuleInfo.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/uiMain/TopMenu.h"
#include "Classes/ui/xianwang/MMXianWangOther.h"
#include "Classes/ui/xianwang/xianwang.h"
#include "Classes/ui/xianwang/xianwangCell.h"
#include "Classes/ui/xianwang/xianwangConquerCell.h"
#include "Classes/ui/xianwang/xianwangConquerDoc.h"
#include "Classes/ui/xianwang/xianwangHistoryDoc.h"
#include "Classes/ui/xianwang/xianwangSupport.h"
#include "Classes/ui/xianwang/xianwangfight.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "tests/support/game/KitScreen.h"
#include "tests/support/game/StagedGameResources.h"
#include "standin/world/WorldReplies.h"

namespace {

namespace P = Vx::Protocol;
namespace W = standin;
using Texts = std::vector<std::string>;

// Feeds the ranked event's pages with replies built from one small world and checks labels,
// visibility, pictures and the commands that reach the test server. The fixture's load puts a page
// on the host or the scene, status and bracket build what the page is given, and tip finds the
// popup that a page opened. Server replies go out under the four numbers here and are awaited by
// their notification names. The world is shared within a test: bracket changes it, so a status
// built later carries those changes.
constexpr int kBaoMing = 1239;
constexpr int kXiaZhu = 1240;
constexpr int kHistory = 1241;
constexpr int kLast = 1242;

// A null node or one that is no label gives "?", so a wrong layout shows up as a failed comparison
// and not as a crash.
std::string text(marmot::MMNode* node)
{
    auto* label = dynamic_cast<marmot::MMLabelTTF*>(node);
    return label ? label->getString() : "?";
}

// False as well when the named frame is not in the cache, so a picture that was never loaded
// cannot pass for the one shown.
bool shows(marmot::MMNode* node, const std::string& frame)
{
    auto* sprite = dynamic_cast<marmot::MMSprite*>(node);
    marmot::MMSpriteFrame* wanted =
        marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str());
    return sprite && wanted && sprite->isFrameDisplayed(wanted);
}

// A missing node counts as hidden, so an expectation of false does not prove that the node exists.
// Only the node itself is asked, not its parents.
bool visible(marmot::MMNode* node)
{
    return node && node->isVisible();
}

// "name xX" of an award text, as the award parser names it.
std::string award(const char* text)
{
    // Expected texts go through the game's own parser, which takes the item names from its tables:
    // "7:40006:2" gives that item's name followed by "X2". A text it cannot read gives "?".
    AwardData* parsed = UIHelper::getAwardByStr(text);
    return parsed ? parsed->name + "X" + parsed->count : "?";
}

// Holds the player, the event's world and the pages to be taken down. Tests change the world's
// fields and then build a status, which reads them at that moment.
class RankedEvent : public screentest::ScreenTest {
protected:
    RankedEvent()
    {
        // Observed before a test begins, so the counts and waits on these names cover its first
        // reply too.
        for (const char* name : {"XianWangBaoMing", "XianWangXiaZhu", "XianWangHistory", "XianWangLast",
                                 "UI_Battle_Start"})
            h.observe(name);
        hero.id = 9000000000501LL;
        hero.level = 45;
        hero.companions = {{7001, 10002, 45, 1, true}, {7002, 10003, 40, 2, false}};
        ranked = W::rankedDemo(1);
    }
    ~RankedEvent() override
    {
        // Popups hang in the tip manager's container and not under the pages, so removing the
        // pages alone would leave them. They go first, then the pages, and a frame follows.
        Singleton<TipManager>::getInstance()->removeAllTips();
        for (marmot::MMNode* page : pages) page->removeFromParentAndCleanup(true);
        h.kit.frame();
    }
    // Builds a page from its layout and checks that it is of the type asked for; on a mismatch it
    // records a failure and returns null. With an open host the page replaces the one shown
    // before, so pointers to the earlier page must not be used afterwards.
    template <typename T>
    T* load(const char* layout, marmot::extension::MMNodeLoader* loader)
    {
        auto* made = dynamic_cast<T*>(UIHelper::getCCBLayer("mmb/", layout, loader, nullptr));
        EXPECT_NE(made, nullptr) << layout;
        if (made == nullptr) return nullptr;
        made->setPosition(marmot::MMPoint(320, 480));
        if (host != nullptr) {
            // Where the trials hub shows it: in place of the host's panel,
            // under the bars and the popups.
            host->removeChildByTag(HelpPage::kPanelTag, true);
            // The page under this tag has just been removed with cleanup; its pointer must leave
            // the list or the destructor would use it.
            pages.clear();
            host->addChild(made, 0, HelpPage::kPanelTag);
        } else {
            h.kit.scene()->addChild(made);
        }
        pages.push_back(made);
        frames();
        return made;
    }
    // The newest open popup of a kind.
    template <typename T>
    T* tip()
    {
        // Walks the container's children in order and keeps the last match, which is the one added
        // latest. Null when no popup of the kind is open.
        marmot::MMArray* children = Singleton<TipManager>::getInstance()->getContainer()->getChildren();
        T* found = nullptr;
        for (unsigned int i = 0; children && i < children->count(); ++i)
            if (auto* popup = dynamic_cast<T*>(children->objectAtIndex(i))) found = popup;
        return found;
    }
    // The tier is passed on as it stands; -1 leaves the choice to the world's own code.
    P::XianWangStatus status(int tier = -1) { return W::rankedStatus(marmot::test::stagedWorldTables(), ranked, tier, hero); }
    // Builds the knock-out phase with the first battles listed and some of them decided. A full
    // bracket has 15: indices 0 to 7 for the first round, 8 to 11 for the quarter-finals, 12 and
    // 13 for the semi-finals and 14 for the final. The phase and both numbers stay in the world
    // after the call.
    P::XianWangStatus bracket(int battles, int decided, int tier = 1)
    {
        ranked.phase = 4;
        ranked.battles = battles;
        ranked.decided = decided;
        return status(tier);
    }
    // Counts from 1 over the whole test since the login, so each further request has the next
    // number. Empty when fewer commands arrived.
    std::string commandAt(size_t n)
    {
        const Texts lines = commandsAfterLogin(n);
        return lines.size() >= n ? lines[n - 1] : "";
    }
    // Labels of the home page's scroll view, top first.
    std::vector<marmot::MMLabelTTF*> homeLabels(xianwang* home)
    {
        // When the scroll view is missing the list stays empty, and the callers' checks on its
        // size report that.
        auto* scroll = dynamic_cast<marmot::extension::MMScrollView*>(
            home->getPlayInfoNode()->getChildByTag(xianwang::kScrollTag));
        std::vector<marmot::MMLabelTTF*> out;
        marmot::MMArray* children = scroll ? scroll->getContainer()->getChildren() : nullptr;
        for (unsigned int i = 0; children && i < children->count(); ++i)
            if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(children->objectAtIndex(i))) out.push_back(label);
        return out;
    }
    // A row's frame (its first child) within the row's own rectangle: a
    // nine-slice frame placed by its corner ran past the row over the next one.
    static void expectFrameInsideRow(marmot::MMNode* row, const std::string& which)
    {
        // The first child's bounding box is in the row's own coordinates, so it can be compared
        // with 0 and the row's size. Only the vertical edges have 2 points of play.
        marmot::MMNode* frame = dynamic_cast<marmot::MMNode*>(row->getChildren()->objectAtIndex(0));
        ASSERT_NE(frame, nullptr) << which;
        const marmot::MMRect box = frame->boundingBox();
        const marmot::MMSize size = row->getContentSize();
        EXPECT_TRUE(box.getMinX() >= 0 && box.getMaxX() <= size.width && box.getMinY() >= -2 &&
                    box.getMaxY() <= size.height + 2)
            << which << ": frame " << box.getMinX() << "," << box.getMinY() << " to " << box.getMaxX() << ","
            << box.getMaxY() << " in a row of " << size.width << " x " << size.height;
    }
    std::vector<xianwangCell*> historyRows(xianwangHistoryDoc* popup)
    {
        std::vector<xianwangCell*> out;
        marmot::extension::MMTableView* table = popup->tableView();
        // Looks at the first 8 indices, which is more than the three champions in these tests; an
        // index without a cell or without a row in it is skipped.
        for (unsigned int i = 0; table && i < 8; ++i) {
            marmot::extension::MMTableViewCell* cell = table->cellAtIndex(i);
            auto* row = cell ? dynamic_cast<xianwangCell*>(cell->getChildByTag(xianwangHistoryDoc::kRowTag)) : nullptr;
            if (row) out.push_back(row);
        }
        return out;
    }
    // One text for each row, as number, server and name: "第 3 届 青云 石小川". Comparing the list checks
    // the order and the number of rows together.
    Texts rowsOf(xianwangHistoryDoc* popup)
    {
        Texts out;
        marmot::extension::MMTableView* table = popup->tableView();
        for (unsigned int i = 0; table && i < 8; ++i) {
            marmot::extension::MMTableViewCell* cell = table->cellAtIndex(i);
            auto* row = cell ? dynamic_cast<xianwangCell*>(cell->getChildByTag(xianwangHistoryDoc::kRowTag)) : nullptr;
            if (row) out.push_back(text(row->number()) + " " + text(row->server()) + " " + text(row->name()));
        }
        return out;
    }
    // What position p of the bracket shows: "name/supporters", "-" when empty.
    Texts positions(xianwangfight* page)
    {
        Texts out;
        for (int p = 1; p <= 7; ++p) {
            marmot::MMNode* node = page->position(p);
            // A player record attached to the node marks the position as taken. Child 1 holds the
            // name and child 3 the supporters, as in "程远舟/1".
            const bool filled = node->getUserObject() != nullptr;
            out.push_back(filled ? text(node->getChildByTag(1)) + "/" + text(node->getChildByTag(3)) : "-");
        }
        return out;
    }
    // Gives the menu's first item for handlers that expect the tapped item as sender. A null menu
    // gives null, but a menu passed in must have a child.
    static marmot::MMMenuItem* itemIn(marmot::MMNode* menu)
    {
        return menu ? dynamic_cast<marmot::MMMenuItem*>(menu->getChildren()->objectAtIndex(0)) : nullptr;
    }
    // Child 5 is the support menu. A position without one counts as closed.
    static bool supportEnabled(marmot::MMNode* position)
    {
        auto* menu = dynamic_cast<marmot::MMMenu*>(position->getChildByTag(5));
        return menu && menu->isEnabled();
    }

    // Runs 8 frames before taking the picture. The pictures are for looking at; no check here
    // reads them.
    void shoot(const char* name)
    {
        frames(8);
        const std::string folder = uikit::stagedResourceFolder() + "/../screenshots/xianwang";
        std::filesystem::create_directories(folder);
        h.kit.screenshot(folder + "/" + name);
    }

    W::WorldCharacter hero;
    // Tests set phase, battles and decided here. A status built earlier keeps its old values.
    W::WorldRanked ranked;
    // Borrowed pointers, removed by the destructor. A page put on screen without load has to be
    // added by hand.
    std::vector<marmot::MMNode*> pages;
};

TEST_F(RankedEvent, TheHomePageShowsTiersAwardsAndSignsUp)
{
    ASSERT_TRUE(signInWith(45, lineupOf(2)));
    openHost();
    auto* home = load<xianwang>("xianwang", xianwangLoader::loader());
    ASSERT_NE(home, nullptr);
    // Read before the page is given a status, so this label comes from loading the page alone.
    EXPECT_EQ(text(home->getPlayInfoNode()->getChildByTag(2)), "侠客");

    // The server's tier is 2; the player's level puts him in tier 1.
    P::XianWangStatus open = status(2);
    // The middle tier gets a single segment whose first award cannot be parsed; the label check
    // further down shows what remains of it.
    open.mutable_config(1)->set_award("bad,7:40006:2");
    home->setUIData(&open);
    EXPECT_EQ(home->levelIdx(), 1);
    // Child tags count from 1 while tier indices count from 0, so the player's tier 1 is the node
    // with tag 2.
    for (int t = 0; t < 3; ++t) EXPECT_TRUE(visible(home->getMenuNode()->getChildByTag(t + 1))) << t;
    EXPECT_EQ(text(home->getMenuNode()->getChildByTag(1)->getChildByTag(1)), "LV1~39");
    EXPECT_EQ(text(home->getMenuNode()->getChildByTag(3)->getChildByTag(1)), "LV70~120");
    EXPECT_TRUE(visible(home->getSignUpButton()));
    EXPECT_TRUE(visible(home->getStartRegis()));
    EXPECT_FALSE(visible(home->getAlRegis()));
    EXPECT_FALSE(visible(home->getPreparationNotice()));
    shoot("home.png");
    // The title plate shows whole below the top bar, as drawn: its top
    // border once lay under the bar.
    std::function<TopMenuLayer*(marmot::MMNode*)> topBar = [&](marmot::MMNode* node) -> TopMenuLayer* {
        // A hidden bar ends the search in its own branch only; the siblings are still looked
        // through. The function calls itself by name, which is why it is a std::function and not
        // an auto lambda.
        if (auto* bar = dynamic_cast<TopMenuLayer*>(node)) return bar->isVisible() ? bar : nullptr;
        marmot::MMArray* children = node->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i)
            if (TopMenuLayer* bar = topBar(static_cast<marmot::MMNode*>(children->objectAtIndex(i)))) return bar;
        return nullptr;
    };
    TopMenuLayer* bar = topBar(h.kit.scene());
    ASSERT_NE(bar, nullptr);
    marmot::MMRect barBox;
    ASSERT_TRUE(h.kit.inkBox(bar, barBox));
    // The plate is found by its place among the page's children, so the width of 400 is checked
    // next: if the layout's order changes, that fails before a wrong sprite is measured.
    auto* plate = dynamic_cast<marmot::MMSprite*>(home->getChildren()->objectAtIndex(1));
    ASSERT_NE(plate, nullptr);
    ASSERT_FLOAT_EQ(plate->getContentSize().width, 400) << "the title plate";
    const marmot::MMSize& side = plate->getContentSize();
    // The plate's rectangle is carried through its full transform, as its position and scale are
    // relative to its parents while the bar's box is measured on the screen.
    const marmot::MMRect plateBox = marmot::MMRectApplyAffineTransform(
        marmot::MMRect(0, 0, side.width, side.height), plate->nodeToWorldTransform());
    EXPECT_LE(plateBox.getMaxY(), barBox.getMinY())
        << "the plate's top at " << plateBox.getMaxY() << " lies under the top bar down to " << barBox.getMinY();

    // The description in red, then a block per tier, champion first; a place
    // without its own segment repeats the first one; a bad award string is
    // left out with its separator (no place reads ",元宝X2").
    const std::vector<marmot::MMLabelTTF*> labels = homeLabels(home);
    // The description plus one block for each of the three tiers.
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_STREQ(labels[0]->getString(), "三界豪杰齐聚，争夺仙王之位！");
    EXPECT_EQ(labels[0]->getColor().r, 255);
    EXPECT_EQ(labels[0]->getColor().g, 0);
    EXPECT_EQ(labels[1]->getString(), "地仙奖励：\n  冠军：    " + award("7:40019:5") + "," + award("7:40006:5") +
                                          "\n  决赛：    " + award("7:40019:2") + "," + award("7:40006:4") +
                                          "\n  半决赛：" + award("7:40006:3") + "\n  8强：     " +
                                          award("7:40006:2") + "\n  16强：    " + award("7:40006:1") + "\n");
    // The broken award is gone together with its comma, and the one remaining segment serves all
    // five places.
    const std::string same = award("7:40006:2") + "\n";
    EXPECT_EQ(labels[2]->getString(), "天仙奖励:\n  冠军：    " + same + "  决赛：    " + same + "  半决赛：" + same +
                                          "  8强：     " + same + "  16强：    " + same);
    // The champion has a segment of his own, 7:40019:20; the other four places have none and
    // repeat the first segment, 7:40019:5.
    const std::string first = award("7:40019:5") + "\n";
    EXPECT_EQ(labels[3]->getString(), "金仙奖励:\n  冠军：    " + award("7:40019:20") + "\n  决赛：    " + first +
                                          "  半决赛：" + first + "  8强：     " + first + "  16强：    " + first);
    // Stacked from the top: 10 points after the description, 5 after each block.
    float y = labels[0]->getPosition().y;
    // A label's y is its top edge, and the first label's y is the height of the whole stack. With
    // a description 20 high and blocks of 100, it would be 20 + 10 + 3 * 105 = 345, and the first
    // block would start at 315.
    EXPECT_FLOAT_EQ(y, labels[0]->getContentSize().height + 10 + labels[1]->getContentSize().height + 5 +
                           labels[2]->getContentSize().height + 5 + labels[3]->getContentSize().height + 5);
    y -= labels[0]->getContentSize().height + 10;
    EXPECT_FLOAT_EQ(labels[1]->getPosition().y, y);

    // Sign-up sends the server's tier, also after the history button.
    home->onStart();
    // Two tiers are in play: sign-up sends 2 from the status, while the history asks for 1, the
    // tier the player's level lies in. Opening the history must not change what the next sign-up
    // sends.
    EXPECT_EQ(commandAt(1), "BaoMing 2");
    home->onHistory();
    EXPECT_EQ(commandAt(2), "History 1 1");
    ASSERT_NE(tip<xianwangHistoryDoc>(), nullptr);
    tip<xianwangHistoryDoc>()->callBackBtn();
    // No history reply is sent in this test, so the loading indicator is taken off by hand.
    Singleton<UILoading>::getInstance()->removeLoading();
    home->onStart();
    EXPECT_EQ(commandAt(3), "BaoMing 2");

    // The replies: sign-up, then the lineup update, then a refusal.
    const struct {
        // The order matters, as the page remembers a sign-up: the first success signs up, the
        // second finds the player signed up and reports a new lineup, and the refusal after them
        // leaves him signed up.
        bool success;
        std::string box;
    } replies[] = {
        {true, "报名成功。\n当前阵容已经记录。报名时间截止前，可点击上传阵容按钮更新出战阵容数据。否则将以报名时的阵容参加仙王争霸赛。"},
        {true, "参加仙王争霸赛的阵容更新成功。如果希望调整阵容后，可再次点击上传阵容按钮。"},
        {false, "报名失败"},
    };
    for (const auto& reply : replies) {
        clearScreen();
        P::XianWangBaoMing body;
        body.set_success(reply.success);
        // Taken before the push, so the wait is for this reply and not satisfied by an earlier
        // one.
        const int before = h.count("XianWangBaoMing");
        h.server.push(kBaoMing, body);
        ASSERT_TRUE(h.runUntil("XianWangBaoMing", before + 1));
        EXPECT_TRUE(h.hasBox(reply.box)) << reply.box;
        EXPECT_TRUE(home->isSignedUp());
        EXPECT_TRUE(visible(home->getAlRegis()));
        EXPECT_FALSE(visible(home->getStartRegis()));
    }

    // Preparation: no sign-up, the notice; the sign-up flag survives.
    ranked.phase = 2;
    P::XianWangStatus preparing = status();
    home->setUIData(&preparing);
    EXPECT_FALSE(visible(home->getSignUpButton()));
    EXPECT_FALSE(visible(home->getAlRegis()));
    EXPECT_FALSE(visible(home->getStartRegis()));
    EXPECT_TRUE(visible(home->getPreparationNotice()));
    EXPECT_TRUE(home->isSignedUp());

    // The rules popup shows the part before "</".
    home->onRuleInfo();
    ASSERT_NE(tip<PVPRuleInfo>(), nullptr);
    EXPECT_EQ(text(tip<PVPRuleInfo>()->getNormalTTF()), "每周一至周三报名，周四起进行十六强淘汰赛。");
}

TEST_F(RankedEvent, FewerTiersAndRulesWithoutADescription)
{
    ASSERT_TRUE(signInWith(10, lineupOf(2)));
    openHost();
    auto* home = load<xianwang>("xianwang", xianwangLoader::loader());
    ASSERT_NE(home, nullptr);
    // The number of labels follows from the rules and the tiers: "规则</说明" with 2 tiers gives a
    // description and 2 blocks, so 3. Rules without "</" have no description, so 3 entries with
    // the last unused give 2. No rules and 1 tier give 1.
    struct Case {
        int tiers;         // entries in the status
        bool lastUnused;   // the last entry has maximum level 0
        const char* rules;  // null: none
        Texts shown;       // tier nodes shown
        size_t labels;     // description and award blocks
        std::string popupRules;
        int tabs;          // tabs the history popup shows
    } cases[] = {
        {3, true, "只有规则", {"1", "1", "0"}, 2, "只有规则", 2},
        {1, false, nullptr, {"1", "0", "0"}, 1, "", 1},
        {2, false, "规则</说明", {"1", "1", "0"}, 3, "规则", 2},
    };
    for (const Case& c : cases) {
        // The world always delivers three tiers here; the surplus ones are cut from the end. A
        // last entry kept with maximum level 0 must count as absent, both on the page and in the
        // popup.
        P::XianWangStatus wire = status();
        while (wire.config_size() > c.tiers) wire.mutable_config()->RemoveLast();
        if (c.lastUnused) wire.mutable_config(c.tiers - 1)->set_maxlevel(0);
        if (c.rules) wire.set_rules(c.rules);
        else wire.clear_rules();
        // One page takes the three statuses in turn, so labels or tiers left from the case before
        // would show in the counts.
        home->setUIData(&wire);
        Texts shown;
        for (int t = 1; t <= 3; ++t) shown.push_back(visible(home->getMenuNode()->getChildByTag(t)) ? "1" : "0");
        EXPECT_EQ(shown, c.shown) << c.tiers;
        // The player signed in at level 10 while the world's hero has level 45, so index 0 shows
        // that the page goes by the signed-in player.
        EXPECT_EQ(home->levelIdx(), 0) << "level 10 lies in the first tier";
        EXPECT_EQ(homeLabels(home).size(), c.labels) << c.tiers;

        home->onRuleInfo();
        ASSERT_NE(tip<PVPRuleInfo>(), nullptr);
        EXPECT_EQ(text(tip<PVPRuleInfo>()->getNormalTTF()), c.popupRules) << c.tiers;
        home->onHistory();
        xianwangHistoryDoc* history = tip<xianwangHistoryDoc>();
        ASSERT_NE(history, nullptr);
        marmot::MMNode* bar = history->tabBar();
        Texts tabs;
        for (int t = 1; t <= 3; ++t) tabs.push_back(visible(bar->getChildByTag(t)) ? "1" : "0");
        EXPECT_EQ(tabs, (Texts{"1", c.tabs > 1 ? "1" : "0", c.tabs > 2 ? "1" : "0"})) << c.tiers;
        // The tabs stay centred on x 320: two of them at 235 and 405 lie 85 to either side, and a
        // single one takes 320 itself.
        if (c.tabs == 2) {
            EXPECT_FLOAT_EQ(bar->getChildByTag(1)->getPosition().x, 235);
            EXPECT_FLOAT_EQ(bar->getChildByTag(2)->getPosition().x, 405);
        } else {
            EXPECT_FLOAT_EQ(bar->getChildByTag(1)->getPosition().x, 320) << "the middle tab's place";
        }
        // The popups go before the next case, so tip finds the new ones. The loading indicator is
        // removed too, since the history request gets no reply.
        Singleton<TipManager>::getInstance()->removeAllTips();
        Singleton<UILoading>::getInstance()->removeLoading();
    }
}

TEST_F(RankedEvent, PastChampionsNewestFirstAndTheLastStandings)
{
    ASSERT_TRUE(signInWith(45, lineupOf(2)));
    openHost();
    auto* home = load<xianwang>("xianwang", xianwangLoader::loader());
    ASSERT_NE(home, nullptr);
    P::XianWangStatus open = status();
    home->setUIData(&open);
    home->onHistory();
    xianwangHistoryDoc* popup = tip<xianwangHistoryDoc>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(commandAt(1), "History 1 1");
    // Level 45 opens the popup on tier index 1. tab counts from 0, while the bar's child tags
    // count from 1.
    EXPECT_FALSE(popup->tab(1)->isEnabled()) << "the shown tier's tab";
    EXPECT_TRUE(popup->tab(0)->isEnabled());

    const int before = h.count("XianWangHistory");
    h.server.push(kHistory, W::rankedHistory(ranked, 1));
    ASSERT_TRUE(h.runUntil("XianWangHistory", before + 1));
    frames();
    EXPECT_EQ(rowsOf(popup), (Texts{"第 3 届 青云 石小川", "第 2 届 碧落 苏晚晴", "第 1 届 青云 程远舟"}));
    // Checked for each visible row, since a frame that runs over would cover its neighbour.
    for (xianwangCell* row : historyRows(popup)) expectFrameInsideRow(row, text(row->number()));
    shoot("history.png");
    EXPECT_FALSE(visible(popup->getChildByTag(xianwangHistoryDoc::kEmptyNoticeTag)));
    // Kept to show below that another tier's reply refills this table and does not build a second
    // one.
    marmot::extension::MMTableView* table = popup->tableView();

    // Another tier: its request, then an empty reply keeps the table and shows the notice.
    popup->onGod(popup->tab(2));
    EXPECT_EQ(commandAt(2), "History 2 1");
    EXPECT_FALSE(popup->tab(2)->isEnabled());
    EXPECT_TRUE(popup->tab(1)->isEnabled());
    // The world has no past champions for tier 2, so this reply is empty.
    h.server.push(kHistory, W::rankedHistory(ranked, 2));
    ASSERT_TRUE(h.runUntil("XianWangHistory", before + 2));
    frames();
    EXPECT_EQ(popup->tableView(), table);
    EXPECT_EQ(rowsOf(popup), Texts{});
    EXPECT_TRUE(visible(popup->getChildByTag(xianwangHistoryDoc::kEmptyNoticeTag)));
    EXPECT_EQ(text(popup->getChildByTag(xianwangHistoryDoc::kEmptyNoticeTag)), "无往届仙王");
    popup->callBackBtn();

    // The bracket's history button: the last edition's first four, or a toast.
    auto* fight = load<xianwangfight>("xianwangfight", xianwangfightLoader::loader());
    // Loading the bracket page took the home page off the host, so the home pointer is not used
    // from here on.
    ASSERT_NE(fight, nullptr);
    P::XianWangStatus shown = bracket(15, 15);
    fight->setUIData(&shown);
    fight->onHistory();
    EXPECT_EQ(commandAt(3), "Last 1");
    h.server.push(kLast, W::rankedBracket(marmot::test::stagedWorldTables(), ranked, 1, true));
    ASSERT_TRUE(h.runUntil("XianWangLast", 1));
    frames();
    xianwangHistoryDoc* standings = tip<xianwangHistoryDoc>();
    ASSERT_NE(standings, nullptr);
    // The same popup class shows past champions and last standings; this flag tells them apart.
    EXPECT_FALSE(standings->isHistory());
    // The champion, the runner-up, then the losers of battles 13 and 12.
    const P::XianWangBattleAll full = W::rankedBracket(marmot::test::stagedWorldTables(), ranked, 1, true);
    auto row = [&](int place, int battle, bool winner) {
        // A true win flag means the first player won. Asking for the winner of such a battle gives
        // the first player and asking for the loser the second; with a false flag the two change
        // places.
        const P::XianWangBattle& b = full.battles(battle);
        const P::XianWangOther& other = winner == b.win() ? b.other1() : b.other2();
        return "第 " + std::to_string(place) + " 名 " + other.servername() + " " + other.others().name();
    };
    // Both losing semi-finalists are third, the one from battle 13 listed before the one from
    // battle 12.
    EXPECT_EQ(rowsOf(standings), (Texts{row(1, 14, true), row(2, 14, false), row(3, 13, false), row(3, 12, false)}));
    shoot("standings.png");
    standings->callBackBtn();

    // Without battle 14, the final, there is no champion to list: the page answers with a toast
    // and opens no popup.
    P::XianWangBattleAll fourteen = full;
    fourteen.mutable_battles()->RemoveLast();
    h.server.push(kLast, fourteen);
    ASSERT_TRUE(h.runUntil("XianWangLast", 2));
    EXPECT_EQ(h.toast(), "上届仙王赛无战斗");
    EXPECT_EQ(tip<xianwangHistoryDoc>(), nullptr);
}

// Damaged replies, each a sound body whose first fields would read: the
// sign-up and bet replies a success flag before a field cut short, the
// history and the last standings cut inside their last record. None shows a
// box, a toast or a popup, or changes a page; each says why in one line.
TEST_F(RankedEvent, DamagedRepliesChangeNothing)
{
    ASSERT_TRUE(signInWith(45, lineupOf(2)));
    openHost();
    auto* home = load<xianwang>("xianwang", xianwangLoader::loader());
    ASSERT_NE(home, nullptr);
    P::XianWangStatus open = status();
    home->setUIData(&open);
    // The bracket page beside the home page, so both hear their replies.
    auto* fight = dynamic_cast<xianwangfight*>(
        UIHelper::getCCBLayer("mmb/", "xianwangfight", xianwangfightLoader::loader(), nullptr));
    ASSERT_NE(fight, nullptr);
    // Added straight to the scene, because load would put it in the home page's place and only one
    // of the two would hear the replies. Listing it in pages hands its removal to the destructor.
    h.kit.scene()->addChild(fight);
    pages.push_back(fight);
    P::XianWangStatus shown = bracket(15, 15);
    fight->setUIData(&shown);
    home->onHistory();
    xianwangHistoryDoc* history = tip<xianwangHistoryDoc>();
    ASSERT_NE(history, nullptr);
    // A sound history comes first, so the popup has three rows that a damaged reply could disturb.
    h.server.push(kHistory, W::rankedHistory(ranked, 1));
    ASSERT_TRUE(h.runUntil("XianWangHistory", 1));
    fight->onDetail(itemIn(fight->position(2)->getChildByTag(5)));
    frames();
    xianwangSupport* bets = tip<xianwangSupport>();
    ASSERT_NE(bets, nullptr);
    clearScreen();

    // A snapshot of what a reply that was read by mistake could alter, taken before and after each
    // damaged body.
    auto state = [&] {
        Texts out{std::to_string(h.boxCount()) + " boxes", "toast " + h.toast(),
                  home->isSignedUp() ? "signed up" : "not signed up",
                  visible(home->getStartRegis()) ? "sign-up shown" : "sign-up hidden"};
        for (const std::string& row : rowsOf(history)) out.push_back(row);
        out.push_back(visible(history->getChildByTag(xianwangHistoryDoc::kEmptyNoticeTag)) ? "no champions" : "-");
        out.push_back(tip<xianwangHistoryDoc>() == history ? "no standings popup" : "a new popup");
        out.push_back(tip<xianwangSupport>() == bets ? "bets open" : "bets gone");
        return out;
    };
    // Four entries for boxes, toast and sign-up, three rows, then the notice and the two popups
    // make 10. Fewer would mean that the rows are not on screen and the comparison would prove
    // less.
    ASSERT_EQ(state().size(), 10u) << "three past champions shown";

    // The tag byte 0x7a is 15 * 8 + 2, field 15 with a length in front. It promises 10 bytes and 2
    // follow, so the parse fails after the sound fields have been read.
    auto cutField = [](const google::protobuf::MessageLite& body) {
        // Field 15, length 10, two bytes of it.
        return body.SerializePartialAsString() + std::string("\x7a\x0a", 2) + "ab";
    };
    auto cutShort = [](const google::protobuf::MessageLite& body) {
        // Without its last byte, the body ends before the length announced by its last record is
        // used up.
        const std::string bytes = body.SerializePartialAsString();
        return bytes.substr(0, bytes.size() - 1);
    };
    P::XianWangBaoMing signedUp;
    signedUp.set_success(true);
    P::XianWangXiaZhu refused;
    // A refusal and not a success, because an accepted bet shows nothing: only a refusal that got
    // through would leave a toast.
    refused.set_success(false);
    // Two champions where the popup shows three, so a reply taken over even in part would change
    // the rows.
    P::XianWangHistory two = W::rankedHistory(ranked, 1);
    two.mutable_others()->RemoveLast();
    const struct {
        const char* name;
        const char* handler;
        std::string body;
    } cases[] = {
        {"XianWangBaoMing", "xianwang::onBaomingMsg", cutField(signedUp)},
        {"XianWangXiaZhu", "xianwangSupport::onXiazhuMsg", cutField(refused)},
        {"XianWangHistory", "xianwangHistoryDoc::onHistoryMsg", cutShort(two)},
        {"XianWangLast", "xianwangfight::onLastMsg", cutShort(W::rankedBracket(marmot::test::stagedWorldTables(), ranked, 1, true))},
    };
    for (const auto& c : cases) {
        // Taken anew for each case, so one failing case does not make the following ones fail.
        const Texts before = state();
        // The refusal is written to standard output, so capturing starts before the delivery and
        // ends after the frames.
        testing::internal::CaptureStdout();
        deliverBytes(c.name, c.body);
        frames();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(state(), before) << c.name;
        EXPECT_NE(log.find(std::string(c.handler) + ": reply refused, the body does not parse"), std::string::npos)
            << c.name << ": " << log;
    }
}

TEST_F(RankedEvent, TheBracketDrawsOnlyTheBattlesPresent)
{
    ASSERT_TRUE(signInWith(45, lineupOf(2)));
    openHost();
    auto* page = load<xianwangfight>("xianwangfight", xianwangfightLoader::loader());
    ASSERT_NE(page, nullptr);
    // A 640 x 960 screen is short: the bracket is scaled down, the tier bar raised.
    EXPECT_FLOAT_EQ(page->bracket()->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(page->tierBar()->getPosition().y, -360);

    const std::string p0 = "程远舟/1", p1 = "叶清歌/11", p2 = "苏晚晴/21", p3 = "小蛮/31";
    // Positions 1 and 2 are the players of battle 0, 3 and 4 those of battle 1, 5 and 6 the two
    // winners, and 7 the winner of battle 8. Battle 0 goes to its first player and battle 1 to its
    // second, so 5 shows p0 and 6 shows p3. In the final view positions 1 and 2 are the players of
    // battle 12.
    struct Case {
        int battles, decided;
        Texts shown;        // positions 1 to 7
        Texts buttons;      // battle buttons 3, 2, 1 (the battle index, "-" hidden)
        bool finalView;
        bool notice;
    } cases[] = {
        {0, 0, {"-", "-", "-", "-", "-", "-", "-"}, {"-", "-", "-"}, false, false},
        {8, 0, {p0, p1, p2, p3, "-", "-", "-"}, {"-", "-", "-"}, false, true},
        // Battles 0 and 1 decided, the quarter-final not yet in the list.
        {8, 8, {p0, p1, p2, p3, p0, p3, "-"}, {"0", "1", "-"}, false, true},
        {12, 12, {p0, p1, p2, p3, p0, p3, p0}, {"0", "1", "8"}, false, false},
        // The semi-finals start: the final view with battle 12 alone.
        {13, 12, {p0, "石小川/41", "-", "-", "-", "-", "-"}, {"-", "-", "-"}, true, false},
    };
    // One page takes the cases in order, so each status must also clear what the last one drew:
    // after 12 battles fill all seven positions, the final view has to empty five of them.
    for (const Case& c : cases) {
        P::XianWangStatus wire = bracket(c.battles, c.decided);
        page->setUIData(&wire);
        EXPECT_EQ(positions(page), c.shown) << c.battles << "/" << c.decided;
        Texts buttons;
        for (int tag : {3, 2, 1}) {
            // The button carries the battle's index as its user object. Tags 3 and 2 belong to the
            // group's first-round battles 0 and 1, and tag 1 to quarter-final 8. A hidden button
            // counts as none, whatever it still carries.
            marmot::MMNode* button = page->battleButton(tag);
            auto* index = dynamic_cast<marmot::MMInteger*>(button->getUserObject());
            buttons.push_back(visible(button) && index ? std::to_string(index->getValue()) : "-");
        }
        EXPECT_EQ(buttons, c.buttons) << c.battles << "/" << c.decided;
        EXPECT_EQ(visible(page->finalButton()), c.finalView) << c.battles;
        EXPECT_EQ(visible(page->trophy()), c.finalView) << c.battles;
        EXPECT_EQ(visible(page->notice()), c.notice) << c.battles;
        if (c.notice) {
            EXPECT_EQ(text(page->notice()), "16强分组中");
        }
    }

    // A decided pair: both support menus closed, the winner's line and sign.
    // Battle 0 went to its first player, battle 1 to its second, battle 8 to its first.
    P::XianWangStatus full = bracket(12, 12);
    // The player's record from the furthest battle he reached is shown everywhere.
    full.mutable_battles(8)->mutable_other1()->set_xiazhunumber(999);
    // Only battle 8 says 999; battle 0 still has 1 for the same player. Position 1 must show 999
    // too, although it is drawn for battle 0.
    page->setUIData(&full);
    EXPECT_EQ(positions(page)[0], "程远舟/999");
    EXPECT_EQ(positions(page)[6], "程远舟/999");
    shoot("bracket-group.png");
    // Positions 1 to 4 are closed because battles 0 and 1 are decided, 5 and 6 because battle 8
    // is.
    for (int p : {1, 2, 3, 4, 5, 6}) EXPECT_FALSE(supportEnabled(page->position(p))) << p;
    EXPECT_TRUE(supportEnabled(page->position(7))) << "fewer than 13 battles: the group winner may be backed";
    EXPECT_TRUE(shows(page->line(3), "xw_line01.png"));
    EXPECT_GT(page->line(3)->getScaleX(), 0);
    EXPECT_LT(page->line(2)->getScaleX(), 0);
    EXPECT_TRUE(shows(page->line(1), "xw_line02.png"));
    EXPECT_LT(page->line(1)->getScaleX(), 0);

    // The whole bracket: the champion cannot be backed; the group view's winner neither.
    P::XianWangStatus done = bracket(15, 15);
    // With 13 battles or more the page opens in the final view by itself, where position 7 is the
    // champion.
    page->setUIData(&done);
    EXPECT_TRUE(visible(page->finalButton()));
    EXPECT_FALSE(supportEnabled(page->position(7)));
    EXPECT_FALSE(visible(page->position(7)->getChildByTag(4)));
    shoot("bracket-final.png");
    page->onStart(page->groupTab(2));
    EXPECT_EQ(page->groupIndex(), 2);
    EXPECT_FALSE(page->groupTab(2)->isEnabled());
    EXPECT_FALSE(visible(page->trophy()));
    // The supporters rise by 10 from one player to the next, beginning at 1. Group 2 begins with
    // battle 4, whose first player is the ninth, so 8 * 10 + 1 = 81.
    EXPECT_EQ(positions(page)[0], "宁远征/81");
    EXPECT_FALSE(supportEnabled(page->position(7)));
    // Going to the final view opens the group's tab again but leaves the index alone, so the index
    // by itself does not tell which view is shown.
    page->onFinal();
    EXPECT_TRUE(page->groupTab(2)->isEnabled());
    EXPECT_EQ(page->groupIndex(), 2) << "the final view keeps the group";

    // Tier tabs: the shown tier's is closed; another asks and goes back to group 0.
    EXPECT_FALSE(page->tierTab(1)->isEnabled());
    EXPECT_TRUE(page->tierTab(0)->isEnabled());
    page->onGod(page->tierTab(2));
    EXPECT_EQ(commandAt(1), "XianWangStatus 2");
    // The group goes back to 0 at once; no reply has been sent for the new tier yet.
    EXPECT_EQ(page->groupIndex(), 0);
    // Two tiers configured, or one: the bar closes up.
    P::XianWangStatus two = bracket(0, 0);
    two.mutable_config()->RemoveLast();
    page->setUIData(&two);
    EXPECT_FALSE(visible(page->tierNode(2)));
    // The two nodes stand 165 apart, and a single one goes to 109, about the middle between 26.3
    // and 191.3.
    EXPECT_FLOAT_EQ(page->tierNode(0)->getPosition().x, 26.3f);
    EXPECT_FLOAT_EQ(page->tierNode(1)->getPosition().x, 191.3f);
    P::XianWangStatus one = bracket(0, 0);
    // Entries with maximum level 0 are still in the list but count as not configured, with the
    // same effect as removing them.
    one.mutable_config(1)->set_maxlevel(0);
    one.mutable_config(2)->set_maxlevel(0);
    page->setUIData(&one);
    EXPECT_FALSE(visible(page->tierNode(1)));
    EXPECT_FLOAT_EQ(page->tierNode(0)->getPosition().x, 109);
}

TEST_F(RankedEvent, TheOwnBetBadgeAndThePlaceholderHead)
{
    ASSERT_TRUE(signInWith(45, lineupOf(2)));
    openHost();
    auto* page = load<xianwangfight>("xianwangfight", xianwangfightLoader::loader());
    ASSERT_NE(page, nullptr);
    const struct {
        int turn, type;
        // The bet is on battle 0's first player, who stands at positions 1, 5 and 7. The turn is
        // the round the bet was made in, and the badge shows from that round on: 16 marks all
        // three, 8 marks 5 and 7, 4 marks 7 alone. The type chooses the picture, 1 for xw_xz02 and
        // 2 for xw_xz01.
        Texts badges;  // positions 1 to 7 of group 0
    } cases[] = {
        {8, 1, {"-", "-", "-", "-", "xw_xz02.png", "-", "xw_xz02.png"}},
        {16, 2, {"xw_xz01.png", "-", "-", "-", "xw_xz01.png", "-", "xw_xz01.png"}},
        {4, 1, {"-", "-", "-", "-", "-", "-", "xw_xz02.png"}},
    };
    for (const auto& c : cases) {
        P::XianWangStatus wire = bracket(12, 12);
        // A reference into the status itself. It stays valid because the lines below set other
        // fields and do not touch the battles.
        const P::XianWangOther& first = wire.battles(0).other1();
        wire.set_xiazhuplayerid(first.others().id());
        wire.set_xiazhuserverid(first.serverid());
        wire.set_xiazhuturn(c.turn);
        wire.set_xiazhutype(c.type);
        page->setUIData(&wire);
        Texts badges;
        for (int p = 1; p <= 7; ++p) {
            marmot::MMNode* badge = page->position(p)->getChildByTag(6);
            // A visible badge that is not xw_xz01 is reported as xw_xz02 without a further check.
            badges.push_back(!visible(badge) ? "-" : shows(badge, "xw_xz01.png") ? "xw_xz01.png" : "xw_xz02.png");
        }
        EXPECT_EQ(badges, c.badges) << c.turn;
    }
    // The last player of the tier has no lead companion: the placeholder head.
    P::XianWangStatus wire = bracket(8, 0);
    // The group is chosen before the status is given, and the page keeps it. Group 3 holds battles
    // 6 and 7, so position 4 is the second player of battle 7, the last of the sixteen.
    page->onStart(page->groupTab(3));
    page->setUIData(&wire);
    EXPECT_EQ(text(page->position(4)->getChildByTag(1)), "重岳");
    EXPECT_TRUE(shows(page->position(4)->getChildByTag(0), "friend000_b.png"));
    Character* kind =
        PersonManager::shareManager()->getCharacterByType(std::to_string(wire.battles(6).other1().others().actortypeids(0)));
    // Worked out from the player's first companion type, with the placeholder when that type is
    // unknown, so the check follows the tables and names no picture of its own.
    const std::string lead =
        kind ? UIHelper::getCodeByType(1, kind->code, "image/element/character/renwu/") : "friend000_b.png";
    EXPECT_TRUE(shows(page->position(1)->getChildByTag(0), lead)) << lead;
}

TEST_F(RankedEvent, BetsOnAPlayerAndAskTheStatusOnLeaving)
{
    ASSERT_TRUE(signInWith(45, lineupOf(2)));
    openHost();
    auto* page = load<xianwangfight>("xianwangfight", xianwangfightLoader::loader());
    ASSERT_NE(page, nullptr);
    P::XianWangStatus wire = bracket(8, 0);
    page->setUIData(&wire);
    // Position 2 is the second player of battle 0, the one whose name, server and power the popup
    // must show. With no battle decided his support menu is open.
    page->onDetail(itemIn(page->position(2)->getChildByTag(5)));
    frames();
    xianwangSupport* popup = tip<xianwangSupport>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(text(popup->getPlayerNode()->getChildByTag(6)), "叶清歌");
    EXPECT_EQ(text(popup->getPlayerNode()->getChildByTag(4)), "碧落");
    EXPECT_EQ(text(popup->getPlayerNode()->getChildByTag(2)),
              std::to_string(wire.battles(0).other2().others().battlepower()));
    EXPECT_EQ(text(popup->getMsg(1)), "支持一位选手");
    EXPECT_EQ(text(popup->getMsg(2)), "为他呐喊助威");
    EXPECT_EQ(text(popup->getMsg(3)), "每届只能下注一次");
    // A visible height of 960: the blocks at 540, 500 and 480.
    EXPECT_FLOAT_EQ(popup->getPlayerNode()->getPosition().y, 540);
    EXPECT_FLOAT_EQ(popup->getRuleNode()->getPosition().y, 500);
    EXPECT_FLOAT_EQ(popup->getSupportNode()->getPosition().y, 480);
    shoot("bets.png");

    // Two bets; a negative tag counts as 0; the popup stays.
    const std::string id = std::to_string(wire.battles(0).other2().others().id());
    // A bare node serves as the sender, as the handler is checked here for the tag alone: tag 2 is
    // sent as bet 2, and -3 as 0.
    marmot::MMNode* button = marmot::MMNode::create();
    button->setTag(2);
    popup->onSupport(button);
    button->setTag(-3);
    popup->onSupport(button);
    // The command carries the tier, the chosen player's id and the bet.
    EXPECT_EQ(commandAt(1), "XiaZhu 1 " + id + " 2");
    EXPECT_EQ(commandAt(2), "XiaZhu 1 " + id + " 0");
    EXPECT_EQ(tip<xianwangSupport>(), popup);

    // Accepted says nothing; refused says so.
    for (bool success : {true, false}) {
        // An earlier toast is cleared first, because the accepted case expects an empty one.
        clearScreen();
        P::XianWangXiaZhu reply;
        reply.set_success(success);
        const int before = h.count("XianWangXiaZhu");
        h.server.push(kXiaZhu, reply);
        ASSERT_TRUE(h.runUntil("XianWangXiaZhu", before + 1));
        EXPECT_EQ(h.toast(), success ? "" : word("XianWang_BetRefused"));
    }
    // A tap reaches the bet button above the popup's own touch handler.
    marmot::MMNode* bets = nullptr;
    marmot::MMArray* blocks = popup->getSupportNode()->getChildren();
    for (unsigned int i = 0; i < blocks->count(); ++i)
        if (auto* menu = dynamic_cast<marmot::MMMenu*>(blocks->objectAtIndex(i))) bets = menu;
    ASSERT_NE(bets, nullptr);
    // This goes through a touch on the screen, unlike the direct calls above, so it also proves
    // that the button gets the touch before the popup does.
    tapNode(bets->getChildByTag(1));
    EXPECT_EQ(commandAt(3), "XiaZhu 1 " + id + " 1");
    popup->callBackBtn();
    // Leaving the popup asks for the status of the same tier again.
    EXPECT_EQ(commandAt(4), "XianWangStatus 1");

    // The remake text without "#" or with one.
    const struct {
        const char* remake;
        Texts texts;
    } remakes[] = {{"全文", {"全文", "全文", "全文"}}, {"前#后", {"前", "后", "后"}}, {"甲#乙#丙#丁", {"甲", "乙#丙", "丁"}}};
    // The text is cut at the first and at the last '#', and what lies between goes to the second
    // label whole: "甲#乙#丙#丁" gives "甲", "乙#丙" and "丁". With one '#' the second and third labels
    // are equal, and without any all three are.
    for (const auto& r : remakes) {
        auto* popup2 = dynamic_cast<xianwangSupport*>(
            UIHelper::getCCBLayer("mmb/", "xianwangSupport", xianwangSupportLoader::loader(), nullptr));
        ASSERT_NE(popup2, nullptr);
        // This popup is filled without being put on screen. The player record comes from position
        // 1, which the status above has filled.
        popup2->setUIData(page->position(1)->getUserObject(), 0, r.remake);
        EXPECT_EQ((Texts{text(popup2->getMsg(1)), text(popup2->getMsg(2)), text(popup2->getMsg(3))}), r.texts);
    }
}

TEST_F(RankedEvent, TheBattleListKeepsItsBattleAndReplaysAStoredOne)
{
    ASSERT_TRUE(signInWith(45, lineupOf(2)));
    openHost();
    // Retained so that the controller lives through the frames up to the replay; the release at
    // the end balances this.
    auto* battles = BattleController::create();
    battles->retain();
    auto* page = load<xianwangfight>("xianwangfight", xianwangfightLoader::loader());
    ASSERT_NE(page, nullptr);
    P::XianWangStatus wire = bracket(12, 12);
    page->setUIData(&wire);
    // Battle 1, whose second player won; its stored battles won, lost, won by the second.
    marmot::MMNode* button = page->battleButton(2);
    ASSERT_TRUE(visible(button));
    // The item sits in a menu that is the button's child 0. The battle is known from the index on
    // the button, here 1.
    page->onPlay(itemIn(button->getChildByTag(0)));
    frames();
    xianwangConquerDoc* list = tip<xianwangConquerDoc>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->battleIndex(), 1);
    // Gathered in the order of the children, which the checks below take as the order of the
    // stored battles.
    std::vector<xianwangConquerCell*> rows;
    marmot::MMArray* children = list->getChildren();
    for (unsigned int i = 0; i < children->count(); ++i)
        if (auto* row = dynamic_cast<xianwangConquerCell*>(children->objectAtIndex(i))) rows.push_back(row);
    ASSERT_EQ(rows.size(), 3u);
    const float h960 = 960;
    const char* numbers[3] = {"第1场", "第2场", "第3场"};
    for (int i = 0; i < 3; ++i) {
        // The rows go down in steps of 100 from the screen's top: y is 760, 660 and 560.
        EXPECT_EQ(screentest::pt(rows[i]->getPosition()), screentest::pt(marmot::MMPoint(40, h960 - 200 - 100 * i)));
        EXPECT_EQ(text(rows[i]->number()), numbers[i]);
        EXPECT_EQ(text(rows[i]->player(1)), "苏晚晴");
        EXPECT_EQ(text(rows[i]->player(2)), "小蛮");
        // Each stored battle has its own result, apart from who won the whole. The sign stands at
        // x 103 by the first player or 318 by the second.
        const bool firstWon = wire.battles(1).battle(i).win();
        EXPECT_EQ(screentest::pt(rows[i]->resultIcon()->getPosition()), firstWon ? "103,69" : "318,69") << i;
        expectFrameInsideRow(rows[i], numbers[i]);
    }

    shoot("battle-list.png");

    // A new status empties the bracket; the list still plays its own copy.
    P::XianWangStatus none = bracket(0, 0);
    page->setUIData(&none);
    // The third row is played after the page has lost its battles, so a list that looked them up
    // on the page would find nothing to start.
    rows[2]->onPlay();
    EXPECT_EQ(h.count("UI_Battle_Start"), 1);
    EXPECT_NE(tip<xianwangConquerDoc>(), nullptr) << "the list stays open";

    // Closed, the list hears no more plays.
    list->callBackBtn();
    // Posted directly, as the rows are gone with the list. An unchanged count shows that the
    // closed list no longer answers.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("xianwang_playBattle",
                                                                              marmot::MMInteger::create(0));
    EXPECT_EQ(h.count("UI_Battle_Start"), 1);
    battles->release();
}

TEST_F(RankedEvent, ThePanelHostBuildsBothPagesWithoutData)
{
    // Registers the builders that the host uses for panels 30 and 31 as well as the row class
    // checked next.
    registerXianwangFeature();
    EXPECT_TRUE(MMTableViewLayer::hasRowClass(CellType_xianwangCell));
    ASSERT_TRUE(signInWith(45, lineupOf(2)));
    openHost();
    switchTo(30);
    auto* home = panel<xianwang>();
    ASSERT_NE(home, nullptr);
    // The page got no status, so this is its state from loading alone: sign-up offered and not yet
    // done.
    EXPECT_TRUE(visible(home->getStartRegis()));
    EXPECT_FALSE(visible(home->getAlRegis()));
    switchTo(31);
    auto* fight = panel<xianwangfight>();
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->getScrollPanelType(), ScrollPanelType_Xianwang);
    // The row classes are kept in a static table that outlives the fixture, so the entry is taken
    // out by hand.
    MMTableViewLayer::unregisterRowLoader(CellType_xianwangCell);
}

}  // namespace
