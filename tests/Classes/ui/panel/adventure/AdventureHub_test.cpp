// The adventure hub and its four pages on the headless screen, against the
// stand-in game server: page dropping and the remembered page, the daily
// peach by a scripted server clock, worship, the level awards with the review
// step and the newcomer awards.

#include "tests/Classes/ui/panel/ScreenTest.h"

#include <ctime>
#include <filesystem>

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/IOSUtils.h"
#include "Classes/main/StoreUtils.h"
#include "Classes/main/controller/ActivityController.h"
#include "Classes/main/controller/ItemController.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/main/object/NoviceWelfareData.h"
#include "Classes/main/object/VipAwardV.h"
#include "Classes/ui/panel/ScrollViewOfAdventrue.h"
#include "Classes/ui/panel/adventure/AdventrueScrollPanel.h"
#include "Classes/ui/panel/adventure/BaiShenLayer.h"
#include "Classes/ui/panel/adventure/NoviceWelfareCell.h"
#include "Classes/ui/panel/adventure/NoviceWelfarePanel.h"
#include "Classes/ui/panel/adventure/PeachPanel.h"
#include "Classes/ui/panel/adventure/VipLingCell.h"
#include "Classes/ui/panel/adventure/VipLingPanel.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "extensions/GUI/MMControlExtension/MMControlButton.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace {

namespace P = Vx::Protocol;
namespace fs = std::filesystem;
using Step = standin::StandInGameServer::Step;
using Texts = std::vector<std::string>;

// Message types of the replies scripted here.
constexpr int kEatDailyPeach = 92;
constexpr int kTodayPeachStatus = 93;
constexpr int kFenbaoStatus = 271;
constexpr int kFenbaoResult = 272;
constexpr int kLevelStatus = 345;
constexpr int kTakeLevel = 346;
constexpr int kNewcomerList = 1110;
constexpr int kTakeNewcomer = 1111;

// Seconds of 2026-12-14 at the given UTC time.
int utc(int hour, int minute, int second)
{
    // timegm reads the fields as UTC, so the result does not depend on the time zone of the
    // machine that runs the tests. Months count from zero, so 11 is December.
    std::tm parts{};
    parts.tm_year = 2026 - 1900;
    parts.tm_mon = 11;
    parts.tm_mday = 14;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    return static_cast<int>(timegm(&parts));
}

P::Award award(int kind, int64_t typeId, int count)
{
    P::Award wire;
    // The kind is cast without a check, which lets a test send a kind the page has no slot for, as
    // worship() does with 6.
    wire.set_entitytype(P::EntityType(kind));
    wire.set_preview(true);
    wire.set_satisfied(true);
    wire.mutable_shadowentity()->set_typeid_(typeId);
    wire.mutable_shadowentity()->set_count(count);
    return wire;
}

// Builds days numbered from 1: the first `taken` are claimed and the first `canTake` may be
// claimed. newcomerDays(7, 2, 4) gives days 1 and 2 taken, 3 and 4 open to claim, and 5 to 7 still
// ahead. The login day count is set to the same number as `canTake`.
P::GetNewcomerAwardList newcomerDays(int days, int taken, int canTake)
{
    P::GetNewcomerAwardList list;
    list.set_logindaycount(canTake);
    for (int day = 1; day <= days; ++day) {
        P::NewcomerAward* wire = list.add_award();
        wire->set_logindayindex(day);
        wire->set_istaken(day <= taken);
        wire->set_cantake(day <= canTake);
        *wire->add_awards() = award(7, 40001, day == 3 ? 25000 : 9999);
        // Day 3 alone carries a second award, so the list holds a row with two awards beside rows
        // with one.
        if (day == 3) *wire->add_awards() = award(7, 40002, 10000);
    }
    return list;
}

// A flag's position is the index of the award's row in kLevelRows, so {true, false, true, false}
// marks the awards of levels 10 and 25 as taken.
P::LevelAchievementStatus levelFlags(std::vector<bool> taken)
{
    P::LevelAchievementStatus status;
    for (bool flag : taken) status.add_taken(flag);
    return status;
}

// `open` says whether today's worship is still to be made. Three awards are sent but the page is
// to show two, because the middle one has a kind without a slot. The two that remain must close up
// into slots 0 and 1.
P::FenbaoStatus worship(bool open)
{
    P::FenbaoStatus status;
    status.set_totaldays(7);
    status.set_accdays(3);
    status.set_canfenbao(open);
    *status.add_awards() = award(7, 40001, 2);
    *status.add_awards() = award(6, 1, 1);  // a kind without a slot
    *status.add_awards() = award(7, 40002, 1);
    return status;
}

