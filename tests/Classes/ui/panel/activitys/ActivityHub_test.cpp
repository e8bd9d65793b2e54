// The events hub and the pages of its top-up side on the headless screen,
// against the stand-in game server: the page set by the player's flags, the
// entry queries, turning pages, the top-up screen's road and its return, the
// top-up award pages, the month card and the two tier pages, and the
// ranking award row.

#include "tests/Classes/ui/panel/ScreenTest.h"
#include "tests/Classes/ui/panel/activitys/ActivityWire.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/ActivityController.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/main/object/ActivityData.h"
#include "Classes/main/object/YuekaData.h"
#include "Classes/ui/panel/activitys/ActivityPanel.h"
#include "Classes/ui/panel/activitys/ChongzhiAwardPanel.h"
#include "Classes/ui/panel/activitys/LeijiPayLayer.h"
#include "Classes/ui/panel/activitys/RechargeOfActivityPanel.h"
#include "Classes/ui/panel/activitys/VipYuekaPanel.h"
#include "Classes/ui/panel/activitys/XiaohaoAwardCell.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace {

namespace P = Vx::Protocol;
namespace fs = std::filesystem;
using Step = standin::StandInGameServer::Step;
using Texts = std::vector<std::string>;
using activitytest::award;
using activitytest::kCollectionStatus;

// Message types of the replies scripted here.
constexpr int kFirstTopUpAward = 192;
constexpr int kTopUpAwardList = 347;
constexpr int kTakeTopUpAward = 348;
constexpr int kVipSalaryStatus = 350;
constexpr int kConsumptionAwardList = 354;
// The month card test also pushes this type without a request, so the status handler has to work
// when the client asked for nothing.
constexpr int kMonthVipStatus = 491;
constexpr int kTakeDailyMonthVipAward = 492;

// The top-up award table: the first page's row has four awards, so its
// fourth piece is beyond the page's own first entry.
const char kAwardRows[] =
    "reward,awardStr\n"
    "2026,7:40001:5|7:40002:25000|7:40001:10001|7:40002:1\n"
    "2029,7:40001:25000\n"
    "2032,7:40002:25000|7:40001:1|7:40002:3|7:40001:10000|7:40002:2\n"
    "4178,7:40001:0|7:40002:1\n";

// Builds the month card's status. `needed` and `acc` are read as whole amounts when this travels
// as the status reply, but as tenths inside a claim reply: card(250, ...) in a claim shows "25",
// so a claim meaning 250 has to pass 2500.
P::MonthVipStatus card(int needed, bool active, int acc, int days, bool canTake, bool withOptional = true)
{
    P::MonthVipStatus status;
    status.set_vipdollarneeded(needed);
    status.set_viplastdays(30);
    status.set_activated(active);
    // With false, the two fields stay unset rather than zero. The difference is visible: a status
    // reply without them reads 0 so far, a claim reply without them reads an empty text.
    if (withOptional) {
        status.set_accdollar(acc);
        status.set_remainingdays(days);
    }
    status.set_cantakeaward(canTake);
    return status;
}

// Tiers of 100, 500 and 1000 with `amount` so far; `taken` by index.
template <typename List>
List tiers(int seconds, int amount, std::vector<bool> taken, int awardsInFirst = 3)
{
    List list;
    list.set_remainingseconds(seconds);
    // Ascending amounts in the server's order. The position in this array is the index a claim
    // command carries, so the 500 tier is claimed as 1 wherever its row stands on the screen.
    const int dollars[] = {100, 500, 1000};
    for (int i = 0; i < 3; ++i) {
        list.add_dollar(dollars[i]);
        // `taken` must hold three entries, as the index is not checked.
        list.add_taken(taken[static_cast<size_t>(i)]);
        P::TopUpAward* awards = list.add_awardlist();
        // Only the first tier's number of awards can be changed, to test rows with hidden slots.
        // It must not exceed 3, the length of `counts`.
        const int count = i == 0 ? awardsInFirst : 3;
        // Counts on both sides of the rows' short form: 25000 shows as 2万, 9999 in full and 10000
        // as 1万.
        const int counts[] = {25000, 9999, 10000};
        for (int k = 0; k < count; ++k) {
            // The middle award has another type and id than its neighbours, so a row mixes two
            // kinds of award.
            awards->add_entitytypelist(P::EntityType(k == 1 ? 2 : 7));
            awards->add_entityidlist(k == 1 ? 10001 : 40001);
            awards->add_entitycount(counts[k]);
        }
    }
    return list;
}

P::TopUpAwardList topUpTiers(int seconds, int amount, std::vector<bool> taken, int awardsInFirst = 3)
{
    P::TopUpAwardList list = tiers<P::TopUpAwardList>(seconds, amount, taken, awardsInFirst);
    // The two messages name their running amount differently, so it is set here and in
    // spendingTiers() rather than in the shared template.
    list.set_toppedup(amount);
    return list;
}

P::ConsumptionAwardList spendingTiers(int seconds, int amount, std::vector<bool> taken)
{
    P::ConsumptionAwardList list = tiers<P::ConsumptionAwardList>(seconds, amount, taken);
    list.set_consumeddollar(amount);
    return list;
}

using Character = std::function<void(P::CharacterInfo&)>;

// Flags of a player: the two taken top-up awards and the activity switches.
Character flags(bool firstTaken, bool secondTaken, std::vector<int> open = {})
{
    // Captures by copy, because the function runs later, inside signInAs(), when the arguments of
    // flags() are gone.
    return [=](P::CharacterInfo& me) {
        me.set_hastakenfirsttopupaward(firstTaken);
        me.set_hastakensecondtopupaward(secondTaken);
        // Twenty switches are written in order, since a switch is known only by its position. With
        // `open` as {3, 12}, entries 3 and 12 are true and the other eighteen false; a number
        // outside 0 to 19 has no effect.
        for (int i = 0; i < 20; ++i) me.add_activityopening(std::find(open.begin(), open.end(), i) != open.end());
    };
}

