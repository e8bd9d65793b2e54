// One press buys one thing, however fast the world answers, on the screens
// of the real client after its start-up against the stand-in world. A
// double click is made as a person makes one against a fast server: the
// first click's answer is read (the bought row gone, the next row's button
// slid under the pointer, a fresh prompt up) before the second click lands
// on the same point, within a double click's time of the first. Then the
// player presses there again, deliberately, later than a double click: that
// press buys again. Clicks go through the window.

#include "tests/Classes/startup/InGameFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/ui/panel/Cards/BuyItemInfo.h"
#include "Classes/ui/panel/Cards/CardsPanel.h"
#include "Classes/ui/panel/Cards/GiftsCell.h"
#include "Classes/ui/panel/Cards/SaleItemCell.h"
#include "Classes/ui/panel/activitys/ActivityPanel.h"
#include "Classes/ui/panel/activitys/ShopXianbao.h"
#include "Classes/ui/panel/activitys/ShopXianbaoCell.h"
#include "Classes/ui/panel/activitys/VIPShopCell.h"
#include "Classes/ui/panel/activitys/VIPShopPanel.h"
#include "Classes/ui/panel/adventure/AdventrueScrollPanel.h"
#include "Classes/ui/panel/adventure/VipLingCell.h"
#include "Classes/ui/panel/adventure/VipLingPanel.h"
#include "Classes/ui/panel/bag/BagPanel.h"
#include "Classes/ui/panel/friends/FriendPanel.h"
#include "Classes/ui/panel/friends/FriendsCell.h"
#include "Classes/ui/panel/mail/MailCell.h"
#include "Classes/ui/panel/mail/MailPanel.h"
#include "Classes/main/object/MailInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxEx.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "tests/support/NotificationLog.h"

using namespace startuptest;

namespace {

using marmot::MMPoint;
using standin::WorldCharacter;
using standin::WorldState;

class DoubleClicks : public InGameTest {
protected:
    // A returning player who can buy and claim everything below: VIP 6,
    // ingots (unless `ingots` says otherwise) and exchange tokens to spare,
    // every level award due, a sale on.
    void signIn(int ingots = 50000, std::function<void(standin::WorldCharacter&)> more = nullptr)
    {
        toTheLoginScreen();
        // The purchases asked are counted.
        world->gameServer().record();
        world->withState([](standin::WorldState& state) {
            state.sale = {{31, 40006, 10, 0, 50, 10}, {32, 40007, 20, 0, 50, 10}, {33, 40021, 30, 0, 50, 10}};
            state.saleEndsAt = state.now() + 3600;
        });
        scriptReturningPlayer([ingots, more](standin::WorldCharacter& hero) {
            hero.level = 60;
            hero.vip = 6;
            hero.dollar = ingots;
            hero.levelAwardsTaken.clear();
            hero.boughtVipGifts.clear();
            hero.items.push_back({770001, 40097, 6});
            if (more) more(hero);
        });
        tapGuest();
        ASSERT_TRUE(runUntil([&] { return game() != nullptr && game()->getCurPanel() != nullptr; }, 900))
            << "not in the game";
        settle(40);
        closePopups();
    }

    int asked(const std::string& verb) const
    {
        const auto commands = world->gameServer().commands();
        return static_cast<int>(std::count_if(commands.begin(), commands.end(),
                                              [&verb](const auto& command) { return command.verb == verb; }));
    }

    // A double click at `point` against a fast server: the first click, its
    // answer read in frames of 1/60 s, then the second click at the same
    // point before a double click's time has passed. "" or what went wrong.
    std::string doubleClick(const MMPoint& point, const std::string& answer)
    {
        marmot::test::NotificationLog log({answer});
        tapAt(point);
        double since = 0.0;
        while (log.count(answer) == 0 || Singleton<UILoading>::getInstance()->isShowing()) {
            if (since > 0.25) return "the first click's answer was not read within 0.25 s";
            EXPECT_TRUE(marmot::test::waitWireQuiet(world->gameServer()));
            harness->frame(1.0 / 60);
            since += 1.0 / 60;
        }
        // What the answer brought is on the screen (a list reloads on the
        // frame after the one that read it).
        harness->frame(1.0 / 60);
        tapAt(point);
        return "";
    }