// `time` is the server's clock in seconds. The two flags tell that the noon or the night peach has
// already been eaten, not that its window is open; the page works out the windows from the clock.
P::TodayPeachStatus peach(int time, bool noon = false, bool night = false)
{
    P::TodayPeachStatus status;
    status.set_noon(noon);
    status.set_night(night);
    status.set_currenttime(time);
    return status;
}

// The order of the rows matters: levels 10, 15, 25 and 35 have the indexes 0 to 3, and these are
// the numbers used in the taken flags and in the claim command. A row put in the middle would
// shift the indexes the tests expect.
const char kLevelRows[] =
    "level,npcId,vipExp,vipExpTitle,discipleSynopsis\n"
    "10,10003,100,十级,书生前来相助\n"
    "15,0,150,VIP经验+150,\n"
    "25,10004,0,,侠女加入队伍\n"
    "35,0,300,VIP经验+300,\n";

// Each test gets a fresh fixture, but the managers behind it are singletons that outlive it. The
// constructor therefore resets what an earlier test may have left, and the destructor resets the
// activity manager and the IOSUtils state once more for whatever test runs next.
class AdventureHub : public screentest::ScreenTest {
protected:
    AdventureHub()
    {
        // Tests read h.count for these notifications and wait with h.runUntil for the next one, so
        // a notification that a new test wants to wait for has to be added here.
        for (const char* name : {"UIUpdataTodayEatPeach", "UIUpdataEatPeach", "UIGetFenbaoStatus",
                                 "UILevelAchievementStatus", "UINewcomerAwardList"})
            h.observe(name);
        registerActivityFeature();
        ActivityManager::resetForTests();
        activity = ActivityController::create();
        // create() hands back an autoreleased object, so without the retain the controller would
        // be gone once the pool is drained in the first frames. The destructor holds the matching
        // release.
        activity->retain();
        items = ItemController::create();
        items->retain();
        IOSUtils::shareUtils()->resetForTests();
        GameInfo::getInstance()->initAllSubIndex();
        // With the switch off, a level 25 claim waits for the review prompt. The level award test
        // turns it on near its end, so it has to be put back here for the tests that follow.
        GameInfo::getInstance()->PingjiaClosed = false;
        // The level award table of these screens.
        marmot::MMArray* rows = PersonManager::shareManager()->getVipAwardAry(nullptr);
        // The array belongs to the shared PersonManager and is emptied before loading, so rows of
        // an earlier load do not stay in front of these four and shift their indexes. The table
        // file has to be written before initVIPAward is called.
        rows->removeAllObjects();
        files.writeResource("config/XRewardLevel.csv", kLevelRows);
        PersonManager::shareManager()->initVIPAward(nullptr, nullptr);
    }
    ~AdventureHub() override
    {
        // Both controllers are detached before the fixture's reference is given up: onExit for
        // this one, unsubscribeAll for the other.
        activity->onExit();
        activity->release();
        items->unsubscribeAll();
        items->release();
        ActivityManager::resetForTests();
        IOSUtils::shareUtils()->resetForTests();
    }

