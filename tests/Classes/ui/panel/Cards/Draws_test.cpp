// The companion draws on the headless screen against the stand-in game
// server, with the player model's wall clock scripted: the draw rows of the
// shop, the top-grade popup, the single draw's card and the ten-draw reveal.

#include "tests/Classes/ui/panel/ScreenTest.h"
#include "tests/Classes/ui/panel/Cards/ShopFramesAndLabels.h"

#include <filesystem>
#include <map>

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/Award/AwardInfoAll.h"
#include "Classes/ui/panel/Cards/CardInfo.h"
#include "Classes/ui/panel/Cards/CardsCell.h"
#include "Classes/ui/panel/Cards/CardsPanel.h"
#include "Classes/ui/panel/Cards/ShilianchouActionInfo.h"
#include "Classes/ui/panel/Cards/ShilianchouLayer.h"
#include "Classes/ui/panel/GameLimit.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/user_default/MMUserDefault.h"

namespace {

namespace P = Vx::Protocol;
namespace fs = std::filesystem;
using Step = standin::StandInGameServer::Step;
using Texts = std::vector<std::string>;
using cardstest::kBoughtVipGifts;
using cardstest::kSaleList;
using cardstest::textOf;

// Frame types of the server's messages: the tests push 41 and 43 without a request, while 42 goes
// out as the scripted answer to the RecruitNpc command.
constexpr int kRecruitInfo = 41;
constexpr int kRecruitNpc = 42;
constexpr int kShilianchou = 43;
// Text of the box that stands in for a command when neither ingots nor tokens cover a draw. The
// row test compares it word for word.
const char kShortage[] = "英雄，你的元宝不足，通过充值可以获得元宝。";

// 40021, 40022 and 40023 are the draw tokens of grades 0, 1 and 2. hold() copies its stacks from
// these kinds, so a token used in a case needs a row here.
const char kDrawItems[] =
    "id,name,description,code,subType,price,dollar,inShop,inOffer,vipLevel,sortIndex,quality,awardToString\n"
    "40001,回春丹,恢复体力,item001,丹药,10,0,1,0,0,5,1,\n"
    "40021,十里令,招募一次,item021,功能,0,0,0,0,0,30,2,\n"
    "40022,百里令,招募一次,item022,功能,0,0,0,0,0,31,3,\n"
    "40023,万里令,招募一次,item023,功能,0,0,0,0,0,32,5,\n";

// Seconds, read through fakeClock. It moves only when a test adds to it, so running frames leaves
// it where it is: ticks and wall clock can be tested apart. It is static and outlives a test, so
// the fixture sets it back each time.
int64_t s_now = 1700000000;
int64_t fakeClock()
{
    return s_now;
}

// A missing node counts as hidden. Only the node's own flag is asked, so a visible label under a
// hidden parent still reads as shown.
bool shown(marmot::MMNode* node)
{
    return node != nullptr && node->isVisible();
}

// How often the device has counted this kind of draw. The number is stored outside the fixture, so
// tests compare it with a value read just before the press and never with a fixed one.
int counted(LimitType type)
{
    return marmot::MMUserDefault::sharedUserDefault()->getIntegerForKey(GameLimit::keyOf(type).c_str());
}

// The draw state the server reports: free draws of grade 0 used today and
// the seconds to each grade's free draw, the top grade's counter.
struct Recruit {
    // The cases fill these by position: {2, 3725, 0, 0, 0} means two free draws used today and
    // 3725 s until grade 0 is free again, with the other grades free now. A new field belongs at
    // the end, or the existing cases shift.
    int lowUsed = 0;
    int low = 0;
    int middle = 0;
    int high = 0;
    int counter = 0;
};

// Builds the wire form of a Recruit. Both first-draw flags are set and the lower two grades' item
// counters are zero, so a case differs from another only by what its Recruit says.
P::GetRecruitInfo recruitOf(const Recruit& r)
{
    P::GetRecruitInfo info;
    info.set_donefirstrecruitmiddle(true);
    info.set_donefirstrecruithigh(true);
    info.set_nextrecruitlowtime(r.low);
    info.set_nextrecruitmiddletime(r.middle);
    info.set_nextrecruithightime(r.high);
    info.set_todayrecruitlowcount(r.lowUsed);
    info.set_highrecruititemcount(r.counter);
    info.set_midrecruititemcount(0);
    info.set_lowrecruititemcount(0);
    return info;
}

// One award of a draw. The callers pass kind 10 with count 1 for a new companion, and kind 2 with
// a count of 10 for the spirit stones given in its place. The type id goes into both the shadow
// entity and the npc part.
P::Award companionAward(int64_t typeId, int kind, int count)
{
    P::Award award;
    award.set_entitytype(P::EntityType(kind));
    award.set_preview(false);
    award.set_satisfied(true);
    award.mutable_shadowentity()->set_typeid_(typeId);
    award.mutable_shadowentity()->set_count(count);
    award.mutable_npc()->set_typeid_(typeId);
    return award;
}

// Fixture for the draw screens. A test opens the shop, sets the purse with hold(), lets the server
// speak with report(), and then reads the labels or presses a button. Much of the state sits in
// singletons that outlive a test, so the constructor sets it again and the destructor takes popups
// and clock away.
class Draws : public screentest::ScreenTest {
protected:
    Draws()
    {
        // report() waits for UICardsUpdate, and the single-draw test counts uiChangePanel; both
        // names must be observed before the shop opens.
        for (const char* name : {"uiChangePanel", "UICardsUpdate"}) h.observe(name);
        registerShopFeature();
        registerRechargeFeature();
        s_now = 1700000000;
        Person::setClockForTests(fakeClock);
        GameInfo::getInstance()->initAllSubIndex();
        GameInfo::getInstance()->setRechargeOpen(false);
        GameInfo::getInstance()->setIsSetChangeOffSet(false);
        // The table has to be written before initItems, which builds the item kinds from it.
        files.writeResource("config/XItem.csv", kDrawItems);
        ItemManager::shareManager()->initItems(nullptr, nullptr);
    }
    ~Draws() override
    {
        // The tip manager is a singleton, so a popup left open here would still be found by
        // topGrade() in the next test.
        Singleton<TipManager>::getInstance()->removeAllTips();
        Person::setClockForTests(nullptr);
    }