// Fixture for the hub. A test either calls openHub(), or goes through signInAs(), script(),
// openHost() and switchTo(18) itself when something has to be set between those steps. The model,
// GameInfo and ActivityManager are shared objects, so the constructor and destructor both put back
// what the tests change.
class ActivityHub : public screentest::ScreenTest {
protected:
    // Prepares everything the hub reads before a player signs in. The controller that takes the
    // activity replies is created here rather than by the panel host, so replies can be tested
    // with no hub open.
    ActivityHub()
    {
        // Notices the tests count or wait for, in addition to the base fixture's default set.
        // Tests that need further names observe them at their own start, before taking a count.
        for (const char* name : {"UIMonthVipStatus", "UITopUpAwardList", "UICostAwardList", "UIShowRechargeInActivity",
                                 "UIGetFirstTopUpAward"})
            h.observe(name);
        registerActivityFeature();
        ActivityManager::resetForTests();
        activity = ActivityController::create();
        // Matched by the release in the destructor; it keeps the controller alive across the
        // frames the tests run.
        activity->retain();
        GameInfo::getInstance()->initAllSubIndex();
        // Left true, this flag would make the next entry to the hub post the top-up screen's
        // notice and upset the counts.
        GameInfo::getInstance()->setRechargeOpen(false);
        // Has to be written before initRechargeAward() below, so that the load finds this table.
        // The award texts expected on the top-up pages come from these rows.
        files.writeResource("config/DRward.csv", kAwardRows);
        Singleton<ActivityManager>::getInstance()->initRechargeAward(nullptr, nullptr);
    }
    // Runs before the base destructor, so the fixture gives up its controller while the host and
    // its panels are still on the scene. onExit() comes before release(), since the object may be
    // gone after the latter.
    ~ActivityHub() override
    {
        activity->onExit();
        activity->release();
        ActivityManager::resetForTests();
        GameInfo::getInstance()->setRechargeOpen(false);
    }