    // Signs in at `level`, scripts the hub's four queries and opens the hub.
    AdventrueScrollPanel* openHub(int level, int newcomerTaken = 2, std::vector<bool> levelTaken = {false, false})
    {
        // EXPECT is used in this helper because the ASSERT macros of GoogleTest return without a
        // value and so do not compile in a function that returns a pointer. A failed sign-in is
        // reported, but the helper runs on, so callers should check the pages they fetch.
        EXPECT_TRUE(signInWith(level, lineupOf(1)));
        // The replies are scripted before switchTo(4) creates the hub, because opening it already
        // sends queries. The newcomer list lets days up to 4 be claimed; the peach clock stands at
        // 12:30, inside the noon window.
        h.server.onCommand("GetNewcomerAwardList", {Step::makeReply(kNewcomerList, newcomerDays(7, newcomerTaken, 4))});
        h.server.onCommand("GetLevelAchievementStatus", {Step::makeReply(kLevelStatus, levelFlags(levelTaken))});
        h.server.onCommand("TodayPeachStatus", {Step::makeReply(kTodayPeachStatus, peach(utc(12, 30, 0)))});
        h.server.onCommand("GetFenbaoStatus", {Step::makeReply(kFenbaoStatus, worship(true))});
        openHost();
        switchTo(4);
        auto* hub = panel<AdventrueScrollPanel>();
        EXPECT_NE(hub, nullptr);
        settle();
        return hub;
    }
    // Runs until the queries' replies are in.
    void settle()
    {
        h.waitQuiet();
        // Waiting for the server and drawing frames take turns, because a reply handled during a
        // frame can lead to a new request. One wait followed by one run of frames could stop
        // between the two.
        for (int i = 0; i < 20; ++i) {
            h.waitQuiet();
            frames();
        }
    }
    // The page types in display order, as strings, so that a test compares order and content in
    // one step and a failure prints the whole list.
    Texts kinds(AdventrueScrollPanel* hub)
    {
        Texts out;
        marmot::MMArray* pages = hub->getPages();
        for (unsigned int i = 0; i < pages->count(); ++i)
            out.push_back(std::to_string(static_cast<MMPanel*>(pages->objectAtIndex(i))->getScrollPanelType()));
        return out;
    }
    // Raw command lines after the mark, with their sequence numbers.
    Texts linesAfterMark(size_t from)
    {
        h.waitQuiet();
        const Texts all = h.server.commandLines();
        // The mark is clamped to the number of lines, so a mark beyond the end gives an empty list
        // instead of an iterator out of range.
        return Texts(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
    }
    static std::string labelText(marmot::MMNode* node)
    {
        // A null node or one that is not a label gives "?", since dynamic_cast of null is null.
        // The comparison then fails with a readable text instead of a crash.
        auto* label = dynamic_cast<marmot::MMLabelTTF*>(node);
        return label ? label->getString() : "?";
    }
    // Collects the row objects from the table's cells, looking at the first 20 indexes. A table
    // view returns null for a cell that is not on screen, so the result holds the rows now shown
    // and may skip indexes. The pointers are borrowed and become stale when the table reloads;
    // fetch them again after a claim.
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
    // Finds a menu among the direct children and returns its first item. A negative tag accepts
    // any menu, and as the loop does not stop at a match, the last fitting menu wins. The result
    // is null when there is no menu, when it is empty, or when its first child is not an image
    // item.
    static marmot::MMMenuItemImage* firstItem(marmot::MMNode* menuParent, int menuTag = -1)
    {
        marmot::MMNode* menu = nullptr;
        auto* children = menuParent->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
            if (dynamic_cast<marmot::MMMenu*>(child) && (menuTag < 0 || child->getTag() == menuTag)) menu = child;
        }
        if (menu == nullptr || menu->getChildrenCount() == 0) return nullptr;
        return dynamic_cast<marmot::MMMenuItemImage*>(menu->getChildren()->objectAtIndex(0));
    }
    void shoot(const char* name)
    {
        // The extra frames let running changes on the screen come to rest before the picture is
        // taken.
        frames(8);
        const std::string folder = uikit::stagedResourceFolder() + "/../screenshots/adventure";
        fs::create_directories(folder);
        h.kit.screenshot(folder + "/" + name);
    }

    // Both pointers carry one reference taken in the constructor and given back in the destructor.
    ActivityController* activity = nullptr;
    ItemController* items = nullptr;
};

TEST_F(AdventureHub, EntryAsksForBothListsInTheBackgroundAndDropsEmptyPages)
{
    ASSERT_TRUE(signInWith(30, lineupOf(1)));
    // All three days are taken, and so are all four level awards in the next reply. Pages 20 and
    // 21 thus have nothing to offer and must go, but not before these replies are in.
    h.server.onCommand("GetNewcomerAwardList", {Step::makeReply(kNewcomerList, newcomerDays(3, 3, 3))});
    h.server.onCommand("GetLevelAchievementStatus", {Step::makeReply(kLevelStatus, levelFlags({true, true, true, true}))});
    GameInfo::getInstance()->setAdventrueSubIndex(21);
    openHost();
    const size_t mark = h.server.commandLines().size();
    // Stalling has to begin before the switch. Otherwise the replies could arrive during it, and
    // the state with all four pages would never be seen.
    h.server.setStalled(true);  // no answers yet
    switchTo(4);
    auto* hub = panel<AdventrueScrollPanel>();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(kinds(hub), (Texts{"18", "19", "20", "21"}));
    EXPECT_EQ(hub->getCurrentKind(), 21) << "the remembered page first";
    h.server.setStalled(false);
    settle();
    const Texts lines = linesAfterMark(mark);
    // Gives the position of a line, or lines.size() when it is absent. The two comparisons below
    // therefore prove order and presence together: newcomer before level, and level before the
    // end.
    const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    EXPECT_LT(at("0 GetNewcomerAwardList"), at("0 GetLevelAchievementStatus"));
    EXPECT_LT(at("0 GetLevelAchievementStatus"), static_cast<long>(lines.size()));
    EXPECT_EQ(kinds(hub), (Texts{"18", "19"}));
    // The open page, 21, was itself dropped, so the hub has to move to one that is left.
    EXPECT_EQ(hub->getCurrentKind(), 18);
    EXPECT_NE(hub->iconOf(18), nullptr);
    EXPECT_NE(hub->iconOf(19), nullptr);
    EXPECT_EQ(hub->iconOf(20), nullptr);
    EXPECT_EQ(hub->iconOf(21), nullptr);

    // Closing resets the remembered page.
    switchTo(0);
    EXPECT_EQ(GameInfo::getInstance()->getAdventrueSubIndex(), 18);
}