    // The row of `type` at `index` of a list as it shows now.
    template <typename Row>
    Row* rowOf(MMTableViewLayer* layer, unsigned int index)
    {
        marmot::extension::MMTableView* table = layer ? layer->getTableView() : nullptr;
        marmot::extension::MMTableViewCell* cell = table ? table->cellAtIndex(index) : nullptr;
        return cell ? dynamic_cast<Row*>(cell->getChildByTag(MMTableViewLayer::kRowTag)) : nullptr;
    }

    // A finger through the window: down at `from` (the design, origin
    // bottom left), moved by `dy` points in `steps` moves a frame of `dt`
    // apart, then lifted. What the list's offset moved while the finger
    // moved it.
    float stroke(marmot::extension::MMTableView* table, const MMPoint& from, float dy, int steps, double dt)
    {
        const float height = harness->view()->getDesignResolutionSize().height;
        const int x = static_cast<int>(from.x);
        auto windowY = [&](float y) { return static_cast<int>(height - y); };
        harness->mouseDown(x, windowY(from.y));
        harness->frame(dt);
        const float before = table->getContentOffset().y;
        for (int step = 1; step <= steps; ++step) {
            harness->mouseMove(x, windowY(from.y + dy * step / steps));
            harness->frame(dt);
        }
        const float moved = table->getContentOffset().y - before;
        harness->mouseUp(x, windowY(from.y + dy));
        harness->frame(dt);
        return moved;
    }

    template <typename Hub, typename Page>
    Page* hubPage(int panel, int kind)
    {
        openPanel(panel);
        auto* hub = findNode<Hub>(game());
        turnTo(hub, kind);
        return hub ? dynamic_cast<Page*>(hub->getPanel(kind)) : nullptr;
    }
};

// Lists whose rows leave, or move away, once bought or claimed: the bought
// gift pack leaves the shop's list, a bought VIP offer goes to the end of
// its list, a claimed level award leaves; an exchange row and a sale row
// stay, and the sale's 确定 closes its popup over the list. A double click
// on the first row's button buys the one good the player pressed; a press
// there once a double click's time has passed buys the next.
TEST_F(DoubleClicks, ADoubleClickOnAListBuysOneThingAndALaterPressAnother)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    CardsPanel* shop = nullptr;
    VIPShopPanel* offers = nullptr;
    ShopXianbao* exchange = nullptr;
    VipLingPanel* levelAwards = nullptr;
    struct List {
        const char* name;
        const char* verb;
        const char* answer;
        // Shows the list.
        std::function<void()> open;
        // The button a press buys with, the first row's (its popup opened first).
        std::function<marmot::MMNode*()> button;
    };
    const List lists[] = {
        {"gift packs (商城 → 礼包)", "Buy", "ItemBuy",
         [&] {
             openPanel(PanelType_Macket);
             shop = findNode<CardsPanel>(game());
             tapTab(shop, 2);
         },
         [&]() -> marmot::MMNode* {
             GiftsCell* row = rowOf<GiftsCell>(shop ? shop->getTableView() : nullptr, 0);
             return row ? itemFor(row, row, row, "callBackBtn") : nullptr;
         }},
        {"the timed sale's goods (商城 → 特卖, 购买, 确定)", "BuySaleItem", "DataBuySaleItem",
         [&] {
             openPanel(PanelType_Macket);
             shop = findNode<CardsPanel>(game());
             tapTab(shop, 3);
         },
         [&]() -> marmot::MMNode* {
             SaleItemCell* row = rowOf<SaleItemCell>(shop ? shop->getTableView() : nullptr, 0);
             if (row == nullptr) return nullptr;
             tapOn(itemFor(row, row, row, "callBackRightBtn"));
             auto* popup = findNode<BuyItemInfo>(harness->director()->getRunningScene());
             return popup && popup->getInfo() ? popup->getInfo()->getBtnByType(CommonInfo_BtnRight) : nullptr;
         }},
        {"the VIP shop's offers", "BuyVIPShopItem", "DataBuyVIPShopItem",
         [&] { offers = hubPage<ActivityPanel, VIPShopPanel>(PanelType_OpenServiceActivities, ScrollPanelType_VIPShop); },
         [&]() -> marmot::MMNode* {
             VIPShopCell* row = rowOf<VIPShopCell>(offers ? offers->getTable() : nullptr, 0);
             return row ? itemFor(row, row, row, "lingqu") : nullptr;
         }},
        {"the treasure exchange's rows", "TakeTreasureAwards", "DataTakeTreasureAwards",
         [&] { exchange = hubPage<ActivityPanel, ShopXianbao>(PanelType_OpenServiceActivities, ScrollPanelType_ShopXianbao); },
         [&]() -> marmot::MMNode* {
             ShopXianbaoCell* row = rowOf<ShopXianbaoCell>(exchange ? exchange->getTable() : nullptr, 0);
             return row ? itemFor(row, row, row, "lingqu") : nullptr;
         }},
        {"the level awards", "TakeLevelAchievementAward", "TakeLevelAchievementAward",
         [&] { levelAwards = hubPage<AdventrueScrollPanel, VipLingPanel>(PanelType_Adventrue, ScrollPanelType_VipLing); },
         [&]() -> marmot::MMNode* {
             VipLingCell* row = rowOf<VipLingCell>(levelAwards ? levelAwards->getTable() : nullptr, 0);
             return row ? itemFor(row, row, row, "onLingqu") : nullptr;
         }},
    };
    for (const List& list : lists) {
        SCOPED_TRACE(list.name);
        openPanel(PanelType_Interface);
        list.open();
        marmot::MMNode* button = list.button();
        ASSERT_NE(button, nullptr) << "no button to buy with";
        const MMPoint point = middleOf(button);
        const int before = asked(list.verb);
        ASSERT_EQ(doubleClick(point, list.answer), "");
        settle();
        EXPECT_EQ(asked(list.verb) - before, 1) << "a double click asked " << asked(list.verb) - before << " times";
        EXPECT_EQ(findNode<BuyItemInfo>(harness->director()->getRunningScene()), nullptr)
            << "the double click's second click opened a purchase popup";
        closePopups();
        // A deliberate press, later than a double click.
        button = list.button();
        ASSERT_NE(button, nullptr) << "no button to buy with after the double click";
        tapAt(middleOf(button));
        settle();
        EXPECT_EQ(asked(list.verb) - before, 2) << "the press after the double click";
        closePopups();
    }
}