    // Like signInWith(), but the caller shapes the whole character, which is how the activity
    // flags get into the login frames. True once the login has finished and the model has its
    // player.
    bool signInAs(const Character& shape)
    {
        P::CharacterInfo me = playermodel::character(9000000000501LL, "侠客", 30);
        me.set_nextlevelexp(300);
        me.set_coin(3000);
        me.set_dollar(50);
        me.set_stamina(12);
        // Runs after the defaults, so a test can override any of them, and before answerLogin(),
        // which is handed the finished character.
        shape(me);
        h.withUserController();
        marmot::test::StandInPlayerState::answerLogin(h.server, me, lineupOf(1));
        GameManager::shareManager()->initConnection("hero01", "s3cret");
        // The player is looked up only after the notice has come; a timeout gives false without
        // touching the model.
        return h.runUntil("uiCreateHelpPage") && PersonManager::shareManager()->getMe() != nullptr;
    }
    // Scripts every query of an entry and opens the hub.
    ActivityPanel* openHub(const Character& shape, bool settleReplies = true)
    {
        // EXPECT and not ASSERT, because a function that returns a value cannot use the ASSERT
        // macros. A failed sign-in is recorded and the function goes on.
        EXPECT_TRUE(signInAs(shape));
        // The answers must be in place before switchTo(18), because entering the hub sends the
        // queries at once. openHost() sets the command mark before that switch, so these queries
        // count as later commands until a test calls markCommands() again.
        script();
        openHost();
        // 18 is the hub's panel type, the same number its getPanelType() returns.
        switchTo(18);
        auto* hub = panel<ActivityPanel>();
        EXPECT_NE(hub, nullptr);
        if (settleReplies) settle();
        return hub;
    }
    // Default answers for the five entry queries. The card needs 250 with 100 so far and is
    // inactive. The top-up list has 600, which reaches the tiers of 100 (taken) and 500. The
    // spending list has no time left and nothing spent, so no tier is reached. A test that needs
    // another answer scripts the same command again later.
    void script(P::MonthVipStatus status = card(250, false, 100, 0, false))
    {
        P::CollectionAchievementStatus goals;
        goals.set_remainingseconds(0);
        P::VipSalaryStatus salary;
        salary.set_todaytaken(false);
        h.server.onCommand("GetCollectionAchievementStatus", {Step::makeReply(kCollectionStatus, goals)});
        h.server.onCommand("GetVipSalaryStatus", {Step::makeReply(kVipSalaryStatus, salary)});
        h.server.onCommand("GetMonthVipStatus", {Step::makeReply(kMonthVipStatus, status)});
        h.server.onCommand("GetTopUpAwardList", {Step::makeReply(kTopUpAwardList, topUpTiers(90061, 600, {true, false, false}))});
        h.server.onCommand("GetConsumptionAwardList",
                           {Step::makeReply(kConsumptionAwardList, spendingTiers(0, 0, {false, false, false}))});
    }
    void settle()
    {
        h.waitQuiet();
        // One wait is not enough: a frame that handles a reply can send the next query or rebuild
        // a page. Quiet and frames therefore alternate for twenty rounds.
        for (int i = 0; i < 20; ++i) {
            h.waitQuiet();
            frames();
        }
    }
    // Panel type numbers of the pages, as text and in page order, so comparing two lists checks
    // the order as well as the set.
    static Texts kinds(ActivityPanel* hub)
    {
        Texts out;
        marmot::MMArray* pages = hub->getPages();
        for (unsigned int i = 0; i < pages->count(); ++i)
            out.push_back(std::to_string(static_cast<MMPanel*>(pages->objectAtIndex(i))->getScrollPanelType()));
        return out;
    }
    // Raw command lines after the mark, waiting for `count` of them to arrive.
    Texts linesAfterMark(size_t from, size_t count = 0)
    {
        // `from` is a position in the server's complete list of lines, so the wait is for from +
        // count lines in total. With a count of 0 only quiet is awaited, which suits checks that
        // nothing was sent.
        if (count > 0) h.server.waitForCommands(from + count);
        h.waitQuiet();
        const Texts all = h.server.commandLines();
        // Unlike commandsAfterLogin(), the leading number is kept, so tests can tell background
        // queries, which carry 0, from the rest. The position is capped at the list's size, which
        // gives an empty result instead of a range that starts past the end.
        return Texts(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
    }
    static std::string labelText(marmot::MMNode* node)
    {
        auto* label = dynamic_cast<marmot::MMLabelTTF*>(node);
        // A null node or one of another class gives "?", so the comparison fails with a readable
        // text instead of a crash.
        return label ? label->getString() : "?";
    }
    static bool shows(marmot::MMSprite* sprite, const char* frame)
    {
        // An unknown frame name or a null sprite counts as not shown, so a picture sheet that did
        // not load appears as a failed expectation.
        marmot::MMSpriteFrame* wanted = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
        return sprite && wanted && sprite->isFrameDisplayed(wanted);
    }
    // The name texts of the four award slots ("-" for a hidden slot).
    static Texts slotTexts(marmot::MMNode* awardsNode)
    {
        Texts out;
        // The slots carry tags 1 to 4 and their text is the child with tag 1. Hidden slots keep
        // their place in the result, so a gap in the middle can be told from one at the end.
        for (int i = 1; i <= 4; ++i) {
            marmot::MMNode* slot = awardsNode->getChildByTag(i);
            out.push_back(slot->isVisible() ? labelText(slot->getChildByTag(1)) : "-");
        }
        return out;
    }
    // Collects the rows the table holds cells for, from the top down. Without a table the result
    // is empty. Indexes without a cell, and cells of another row class, are skipped, so callers
    // check the size before they use positions. At most twenty rows are looked at.
    template <typename Row>
    std::vector<Row*> rowsOf(MMTablePanel* page)
    {
        std::vector<Row*> out;
        marmot::extension::MMTableView* table = page->getTable() ? page->getTable()->getTableView() : nullptr;
        for (unsigned int i = 0; table && i < 20; ++i) {
            if (auto* cell = table->cellAtIndex(i))
                if (auto* row = dynamic_cast<Row*>(cell->getChildByTag(MMTableViewLayer::kRowTag))) out.push_back(row);
        }
        return out;
    }
    // A row is known by its tier's amount as text, for example "500", which is unique among the
    // three tiers.
    static std::string nameOf(TierAwardCell* row) { return row->getRow()->requirement; }
    // Turns the hub to a page and lets it settle.
    void turnTo(ActivityPanel* hub, int kind)
    {
        // Takes the kind and not the position: with pages 8, 11, 12 and 16, kind 16 is the page at
        // index 3.
        hub->changeToOnePage(kind);
        frames(10);
    }
    void shoot(const char* name)
    {
        // Several frames first, so the picture shows the page after its pending changes. The
        // picture is only written for viewing and is compared with nothing.
        frames(8);
        const std::string folder = uikit::stagedResourceFolder() + "/../screenshots/activity";
        fs::create_directories(folder);
        h.kit.screenshot(folder + "/" + name);
    }

    // Owned through the retain in the constructor and released in the destructor.
    ActivityController* activity = nullptr;
};

// Creates hubs directly, without the host, and changes the flags on the model between them. This
// shows that the page set is decided from the model when a hub is created.
TEST_F(ActivityHub, PageSetFollowsTheTakenFlagsAndTheActivitySwitches)
{
    ASSERT_TRUE(signInAs(flags(false, false)));
    Person* me = PersonManager::shareManager()->getMe();
    // The taken flags choose the first page: none taken gives 8, only the first gives 9, both give
    // 10. Only the second still gives 8, so the first flag is looked at first. Switch 3 adds 16
    // and switch 12 adds 17, placed by kind whatever the order in `open`; switches 0, 1, 4, 11 and
    // 13 add no page.
    struct Case {
        bool firstTaken;
        bool secondTaken;
        std::vector<int> open;
        Texts kinds;
    };
    // The VIP shop is always there; flags 2, 10 and 19 add the collection
    // goals, the treasure exchange and the treasure bowl.
    const std::vector<Case> cases = {
        {false, false, {}, {"8", "11", "12"}},
        {true, false, {}, {"9", "11", "12"}},
        {true, true, {}, {"10", "11", "12"}},
        {false, true, {3}, {"8", "11", "12", "16"}},
        {false, false, {12, 3}, {"8", "11", "12", "16", "17"}},
        {false, false, {19, 2, 10}, {"8", "11", "12", "13", "14", "15"}},
        {true, true, {0, 1, 4, 11, 13, 12}, {"10", "11", "12", "17"}},
    };
    for (const Case& c : cases) {
        me->hasTakenFirstTopUpAward = c.firstTaken;
        me->hasTakenSecondTopUpAward = c.secondTaken;
        // The cases share one player, so the switches of the previous case are turned off first.
        for (bool& open : me->activityOpening) open = false;
        for (int flag : c.open) me->activityOpening[flag] = true;
        auto* hub = ActivityPanel::create();
        ASSERT_NE(hub, nullptr);
        EXPECT_EQ(kinds(hub), c.kinds) << c.firstTaken << c.secondTaken << c.open.size();
        EXPECT_EQ(hub->getPanelType(), 18);
        for (const std::string& kind : c.kinds) EXPECT_NE(hub->iconOf(std::stoi(kind)), nullptr) << kind;
    }

    // A page whose layout does not load is left out; the others open.
    files.writeResource("mmb/ChongzhiAwardPanel.mmbi", "not a layout");
    // The last case left both taken flags set, hence page 10 at the front. Switch 3 would add kind
    // 16, whose layout was just overwritten, so the list goes from 12 straight to 17.
    for (bool& open : me->activityOpening) open = false;
    me->activityOpening[3] = true;
    me->activityOpening[12] = true;
    auto* hub = ActivityPanel::create();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(kinds(hub), (Texts{"10", "11", "12", "17"}));
}

// Does the steps of openHub() by hand, because the stored page and the top-up flag must be set
// after the host is open and before the switch.
TEST_F(ActivityHub, EntryAsksInTheBackgroundTurnsToTheStoredPageAndBringsTheTopUpScreenBack)
{
    ASSERT_TRUE(signInAs(flags(false, false, {3, 12})));
    script();
    openHost();
    // Holds a kind, not a page position. The entry uses it once and puts it back to 0.
    GameInfo::getInstance()->setActivitySubIndex(16);
    GameInfo::getInstance()->setRechargeOpen(true);
    // Taken right before the switch, so only the entry's own queries come after it.
    const size_t mark = h.server.commandLines().size();
    const int shown = h.count("UIShowRechargeInActivity");
    switchTo(18);
    auto* hub = panel<ActivityPanel>();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(h.count("UIShowRechargeInActivity"), shown + 1) << "the top-up screen comes back";
    EXPECT_EQ(hub->getCurrentKind(), 16);
    EXPECT_EQ(GameInfo::getInstance()->getActivitySubIndex(), 0) << "the entry used the stored page";
    settle();
    const Texts lines = linesAfterMark(mark, 5);
    // A missing line gives the list's size. Comparing with the size thus tests that a line is
    // there, and a missing first query also fails the order check below.
    const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    EXPECT_LT(at("0 GetCollectionAchievementStatus"), at("0 GetVipSalaryStatus"));
    // Only the goals query has a fixed place, ahead of the salary query. For the others it is
    // enough that they were sent.
    for (const char* query : {"0 GetVipSalaryStatus", "0 GetMonthVipStatus", "0 GetTopUpAwardList",
                              "0 GetConsumptionAwardList"})
        EXPECT_LT(at(query), static_cast<long>(lines.size())) << query;
    // Every reply reached the model.
    Person* me = PersonManager::shareManager()->getMe();
    EXPECT_EQ(me->yuekaData->vipDollarNeeded, "250");
    EXPECT_EQ(me->topUpAwards->count(), 3u);
    EXPECT_EQ(me->costAwards->count(), 3u);

    // "ACTIVITY_CHANG_PAGE" turns to the page of the kind, or the nearest lower one.
    struct Turn {
        int asked;
        int shown;
    };
    // The pages are 8, 11, 12, 16 and 17. Kind 15 has no page, so the hub turns to 12; 30 lies
    // beyond the last and gives 17. The kind is read without a frame in between, so it must change
    // while the notice is handled.
    for (const Turn& turn : {Turn{11, 11}, Turn{16, 16}, Turn{15, 12}, Turn{30, 17}}) {
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
            "ACTIVITY_CHANG_PAGE", marmot::MMInteger::create(turn.asked));
        EXPECT_EQ(hub->getCurrentKind(), turn.shown) << turn.asked;
    }