TEST_F(AdventureHub, TheRememberedPageOrTheNearestLowerOneOpens)
{
    GameInfo::getInstance()->setAdventrueSubIndex(20);
    AdventrueScrollPanel* hub = openHub(30);
    EXPECT_EQ(kinds(hub), (Texts{"18", "19", "20", "21"}));
    EXPECT_EQ(hub->getCurrentKind(), 20);
    // Pages 18, 19 and 21 remain. The remembered page is set to 20 again before the jump, so
    // jump() looks for a page that is gone and must settle on 19, the nearest below, and not on
    // 21.
    hub->removePanel(20);
    GameInfo::getInstance()->setAdventrueSubIndex(20);
    hub->jump();
    EXPECT_EQ(hub->getCurrentKind(), 19);
}

TEST_F(AdventureHub, PeachButtonFollowsTheServerClockInUtc)
{
    AdventrueScrollPanel* hub = openHub(30);
    auto* page = dynamic_cast<PeachPanel*>(hub->getPanel(18));
    ASSERT_NE(page, nullptr);
    marmot::MMNode* info = nullptr;
    marmot::MMNode* button = nullptr;
    // The members, found by kind: the info node holds the two cells.
    auto* children = page->getChildren();
    for (unsigned int i = 0; i < children->count(); ++i) {
        auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
        // The info node is known by its second cell, a child with tag 1 that has a child with tag
        // 0. `button` becomes the node around the control, so visibility is read from it while
        // taps go to its child with tag 0.
        if (child->getChildByTag(1) && child->getChildByTag(1)->getChildByTag(0)) info = child;
        if (dynamic_cast<marmot::extension::MMControlButton*>(child->getChildByTag(0))) button = child;
    }
    ASSERT_NE(info, nullptr);
    ASSERT_NE(button, nullptr);
    auto cells = [&] {
        return labelText(info->getChildByTag(0)->getChildByTag(0)) + "/" + labelText(info->getChildByTag(1)->getChildByTag(0));
    };
    struct Case {
        int time;
        bool noon;
        std::string cells;
        bool shown;
    };
    // The cases probe the edges of the noon window: 11:59 is too early, 12:00 is inside and 14:00
    // is already outside. The last two share one time and differ in the noon flag, which turns
    // "past" into "eaten" and leaves the evening cell alone.
    const std::vector<Case> cases = {
        {utc(11, 59, 0), false, "未到/未到", false},
        {utc(12, 0, 0), false, "可以品尝啦/未到", true},
        {utc(14, 0, 0), false, "已过/未到", false},
        {utc(18, 30, 0), false, "已过/可以品尝啦", true},
        {utc(18, 30, 0), true, "吃过了/可以品尝啦", true},
    };
    for (const Case& c : cases) {
        // The count is read before the push, so the wait below ends on the notification of this
        // very reply and not on an earlier one.
        const int before = h.count("UIUpdataTodayEatPeach");
        h.server.push(kTodayPeachStatus, peach(c.time, c.noon));
        ASSERT_TRUE(h.runUntil("UIUpdataTodayEatPeach", before + 1));
        frames();
        EXPECT_EQ(cells(), c.cells) << c.time;
        EXPECT_EQ(button->isVisible(), c.shown) << c.time;
    }

    // At 13:59:58 the clock crosses 14:00:00 on the second tick: one ordinary
    // status request, and until its reply the button stays.
    h.server.clearScripts();
    // The scripts were cleared just before, so the status request sent at 14:00:00 gets no
    // scripted reply. That is what makes the state between request and reply visible below.
    h.server.push(kTodayPeachStatus, peach(utc(13, 59, 58)));
    ASSERT_TRUE(h.runUntil("UIUpdataTodayEatPeach", h.count("UIUpdataTodayEatPeach") + 1));
    markCommands();
    const int64_t clock = page->getClock();
    // The first 32 frames hold one tick, to 13:59:59, and must send nothing. The next 31 bring
    // 14:00:00 and the request.
    frames(32);  // a timer's first frame only starts it
    EXPECT_EQ(page->getClock(), clock + 1);
    EXPECT_EQ(commandsAfterLogin(), Texts{});
    frames(31);
    EXPECT_EQ(commandsAfterLogin(1), Texts{"TodayPeachStatus"});
    // The leading number is -1 for an ordinary request; the lists the hub fetches in the
    // background carry 0 there.
    EXPECT_EQ(h.server.commandLines().back(), "-1 TodayPeachStatus");
    EXPECT_TRUE(button->isVisible());
    // The button is still visible, but the tap must send no EatDailyPeach, because the page checks
    // its own clock at the moment of the tap.
    tapNode(button->getChildByTag(0));
    EXPECT_EQ(commandsAfterLogin(), Texts{"TodayPeachStatus"}) << "the hour is 14 now";

    // In the window a tap eats; a reply without the amount shows 10.
    h.server.push(kTodayPeachStatus, peach(utc(12, 10, 0)));
    ASSERT_TRUE(h.runUntil("UIUpdataTodayEatPeach", h.count("UIUpdataTodayEatPeach") + 1));
    // The reply carries a new status and the new stamina but leaves the restored amount unset, so
    // the toast has to fall back on 10. The noon flag in the status then hides the button,
    // although 12:10:05 is still inside the window.
    P::EatDailyPeach eaten;
    *eaten.mutable_status() = peach(utc(12, 10, 5), true);
    eaten.set_newstamina(42);
    h.server.onCommand("EatDailyPeach", {Step::makeReply(kEatDailyPeach, eaten)});
    markCommands();
    frames();
    tapNode(button->getChildByTag(0));
    EXPECT_EQ(commandsAfterLogin(1), Texts{"EatDailyPeach"});
    ASSERT_TRUE(h.runUntil("UIUpdataEatPeach"));
    frames();
    EXPECT_EQ(h.toast(), "味道好极了，体力恢复10点");
    EXPECT_EQ(cells(), "吃过了/未到");
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(PersonManager::shareManager()->getMe()->stamina, "42");
}