// The gift packs' 购买 when the client was busy for 0.4 s just before the
// paying click (the click waits in the window's queue and is handed over as
// the next frame begins, and that frame counts the 0.4 s that passed before
// it): the second click, 0.3 s after the first by the clock and after the
// first's answer, lands on the next pack's 购买 and buys nothing.
TEST_F(DoubleClicks, ALongFrameBeforeThePayingClickDoesNotShortenItsDoubleClick)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    openPanel(PanelType_Interface);
    openPanel(PanelType_Macket);
    CardsPanel* shop = findNode<CardsPanel>(game());
    tapTab(shop, 2);
    GiftsCell* row = rowOf<GiftsCell>(shop ? shop->getTableView() : nullptr, 0);
    ASSERT_NE(row, nullptr);
    const MMPoint point = middleOf(itemFor(row, row, row, "callBackBtn"));
    const int height = static_cast<int>(harness->view()->getDesignResolutionSize().height);
    const int before = asked("Buy");
    marmot::test::NotificationLog log({"ItemBuy"});

    harness->advanceClock(0.4);
    harness->click(point.x, static_cast<float>(height) - point.y);
    const double tapped = marmot::test::HeadlessHarness::clockSeconds();
    while (log.count("ItemBuy") == 0 || Singleton<UILoading>::getInstance()->isShowing()) {
        ASSERT_LT(marmot::test::HeadlessHarness::clockSeconds() - tapped, 0.25) << "the answer was not read in time";
        EXPECT_TRUE(marmot::test::waitWireQuiet(world->gameServer()));
        harness->frame(1.0 / 60);
    }
    while (marmot::test::HeadlessHarness::clockSeconds() - tapped < 0.3 - 1e-6) harness->frame(1.0 / 60);
    // The next pack's button is under the pointer now.
    row = rowOf<GiftsCell>(shop->getTableView(), 0);
    ASSERT_NE(row, nullptr);
    harness->click(point.x, static_cast<float>(height) - point.y);
    settle();
    EXPECT_EQ(asked("Buy") - before, 1) << "the second click, 0.3 s after the first, bought again";
    closePopups();
}