    // Opened again without a stored page, the hub stays on its first page.
    GameInfo::getInstance()->setRechargeOpen(false);
    // Another panel has to be shown in between, so that the second switch to 18 is a new entry.
    // The hub is fetched again afterwards, as the old pointer may no longer be valid.
    switchTo(0);
    switchTo(18);
    hub = panel<ActivityPanel>();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->getCurrentPage(), 0);
    EXPECT_EQ(h.count("UIShowRechargeInActivity"), shown + 1);
}

// Counts of 0 and 1 show the name alone. With shortening, only counts above 10000 are cut to whole
// ten thousands, rounded down: 10000 stays in full, 10001 and 19999 both give 1万, and 25000 gives
// 2万.
TEST_F(ActivityHub, AwardCountsOnTheTopUpPages)
{
    struct Case {
        std::string count;
        bool shorten;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"1", true, "丹"},          {"0", true, "丹"},          {"5", true, "丹X5"},
        {"10000", true, "丹X10000"}, {"10001", true, "丹X1万"},   {"19999", true, "丹X1万"},
        {"25000", true, "丹X2万"},   {"25000", false, "丹X25000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RechargeOfActivityPanel::countText("丹", c.count, c.shorten), c.text) << c.count << c.shorten;
}

TEST_F(ActivityHub, FirstTopUpPageLeadsToTopUpThenClaims)
{
    ActivityPanel* hub = openHub(flags(false, false));
    auto* page = dynamic_cast<RechargeOfActivityPanel*>(hub->getPanel(8));
    ASSERT_NE(page, nullptr);
    turnTo(hub, 8);
    Person* me = PersonManager::shareManager()->getMe();
    // The texts of items 40001 and 40002. Row 2026 gives 5 of the first, 25000 of the second and
    // 10001 of the first; its fourth award finds no slot left.
    const std::string a = "回春丹";
    const std::string b = "还魂丹";
    // The page's own entry first, so the row's fourth award does not show.
    EXPECT_EQ(slotTexts(page->getAwardsNode()), (Texts{"首冲翻倍", a + "X5", b + "X2万", a + "X1万"}));
    EXPECT_TRUE(shows(page->getButtonFont(), "ft_yunying_02.png"));

    // Not topped up: to the top-up screen, back to this page afterwards.
    markCommands();
    // Counts are compared with a baseline taken just before the action, since earlier steps may
    // have posted the same notice.
    const int shown = h.count("UIShowRechargeInActivity");
    tapNode(page->getButton());
    EXPECT_EQ(h.count("UIShowRechargeInActivity"), shown + 1);
    EXPECT_EQ(GameInfo::getInstance()->getActivitySubIndex(), 8);
    EXPECT_EQ(commandsAfterLogin(), Texts{});

    // A credited top-up re-reads the flags; the claim goes out.
    me->hasToppedUp = true;
    // The flag is set on the model before the notice is posted, because the page reads it while
    // handling the notice: the button's picture is checked with no frame in between.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UITopUp");
    EXPECT_TRUE(shows(page->getButtonFont(), "ft_041.png"));
    frames();
    markCommands();  // the other pages ask again after a top-up
    P::GetFirstTopUpAward reply;
    *reply.add_awardlist() = award(7, 40001, 5);
    // Must be scripted before the tap, as the claim goes out during it.
    h.server.onCommand("GetFirstTopUpAward", {Step::makeReply(kFirstTopUpAward, reply)});
    const int popups = h.count("UIGetAwardRemind");
    tapNode(page->getButton());
    EXPECT_EQ(commandsAfterLogin(1), Texts{"GetFirstTopUpAward"});
    // The reply alone changes nothing: the taken flag comes with the player update.
    ASSERT_TRUE(h.runUntil("UIGetFirstTopUpAward"));
    EXPECT_TRUE(page->getButton()->isVisible());
    EXPECT_EQ(h.count("UIGetAwardRemind"), popups + 1);
    me->hasTakenFirstTopUpAward = true;
    // The same notice a second time, now with the taken flag set. Only this combination hides the
    // button and shows the taken picture.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIGetFirstTopUpAward");
    EXPECT_FALSE(page->getButton()->isVisible());
    EXPECT_TRUE(page->getLineSprite()->isVisible()) << "the line keeps its visibility";
    EXPECT_TRUE(shows(page->getButtonFont(), "bg_yunying_08.png"));
    tapNode(page->getAwardsNode());
    // The mark has not moved, so the first claim is still listed. A second claim would appear as
    // another entry.
    EXPECT_EQ(commandsAfterLogin(), Texts{"GetFirstTopUpAward"});
}

TEST_F(ActivityHub, DailyTopUpPageShowsFourAwardsAndRefusesATakenClaim)
{
    // Both earlier awards must be taken for the daily page, kind 10, to be in the hub. The two
    // daily flags then put that page in its taken state.
    ActivityPanel* hub = openHub([](P::CharacterInfo& me) {
        flags(true, true)(me);
        me.set_hastoppeduptoday(true);
        me.set_hastakendailytopupaward(true);
    });
    auto* page = dynamic_cast<RechargeOfActivePanel_DayFirst*>(hub->getPanel(10));
    ASSERT_NE(page, nullptr);
    turnTo(hub, 10);
    const std::string a = "回春丹";
    const std::string b = "还魂丹";
    // This page has no entry of its own, so the first four of the five awards in row 2032 show:
    // 25000 shortened, 1 as the bare name, 3, and 10000 in full.
    EXPECT_EQ(slotTexts(page->getAwardsNode()), (Texts{b + "X2万", a, b + "X3", a + "X10000"}));
    EXPECT_FALSE(page->getButton()->isVisible());
    EXPECT_FALSE(page->getLineSprite()->isVisible());
    // The hidden button's handler still answers with the notice.
    markCommands();
    // Called directly, because a tap cannot reach a hidden button. The handler checks the taken
    // flag itself and sends nothing.
    page->callBackBtn(nullptr);
    EXPECT_EQ(h.toast(), "已领取");
    EXPECT_EQ(commandsAfterLogin(), Texts{});
}

// Follows one card through its states: inactive, active with an award open, and taken today. After
// that the handling of missing fields is checked for both replies that carry a card.
TEST_F(ActivityHub, MonthCardShowsTheServersCardAndClaimsOncePerDay)
{
    ActivityPanel* hub = openHub(flags(false, false));
    auto* page = dynamic_cast<VipYuekaPanel*>(hub->getPanel(11));
    ASSERT_NE(page, nullptr);
    turnTo(hub, 11);
    auto label = [](marmot::MMNode* parent, int tag) { return labelText(parent->getChildByTag(tag)); };
    // 250 needed, 100 so far: 100 topped up, 150 still needed, 250 activate.
    EXPECT_TRUE(page->getStatusNode()->isVisible());
    EXPECT_FALSE(page->getAlreadyGet()->isVisible());
    EXPECT_EQ(label(page->getStatusNode(), 1), "100");
    EXPECT_EQ(label(page->getStatusNode(), 4), "150");
    EXPECT_EQ(label(page->getRoleNode(), 1), "250");
    // The 30 is the fixed duration card() sets, not the remaining days, which are 0 here.
    EXPECT_EQ(label(page->getRoleNode(), 4), "30");
    EXPECT_TRUE(shows(page->getButtonFont(), "ft_yunying_02.png"));
    // The page uses the same tags for other texts: the first holds the award's name and the second
    // its quantity, so the quantity appears as if it were a second slot.
    EXPECT_EQ(slotTexts(page->getAwardsNode()), (Texts{"回春丹", "数量：1", "-", "-"}));
    shoot("month-card.png");

    // Inactive: to the top-up screen, back on the accumulated top-up page.
    markCommands();
    tapNode(page->getButton());
    EXPECT_EQ(GameInfo::getInstance()->getActivitySubIndex(), 16);
    EXPECT_EQ(commandsAfterLogin(), Texts{});

    // Active with today's award open: the claim, then the taken mark and the popup.
    const int statuses = h.count("UIMonthVipStatus");
    // Pushed by the server instead of asked for, so the open page has to refresh from the notice
    // alone.
    h.server.push(kMonthVipStatus, card(250, true, 0, 12, true));
    ASSERT_TRUE(h.runUntil("UIMonthVipStatus", statuses + 1));
    EXPECT_TRUE(page->getAlreadyGet()->isVisible());
    EXPECT_FALSE(page->getStatusNode()->isVisible());
    EXPECT_EQ(page->getAlreadyGet()->getString(), std::string("已获得特权，还可享受12天特权"));
    EXPECT_TRUE(shows(page->getButtonFont(), "ft_041.png"));
    // 2500 tenths are 250, so the model still reads "250" after the claim. The false at the end
    // marks today's award as taken, and that is what hides the button.
    P::TakeDailyMonthVipAward taken;
    *taken.mutable_status() = card(2500, true, 0, 12, false);
    *taken.add_awards() = award(7, 40002, 1);
    h.server.onCommand("TakeDailyMonthVipAward", {Step::makeReply(kTakeDailyMonthVipAward, taken)});
    const int popups = h.count("UIGetAwardRemind");
    tapNode(page->getButton());
    EXPECT_EQ(commandsAfterLogin(1), Texts{"TakeDailyMonthVipAward"});
    ASSERT_TRUE(h.runUntil("UIGetAwardRemind", popups + 1));
    EXPECT_FALSE(page->getButton()->isVisible());
    EXPECT_FALSE(page->getLineSprite()->isVisible());
    EXPECT_TRUE(shows(page->getButtonFont(), "bg_yunying_08.png"));
    EXPECT_EQ(PersonManager::shareManager()->getMe()->yuekaData->vipDollarNeeded, "250") << "the claim's tenths";
    page->callBackBtn(nullptr);
    EXPECT_EQ(commandsAfterLogin(), Texts{"TakeDailyMonthVipAward"}) << "taken today: nothing more";

    // The claim reply's amounts are tenths, its missing fields empty; the
    // status reply's missing fields read 0; more topped up than needed shows
    // a negative rest.
    struct Case {
        // Selects the reply the card travels in, and with it the rule for reading amounts and
        // missing fields.
        const char* name;
        P::MonthVipStatus status;
        // In the order so far, rest, needed. For the claim, 250 tenths give 25 and the missing
        // amount counts as nothing, so the rest is also 25. With 300 so far the rest is 250 - 300
        // = -50.
        Texts soFarRestNeeded;
    };
    const std::vector<Case> cases = {
        {"TakeDailyMonthVipAward", card(250, false, 0, 0, false, false), {"", "25", "25"}},
        {"MonthVipStatus", card(250, false, 0, 0, false, false), {"0", "250", "250"}},
        {"MonthVipStatus", card(250, false, 300, 0, false), {"300", "-50", "250"}},
    };
    for (const Case& c : cases) {
        if (std::string(c.name) == "MonthVipStatus") {
            // A status is the whole message here, while in the claim reply it is a field beside
            // the awards and has to be wrapped. In both cases the labels are read straight
            // afterwards, without a wait.
            deliver(c.name, c.status);
        } else {
            P::TakeDailyMonthVipAward reply;
            *reply.mutable_status() = c.status;
            deliver(c.name, reply);
        }
        EXPECT_EQ((Texts{label(page->getStatusNode(), 1), label(page->getStatusNode(), 4), label(page->getRoleNode(), 1)}),
                  c.soFarRestNeeded)
            << c.name;
    }

    // A credited top-up asks again in the background (the VIP shop asks for its offers too).
    h.waitQuiet();
    const size_t mark = h.server.commandLines().size();
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UITopUp");
    EXPECT_EQ(linesAfterMark(mark, 2), (Texts{"0 GetMonthVipStatus", "0 GetVIPShopItemList"}));
}

TEST_F(ActivityHub, PageButtonsAnswerATapAndIgnoreADrag)
{
    ActivityPanel* hub = openHub(flags(false, false, {3}));
    turnTo(hub, 11);
    auto* page = dynamic_cast<VipYuekaPanel*>(hub->getPanel(11));
    ASSERT_NE(page, nullptr);
    const int shown = h.count("UIShowRechargeInActivity");
    // A flick that starts on the button turns the page and presses nothing.
    const marmot::MMSize size = page->getButton()->getContentSize();
    // World points count y upwards and mouse positions count it downwards, hence the 960 - y in
    // the calls below.
    const marmot::MMPoint at = page->getButton()->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
    auto& screen = h.kit.harness();
    // Written out instead of using drag(), which spreads the way over eight frames. Here the
    // finger goes 150 to the left, one frame passes, and it is lifted 300 from the start, so the
    // hub turns from kind 11 to its right neighbour 12.
    screen.mouseDown(static_cast<int>(at.x), static_cast<int>(960 - at.y));
    screen.mouseMove(static_cast<int>(at.x - 150), static_cast<int>(960 - at.y));
    frames();
    screen.mouseUp(static_cast<int>(at.x - 300), static_cast<int>(960 - at.y));
    // Gives the turn time to finish before the current kind is read.
    frames(30);
    EXPECT_EQ(h.count("UIShowRechargeInActivity"), shown);
    EXPECT_EQ(hub->getCurrentKind(), 12);
    // Back on the page, a tap presses the button.
    turnTo(hub, 11);
    // Shows that the flick above pressed nothing because of its movement: the same button answers
    // a plain tap.
    tapNode(page->getButton());
    EXPECT_EQ(h.count("UIShowRechargeInActivity"), shown + 1);
}

// Works on the list from script(): 600 topped up, the 100 tier taken, 500 reached and 1000 not.
// Rows that can still be claimed come first, and each group keeps the server's order.
TEST_F(ActivityHub, AccumulatedTopUpRowsPutTakenTiersLastAndCountDown)
{
    ActivityPanel* hub = openHub(flags(false, false, {3}));
    auto* page = dynamic_cast<ChongzhiAwardPanel*>(hub->getPanel(16));
    ASSERT_NE(page, nullptr);
    turnTo(hub, 16);
    EXPECT_EQ(page->getAmountLabel()->getString(), std::string("600"));
    marmot::MMLabelTTF* amount = page->getAmountLabel();
    // The mark follows the number's width: the gap is 5, and half the mark's own width is added
    // because its position is its centre. A longer amount must push it to the right.
    EXPECT_FLOAT_EQ(page->getDollarMark()->getPositionX(), amount->getPositionX() + amount->getContentSize().width + 5 +
                                                                page->getDollarMark()->getContentSize().width / 2);
    auto rows = [&] {
        Texts out;
        for (ChongzhiAwardCell* row : rowsOf<ChongzhiAwardCell>(page)) out.push_back(nameOf(row));
        return out;
    };
    EXPECT_EQ(rows(), (Texts{"500", "1000", "100"}));
    std::vector<ChongzhiAwardCell*> cells = rowsOf<ChongzhiAwardCell>(page);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_TRUE(cells[0]->isReached());
    EXPECT_FALSE(cells[1]->isReached());
    EXPECT_TRUE(cells[2]->getTakenMark()->isVisible());
    EXPECT_FALSE(cells[2]->getClaimButton()->isVisible());
    EXPECT_EQ(cells[0]->getDescription()->getString(), std::string("充值累积500元宝，可以领取此奖励"));
    // The rows shorten from 10000 on, unlike the top-up pages, where 10000 itself stays in full.
    EXPECT_EQ((Texts{cells[0]->getCountLabel(0)->getString(), cells[0]->getCountLabel(1)->getString(),
                     cells[0]->getCountLabel(2)->getString()}),
              (Texts{"数量:2万", "数量:9999", "数量:1万"}));

    // 90061 seconds: one day, hour, minute and second, counted down each second.
    auto clock = [&] {
        Texts out;
        // Tags 0 to 3 are days, hours, minutes and seconds: 90061 = 86400 + 3600 + 60 + 1.
        for (int tag = 0; tag < 4; ++tag) out.push_back(labelText(page->getTimeNode()->getChildByTag(tag)));
        return out;
    };
    EXPECT_EQ(clock(), (Texts{"1", "1", "1", "1"}));
    EXPECT_TRUE(page->isCountingDown());
    frames(32);  // a timer's first frame only starts it
    EXPECT_EQ(clock(), (Texts{"1", "1", "1", "0"}));

    // Below its tier: the notice and no command. Reached: the claim by the server's index.
    markCommands();
    tapNode(cells[1]->getClaimButton());
    EXPECT_EQ(h.toast(), "条件不足，不能领取");
    EXPECT_EQ(commandsAfterLogin(), Texts{});
    P::TakeTopUpAward taken;
    // The server's answer carries the flags of all three tiers in its own order, here with index 1
    // newly taken.
    for (bool flag : {true, true, false}) taken.add_taken(flag);
    *taken.add_awards() = award(7, 40001, 5);
    h.server.onCommand("TakeTopUpAward", {Step::makeReply(kTakeTopUpAward, taken)});
    const int lists = h.count("UITopUpAwardList");
    tapNode(cells[0]->getClaimButton());
    // The row is the first on the screen but second in the server's list, so the claim must say 1.
    // Sending the row's position would claim the 100 tier.
    EXPECT_EQ(commandsAfterLogin(1), Texts{"TakeTopUpAward 1"});
    ASSERT_TRUE(h.runUntil("UITopUpAwardList", lists + 1));
    frames();
    // Now only 1000 is open; the taken tiers follow in the server's order, 100 before 500, not in
    // the order they were claimed.
    EXPECT_EQ(rows(), (Texts{"1000", "100", "500"}));
    EXPECT_EQ(dynamic_cast<TopUpAwardData*>(PersonManager::shareManager()->getMe()->topUpAwards->objectAtIndex(0))
                  ->requirement,
              "100")
        << "the player's list keeps the server's order";

    // One page of three tiers: both arrows answer with their notice.
    clearScreen();
    page->next(nullptr);
    EXPECT_EQ(h.toast(), "没有下一页了");
    EXPECT_EQ(page->getPageIndex(), 0);
    clearScreen();
    page->pre(nullptr);
    EXPECT_EQ(h.toast(), "没有上一页了");
    // Leaving for the top-up screen stores this page's own kind, so the next entry to the hub
    // returns here.
    page->callBackRecharge(nullptr);
    EXPECT_EQ(GameInfo::getInstance()->getActivitySubIndex(), 16);
}

TEST_F(ActivityHub, TierRowsShowTheirAwardsAndKeepTheServerOrderWhenAllAreTaken)
{
    ActivityPanel* hub = openHub(flags(false, false, {3}));
    auto* page = dynamic_cast<ChongzhiAwardPanel*>(hub->getPanel(16));
    ASSERT_NE(page, nullptr);
    turnTo(hub, 16);
    const int lists = h.count("UITopUpAwardList");
    // The amount of 2000 reaches all three tiers and all are taken, so putting taken rows last has
    // nothing to move. The first tier gets a single award, and the time left is below zero.
    h.server.push(kTopUpAwardList, topUpTiers(-5, 2000, {true, true, true}, 1));
    ASSERT_TRUE(h.runUntil("UITopUpAwardList", lists + 1));
    frames();
    std::vector<ChongzhiAwardCell*> cells = rowsOf<ChongzhiAwardCell>(page);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ((Texts{nameOf(cells[0]), nameOf(cells[1]), nameOf(cells[2])}), (Texts{"100", "500", "1000"}));
    // A tier with one award hides the other two slots.
    EXPECT_TRUE(cells[0]->getIcon(0)->isVisible());
    EXPECT_FALSE(cells[0]->getIcon(1)->isVisible());
    EXPECT_FALSE(cells[0]->getCountLabel(2)->isVisible());
    // A negative time left shows zeros and starts no countdown.
    Texts clock;
    for (int tag = 0; tag < 4; ++tag) clock.push_back(labelText(page->getTimeNode()->getChildByTag(tag)));
    EXPECT_EQ(clock, (Texts{"0", "0", "0", "0"}));
}

TEST_F(ActivityHub, AccumulatedSpendingRefusesBelowTheTierAndAsksAgainOnADollarChange)
{
    ActivityPanel* hub = openHub(flags(false, false, {12}));
    auto* page = dynamic_cast<LeijiPayLayer*>(hub->getPanel(17));
    ASSERT_NE(page, nullptr);
    turnTo(hub, 17);
    // The scripted list has 0 seconds left.
    EXPECT_FALSE(page->isCountingDown()) << "no time left, no tick";
    std::vector<LeijiPayCell*> cells = rowsOf<LeijiPayCell>(page);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0]->getDescription()->getString(), std::string("消费累积100元宝，可以领取此奖励"));
    markCommands();
    for (LeijiPayCell* row : cells) {
        EXPECT_FALSE(row->isReached());
        // All rows give the same notice, so the previous one is cleared first. Otherwise a row
        // that gave none would pass on its neighbour's text.
        clearScreen();
        tapNode(row->getClaimButton());
        EXPECT_EQ(h.toast(), "条件不足，不能领取");
    }
    EXPECT_EQ(commandsAfterLogin(), Texts{});

    // Spending elsewhere asks for the list again, in the background.
    h.server.onCommand("GetConsumptionAwardList",
                       {Step::makeReply(kConsumptionAwardList, spendingTiers(60, 600, {true, false, false}))});
    const size_t mark = h.server.commandLines().size();
    const int lists = h.count("UICostAwardList");
    // The new answer is scripted before this notice, because the page asks while handling it.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIDollarChange");
    EXPECT_EQ(linesAfterMark(mark, 1), Texts{"0 GetConsumptionAwardList"});
    ASSERT_TRUE(h.runUntil("UICostAwardList", lists + 1));
    frames();
    // Fetched again, because the table is rebuilt for the new list and the earlier row pointers
    // must not be used. With 600 spent and the 100 tier taken, the 500 row comes first.
    cells = rowsOf<LeijiPayCell>(page);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(nameOf(cells[0]), "500");
    markCommands();
    tapNode(cells[0]->getClaimButton());
    // Again the server's index and not the row's position, which is 0.
    EXPECT_EQ(commandsAfterLogin(1), Texts{"TakeConsumptionAward 1"});
}