TEST_F(AdventureHub, WorshipSendsOnceAndThenOnlyTellsToComeBack)
{
    AdventrueScrollPanel* hub = openHub(30);
    auto* page = dynamic_cast<BaiShenLayer*>(hub->getPanel(19));
    ASSERT_NE(page, nullptr);
    hub->changeToOnePage(19);
    frames(10);
    ASSERT_TRUE(page->isVisible());
    ASSERT_NE(page->getAwardList(), nullptr);
    EXPECT_EQ(page->getAwardList()->count(), 2u) << "kind 6 has no slot";
    marmot::MMNode* slots = page->getAwardNode()->getChildByTag(1);
    EXPECT_EQ(labelText(slots->getChildByTag(0)->getChildByTag(4)), "回春丹");
    EXPECT_EQ(labelText(slots->getChildByTag(1)->getChildByTag(4)), "还魂丹");
    // The slots the status names show; the layout's others stay hidden.
    for (int slot : {0, 1}) EXPECT_TRUE(slots->getChildByTag(slot)->isVisible()) << slot;
    for (int slot : {2, 3}) EXPECT_FALSE(slots->getChildByTag(slot)->isVisible()) << slot;
    EXPECT_EQ(labelText(page->getAwardNode()->getChildByTag(0)->getChildByTag(0)), "4");
    shoot("worship.png");

    // The reply's status has worship closed, and this status, not the tap, is what switches the
    // page over to the node for a finished day.
    P::FenbaoResult result;
    *result.mutable_status() = worship(false);
    result.set_exp(50);
    h.server.onCommand("TryFenbao", {Step::makeReply(kFenbaoResult, result)});
    markCommands();
    const int statuses = h.count("UIGetFenbaoStatus");
    tapNode(firstItem(page->getMobaiNode()));
    EXPECT_EQ(commandsAfterLogin(1), Texts{"TryFenbao"});
    ASSERT_TRUE(h.runUntil("UIGetFenbaoStatus", statuses + 1));
    frames();
    EXPECT_FALSE(GameInfo::getInstance()->CanFenbao);
    clearScreen();
    EXPECT_TRUE(page->getYimobaiNode()->isVisible());
    h.kit.frame(UILoading::kPressSeconds);  // a press of its own, later than a double click
    tapNode(firstItem(page->getYimobaiNode()));
    EXPECT_EQ(h.toast(), "您今日已经膜拜过了，请明日再来");
    // The list still holds the single command from the first tap, so the second tap was answered
    // on the client with a toast.
    EXPECT_EQ(commandsAfterLogin(), Texts{"TryFenbao"});
}