// The gift packs' 购买 double clicked against a fast server, each click's
// time its own as the window stamped it: clicks 0.345 s apart, the second
// waiting in the window's queue for 0.2 s behind the frames that read the
// first's answer and rebuilt the list (handed over 0.545 s after the
// first); and clicks 0.45 s apart, within an ordinary desktop's double
// click. Each double click buys one pack; a press there later than a double
// click buys the next.
TEST_F(DoubleClicks, ADoubleClickIsMeasuredBetweenThePressesAsTheWindowStampedThem)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    openPanel(PanelType_Interface);
    openPanel(PanelType_Macket);
    CardsPanel* shop = findNode<CardsPanel>(game());
    tapTab(shop, 2);
    auto firstBuy = [&]() -> marmot::MMNode* {
        GiftsCell* row = rowOf<GiftsCell>(shop ? shop->getTableView() : nullptr, 0);
        return row ? itemFor(row, row, row, "callBackBtn") : nullptr;
    };
    ASSERT_NE(firstBuy(), nullptr);
    const MMPoint point = middleOf(firstBuy());
    const float windowY = harness->view()->getDesignResolutionSize().height - point.y;
    const struct {
        double apart;  // from press to press
        double late;   // how long the second waits in the window's queue
    } doubleClicks[] = {{0.345, 0.2}, {0.45, 0.0}};
    for (const auto& c : doubleClicks) {
        char trace[64];
        std::snprintf(trace, sizeof trace, "%.3f s apart, handed over %.3f s late", c.apart, c.late);
        SCOPED_TRACE(trace);
        const int before = asked("Buy");
        marmot::test::NotificationLog log({"ItemBuy"});
        harness->click(point.x, windowY);
        const double pressed = marmot::test::HeadlessHarness::clockSeconds();
        auto since = [pressed] { return marmot::test::HeadlessHarness::clockSeconds() - pressed; };
        while (log.count("ItemBuy") == 0 || Singleton<UILoading>::getInstance()->isShowing()) {
            ASSERT_LT(since(), 0.25) << "the answer was not read in time";
            EXPECT_TRUE(marmot::test::waitWireQuiet(world->gameServer()));
            harness->frame(1.0 / 60);
        }
        while (since() + 1.0 / 60 <= c.apart) harness->frame(1.0 / 60);
        marmot::test::HeadlessHarness::advanceClock(c.apart - since());
        harness->queueClick(point.x, windowY);
        while (since() + 1.0 / 60 <= c.apart + c.late) harness->frame(1.0 / 60);
        harness->handOverInput();
        settle();
        EXPECT_EQ(asked("Buy") - before, 1) << "the double click bought " << asked("Buy") - before << " packs";
        closePopups();
        // A press of its own, later than a double click.
        ASSERT_NE(firstBuy(), nullptr) << "no pack left to buy";
        EXPECT_LT(std::abs(middleOf(firstBuy()).y - point.y), 1.0f) << "the next pack's 购买 is elsewhere";
        tapAt(point);
        settle();
        EXPECT_EQ(asked("Buy") - before, 2) << "the press after the double click";
        closePopups();
    }
}

// A purchase the player cannot pay: 确定 of the stamina or the energy prompt
// raises the box "元宝不足，是否前往充值？" in the prompt's place, its own 确定
// where the prompt's was. A double click on the prompt's 确定 leaves that box
// up for the player to read: its second click does not press the box's 确定,
// which the first click brought up (it would open the top-up page). The
// box's 确定 pressed later than a double click opens it.
TEST_F(DoubleClicks, ADoubleClickOnAPurchaseThePlayerCannotPayLeavesItsRefusalToRead)
{
    ASSERT_NO_FATAL_FAILURE(signIn(0));
    const std::string cantBuy = "元宝不足，是否前往充值？";
    const struct {
        const char* name;
        int panel;             // the screen that hosts the prompt
        const char* runShort;  // what that screen posts when the player runs short
    } prompts[] = {
        {"stamina (the campaign)", PanelType_Task, "UIBuyStamina"},
        {"energy (the arena)", PanelType_PK, "UIBuyQi"},
    };
    auto topBox = [&]() { return findNode<MessageBoxEx>(harness->director()->getRunningScene()); };
    for (const auto& prompt : prompts) {
        SCOPED_TRACE(prompt.name);
        openPanel(PanelType_Interface);
        openPanel(prompt.panel);
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(prompt.runShort);
        settle();
        MessageBoxEx* box = topBox();
        ASSERT_NE(box, nullptr) << "no prompt";
        ASSERT_EQ(labelReading(box, cantBuy), nullptr);
        const MMPoint point = middleOf(itemFor(box, box, box, "sure"));
        const int asks = static_cast<int>(world->gameServer().commands().size());
        marmot::test::NotificationLog log({"ShowRechargeInfo"});
        tapAt(point);
        harness->frames(6, 1.0 / 60);
        box = topBox();
        ASSERT_NE(box, nullptr);
        ASSERT_NE(labelReading(box, cantBuy), nullptr) << "the first click did not raise the refusal";
        marmot::MMNode* sure = itemFor(box, box, box, "sure");
        ASSERT_NE(sure, nullptr);
        ASSERT_TRUE(sure->boundingBox().containsPoint(sure->getParent()->convertToNodeSpace(point)))
            << "the refusal's 确定 is not under the pointer";
        tapAt(point);
        settle();
        EXPECT_EQ(log.count("ShowRechargeInfo"), 0u) << "the second click opened the top-up page";
        box = topBox();
        ASSERT_NE(box, nullptr) << "the refusal went before it was read";
        EXPECT_NE(labelReading(box, cantBuy), nullptr);
        EXPECT_EQ(static_cast<int>(world->gameServer().commands().size()), asks) << "a purchase went out";
        // Pressed later than a double click, the box's 确定 opens the top-up page.
        tapOn(itemFor(box, box, box, "sure"));
        EXPECT_EQ(log.count("ShowRechargeInfo"), 1u);
        closePopups();
    }
}