// Needs no hub: the replies go to the controller the fixture created, which posts the notices
// whether or not a page is listening.
TEST_F(ActivityHub, TopUpClaimRepliesPostTheirNotices)
{
    ASSERT_NE(signIn(), nullptr);
    h.observe("UIGetSecondTopUpAward");
    h.observe("UIGetAwardDayFirst");
    struct Case {
        const char* reply;
        const char* notice;
    };
    for (const Case& c : {Case{"DataGetFirstTopUpAward", "UIGetFirstTopUpAward"},
                          Case{"DataGetSecondTopUpAward", "UIGetSecondTopUpAward"},
                          Case{"DataGetDailyTopUpAward", "UIGetAwardDayFirst"}}) {
        const int notices = h.count(c.notice);
        const int popups = h.count("UIGetAwardRemind");
        P::GetFirstTopUpAward body;  // the three replies share one shape
        *body.add_awardlist() = award(7, 40001, 2);
        deliver(c.reply, body);
        // Checked directly after deliver(), so the notice must be posted while the reply is
        // handled and not in a later frame.
        EXPECT_EQ(h.count(c.notice), notices + 1) << c.reply;
        EXPECT_EQ(h.count("UIGetAwardRemind"), popups + 1) << c.reply;
        // An empty reply still tells the page.
        deliver(c.reply, P::GetFirstTopUpAward());
        // Counted from the same baseline as above, so the empty reply has to add exactly one more
        // notice.
        EXPECT_EQ(h.count(c.notice), notices + 2) << c.reply;
    }
}