TEST_F(AdventureHub, LevelAwardsBelowTheLevelToastAndLevelTwentyFiveWaitsForTheReview)
{
    // The player is at level 30 with the level 10 award taken. That leaves 15 and 25 within reach
    // and 35 above the player, which covers the plain refusal and the review step in one list.
    AdventrueScrollPanel* hub = openHub(30, 2, {true, false, false, false});
    auto* page = dynamic_cast<VipLingPanel*>(hub->getPanel(20));
    ASSERT_NE(page, nullptr);
    hub->changeToOnePage(20);
    frames(10);
    ASSERT_NE(page->getShown(), nullptr);
    ASSERT_EQ(page->getShown()->count(), 3u) << "the taken level 10 award is gone";
    std::vector<VipLingCell*> rows = rowsOf<VipLingCell>(page);
    ASSERT_EQ(rows.size(), 3u);
    VipLingCell* level25 = nullptr;
    VipLingCell* level35 = nullptr;
    for (VipLingCell* row : rows) {
        if (row->getAward()->level == "25") level25 = row;
        if (row->getAward()->level == "35") level35 = row;
    }
    ASSERT_NE(level25, nullptr);
    ASSERT_NE(level35, nullptr);
    shoot("level-awards.png");

    markCommands();
    tapNode(firstItem(level35->getBtnNode(), 0));
    EXPECT_EQ(h.toast(), "请努力提升等级，领取丰厚奖励");

    tapNode(firstItem(level25->getBtnNode(), 0));
    EXPECT_TRUE(level25->isWaitingForReview());
    EXPECT_EQ(commandsAfterLogin(), Texts{}) << "the claim waits for the prompt";
    P::TakeLevelAchievementAward taken;
    *taken.mutable_status() = levelFlags({true, false, true, false});
    taken.set_vipexp(0);
    h.server.onCommand("TakeLevelAchievementAward", {Step::makeReply(kTakeLevel, taken)});
    const int statuses = h.count("UILevelAchievementStatus");
    // Putting the review off still releases the claim; the answer to the prompt does not decide
    // whether the award is given. The command's argument 2 is the table index of level 25, not its
    // place among the three rows shown.
    IOSUtils::shareUtils()->alertClickedButtonAtIndex(1, 0);  // "later"
    EXPECT_EQ(commandsAfterLogin(1), Texts{"TakeLevelAchievementAward 2"});
    // A second callback finds no claim waiting, so the same award is not asked for twice.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("pinJiaCallback");
    EXPECT_EQ(commandsAfterLogin(), Texts{"TakeLevelAchievementAward 2"}) << "once";

    ASSERT_TRUE(h.runUntil("UILevelAchievementStatus", statuses + 1));
    frames(3);
    ASSERT_EQ(page->getShown()->count(), 2u);
    // With indexes 0 and 2 taken, levels 15 and 35 are left. The second row shown is at position 1
    // but must keep index 3, because a claim sends the index; a renumbered row would claim another
    // award.
    EXPECT_EQ(static_cast<VipAwardV*>(page->getShown()->objectAtIndex(1))->index, 3) << "indexes stay";

    // With the review switch set the claim goes at once.
    GameInfo::getInstance()->PingjiaClosed = true;
    auto* row = VipLingCell::create();
    // This array is the full table, not the filtered list of the page, so position 2 is level 25
    // even though its award has just been taken.
    auto* again = static_cast<VipAwardV*>(PersonManager::shareManager()->getVipAwardAry(nullptr)->objectAtIndex(2));
    row->setData(again);
    row->onLingqu(nullptr);
    EXPECT_EQ(commandsAfterLogin(2).back(), "TakeLevelAchievementAward 2");
}