// A row's button that asks the server for something acts once per press,
// paid or not: a mail's 领取 and a fan's 关注, double clicked as soon as the
// ring has gone (the attachment's gains, pushed before its answer, take the
// ring away before the answer comes; the follow's answer takes it with
// it), ask once.
TEST_F(DoubleClicks, ADoubleClickOnARowButtonThatAsksTheServerAsksOnce)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    MailPanel* mail = nullptr;
    FriendPanel* friends = nullptr;
    const struct {
        const char* name;
        const char* verb;
        std::function<void()> open;
        std::function<marmot::MMNode*()> button;
    } buttons[] = {
        {"a mail's 领取", "GetAttach",
         [&] {
             openPanel(PanelType_Mail);
             mail = findNode<MailPanel>(game());
         },
         [&]() -> marmot::MMNode* {
             for (unsigned int i = 0; i < 10; ++i) {
                 MailCell* row = rowOf<MailCell>(mail ? mail->getMailTable() : nullptr, i);
                 if (row && row->getMail() && row->getMail()->hasAttachment && row->button()->isVisible())
                     return row->button();
             }
             return nullptr;
         }},
        {"a fan's 关注", "AddFriend",
         [&] {
             openPanel(PanelType_Friend);
             friends = findNode<FriendPanel>(game());
             tapTab(friends, 1);
         },
         [&]() -> marmot::MMNode* {
             FriendsCell* row = rowOf<FriendsCell>(friends ? friends->getTableLayer() : nullptr, 0);
             return row && row->leftButton()->isVisible() ? row->leftButton() : nullptr;
         }},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        openPanel(PanelType_Interface);
        b.open();
        marmot::MMNode* button = b.button();
        ASSERT_NE(button, nullptr) << "no button";
        const MMPoint point = middleOf(button);
        const int before = asked(b.verb);
        tapAt(point);
        double since = 0.0;
        do {
            ASSERT_LT(since, 0.25) << "the ring did not go within 0.25 s";
            EXPECT_TRUE(marmot::test::waitWireQuiet(world->gameServer()));
            harness->frame(1.0 / 60);
            since += 1.0 / 60;
        } while (Singleton<UILoading>::getInstance()->isShowing());
        tapAt(point);
        settle();
        EXPECT_EQ(asked(b.verb) - before, 1) << "a double click asked " << asked(b.verb) - before << " times";
        closePopups();
    }
}

// The stamina, energy and god stamina (the player's 魔力) prompts stay open
// after 确定 and are replaced by a fresh prompt with the next price when the
// purchase is answered: the player buys again and again from one prompt. A
// double click on 确定 buys once, and the fresh prompt's 确定 buys again on
// the next deliberate press.
TEST_F(DoubleClicks, ADoubleClickOnABuyPromptBuysOnceAndThePromptBuysAgain)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    const struct {
        const char* name;
        int panel;            // the screen that hosts the prompt
        const char* runShort; // what that screen posts when the player runs short
        const char* verb;
        const char* answer;
    } prompts[] = {
        {"stamina (the campaign)", PanelType_Task, "UIBuyStamina", "BuyStamina", "DataBuyStamina"},
        {"energy (the arena)", PanelType_PK, "UIBuyQi", "BuyQi", "DataBuyQi"},
        {"god stamina (the temple)", PanelType_TempleRun, "UIBuyGodStamina", "BuyGodStamina", "DataBuyGodStamina"},
    };
    auto confirm = [&]() -> marmot::MMNode* {
        auto* box = findNode<MessageBoxEx>(harness->director()->getRunningScene());
        return box ? itemFor(box, box, box, "sure") : nullptr;
    };
    for (const auto& prompt : prompts) {
        SCOPED_TRACE(prompt.name);
        openPanel(prompt.panel);
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(prompt.runShort);
        settle();
        marmot::MMNode* sure = confirm();
        ASSERT_NE(sure, nullptr) << "no prompt";
        const int before = asked(prompt.verb);
        ASSERT_EQ(doubleClick(middleOf(sure), prompt.answer), "");
        settle();
        EXPECT_EQ(asked(prompt.verb) - before, 1) << "a double click on 确定";
        sure = confirm();
        ASSERT_NE(sure, nullptr) << "the prompt did not stay for the next purchase";
        tapOn(sure);
        EXPECT_EQ(asked(prompt.verb) - before, 2) << "the prompt's 确定 pressed again sent nothing";
        // The prompt closed by its own 取消, for the next screen.
        auto* box = findNode<MessageBoxEx>(harness->director()->getRunningScene());
        if (box) tapOn(itemFor(box, box, box, "cancel"));
    }
}