    CardsPanel* openShop()
    {
        // EXPECT and not ASSERT, because gtest's ASSERT can only return from a void function.
        // Callers check the returned panel for null instead.
        EXPECT_TRUE(signInWith(20, lineupOf(1)));
        // Both answers are scripted before switchTo, since entering the shop is what sends the two
        // requests.
        h.server.onCommand("BoughtVipGifts", {Step::makeReply(kBoughtVipGifts, P::BoughtVipGifts())});
        h.server.onCommand("GetSaleList", {Step::makeReply(kSaleList, P::SaleList())});
        openHost();
        switchTo(6);
        settle();
        return panel<CardsPanel>();
    }
    void settle(int rounds = 20)
    {
        // A frame can send a request and its answer can change the next frame, so waiting and
        // drawing alternate for several rounds.
        h.waitQuiet();
        for (int i = 0; i < rounds; ++i) {
            h.waitQuiet();
            frames();
        }
    }
    // The server's draw state arrives; the shop fills its rows again.
    void report(const Recruit& r)
    {
        // Counted before the push, so an update raised by this very message is the one waited for.
        // If the wait fails, the ASSERT leaves report() only and the calling test goes on with the
        // failure recorded.
        const size_t before = h.count("UICardsUpdate");
        h.server.push(kRecruitInfo, recruitOf(r));
        ASSERT_TRUE(h.runUntil("UICardsUpdate", before + 1));
        frames();
    }
    // The player's ingots and tokens (type id to count).
    void hold(int ingots, const std::map<int, int>& tokens)
    {
        // Changes the player object alone. The tests call report() or updataUI() afterwards, so
        // that the open screens are filled from the new purse.
        Person* me = PersonManager::shareManager()->getMe();
        me->dollar = std::to_string(ingots);
        // Empties the bag first, otherwise the tokens of one case would add to those of the next.
        me->releaseItemList();
        for (const auto& [typeId, count] : tokens) {
            sClient::Item* stack = ItemManager::shareManager()->copyItemByType(std::to_string(typeId));
            // Each stack needs an instance id of its own: type 40021 becomes instance 41021.
            stack->instanceId = std::to_string(typeId + 1000);
            stack->count = std::to_string(count);
            me->addItem(stack);
            // The copy arrives with a reference owned by the caller, which is given up once the
            // bag holds the stack.
            stack->release();
        }
    }
    // Finds a row by its grade and not by its place in the table; null when none of the first
    // three cells holds it. Fetch the row again after a report, because the rows are filled anew.
    CardsCell* row(CardsPanel* shop, int grade)
    {
        marmot::extension::MMTableView* table = shop->getTableView()->getTableView();
        for (unsigned int i = 0; table && i < 3; ++i)
            if (auto* cell = table->cellAtIndex(i))
                if (auto* found = dynamic_cast<CardsCell*>(cell->getChildByTag(MMTableViewLayer::kRowTag)))
                    if (found->getGrade() == grade) return found;
        return nullptr;
    }
    // The popup lives in the tip manager's container and not under the shop. Null means it is
    // closed, which the tests use as a check of its own.
    ShilianchouLayer* topGrade()
    {
        AllInfoLayer* container = Singleton<TipManager>::getInstance()->getContainer();
        auto* children = container ? container->getChildren() : nullptr;
        for (unsigned int i = 0; children && i < children->count(); ++i)
            if (auto* layer = dynamic_cast<ShilianchouLayer*>(children->objectAtIndex(i))) return layer;
        return nullptr;
    }
    // The single draw's card and the ten-draw reveal stand on the host under the same tag, so the
    // type decides: asking for a CardInfo while the reveal is up gives null.
    template <typename T>
    T* onHost()
    {
        return host ? dynamic_cast<T*>(host->getChildByTag(HelpPage::kCardTag)) : nullptr;
    }
    // Frames until the host shows a T (at most `limit`).
    template <typename T>
    T* waitForOnHost(int limit = 300)
    {
        for (int i = 0; i < limit && onHost<T>() == nullptr; ++i) {
            h.waitQuiet();
            frames();
        }
        return onHost<T>();
    }
    void shoot(const char* name)
    {
        // A few frames first, so that layout and short animations are done. The picture is only
        // written out and nothing compares it.
        frames(8);
        const std::string folder = uikit::stagedResourceFolder() + "/../screenshots/shop";
        fs::create_directories(folder);
        h.kit.screenshot(folder + "/" + name);
    }
    // What a press sent (after markCommands), waiting briefly for `count`.
    Texts sentAfter(size_t count)
    {
        // With a count of 0 there is no command to wait for, so this pause is what gives an
        // unwanted one time to arrive before the list is read.
        h.waitQuiet();
        return commandsAfterLogin(count);
    }
};

}  // namespace