TEST_F(AdventureHub, AReviewWaitingRowThatGoesAwayDropsItsClaim)
{
    ASSERT_TRUE(signInWith(30, lineupOf(1)));
    markCommands();
    auto* row = VipLingCell::create();
    row->retain();
    row->setData(PersonManager::shareManager()->getVipAwardAry(nullptr)->objectAtIndex(2));
    row->onLingqu(nullptr);
    EXPECT_TRUE(row->isWaitingForReview());
    row->release();
    frames();  // the autorelease pool lets the row go
    // The callback is posted after the row has been destroyed. A row that stayed subscribed would
    // be called after its end, or would send a claim nobody can see any more.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("pinJiaCallback");
    EXPECT_EQ(commandsAfterLogin(), Texts{});
}

TEST_F(AdventureHub, NewcomerDaysClaimByDayAndTheLastClaimDropsThePage)
{
    AdventrueScrollPanel* hub = openHub(30);
    auto* page = dynamic_cast<NoviceWelfarePanel*>(hub->getPanel(21));
    ASSERT_NE(page, nullptr);
    hub->changeToOnePage(21);
    frames(10);
    // The row of a day on screen (rows are rebuilt when the list reloads).
    auto rowOfDay = [&](int day) -> NoviceWelfareCell* {
        // Looks the row up anew on each call and returns null when the day is not on screen, so
        // callers assert on it before they tap.
        for (NoviceWelfareCell* row : rowsOf<NoviceWelfareCell>(page))
            if (row->getDay() && row->getDay()->dayIndex == day) return row;
        return nullptr;
    };
    ASSERT_GE(rowsOf<NoviceWelfareCell>(page).size(), 3u);
    // From 10000 on, the count is given in whole units of ten thousand with the rest cut off:
    // 25000 becomes 2 and not 2.5. 9999 is the largest count written out in full.
    EXPECT_EQ(NoviceWelfareCell::countText("25000"), "数量:2万");
    EXPECT_EQ(NoviceWelfareCell::countText("10000"), "数量:1万");
    EXPECT_EQ(NoviceWelfareCell::countText("9999"), "数量:9999");
    shoot("newcomer-awards.png");
    // The rows keep clear of the hub frame's sides, as the level awards' do:
    // they once came within 2 px of its borders.
    for (NoviceWelfareCell* row : rowsOf<NoviceWelfareCell>(page)) {
        SCOPED_TRACE("day " + std::to_string(row->getDay() ? row->getDay()->dayIndex : -1));
        ASSERT_NE(row->getChildren(), nullptr);
        uikit::expectClearOfTheHostsFrame(static_cast<marmot::MMNode*>(row->getChildren()->objectAtIndex(0)));
    }

    // Five days: the second "next" is past the last page.
    tapNode(page->getNextItem());
    EXPECT_EQ(page->getPageIndex(), 1);
    tapNode(page->getNextItem());
    EXPECT_EQ(h.toast(), "没有下一页了");

    markCommands();
    ASSERT_NE(rowOfDay(5), nullptr);
    // Day 5 lies beyond the four days that can be claimed, so the tap ends in a toast. The check
    // for a single command after the day 3 tap also proves that this one sent nothing.
    tapNode(firstItem(rowOfDay(5)->getBtnNode(), 0));
    EXPECT_EQ(h.toast(), "明天登录游戏，领取丰厚奖励");
    P::TakeNewcomerAward taken;
    *taken.add_awards() = award(7, 40001, 25000);
    *taken.mutable_status() = newcomerDays(7, 7, 4);
    h.server.onCommand("TakeNewcomerAward", {Step::makeReply(kTakeNewcomer, taken)});
    ASSERT_NE(rowOfDay(3), nullptr);
    const int lists = h.count("UINewcomerAwardList");
    tapNode(firstItem(rowOfDay(3)->getBtnNode(), 0));
    // The argument is the day number. Day 3 is the first of the days not yet taken, so a row
    // position sent by mistake would show up here.
    EXPECT_EQ(commandsAfterLogin(1), Texts{"TakeNewcomerAward 3"});
    ASSERT_TRUE(h.runUntil("UINewcomerAwardList", lists + 1));
    frames(3);
    // The reply marks all seven days as taken, which empties the list. The hub then drops page 21
    // and goes to 18, not to its neighbour 20.
    EXPECT_EQ(kinds(hub), (Texts{"18", "19", "20"}));
    EXPECT_EQ(hub->getCurrentKind(), 18);
}