// A list flicked twice from one spot within a double click's time, as a
// player hurries down it, then dragged back: each flick scrolls it (the
// second lands on rows the first brought on, which a double click's second
// click would not press), it comes to rest inside its range, and the drag
// moves it. The shop's gift packs (the list asked before its rows) and the
// bag (its rows asked before the list).
TEST_F(DoubleClicks, AListFlickedTwiceQuicklyScrollsTwiceAndFollowsTheNextDrag)
{
    ASSERT_NO_FATAL_FAILURE(signIn(50000, [](standin::WorldCharacter& hero) {
        // A bag longer than its view: a row a kind.
        const long long kinds[] = {40006, 40007, 40010, 40019, 40020, 40030, 40031, 40101, 40102, 40106};
        for (int i = 0; i < 10; ++i) hero.items.push_back({771001 + i, kinds[i], 2});
    }));
    CardsPanel* shop = nullptr;
    BagPanel* bag = nullptr;
    const struct {
        const char* name;
        std::function<MMTableViewLayer*()> open;
    } lists[] = {
        {"gift packs (商城 → 礼包)",
         [&]() -> MMTableViewLayer* {
             openPanel(PanelType_Macket);
             shop = findNode<CardsPanel>(game());
             tapTab(shop, 2);
             return shop ? shop->getTableView() : nullptr;
         }},
        {"the bag",
         [&]() -> MMTableViewLayer* {
             openPanel(PanelType_Package);
             bag = findNode<BagPanel>(game());
             return bag ? bag->getTableView() : nullptr;
         }},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        openPanel(PanelType_Interface);
        MMTableViewLayer* layer = list.open();
        marmot::extension::MMTableView* table = layer ? layer->getTableView() : nullptr;
        ASSERT_NE(table, nullptr);
        const marmot::MMSize view = table->getViewSize();
        ASSERT_LT(table->minContainerOffset().y, -100.0f) << "the list is too short to flick";
        // From its first rows on, the finger upwards from low in the view.
        const MMPoint low = table->convertToWorldSpace(MMPoint(view.width / 2, view.height * 0.15f));
        const double pressed = marmot::test::HeadlessHarness::clockSeconds();
        const float first = stroke(table, low, 180, 6, 1.0 / 60);
        harness->frames(2, 1.0 / 60);
        ASSERT_LT(marmot::test::HeadlessHarness::clockSeconds() - pressed, UILoading::kPressSeconds);
        const float second = stroke(table, low, 180, 6, 1.0 / 60);
        EXPECT_GT(first, 120.0f) << "the first flick";
        EXPECT_GT(second, 120.0f) << "the second flick, " << marmot::test::HeadlessHarness::clockSeconds() - pressed
                                  << " s after the first's press, moved the list " << second;
        settle(45);
        const float rest = table->getContentOffset().y;
        EXPECT_GE(rest, table->minContainerOffset().y - 0.5f) << "the list rests past its start";
        EXPECT_LE(rest, table->maxContainerOffset().y + 0.5f) << "the list rests past its end";
        // A drag back down, slowly, a while later.
        settle(10);
        const MMPoint high = table->convertToWorldSpace(MMPoint(view.width / 2, view.height * 0.85f));
        const float back = stroke(table, high, -150, 10, 1.0 / 30);
        EXPECT_LT(back, -100.0f) << "the drag after the flicks moved the list " << back;
        settle(30);
        closePopups();
    }
}

}  // namespace