// 3725 s is 1 h, 2 min and 5 s. Fractions are cut, so 0.5 reads as zero, and hours run past a day:
// 100000 s gives 27 hours and not 3.
TEST(DrawText, CountdownsReadHoursMinutesSeconds)
{
    const std::vector<std::pair<float, std::string>> cases = {
        {3725, "01:02:05后免费"}, {36000, "10:00:00后免费"}, {59, "00:00:59后免费"},
        {0.5f, "00:00:00后免费"}, {100000, "27:46:40后免费"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(CardsCell::countdownText(seconds), text) << seconds;
}

// Each case sets purse and server state, checks the row's labels, then presses its button once. A
// press ends in exactly one of two ways: a command whose last word tells whether the draw is free,
// or the shortage box with nothing sent.
TEST_F(Draws, EachRowShowsItsFreeDrawAndAPressSendsWhatThePlayerCanPay)
{
    CardsPanel* shop = openShop();
    ASSERT_NE(shop, nullptr);
    struct Case {
        const char* name;
        int grade;
        Recruit recruit;
        int ingots;
        std::map<int, int> tokens;
        std::string label;
        bool priceShown;
        std::string tokenLabel;  // "" hidden
        Texts sent;              // empty: the not-enough-ingots box instead
        int limitType;           // -1: nothing counted
    };
    // Grade 0 has five free draws a day: two used leaves 3/5. With 3725 s to go the same row is
    // not free, so 600 ingots pay the price of 500. With all five used, 100 ingots bring the box,
    // but two tokens pay even without ingots. Grade 1 costs 1000, so 500 ingots fall short.
    const std::vector<Case> cases = {
        {"three free draws left", 0, {2, 0, 0, 0, 0}, 0, {}, "今日3/5次免费机会", false, "", {"RecruitNpc 0 true"}, -1},
        {"free draws left behind a countdown", 0, {2, 3725, 0, 0, 0}, 600, {}, "01:02:05后免费", true, "",
         {"RecruitNpc 0 false"}, LimitType_TenDrawOne},
        {"none left, too few ingots", 0, {5, 0, 0, 0, 0}, 100, {}, "今日免费次数已用完", true, "", {}, -1},
        {"none left, two tokens", 0, {5, 0, 0, 0, 0}, 0, {{40021, 2}}, "今日免费次数已用完", true, "召唤令X2",
         {"RecruitNpc 0 false"}, LimitType_TenDrawOne},
        {"middle grade free", 1, {0, 0, 0, 0, 0}, 0, {}, "今日1次免费机会", false, "", {"RecruitNpc 1 true"}, -1},
        {"middle grade counting down, 500 ingots", 1, {0, 0, 7200, 0, 0}, 500, {}, "02:00:00后免费", true, "", {},
         -1},
        {"middle grade counting down, a token", 1, {0, 0, 7200, 0, 0}, 0, {{40022, 1}}, "02:00:00后免费", true,
         "召唤令X1", {"RecruitNpc 1 false"}, LimitType_HundredDrawOne},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The purse comes before the report, because the report is what makes the rows read it.
        hold(c.ingots, c.tokens);
        report(c.recruit);
        CardsCell* cell = row(shop, c.grade);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(textOf(cell->getCountLabel()), c.label);
        EXPECT_EQ(shown(cell->getPriceLabel()), c.priceShown);
        EXPECT_EQ(shown(cell->getGoldSprite()), c.priceShown);
        // The price text is set even on a free row, where the label is hidden.
        EXPECT_EQ(textOf(cell->getPriceLabel()), c.grade == 0 ? "500" : "1000");
        EXPECT_EQ(shown(cell->getItemLabel()), !c.tokenLabel.empty());
        if (!c.tokenLabel.empty()) {
            EXPECT_EQ(textOf(cell->getItemLabel()), c.tokenLabel);
        }

        markCommands();
        // Read before the press, so that exactly one new box can be told from those already there.
        const size_t boxes = h.kit.boxTexts().size();
        const int before = c.limitType >= 0 ? counted(LimitType(c.limitType)) : 0;
        h.kit.frame(UILoading::kPressSeconds);  // each case's press is a press of its own
        tapNode(cell->getButton());
        if (c.sent.empty()) {
            ASSERT_EQ(h.kit.boxTexts().size(), boxes + 1);
            EXPECT_EQ(h.kit.boxTexts().back(), kShortage);
            clearScreen();
        }
        // Checked for the shortage cases too, where the expected list is empty: the box must not
        // come along with a command.
        EXPECT_EQ(sentAfter(c.sent.size()), c.sent);
        // Only draws that were paid for, by ingots or by token, count on the device. Free draws
        // carry -1 and are left unchecked.
        if (c.limitType >= 0) {
            EXPECT_EQ(counted(LimitType(c.limitType)), before + 1);
        }
    }

    // The top grade's row sends nothing: it opens the top-grade popup.
    hold(0, {});
    report({0, 0, 0, 0, 0});
    CardsCell* top = row(shop, 2);
    ASSERT_NE(top, nullptr);
    // The price is filled in but hidden, since the report has the top grade free.
    EXPECT_EQ(textOf(top->getPriceLabel()), "3000");
    EXPECT_EQ(shown(top->getPriceLabel()), false);
    markCommands();
    tapNode(top->getButton());
    EXPECT_EQ(sentAfter(0), Texts{});
    EXPECT_NE(topGrade(), nullptr);
}

// Goes through three ways for time to pass: ticks called by hand, ticks from the scheduler as
// frames run, and a jump of the wall clock that only a new fill notices.
TEST_F(Draws, CountdownsTickOnTheSchedulerAndFollowTheWallClock)
{
    CardsPanel* shop = openShop();
    ASSERT_NE(shop, nullptr);
    hold(5000, {});
    report({0, 0, 3, 0, 0});
    CardsCell* middle = row(shop, 1);
    ASSERT_NE(middle, nullptr);
    // With ticks of exactly one second (a half first): 2.5, 1.5, 0.5, then
    // the free text below zero; the tick after that stops.
    middle->unscheduleAllSelectors();
    // The half-second start keeps every value between whole numbers, and the text cuts the
    // fraction: 2.5 reads 2 and 0.5 reads 0 while still counting. A tick that ends the wait writes
    // 今日还有1次免费机会, whereas a row filled when already free writes 今日1次免费机会.
    const std::vector<std::pair<float, std::string>> ticks = {
        {0.5f, "00:00:02后免费"}, {1, "00:00:01后免费"}, {1, "00:00:00后免费"}, {1, "今日还有1次免费机会"},
        {1, "今日还有1次免费机会"}};
    for (const auto& [dt, text] : ticks) {
        middle->updateMiddleLabelTime(dt);
        EXPECT_EQ(textOf(middle->getCountLabel()), text) << dt;
    }
    // Had the fifth tick been subtracted as well, this would be -1.5.
    EXPECT_FLOAT_EQ(middle->getCountdown(1), -0.5f) << "the last tick only stopped";
    EXPECT_FALSE(shown(middle->getPriceLabel())) << "free again";

    // On the scheduler the frames' clock drives the same countdown to the end.
    report({0, 0, 3, 0, 0});
    // The report starts a new countdown, with the scheduler's tick that was taken off above
    // running again.
    middle = row(shop, 1);
    ASSERT_NE(middle, nullptr);
    EXPECT_TRUE(shown(middle->getPriceLabel()));
    Texts seen;
    // Three seconds take about 90 frames at 30 a second, so 200 rounds reach the free text with
    // room to spare.
    for (int i = 0; i < 200; ++i) {
        const std::string text = textOf(middle->getCountLabel());
        // Keeps a text only when it changes, so the list reads as the sequence the player sees.
        if (seen.empty() || seen.back() != text) seen.push_back(text);
        frames();
    }
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), "00:00:03后免费");
    EXPECT_EQ(seen.back(), "今日还有1次免费机会");
    EXPECT_FALSE(shown(middle->getPriceLabel()));

    // The rows measure against the wall clock: a reload an hour on reads less.
    report({0, 7200, 0, 0, 0});
    // Of the 7200 s reported, 3600 are left, without any tick or message from the server.
    s_now += 3600;
    shop->updataUI(nullptr);
    frames();
    EXPECT_EQ(textOf(row(shop, 0)->getCountLabel()), "01:00:00后免费");
    // A free draw that came due while nothing ticked is free at once.
    s_now += 3601;
    // By now 7201 s have gone by since a report of 7200. No free draw of the day was used, hence
    // 5/5.
    shop->updataUI(nullptr);
    frames();
    EXPECT_EQ(textOf(row(shop, 0)->getCountLabel()), "今日5/5次免费机会");
    shoot("draws-rows.png");
    markCommands();
    tapNode(row(shop, 0)->getButton());
    EXPECT_EQ(sentAfter(1), Texts{"RecruitNpc 0 true"});
}