TEST_F(AdventureHub, APendingShareIsSentWhenTheWindowGoesToTheBackground)
{
    ASSERT_TRUE(signInWith(30, lineupOf(1)));
    markCommands();
    // Nothing is pending yet, so this call must send nothing. shareGame(2) then only notes the
    // share, the next call sends it and clears it to -1, and the last call proves it is not sent
    // again.
    IOSUtils::shareUtils()->enterBackground();
    IOSUtils::shareUtils()->shareGame(2);
    IOSUtils::shareUtils()->enterBackground();
    IOSUtils::shareUtils()->enterBackground();
    EXPECT_EQ(commandsAfterLogin(1), Texts{"ShareGame 2 " + StoreUtils::shareUtils()->getBundleId()});
    EXPECT_EQ(IOSUtils::shareUtils()->pendingShare(), -1);
}

// The daily pages (the peach, the worship) stand in a framed panel of their
// own, as the level and newcomer pages' rows stand in theirs: a nine-slice
// frame of the page holds all the page draws besides. The worship page once
// had none: its title, slots and button stood on the hub's bare ground.
TEST_F(AdventureHub, TheDailyPagesStandInAFramedPanel)
{
    const int kTitleStrip = 7777;
    AdventrueScrollPanel* hub = openHub(30);
    for (int kind : {18, 19}) {
        SCOPED_TRACE("page " + std::to_string(kind));
        hub->changeToOnePage(kind);
        frames(10);
        marmot::MMNode* page = hub->getPanel(kind);
        ASSERT_NE(page, nullptr);
        marmot::MMNode* frame = nullptr;
        marmot::MMRect content;
        bool drawn = false;
        marmot::MMArray* children = page->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
            // Only the first nine-slice child is taken as the frame; any later one counts as
            // content and must fit inside it.
            if (frame == nullptr && dynamic_cast<marmot::extension::MMScale9Sprite*>(child) != nullptr) {
                frame = child;
                continue;
            }
            marmot::MMRect ink;
            // The title strip lies across the frame's top edge; the worship's
            // picture behind all (drawn below the page) is its ground.
            if (child->getTag() == kTitleStrip || child->getZOrder() < 0 || !child->isVisible() ||
                !h.kit.inkBox(child, ink))
                continue;
            // Grows the box to cover both the content so far and this child. For x from 10 to 50
            // and a child from 30 to 80, the union runs from 10 to 80 with a width of 70, since
            // MMRect takes a size and not a second corner. The first child has nothing to join,
            // hence the flag.
            if (drawn) {
                const float x0 = std::min(content.getMinX(), ink.getMinX());
                const float y0 = std::min(content.getMinY(), ink.getMinY());
                const float x1 = std::max(content.getMaxX(), ink.getMaxX());
                const float y1 = std::max(content.getMaxY(), ink.getMaxY());
                ink = marmot::MMRect(x0, y0, x1 - x0, y1 - y0);
            }
            content = ink;
            drawn = true;
        }
        ASSERT_NE(frame, nullptr) << "the page has no frame of its own";
        ASSERT_TRUE(drawn);
        marmot::MMRect box;
        ASSERT_TRUE(h.kit.inkBox(frame, box));
        // The comparisons are strict, so content that merely touches the frame's outer edge on one
        // side already fails.
        EXPECT_TRUE(box.getMinX() < content.getMinX() && box.getMaxX() > content.getMaxX() &&
                    box.getMinY() < content.getMinY() && box.getMaxY() > content.getMaxY())
            << "the frame [" << box.getMinX() << "," << box.getMinY() << " - " << box.getMaxX() << ","
            << box.getMaxY() << "] does not hold the page's content [" << content.getMinX() << ","
            << content.getMinY() << " - " << content.getMaxX() << "," << content.getMaxY() << "]";
    }
    // The loop ends on page 19, so this picture shows the worship page.
    shoot("worship-framed.png");
}

TEST_F(AdventureHub, ScreenshotOfThePeachPage)
{
    AdventrueScrollPanel* hub = openHub(30);
    hub->changeToOnePage(18);
    shoot("daily-peach.png");
    // Confirms that the picture was taken with page 18 open.
    EXPECT_EQ(hub->getCurrentKind(), 18);
}

}  // namespace