TEST_F(ActivityHub, RankingAwardRowShowsItsAwardAndOpensItsDetail)
{
    // Without this registration, a table could not build rows of this type.
    EXPECT_TRUE(MMTableViewLayer::hasRowClass(CellType_XiaohaoAwardCell));
    h.observe("UIShowTemplateEquipeInfo");
    struct Case {
        // Written as type:id:count. Both "0" and an empty text mean no award: the row then holds
        // no award object, and a press on its icon opens nothing.
        const char* award;
        bool hasAward;
        int infos;
    };
    for (const Case& c : {Case{"0", false, 0}, Case{"", false, 0}, Case{"5:30001:3", true, 1}}) {
        auto* cell = dynamic_cast<XiaohaoAwardCell*>(UIHelper::getCCBLayer(
            "mmb/", "XiaohaoAwardCell", marmot::extension::PubilcLoader<XiaohaoAwardCell>::loader(), nullptr));
        ASSERT_NE(cell, nullptr);
        // Handed to autorelease at once, so the test does not have to free it; the row is only
        // used within this pass of the loop.
        auto* row = new xiaohaoawardData();
        row->autorelease();
        row->rankTitle = "第1名奖励";
        row->quantityText = "数量：3";
        row->awardStr = c.award;
        cell->setData(row);
        EXPECT_EQ(cell->getRankLabel()->getString(), std::string("第1名奖励"));
        EXPECT_EQ(cell->getQuantityLabel()->getString(), std::string("数量：3"));
        EXPECT_EQ(cell->getAward() != nullptr, c.hasAward) << c.award;
        const int before = h.count("UIShowTemplateEquipeInfo");
        // Calls the icon's handler directly, with the icon as sender, since the cell is in no
        // scene and cannot be tapped.
        cell->Info(cell->getIcon());
        EXPECT_EQ(h.count("UIShowTemplateEquipeInfo"), before + c.infos) << c.award;
    }
}

}  // namespace