// One popup stays open through all cases and must follow every report. Each case presses the
// single draw first and the ten draws second, with the same purse.
TEST_F(Draws, TheTopGradePopupPricesSingleAndTenDraws)
{
    CardsPanel* shop = openShop();
    ASSERT_NE(shop, nullptr);
    shop->showShilianchouLayer();
    frames();
    ShilianchouLayer* layer = topGrade();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(std::string(layer->getInfo()->getTitleLabel()->getString()), "万里挑一");

    struct Case {
        const char* name;
        int countdown;  // seconds to the free draw
        int ingots;
        int tokens;
        std::string single;    // the single draw's label
        bool singlePrice;      // its price shown
        std::string ten;       // the ten draws' label
        Texts left, right;     // sent by each button (empty: the box)
    };
    // Ten draws cost 27000, or 2700 each, and every token takes one draw off. Three tokens leave 7
    // x 2700 = 18900, so 18899 ingots bring the box. The label stays at 27000 until ten tokens
    // cover it all. For the single draw a free one goes before a token, and a token before the
    // 3000 ingots.
    const std::vector<Case> cases = {
        {"free, nothing held", 0, 0, 0, "本次召唤免费", false, "27000", {"RecruitNpc 2 true"}, {}},
        {"counting down, 2999 ingots", 600, 2999, 0, "00:10:00后免费", true, "27000", {}, {}},
        {"counting down, 3000 ingots", 600, 3000, 0, "00:10:00后免费", true, "27000", {"RecruitNpc 2 false"}, {}},
        {"three tokens cover three of ten", 600, 18900, 3, "高级召唤令*1", false, "27000", {"RecruitNpc 2 false"},
         {"RecruitNpcInBatch 2"}},
        {"three tokens, one ingot short", 600, 18899, 3, "高级召唤令*1", false, "27000", {"RecruitNpc 2 false"}, {}},
        {"ten tokens need no ingots", 600, 0, 10, "高级召唤令*1", false, "高级召唤令*10", {"RecruitNpc 2 false"},
         {"RecruitNpcInBatch 2"}},
        {"twelve tokens and the free draw", 0, 0, 12, "本次召唤免费", false, "高级召唤令*10", {"RecruitNpc 2 true"},
         {"RecruitNpcInBatch 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without tokens the bag gets no stack at all, rather than a stack of zero.
        hold(c.ingots, c.tokens > 0 ? std::map<int, int>{{40023, c.tokens}} : std::map<int, int>{});
        report({0, 0, 0, c.countdown, 0});
        EXPECT_EQ(textOf(layer->getCountLabel()), c.single);
        // The single draw's label and its price take turns: the price shows only when ingots are
        // the way to pay, though the countdown text is still written to the hidden label.
        EXPECT_EQ(shown(layer->getCountLabel()), !c.singlePrice);
        EXPECT_EQ(shown(layer->getSinglePriceLabel()), c.singlePrice);
        EXPECT_EQ(textOf(layer->getSinglePriceLabel()), "3000");
        EXPECT_EQ(textOf(layer->getBatchPriceLabel()), c.ten);
        EXPECT_EQ(shown(layer->getBatchGold()), c.tokens < 10);
        EXPECT_EQ(textOf(layer->getTokenLabel()), std::to_string(c.tokens));

        for (bool left : {true, false}) {
            const Texts& expected = left ? c.left : c.right;
            const LimitType type = left ? LimitType_TopDrawOne : LimitType_TopDrawTen;
            const int before = counted(type);
            markCommands();
            const size_t boxes = h.kit.boxTexts().size();
            h.kit.frame(UILoading::kPressSeconds);  // each case's press is a press of its own
            tapNode(left ? layer->getLeftButton() : layer->getRightButton());
            EXPECT_EQ(sentAfter(expected.size()), expected) << (left ? "single" : "ten");
            EXPECT_EQ(h.kit.boxTexts().size(), boxes + (expected.empty() ? 1 : 0));
            // A single draw counts on the device only when it was not free. A batch is never free,
            // so whenever it is sent it counts.
            const bool paid = !expected.empty() && (!left || c.countdown > 0);
            EXPECT_EQ(counted(type), before + (paid ? 1 : 0)) << (left ? "single" : "ten");
            clearScreen();
        }
    }

    // The figure: 7 less the server's counter modulo 7.
    for (const auto& [counter, figure] : std::vector<std::pair<int, std::string>>{{0, "7"}, {6, "1"}, {13, "1"},
                                                                                    {14, "7"}}) {
        // 13 leaves 6 and reads 1, while 14 leaves 0 and reads 7 again, so the figure stays
        // between 1 and 7 and does not reach 0.
        report({0, 0, 0, 0, counter});
        EXPECT_EQ(textOf(layer->getFigureLabel()), figure) << counter;
    }

    // A countdown of 2 s ticks to the free text; a stale one does not outlive
    // the wall clock.
    hold(5000, {});
    report({0, 0, 0, 2, 0});
    EXPECT_TRUE(layer->isTicking());
    // Four seconds of frames for a countdown of two.
    frames(120);
    EXPECT_EQ(textOf(layer->getCountLabel()), "本次召唤免费");
    EXPECT_FALSE(layer->isTicking());
    report({0, 0, 0, 600, 0});
    // One second more than reported. No frame runs in between, so it is the fill, and not a tick,
    // that finds the draw free.
    s_now += 601;
    layer->updataUI(nullptr);
    EXPECT_EQ(textOf(layer->getCountLabel()), "本次召唤免费");
    // The presses above may have left the wait display up, which should be neither in the picture
    // nor over the button.
    Singleton<UILoading>::getInstance()->removeLoading();
    shoot("draws-top-grade.png");
    markCommands();
    tapNode(layer->getLeftButton());
    EXPECT_EQ(sentAfter(1), Texts{"RecruitNpc 2 true"});

    // The frame's close button removes it.
    layer->callBackExit(nullptr);
    EXPECT_EQ(topGrade(), nullptr);
}

// Draws twice from the free row: first a companion the player lacks, then one already owned, which
// the card shows as stones. The two ways out of the card are tried in between and at the end.
TEST_F(Draws, ASingleDrawEndsOnTheCardOfTheCompanionOrItsSpiritStones)
{
    CardsPanel* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // No ingots and no tokens, so the first draw can only go out as the free one.
    hold(0, {});
    report({0, 0, 0, 0, 0});
    // A new companion (10003), then one owned already: 10 stones of 10002.
    P::RecruitNpc first;
    *first.mutable_recruitinfo() = recruitOf({1, 600, 0, 0, 0});
    *first.add_awardlist() = companionAward(10003, 10, 1);
    // Kept back until the first card is closed, because the script set for RecruitNpc holds one
    // answer at a time here.
    P::RecruitNpc again;
    *again.mutable_recruitinfo() = recruitOf({2, 600, 0, 0, 0});
    *again.add_awardlist() = companionAward(10002, 2, 10);
    h.server.onCommand("RecruitNpc", {Step::makeReply(kRecruitNpc, first)});
    markCommands();
    tapNode(row(shop, 0)->getButton());
    EXPECT_EQ(sentAfter(1), Texts{"RecruitNpc 0 true"});
    CardInfo* card = waitForOnHost<CardInfo>();
    ASSERT_NE(card, nullptr);
    // The name plate (frame, quality badge and name, 1.4 times) stands wholly on the screen.
    marmot::MMArray* plate = card->getNamePlate()->getChildren();
    for (unsigned int i = 0; plate != nullptr && i < plate->count(); ++i) {
        const marmot::MMRect box = static_cast<marmot::MMNode*>(plate->objectAtIndex(i))->boundingBox();
        // A part's box is in the plate's own coordinates. Converting its top edge to the world
        // applies the plate's scale, which an unscaled comparison with the screen's 960 would
        // miss.
        const marmot::MMPoint top = card->getNamePlate()->convertToWorldSpace(
            marmot::MMPoint(box.origin.x, box.origin.y + box.size.height));
        EXPECT_LE(top.y, 960) << "part " << i;
    }
    Character* kind = PersonManager::shareManager()->getCharacterByType("10003");
    EXPECT_EQ(card->getNameLabel()->getString(), kind->name);
    EXPECT_FALSE(shown(card->getStoneText()));
    EXPECT_FALSE(shown(card->getStoneCount()));
    EXPECT_EQ(card->getPortraitPath(), UIHelper::getCodeByType(0, kind->code, "image/element/character/renwu/"));
    // The reply carries its own draw state, 600 s to the next free draw. Only the ending is
    // compared, since the figure depends on the time gone by.
    const std::string after = textOf(row(shop, 0)->getCountLabel());
    EXPECT_NE(after.find("后免费"), std::string::npos) << "the row follows the reply: " << after;
    shoot("draw-card.png");

    // Taps around the two buttons reach nothing below the card.
    markCommands();
    h.kit.tap(320, 700);
    frames();
    EXPECT_EQ(sentAfter(0), Texts{});
    EXPECT_EQ(onHost<CardInfo>(), card);

    // "继续" closes only the card.
    card->callBackContinue(nullptr);
    frames();
    EXPECT_EQ(onHost<CardInfo>(), nullptr);
    EXPECT_EQ(panel<CardsPanel>(), shop);

    h.server.onCommand("RecruitNpc", {Step::makeReply(kRecruitNpc, again)});
    hold(600, {});
    // Passes the 600 s of the first reply, so the row is free again and the press is sure to draw.
    s_now += 600;
    shop->updataUI(nullptr);
    frames();
    h.kit.frame(UILoading::kPressSeconds);  // a press of its own, not the tap around the card's double click
    tapNode(row(shop, 0)->getButton());
    card = waitForOnHost<CardInfo>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getNameLabel()->getString(), PersonManager::shareManager()->getCharacterByType("10002")->name);
    EXPECT_TRUE(shown(card->getStoneText()));
    EXPECT_EQ(textOf(card->getStoneText()), "已拥有此伙伴，自动转为灵魂石，获得灵魂石：");
    EXPECT_EQ(textOf(card->getStoneCount()), "10");

    // "伙伴列表" closes the card and every popup and asks for the companion list.
    shop->showShilianchouLayer();
    frames();
    ASSERT_NE(topGrade(), nullptr);
    const size_t changes = h.count("uiChangePanel");
    // Any value but 0 would do; it makes the reset to the first tab visible below.
    GameInfo::getInstance()->setXianyouSubIndex(3);
    card->callBackDiziList(nullptr);
    frames();
    EXPECT_EQ(onHost<CardInfo>(), nullptr);
    EXPECT_EQ(topGrade(), nullptr);
    EXPECT_EQ(h.count("uiChangePanel"), changes + 1);
    EXPECT_EQ(GameInfo::getInstance()->getXianyouSubIndex(), 0);
}

// Pushes a whole batch and follows the reveal frame by frame until the award list opens. It checks
// how many cards appear, how long each stays, and that list and reveal are cleaned up.
TEST_F(Draws, TheTenDrawRevealShowsTheBatchCardByCardThenTheAwards)
{
    CardsPanel* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // Builds a batch with one award for each id. 10002 stands for a companion already owned and
    // comes as ten stones, the others as one companion each.
    auto batchOf = [](std::vector<int64_t> ids) {
        P::RecruitNpcsList batch;
        *batch.mutable_recruitinfo() = recruitOf({0, 0, 0, 86400, 3});
        for (int64_t id : ids) {
            batch.add_npcids(id);
            *batch.add_awardlist() = companionAward(id, id == 10002 ? 2 : 10, id == 10002 ? 10 : 1);
        }
        return batch;
    };
    auto awardList = []() {
        return dynamic_cast<AwardInfoAll*>(
            Singleton<TipManager>::getInstance()->getTipByTag(ShilianchouActionInfo::kAwardTag));
    };
    struct Case {
        const char* name;
        std::vector<int64_t> ids;
        // Counted from 0, so 2 taps during the third card and exactly three cards are seen.
        int tapAtCard;  // -1: no tap
        int cards;      // cards shown before the awards
    };
    const std::vector<Case> cases = {
        {"ten, untouched", {10003, 10004, 10005, 10006, 10002, 10003, 10004, 10005, 10006, 10002}, -1, 10},
        {"seven ids reveal seven", {10003, 10004, 10005, 10006, 10002, 10003, 10004}, -1, 7},
        {"a tap during the third card", {10003, 10004, 10005, 10006, 10002, 10003, 10004, 10005, 10006, 10002}, 2,
         3},
        {"an unknown id and an empty batch", {99999}, -1, 1},
        {"nothing drawn", {}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.server.push(kShilianchou, batchOf(c.ids));
        ShilianchouActionInfo* reveal = waitForOnHost<ShilianchouActionInfo>(60);
        if (c.cards == 0) {
            // An empty batch goes straight to its (empty) award list.
            for (int i = 0; i < 30 && awardList() == nullptr; ++i) frames();
            EXPECT_NE(awardList(), nullptr);
            Singleton<TipManager>::getInstance()->removeAllTips();
            frames(20);
            continue;
        }
        ASSERT_NE(reveal, nullptr);
        // The reveal takes itself off the host at the end, yet its stage and parent are read after
        // that. This reference keeps it alive until the release below.
        reveal->retain();
        // Record the card index frame by frame until the award list opens.
        std::vector<int> firstFrame(ShilianchouActionInfo::kMaxCards, -1);
        // The frame at which the award list was first seen; -1 while it has not opened, which also
        // ends the loop below as a failure after 400 frames. Ten cards of 24 frames need about
        // 240.
        int opened = -1;
        for (int f = 0; f < 400 && opened < 0; ++f) {
            const int index = reveal->getShownIndex();
            if (index >= 0 && firstFrame[index] < 0) firstFrame[index] = f;
            // Five frames into the card, well before its 24 are over, so it must be the tap that
            // ends the reveal.
            if (c.tapAtCard >= 0 && index == c.tapAtCard && firstFrame[index] + 5 == f) {
                h.kit.tap(320, 480);
                h.kit.tap(320, 480);  // a second tap opens no second list
            }
            if (awardList() != nullptr) opened = f;
            frames();
        }
        ASSERT_GE(opened, 0);
        int shownCards = 0;
        for (int i = 0; i < ShilianchouActionInfo::kMaxCards; ++i) shownCards += firstFrame[i] >= 0 ? 1 : 0;
        EXPECT_EQ(shownCards, c.cards);
        // A tap cuts the reveal short, so the even spacing holds for untouched runs only.
        if (c.tapAtCard < 0) {
            // 0.8 s a card at 30 frames a second.
            for (int i = 1; i < c.cards; ++i) EXPECT_NEAR(firstFrame[i] - firstFrame[i - 1], 24, 1) << i;
            // The last card stays as long as the others before the list opens.
            EXPECT_NEAR(opened - firstFrame[c.cards - 1], 24, 1);
        }
        EXPECT_EQ(reveal->getStage(), ShilianchouActionInfo::kStageAwards);
        EXPECT_EQ(reveal->getChildByTag(ShilianchouActionInfo::kCardTag), nullptr);
        AwardInfoAll* list = awardList();
        ASSERT_NE(list, nullptr);
        // The list's background shows once it has grown; the reveal is gone.
        frames(15);
        EXPECT_EQ(reveal->getParent(), nullptr);
        EXPECT_EQ(onHost<ShilianchouActionInfo>(), nullptr);
        EXPECT_EQ(list->getScaleY(), 1.0f);
        EXPECT_EQ(PersonManager::shareManager()->getMe()->getShilianchouAwardArr()->count(), c.ids.size());
        AllInfoLayer* container = Singleton<TipManager>::getInstance()->getContainer();
        // Counts every list by its tag, since awardList() would return one even if the double tap
        // had opened two.
        int lists = 0;
        for (unsigned int i = 0; container && i < container->getChildrenCount(); ++i)
            lists += static_cast<marmot::MMNode*>(container->getChildren()->objectAtIndex(i))->getTag() ==
                     ShilianchouActionInfo::kAwardTag;
        EXPECT_EQ(lists, 1);
        if (c.cards == 10) shoot("draws-ten-awards.png");
        reveal->release();
        // The next case waits for a list of its own, so this one has to go first.
        Singleton<TipManager>::getInstance()->removeAllTips();
        frames(5);
    }
}
