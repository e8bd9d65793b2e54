// The shop on the headless screen against the stand-in game server: its
// entry requests, the goods scan, the sale tab that comes and goes with its
// countdown, the buy dialog and the gift packs.

#include "tests/Classes/ui/panel/ScreenTest.h"
#include "tests/Classes/ui/panel/Cards/ShopFramesAndLabels.h"

#include <filesystem>
#include <functional>

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/AnalyticsTracker.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/ItemController.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/SaleItemData.h"
#include "Classes/ui/panel/Cards/BuyItemInfo.h"
#include "Classes/ui/panel/Cards/CardsPanel.h"
#include "Classes/ui/panel/Cards/GiftsCell.h"
#include "Classes/ui/panel/Cards/SaleItemCell.h"
#include "Classes/ui/panel/Cards/ShopCell.h"
#include "Classes/ui/panel/GameLimit.h"
#include "Classes/ui/panel/Recharge/RechargeInfo.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace {

namespace P = Vx::Protocol;
namespace fs = std::filesystem;
using Step = standin::StandInGameServer::Step;
using Texts = std::vector<std::string>;
using cardstest::kBoughtVipGifts;
using cardstest::kSaleList;
using cardstest::textOf;

// 62 answers Buy and 342 answers BuySaleItem. The second is also pushed by hand where an answer
// has to come late.
constexpr int kItemBuy = 62;
constexpr int kBuySaleItem = 342;

// With the sign-in's three kinds (40095, 40001, 40002 replaced here) the
// table has ten kinds, so the scan covers 40001 to 40010: 40012 is never
// offered. 40002 and 40003 share a sort index; 40007 is bought already.
const char kShopItems[] =
    "id,name,description,code,subType,price,dollar,inShop,inOffer,vipLevel,sortIndex,quality,awardToString\n"
    "40001,回春丹,恢复体力,item001,丹药,10,0,1,0,0,5,1,\n"
    "40002,还魂丹,两种价格,item002,丹药,300,20,1,0,0,2,2,\n"
    "40003,招募令,招募伙伴,item003,功能,0,20,1,0,0,2,2,\n"
    "40006,VIP1礼包,一级礼包,item011,宝箱,0,10,0,1,1,20,3,7:40001:5\n"
    "40008,VIP2礼包,二级礼包,item012,宝箱,0,60,0,1,2,21,3,7:40002:5\n"
    "40007,VIP0礼包,人人可买,item014,宝箱,0,5,0,1,0,22,2,7:40001:1\n"
    "40009,黄金宝箱,需要钥匙,item101,宝箱,0,50,1,0,0,1,4,\n"
    "40010,银箱,银两购买,item103,宝箱,5000,0,1,0,0,9,2,\n"
    "40012,远方的货,扫不到,item001,功能,1,0,1,0,0,0,1,\n";

// One entry of the sale. left is the stock on sale, quota how many this player may still buy. id
// names the entry and not the good: a purchase of two of entry 701 is sent as "BuySaleItem 701 2",
// although the good is 40001.
P::SaleItem saleEntry(int64_t typeId, int dollar, int coin, int left, int quota, int64_t id)
{
    P::SaleItem wire;
    wire.set_itemid(typeId);
    wire.set_dollar(dollar);
    wire.set_coin(coin);
    wire.set_remainingcount(left);
    wire.set_remainingquota(quota);
    wire.set_id(id);
    return wire;
}

// A whole sale with its remaining time. saleOf(0, {}) is the shop without a sale, and so without
// the sale tab.
P::SaleList saleOf(int seconds, std::vector<P::SaleItem> entries)
{
    P::SaleList list;
    list.set_saleremainingseconds(seconds);
    for (const P::SaleItem& entry : entries) *list.add_items() = entry;
    return list;
}

// The ids in list order, so one comparison checks both content and sorting. A null list gives no
// ids, and an entry that is no item shows as "?" instead of vanishing.
Texts idsOf(marmot::MMArray* list)
{
    Texts out;
    for (unsigned int i = 0; list && i < list->count(); ++i) {
        auto* item = dynamic_cast<sClient::Item*>(list->objectAtIndex(i));
        out.push_back(item ? item->id : "?");
    }
    return out;
}

// Fixture for the shop's goods, sale, gift packs and buy dialog. It owns an item controller, which
// has to be there before the shop's replies arrive. Item kinds, sale list and sale time live in
// the item manager singleton and are set afresh for every test.
class Shop : public screentest::ScreenTest {
protected:
    Shop()
    {
        for (const char* name : {"UIUpdateSaleList", "UIUpdataBoughtVIPGift", "uiUpdataBag", "UIGetAwardRemind",
                                 "UIVIPAwardList"})
            h.observe(name);
        registerShopFeature();
        registerRechargeFeature();
        // create() follows the library's autorelease habit, so the fixture takes a reference of
        // its own to keep the controller beyond the current frame.
        items = ItemController::create();
        items->retain();
        GameInfo::getInstance()->initAllSubIndex();
        GameInfo::getInstance()->setRechargeOpen(false);
        // One of the tests sets this flag to open the sale tab. Left over, it could send another
        // test's shop there.
        GameInfo::getInstance()->OpenSaleTab = false;
        GameInfo::getInstance()->setIsSetChangeOffSet(false);
        files.writeResource("config/XItem.csv", kShopItems);
        ItemManager::shareManager()->initItems(nullptr, nullptr);
        // The sale is not part of the item table, so loading the kinds again does not stand in for
        // clearing the list and its time.
        ItemManager::shareManager()->releaseSaleItemList();
        ItemManager::shareManager()->setSaleTime(0);
    }
    ~Shop() override
    {
        // Unsubscribed before the reference is given up, so that no later message is delivered to
        // a controller that is gone.
        items->unsubscribeAll();
        items->release();
        ItemManager::shareManager()->releaseSaleItemList();
    }

    // Signs in (50 ingots, 3000 silver, VIP `vip`), scripts the entry's two
    // replies and opens the shop.
    CardsPanel* openShop(const P::SaleList& sale, std::vector<int64_t> bought = {40007}, const char* vip = "1")
    {
        EXPECT_TRUE(signInWith(20, lineupOf(1)));
        // Set before the shop opens, so that the gift rows are judged by the level the test asked
        // for.
        PersonManager::shareManager()->getMe()->vip = vip;
        P::BoughtVipGifts gifts;
        for (int64_t id : bought) gifts.add_itemid(id);
        // Scripted before switchTo, since entering the shop sends both requests. The sale answer
        // stays in place, so a later GetSaleList gets the same list unless a test replaces it.
        h.server.onCommand("BoughtVipGifts", {Step::makeReply(kBoughtVipGifts, gifts)});
        h.server.onCommand("GetSaleList", {Step::makeReply(kSaleList, sale)});
        openHost();
        switchTo(6);
        auto* shop = panel<CardsPanel>();
        EXPECT_NE(shop, nullptr);
        settle();
        return shop;
    }
    void settle()
    {
        h.waitQuiet();
        for (int i = 0; i < 20; ++i) {
            h.waitQuiet();
            frames();
        }
    }
    // The rows of the open tab in table order. Cells whose row is of another type are passed over,
    // so asking for sale rows on the items tab gives an empty list. The pointers hold only until
    // the table is filled again; fetch them anew after a change.
    template <typename Row>
    std::vector<Row*> rowsOf(CardsPanel* shop)
    {
        std::vector<Row*> out;
        marmot::extension::MMTableView* table = shop->getTableView()->getTableView();
        for (unsigned int i = 0; table && i < 20; ++i) {
            if (auto* cell = table->cellAtIndex(i))
                if (auto* row = dynamic_cast<Row*>(cell->getChildByTag(MMTableViewLayer::kRowTag))) out.push_back(row);
        }
        return out;
    }
    // Null for a missing or empty menu, and also when the first child is not an image button.
    static marmot::MMMenuItemImage* firstItem(marmot::MMNode* menu)
    {
        if (menu == nullptr || menu->getChildrenCount() == 0) return nullptr;
        return dynamic_cast<marmot::MMMenuItemImage*>(menu->getChildren()->objectAtIndex(0));
    }
    // The dialog is a child of the shop itself and not a popup of the tip manager. Null means it
    // is closed.
    BuyItemInfo* dialogOn(CardsPanel* shop)
    {
        auto* children = shop->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i)
            if (auto* dialog = dynamic_cast<BuyItemInfo*>(children->objectAtIndex(i))) return dialog;
        return nullptr;
    }
    // Presses a step button through the window, so the touch must really reach it. The tags are 0
    // for +1, 1 for +10, 2 for -1 and 3 for -10; an absent tag fails the test.
    void step(BuyItemInfo* dialog, int tag)
    {
        auto* children = dialog->getMenu()->getChildren();
        for (unsigned int i = 0; i < children->count(); ++i) {
            auto* button = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
            if (button->getTag() == tag) {
                tapNode(button);
                return;
            }
        }
        ADD_FAILURE() << "no step button " << tag;
    }
    // The exact colour a total takes when the purse does not cover it.
    static bool isRed(marmot::MMLabelTTF* label)
    {
        const marmot::mmColor3B c = label->getColor();
        return c.r == 255 && c.g == 60 && c.b == 60;
    }
    // The tab `tab` of the shop's header, tapped through the window.
    void tapTab(CardsPanel* shop, int tab)
    {
        ListHeadLayer* head = shop->getListHead();
        ASSERT_NE(head, nullptr);
        marmot::MMNode* button = nullptr;
        // Walks the header's tree depth first for the button. A menu item counts only if it and
        // all its parents are visible, it carries the tab's tag, and it reports to this header.
        // The tag alone could match an item that belongs to something else or is hidden.
        std::function<void(marmot::MMNode*)> look = [&](marmot::MMNode* node) {
            auto* item = dynamic_cast<marmot::MMMenuItem*>(node);
            bool shown = item != nullptr;
            for (marmot::MMNode* up = item; shown && up != nullptr; up = up->getParent()) shown = up->isVisible();
            if (shown && item->getTag() == tab && item->getTarget() == head) button = item;
            marmot::MMArray* children = node->getChildren();
            for (unsigned int i = 0; button == nullptr && children && i < children->count(); ++i)
                look(static_cast<marmot::MMNode*>(children->objectAtIndex(i)));
        };
        look(head);
        tapNode(button);
        // Checks the switch here, so a missed tap shows as such and not as a strange row count
        // later. The ASSERT leaves only this helper.
        ASSERT_EQ(shop->getCurrentTab(), tab);
    }
    // The award notices over the screen, each closed by its own button.
    void closeAwardNotices()
    {
        AllInfoLayer* popups = Singleton<TipManager>::getInstance()->getContainer();
        // Takes the last child first, which is the one drawn on top and so the one a tap reaches.
        // The limit of five keeps a notice that will not close from looping forever.
        for (int i = 0; popups && i < 5 && popups->getChildrenCount() > 0; ++i) {
            auto* notice = findNode<CommonInfo>(static_cast<marmot::MMNode*>(popups->getChildren()->lastObject()));
            ASSERT_NE(notice, nullptr);
            // The middle button is preferred; a notice without a visible one is closed by its
            // close button.
            marmot::MMNode* button = notice->getBtnByType(CommonInfo_BtnMiddle);
            if (button == nullptr || !button->isVisible()) button = notice->getBtnByType(CommonInfo_BtnClose);
            tapNode(button);
        }
    }
    // Depth-first search that includes the root itself, and returns null when no node of the type
    // exists.
    template <typename T>
    static T* findNode(marmot::MMNode* root)
    {
        if (root == nullptr) return nullptr;
        if (auto* found = dynamic_cast<T*>(root)) return found;
        marmot::MMArray* children = root->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i)
            if (T* found = findNode<T>(static_cast<marmot::MMNode*>(children->objectAtIndex(i)))) return found;
        return nullptr;
    }
    void shoot(const char* name)
    {
        frames(8);
        const std::string folder = uikit::stagedResourceFolder() + "/../screenshots/shop";
        fs::create_directories(folder);
        h.kit.screenshot(folder + "/" + name);
    }

    // Retained by the constructor and released by the destructor.
    ItemController* items = nullptr;
};

}  // namespace

// Hours are not cut at a day: 100000 s is 27 h, 46 min and 40 s. Totals are shortened to whole
// units from 10000 up, with the rest dropped: 123456789 becomes 1亿, while 99990000 is still below
// that unit and reads 9999万.
TEST(ShopText, SaleCountdownAndTotals)
{
    const std::vector<std::pair<long, std::string>> times = {
        {3725, "01:02:05"}, {100000, "27:46:40"}, {59, "00:00:59"}, {36000, "10:00:00"}};
    for (const auto& [seconds, text] : times) EXPECT_EQ(CardsPanel::saleTimeText(seconds), text) << seconds;
    const std::vector<std::pair<long long, std::string>> totals = {
        {0, "0"}, {9999, "9999"}, {10000, "1万"}, {123456789, "1亿"}, {99990000, "9999万"}};
    for (const auto& [total, text] : totals) EXPECT_EQ(BuyItemInfo::totalText(total), text) << total;
}

TEST_F(Shop, EntryAsksForGiftsAndSaleAndTheSaleTabFollowsTheList)
{
    // Tab 3 is the sale. It does not exist until the list has come, so the shop cannot open on it.
    GameInfo::getInstance()->setMacketSubIndex(3);
    // 49999 is no kind of the item table and is missing from the sale rows below. The first entry
    // has both prices, the last only a silver one.
    CardsPanel* shop = openShop(saleOf(3725, {saleEntry(40001, 30, 500, 90, 5, 701),
                                              saleEntry(49999, 1, 1, 1, 1, 702), saleEntry(40003, 0, 80, 10, 2, 703)}));
    ASSERT_NE(shop, nullptr);
    const Texts lines = h.server.commandLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "0 BoughtVipGifts"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "0 GetSaleList"), lines.end());
    EXPECT_EQ(shop->getTabNames(), (Texts{"伙伴", "道具", "礼包", "特卖"}));
    EXPECT_EQ(shop->getCurrentTab(), 0) << "a remembered sale tab opens the first tab";
    EXPECT_EQ(GameInfo::getInstance()->getMacketSubIndex(), 0);
    // Sorted by sortIndex: 1, 2, 2, 5, 9. 40002 and 40003 share the 2 and keep their id order.
    // 40012 has index 0 and would lead the list if the scan reached it.
    EXPECT_EQ(idsOf(shop->getItemsArray()), (Texts{"40009", "40002", "40003", "40001", "40010"}));
    // 40008 is offered although it needs VIP 2 and the player has 1: the level is checked at the
    // purchase and not when the packs are listed.
    EXPECT_EQ(idsOf(shop->getGiftsArray()), (Texts{"40006", "40008"})) << "40007 is bought";
    EXPECT_EQ(idsOf(shop->getSaleArray()), (Texts{"40001", "40003"}));
    shoot("draws.png");

    const std::vector<std::pair<int, const char*>> tabs = {{1, "items.png"}, {2, "gift-packs.png"}, {3, "sale.png"}};
    for (const auto& [tab, shot] : tabs) {
        shop->getListHead()->menuClick(tab, true);
        frames();
        EXPECT_EQ(shop->getCurrentTab(), tab);
        shoot(shot);
    }
    std::vector<SaleItemCell*> sale = rowsOf<SaleItemCell>(shop);
    // Two rows for three entries, as the unknown good gets none.
    ASSERT_EQ(sale.size(), 2u);
    EXPECT_EQ(textOf(sale[0]->getPriceLabel()), "30") << "ingots win";
    // The stock of 90 is shown, not the player's quota of 5.
    EXPECT_EQ(textOf(sale[0]->getSaleCountLabel()), "90");
    EXPECT_EQ(textOf(sale[1]->getPriceLabel()), "80");

    // An empty list takes the tab away and goes back to the first tab.
    h.server.push(kSaleList, saleOf(0, {}));
    // Each list raises one update, so waiting for one more than the count so far also waits out
    // the rebuilding of the tabs.
    ASSERT_TRUE(h.runUntil("UIUpdateSaleList", h.count("UIUpdateSaleList") + 1));
    frames();
    EXPECT_EQ(shop->getTabNames(), (Texts{"伙伴", "道具", "礼包"}));
    // The sale tab was open when it vanished, so its number would point to nothing.
    EXPECT_EQ(shop->getCurrentTab(), 0);
    // The countdown hangs on the shop and not on the rows, so it has to be removed separately.
    EXPECT_EQ(shop->getChildByTag(CardsPanel::kCountdownTag), nullptr);

    // From the items tab too; a new list brings the tab back without moving.
    shop->getListHead()->menuClick(1, true);
    h.server.push(kSaleList, saleOf(60, {saleEntry(40001, 30, 0, 9, 1, 705)}));
    ASSERT_TRUE(h.runUntil("UIUpdateSaleList", h.count("UIUpdateSaleList") + 1));
    frames();
    EXPECT_EQ(shop->getTabNames().size(), 4u);
    // The number of tabs changes, but the player stays on the items.
    EXPECT_EQ(shop->getCurrentTab(), 1);
    h.server.push(kSaleList, saleOf(0, {}));
    ASSERT_TRUE(h.runUntil("UIUpdateSaleList", h.count("UIUpdateSaleList") + 1));
    frames();
    // An ended sale leads back to the first tab even when another tab that still exists was open.
    EXPECT_EQ(shop->getCurrentTab(), 0);
}

// The countdown runs only while its tab is open. The time left is kept in the item manager, so it
// survives leaving the tab, and a new list from the server replaces it.
TEST_F(Shop, TheSaleCountsDownOnItsTabAsksAgainAtZeroAndStartsAgainWithTheNewList)
{
    CardsPanel* shop = openShop(saleOf(3725, {saleEntry(40001, 30, 0, 9, 5, 701)}));
    ASSERT_NE(shop, nullptr);
    GameInfo::getInstance()->OpenSaleTab = true;  // the home screen's sale button
    // The flag alone does nothing to an open shop; it takes effect when the next list arrives.
    h.server.push(kSaleList, saleOf(3725, {saleEntry(40001, 30, 0, 9, 5, 701)}));
    ASSERT_TRUE(h.runUntil("UIUpdateSaleList", h.count("UIUpdateSaleList") + 1));
    frames();
    ASSERT_EQ(shop->getCurrentTab(), 3) << "the sale button's flag opens the sale tab";
    EXPECT_EQ(textOf(shop->getChildByTag(CardsPanel::kCountdownTag)), "01:02:05");
    EXPECT_NE(shop->getChildByTag(CardsPanel::kCountdownCaptionTag), nullptr);
    // One frame more than a second at 30 a second, enough for a single tick: 3725 becomes 3724.
    frames(31);
    EXPECT_EQ(textOf(shop->getChildByTag(CardsPanel::kCountdownTag)), "01:02:04");

    // Leaving freezes the time and removes the display; coming back shows it.
    shop->getListHead()->menuClick(1, true);
    EXPECT_EQ(shop->getChildByTag(CardsPanel::kCountdownTag), nullptr);
    EXPECT_EQ(shop->getChildByTag(CardsPanel::kCountdownCaptionTag), nullptr);
    const long frozen = ItemManager::shareManager()->getSaleTime();
    // More than a second, so a countdown still running out of sight would have changed the stored
    // time.
    frames(40);
    EXPECT_EQ(ItemManager::shareManager()->getSaleTime(), frozen);
    shop->getListHead()->menuClick(3, true);
    EXPECT_NE(shop->getChildByTag(CardsPanel::kCountdownTag), nullptr);

    // At zero: "00:00:00" and the list is asked for again, once; the new
    // list's time starts the countdown again (the tab stays open).
    ItemManager::shareManager()->setSaleTime(1);
    // Marked just before the last second runs out, so that the request at zero is the only command
    // listed below.
    markCommands();
    Texts shown;
    // About 3.3 s: one second to reach zero, and the rest for the request, its answer and the new
    // countdown.
    for (int i = 0; i < 100; ++i) {
        frames();
        const std::string text = textOf(shop->getChildByTag(CardsPanel::kCountdownTag));
        if (shown.empty() || shown.back() != text) shown.push_back(text);
    }
    // The answer's list (the same hour again) starts the countdown anew.
    const auto zero = std::find(shown.begin(), shown.end(), "00:00:00");
    ASSERT_NE(zero, shown.end());
    // Checked before stepping back one place, as the iterator must not leave the list.
    ASSERT_NE(zero, shown.begin());
    EXPECT_EQ(*(zero - 1), "00:00:01");
    ASSERT_NE(zero + 1, shown.end());
    EXPECT_EQ(*(zero + 1), "01:02:05");
    // Exactly one request, although many frames pass while the display stands at zero.
    EXPECT_EQ(commandsAfterLogin(1), Texts{"GetSaleList"});
    // The raw lines carry a number in front of the command, which commandsAfterLogin leaves out.
    EXPECT_EQ(h.server.commandLines().back(), "0 GetSaleList");
}

// Tries the step buttons for both ways the dialog opens, from the shop's goods and from the sale,
// and then the confirm button at a count of zero.
TEST_F(Shop, TheBuyDialogStepsWithinItsLimits)
{
    CardsPanel* shop = openShop(saleOf(0, {}));
    ASSERT_NE(shop, nullptr);
    // Like step(), but it hands the button back instead of tapping it, so the handler can be
    // called directly. Null when the tag is absent.
    auto tagged = [](BuyItemInfo* dialog, int tag) -> marmot::MMNode* {
        auto* children = dialog->getMenu()->getChildren();
        for (unsigned int i = 0; i < children->count(); ++i) {
            auto* button = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
            if (button->getTag() == tag) return button;
        }
        return nullptr;
    };
    struct Case {
        const char* name;
        int cap;                 // 0: the shop's item dialog, else a sale entry with this quota
        std::vector<int> steps;  // tags: 0 +1, 1 +10, 2 -1, 3 -10
        int count;
        std::string toast;
    };
    // The dialog starts at 1, so -10 would give -9 and stops at 0. +10 under a cap of 5 would give
    // 11 and stops at 5 without a word, while a +1 at the cap brings the toast. Without a cap, 99
    // presses of +10 reach 991, and the hundredth would make 1001: it stops at 999 and does bring
    // the toast.
    const std::vector<Case> cases = {
        {"down to zero", 0, {2}, 0, ""},
        {"ten down stops at zero", 0, {3}, 0, ""},
        {"ten up under a cap", 5, {1}, 5, ""},
        {"one up at the cap", 5, {1, 0}, 5, "该道具最多只能购买5个"},
        {"back down under a cap", 5, {1, 2}, 4, ""},
        {"999 at most", 0, std::vector<int>(100, 1), 999, "单次购买个数不能超过999个"},
        {"one up at 999", 0, [] { auto v = std::vector<int>(100, 1); v.push_back(0); return v; }(), 999,
         "单次购买个数不能超过999个"},
    };
    // One entry serves all capped cases with a new quota each time. It belongs to the test and is
    // released after the loop.
    sClient::SaleItemData* entry = ItemManager::shareManager()->getSaleItemByType("40001");
    entry->saleDollar = "30";
    entry->buyID = "701";
    for (const Case& c : cases) {
        // Removes the toast of the case before, which would otherwise be read where none is
        // expected.
        clearScreen();
        if (c.cap > 0) {
            entry->saleremainingQuota = std::to_string(c.cap);
            shop->buySaleItemInfo(entry);
        } else {
            shop->callbackFromSubUI(0, ItemManager::shareManager()->getItemByType("40001"));
        }
        BuyItemInfo* dialog = dialogOn(shop);
        ASSERT_NE(dialog, nullptr) << c.name;
        EXPECT_EQ(dialog->getCount(), 1) << c.name;
        // The handler is called directly, since a hundred presses through the window would cost
        // frames and prove nothing more about the limits.
        for (int tag : c.steps) dialog->callBackBtn(tagged(dialog, tag));
        frames();
        EXPECT_EQ(dialog->getCount(), c.count) << c.name;
        EXPECT_EQ(textOf(dialog->getCountLabel()), std::to_string(c.count)) << c.name;
        EXPECT_EQ(h.toast(), c.toast) << c.name;
        dialog->callBackCancel(nullptr);
        EXPECT_EQ(dialogOn(shop), nullptr) << c.name;
    }
    entry->release();

    // The buttons answer taps above the dialog's touch guard.
    shop->callbackFromSubUI(0, ItemManager::shareManager()->getItemByType("40001"));
    frames();
    BuyItemInfo* dialog = dialogOn(shop);
    ASSERT_NE(dialog, nullptr);
    // 1 + 10 = 11, at 10 silver each a total of 110.
    tapNode(tagged(dialog, 1));
    EXPECT_EQ(dialog->getCount(), 11);
    EXPECT_EQ(textOf(dialog->getTotalLabel()), "110");
    // Two presses of -10: the first gives 1, the second stops at 0.
    tapNode(tagged(dialog, 3));
    tapNode(tagged(dialog, 3));
    EXPECT_EQ(dialog->getCount(), 0);
    markCommands();
    // Zero can be reached with the step buttons, so it is refused here, before any command goes
    // out.
    dialog->callBackOK(nullptr);
    EXPECT_EQ(h.toast(), "数量至少为1个");
    EXPECT_EQ(dialogOn(shop), dialog) << "the dialog stays";
    EXPECT_EQ(commandsAfterLogin(), Texts{});
}

// Four purchases with 50 ingots and 3000 silver. The first two fail for want of silver and of
// ingots, keep the dialog open and send no purchase. The others go through, one from the goods and
// one from the sale.
TEST_F(Shop, TheBuyDialogPaysInIngotsFirstAndLeavesShortagesToTheShop)
{
    CardsPanel* shop = openShop(saleOf(0, {}));  // 50 ingots, 3000 silver
    ASSERT_NE(shop, nullptr);
    ItemManager* kinds = ItemManager::shareManager();
    markCommands();

    // Silver short: 5000 for the silver box; the total is red, the shop toasts.
    shop->callbackFromSubUI(0, kinds->getItemByType("40010"));
    BuyItemInfo* dialog = dialogOn(shop);
    ASSERT_NE(dialog, nullptr);
    // Currency 1 is silver and 0 is ingots. 40010 has no ingot price, so silver is what counts.
    EXPECT_EQ(dialog->getCurrency(), 1);
    EXPECT_EQ(textOf(dialog->getTotalLabel()), "5000");
    EXPECT_TRUE(isRed(dialog->getTotalLabel()));
    dialog->callBackOK(nullptr);
    EXPECT_EQ(h.toast(), "英雄，你的银两不足。");
    EXPECT_EQ(dialogOn(shop), dialog);
    dialog->callBackCancel(nullptr);

    // Ingots short: 3 x 20; the box offers the top-up screen.
    shop->callbackFromSubUI(0, kinds->getItemByType("40003"));
    dialog = dialogOn(shop);
    dialog->callBackBtn(dialog->getMenu()->getChildren()->objectAtIndex(0));  // +1 from 1
    dialog->callBackBtn(dialog->getMenu()->getChildren()->objectAtIndex(0));
    // 3 x 20 = 60 ingots against 50.
    EXPECT_EQ(dialog->getCount(), 3);
    EXPECT_TRUE(isRed(dialog->getTotalLabel()));
    dialog->callBackOK(nullptr);
    frames();
    EXPECT_EQ(h.kit.boxTexts(), Texts{"英雄，你的元宝不足，通过充值可以获得元宝。"});
    EXPECT_EQ(dialogOn(shop), dialog);
    // Confirming the box opens the top-up screen, which asks for its own list of goods. That
    // request is the one command expected below.
    h.kit.boxes().back()->sure();
    frames();
    AllInfoLayer* popups = Singleton<TipManager>::getInstance()->getContainer();
    ASSERT_NE(popups, nullptr);
    auto* topUp = dynamic_cast<RechargeInfo*>(popups->getChildByTag(RechargeInfo::kTag));
    ASSERT_NE(topUp, nullptr) << "the top-up screen";
    EXPECT_EQ(commandsAfterLogin(1), Texts{"NewTopUpGoodList"}) << "nothing is bought";
    topUp->onClose(nullptr);
    dialog->callBackCancel(nullptr);
    // Starts a new list of commands, so the top-up request does not appear among the purchases.
    markCommands();

    // Both prices: ingots count; 2 x 20 of 50 is bought and reported.
    shop->callbackFromSubUI(0, kinds->getItemByType("40002"));
    dialog = dialogOn(shop);
    dialog->callBackBtn(dialog->getMenu()->getChildren()->objectAtIndex(0));
    // 40002 costs 300 silver or 20 ingots, and 3000 silver would have been enough; the ingot price
    // still goes first.
    EXPECT_EQ(dialog->getCurrency(), 0);
    EXPECT_EQ(textOf(dialog->getTotalLabel()), "40");
    EXPECT_FALSE(isRed(dialog->getTotalLabel()));
    dialog->callBackOK(nullptr);
    // The dialog closes when the command is sent, without waiting for the answer.
    EXPECT_EQ(dialogOn(shop), nullptr);
    EXPECT_EQ(commandsAfterLogin(1), Texts{"Buy 40002 2"});
    // The number in front is -1 for a purchase, while the shop's list requests have 0.
    EXPECT_EQ(h.server.commandLines().back(), "-1 Buy 40002 2");
    EXPECT_EQ(AnalyticsTracker::getInstance()->getBuyItemNumber("40002"), 2);

    // The gold chest counts on the device and never gets a cap from it.
    const std::string key = GameLimit::keyOf(LimitType_BuyTreasure);
    // The stored counter may hold purchases made before this test, so it is compared with this
    // reading.
    const int counted = marmot::MMUserDefault::sharedUserDefault()->getIntegerForKey(key.c_str());
    // The chest costs 50 ingots in the table. The sale price of 1 and the quota of 3 are set apart
    // from that, to show which values the dialog takes.
    sClient::SaleItemData* chest = kinds->getSaleItemByType("40009");
    chest->saleDollar = "1";
    chest->saleremainingQuota = "3";
    chest->buyID = "777";
    kinds->addSaleItem(chest);  // on sale: the dialog finds it in the list
    shop->buySaleItemInfo(chest);
    dialog = dialogOn(shop);
    // -1 means no cap, so the quota of 3 does not limit this good.
    EXPECT_EQ(dialog->getCap(), -1) << "the local counter's answer replaces the quota";
    EXPECT_EQ(textOf(dialog->getTotalLabel()), "1") << "the sale price counts";
    dialog->callBackOK(nullptr);
    EXPECT_EQ(commandsAfterLogin(2), (Texts{"Buy 40002 2", "BuySaleItem 777 1"}));
    // Sale purchases are reported under the entry's id with a prefix, and ordinary ones under the
    // good's type id.
    EXPECT_EQ(AnalyticsTracker::getInstance()->getBuyItemNumber("BuySaleItem@777"), 1);
    EXPECT_EQ(marmot::MMUserDefault::sharedUserDefault()->getIntegerForKey(key.c_str()), counted + 1);
    chest->release();
}

// Follows one purchase from the row's button to the answer, which brings both the award and the
// changed sale list. The rows, the wait display and the open tab are all checked after that single
// message.
TEST_F(Shop, ASalePurchaseReplyRebuildsTheTabAndEndsTheWaitAtOnce)
{
    CardsPanel* shop = openShop(saleOf(600, {saleEntry(40001, 20, 0, 9, 5, 701)}));
    ASSERT_NE(shop, nullptr);
    shop->getListHead()->menuClick(3, true);
    frames();
    std::vector<SaleItemCell*> rows = rowsOf<SaleItemCell>(shop);
    ASSERT_EQ(rows.size(), 1u);
    // The answer's list has two fewer than before: 9 becomes 7 in stock and 5 becomes 3 in quota.
    P::BuySaleItem bought;
    bought.set_id(701);
    *bought.mutable_list() = saleOf(590, {saleEntry(40001, 20, 0, 7, 3, 701)});
    P::Award* award = bought.add_items();
    award->set_entitytype(P::EntityType(7));
    award->mutable_shadowentity()->set_typeid_(40001);
    award->mutable_shadowentity()->set_count(2);
    h.server.onCommand("BuySaleItem", {Step::makeReply(kBuySaleItem, bought)});
    markCommands();
    // Holds the answer back, so that the wait display can be seen before it ends.
    h.server.setStalled(true);
    tapNode(firstItem(rows[0]->getBuyButton()->getParent()));
    BuyItemInfo* dialog = dialogOn(shop);
    ASSERT_NE(dialog, nullptr);
    // The sale entry's quota is the dialog's cap.
    EXPECT_EQ(dialog->getCap(), 5);
    dialog->callBackBtn(dialog->getMenu()->getChildren()->objectAtIndex(0));
    dialog->callBackOK(nullptr);
    frames();
    EXPECT_TRUE(h.kit.loadingShown());
    // Read while the server is still held, so the award of this purchase cannot have been counted
    // yet.
    const int awards = h.count("UIGetAwardRemind");
    h.server.setStalled(false);
    ASSERT_TRUE(h.runUntil("UIGetAwardRemind", awards + 1));
    EXPECT_FALSE(h.kit.loadingShown()) << "the reply ends the wait";
    EXPECT_EQ(commandsAfterLogin(1), Texts{"BuySaleItem 701 2"});
    frames();
    // The old row pointers belong to the list before the answer and must not be used any more.
    rows = rowsOf<SaleItemCell>(shop);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(textOf(rows[0]->getSaleCountLabel()), "7");
    EXPECT_EQ(rows[0]->getItem()->saleremainingQuota, "3");
    EXPECT_EQ(shop->getCurrentTab(), 3);
}

// The level is checked before the price: a pack above the player's level brings a toast, one that
// is too dear brings the top-up box. Neither sends a command.
TEST_F(Shop, GiftPacksCheckTheVipLevelAndTheIngots)
{
    CardsPanel* shop = openShop(saleOf(0, {}));  // VIP 1, 50 ingots
    ASSERT_NE(shop, nullptr);
    shop->getListHead()->menuClick(2, true);
    frames();
    std::vector<GiftsCell*> rows = rowsOf<GiftsCell>(shop);
    ASSERT_EQ(rows.size(), 2u);
    GiftsCell* vip1 = rows[0];
    GiftsCell* vip2 = rows[1];
    EXPECT_TRUE(vip1->isVipEnough());
    EXPECT_FALSE(vip2->isVipEnough());
    EXPECT_EQ(textOf(vip2->getVipLabel()), "2");
    // The button only looks disabled. It still answers a tap, and the toast below depends on that.
    auto* disabled = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("bt_disable_001.png");
    EXPECT_TRUE(dynamic_cast<marmot::MMSprite*>(vip2->getBuyButton()->getNormalImage())->isFrameDisplayed(disabled));
    markCommands();

    tapNode(vip2->getBuyButton());
    EXPECT_EQ(h.toast(), "升级到VIP2级，可以购买此礼包");
    // One ingot below the price of 10; the purchase further down is made with exactly 10.
    PersonManager::shareManager()->getMe()->dollar = "9";
    tapNode(vip1->getBuyButton());
    EXPECT_EQ(h.kit.boxTexts(), Texts{"英雄，你的元宝不足，通过充值可以获得元宝。"});
    clearScreen();
    EXPECT_EQ(commandsAfterLogin(), Texts{});

    PersonManager::shareManager()->getMe()->dollar = "10";  // exactly the price
    // Names the pack as a VIP gift, and after this answer the pack must be gone from the shop.
    P::Buy reply;
    reply.set_itemid(40006);
    reply.set_isvipgift(true);
    reply.set_itemtypeid(40006);
    h.server.onCommand("Buy", {Step::makeReply(kItemBuy, reply)});
    const int bags = h.count("uiUpdataBag");
    tapNode(vip1->getBuyButton());
    // Packs are bought straight from the row, one at a time, without the buy dialog.
    EXPECT_EQ(commandsAfterLogin(1), Texts{"Buy 40006 1"});
    ASSERT_TRUE(h.runUntil("uiUpdataBag", bags + 1));
    frames();
    EXPECT_EQ(idsOf(shop->getGiftsArray()), Texts{"40008"}) << "a bought pack is no longer offered";

    const int previews = h.count("UIVIPAwardList");
    // With 40006 gone the table was filled anew, so the earlier row pointers no longer apply.
    rows = rowsOf<GiftsCell>(shop);
    ASSERT_EQ(rows.size(), 1u);
    tapNode(rows[0]->getIconButton());
    // The pack's icon opens the preview of its content, also for a pack the player's level does
    // not reach.
    EXPECT_EQ(h.count("UIVIPAwardList"), previews + 1);
}

// Puts one gift pack on the items tab and on the gifts tab at once. Each tab then complains about
// the table with a box of its own text.
TEST_F(Shop, ATemplateOnBothTabsShowsTheTwoTableFaults)
{
    CardsPanel* shop = openShop(saleOf(0, {}), {}, "0");
    ASSERT_NE(shop, nullptr);
    // The packs come in id order and not by sortIndex, which would put 40007 with its 22 behind
    // 40008 with 21.
    EXPECT_EQ(idsOf(shop->getGiftsArray()), (Texts{"40006", "40007", "40008"})) << "nothing bought, VIP 0 packs too";
    // A copy of a real pack, so it keeps its VIP gift fields; with inShop set as well it qualifies
    // for both tabs.
    auto* both = ItemManager::shareManager()->copyItemByType("40006");
    both->id = "40011";  // the eleventh kind, so the scan reaches it
    both->inShop = true;
    // Adding it makes eleven kinds, and the scan goes as far as there are kinds: now 40001 to
    // 40011.
    ItemManager::shareManager()->getAllItems()->setObject(both, "40011");
    both->release();
    // Scans again by hand, because the lists were made when the shop opened.
    shop->initGoodsData();
    EXPECT_EQ(idsOf(shop->getItemsArray()).back(), "40011");
    EXPECT_EQ(idsOf(shop->getGiftsArray()).back(), "40011");
    clearScreen();
    shop->getListHead()->menuClick(1, true);
    frames();
    // Every fill of the row tells again.
    for (const std::string& text : h.kit.boxTexts()) EXPECT_EQ(text, "道具里不应该有vip礼包");
    // The loop above passes on an empty list too, so this makes sure that there was a complaint at
    // all.
    EXPECT_FALSE(h.kit.boxTexts().empty());
    clearScreen();
    shop->getListHead()->menuClick(2, true);
    frames();
    for (const std::string& text : h.kit.boxTexts()) EXPECT_EQ(text, "礼包里面为神马有道具");
    EXPECT_FALSE(h.kit.boxTexts().empty());
}

// A sale popup left open while the sale list is replaced under it, the two
// ways a player meets it against a server that answers late: the dialog
// buys the good it names at the price it shows, or nothing, saying why.
TEST_F(Shop, ASalePopupBuysWhatItNamesAfterALateAnswerReplacedTheList)
{
    // Road A: row 1 bought, its answer 6.5 s late; after the wait's time-out
    // the player opens row 3 (the silver box at 20); the late answer brings
    // the list again (new entries of the same goods), then 确定.
    auto list = [](int quota1) {
        // Only the first entry's quota differs between the two lists: 5 before the purchase, 4 in
        // its late answer. Each call builds new entries, so the dialog cannot rely on the old ones
        // staying.
        return saleOf(600, {saleEntry(40001, 10, 0, 50, quota1, 31), saleEntry(40002, 15, 0, 50, 5, 32),
                            saleEntry(40010, 20, 0, 50, 5, 33)});
    };
    CardsPanel* shop = openShop(list(5));  // 50 ingots
    ASSERT_NE(shop, nullptr);
    tapTab(shop, 3);
    std::vector<SaleItemCell*> rows = rowsOf<SaleItemCell>(shop);
    ASSERT_EQ(rows.size(), 3u);
    // An empty script takes the command and answers nothing, which leaves the shop waiting.
    h.server.onCommand("BuySaleItem", std::vector<Step>{});  // heard, answered later
    markCommands();
    tapNode(rows[0]->getBuyButton());
    BuyItemInfo* dialog = dialogOn(shop);
    ASSERT_NE(dialog, nullptr);
    // The dialog's right button confirms. It is tapped through the window, so anything lying on
    // top of it would stop the purchase.
    tapNode(dialog->getInfo()->getBtnByType(CommonInfo_BtnRight));
    EXPECT_EQ(commandsAfterLogin(1), Texts{"BuySaleItem 31 1"});
    ASSERT_EQ(dialogOn(shop), nullptr);
    frames(135);  // 4.5 s: the wait times out
    EXPECT_FALSE(h.kit.loadingShown());
    rows = rowsOf<SaleItemCell>(shop);
    ASSERT_EQ(rows.size(), 3u);
    // The third row is the silver box, entry 33; the late answer is about entry 31.
    tapNode(rows[2]->getBuyButton());
    dialog = dialogOn(shop);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(textOf(dialog->getContentLabel()), "你确定要购买银箱吗？");
    frames(60);  // 6.5 s after the purchase: its answer
    P::BuySaleItem late;
    late.set_id(31);
    *late.mutable_list() = list(4);
    P::Award* award = late.add_items();
    award->set_entitytype(P::EntityType(7));
    award->mutable_shadowentity()->set_typeid_(40001);
    award->mutable_shadowentity()->set_count(1);
    // Counted before the push, so the update that the late answer raises is the one waited for.
    const int lists = h.count("UIUpdateSaleList");
    h.server.push(kBuySaleItem, late);
    ASSERT_TRUE(h.runUntil("UIUpdateSaleList", lists + 1));
    frames(5);
    // The award notice of the first purchase lies over the dialog and would take the tap meant for
    // the confirm button.
    closeAwardNotices();
    ASSERT_EQ(dialogOn(shop), dialog) << "the good is still on sale";
    EXPECT_EQ(textOf(dialog->getContentLabel()), "你确定要购买银箱吗？");
    // The sale price of 20 ingots, where the item table has 5000 silver for the same good.
    EXPECT_EQ(textOf(dialog->getTotalLabel()), "20");
    tapNode(dialog->getInfo()->getBtnByType(CommonInfo_BtnRight));
    // The second purchase names entry 33, the good on display, and not the one the late answer was
    // about.
    EXPECT_EQ(commandsAfterLogin(2), (Texts{"BuySaleItem 31 1", "BuySaleItem 33 1"}));
    EXPECT_EQ(dialogOn(shop), nullptr);
}

// The server changes the price and quota of the good a sale popup shows: the
// popup shows the new price and cap at once, and buys at them.
TEST_F(Shop, ASalePopupShowsAndBuysAtTheNewPriceAndCapOfItsGood)
{
    CardsPanel* shop = openShop(saleOf(600, {saleEntry(40001, 10, 0, 50, 5, 31), saleEntry(40010, 20, 0, 50, 5, 33)}));
    ASSERT_NE(shop, nullptr);  // 50 ingots
    tapTab(shop, 3);
    markCommands();
    std::vector<SaleItemCell*> rows = rowsOf<SaleItemCell>(shop);
    ASSERT_EQ(rows.size(), 2u);
    tapNode(rows[0]->getBuyButton());
    BuyItemInfo* dialog = dialogOn(shop);
    ASSERT_NE(dialog, nullptr);
    // 1 + 10 would be 11, so the cap of 5 sets the count.
    step(dialog, 1);  // +10: as many as the cap of 5 allows
    EXPECT_EQ(textOf(dialog->getCountLabel()), "5");
    EXPECT_EQ(textOf(dialog->getTotalLabel()), "50");
    // The same entry of the same good, now at 12 ingots and at most 3.
    const int lists = h.count("UIUpdateSaleList");
    h.server.push(kSaleList, saleOf(600, {saleEntry(40001, 12, 0, 50, 3, 31), saleEntry(40010, 20, 0, 50, 5, 33)}));
    ASSERT_TRUE(h.runUntil("UIUpdateSaleList", lists + 1));
    frames();
    ASSERT_EQ(dialogOn(shop), dialog) << "the good is still on sale";
    // The count of 5 was allowed when it was chosen and is lowered by the new list, without a
    // press.
    EXPECT_EQ(textOf(dialog->getCountLabel()), "3") << "the count within the new cap";
    // 3 x 12 = 36, still within the 50 ingots, so the purchase below can go through.
    EXPECT_EQ(textOf(dialog->getTotalLabel()), "36") << "3 at the new price";
    step(dialog, 0);  // +1 past the new cap
    EXPECT_EQ(h.toast(), "该道具最多只能购买3个");
    EXPECT_EQ(textOf(dialog->getCountLabel()), "3");
    tapNode(dialog->getInfo()->getBtnByType(CommonInfo_BtnRight));
    EXPECT_EQ(commandsAfterLogin(1), Texts{"BuySaleItem 31 3"});
    EXPECT_EQ(dialogOn(shop), nullptr);
}

TEST_F(Shop, ASalePopupWhoseGoodLeftTheSaleSaysSoAndBuysNothing)
{
    // Road B: the sale ends 12 s after it came with row 1's popup open; the
    // client's ask for the next sale brings one other good (41, 7 ingots).
    CardsPanel* shop =
        openShop(saleOf(12, {saleEntry(40001, 10, 0, 50, 5, 31), saleEntry(40010, 20, 0, 50, 5, 33)}));
    ASSERT_NE(shop, nullptr);
    tapTab(shop, 3);
    // Replaces the answer given on entry, so the request made when the sale runs out brings a list
    // without the good on display.
    h.server.onCommand("GetSaleList", {Step::makeReply(kSaleList, saleOf(3600, {saleEntry(40003, 7, 0, 9, 3, 41)}))});
    markCommands();
    std::vector<SaleItemCell*> rows = rowsOf<SaleItemCell>(shop);
    ASSERT_EQ(rows.size(), 2u);
    tapNode(rows[0]->getBuyButton());
    BuyItemInfo* dialog = dialogOn(shop);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(textOf(dialog->getContentLabel()), "你确定要购买回春丹吗？");
    marmot::MMNode* ok = dialog->getInfo()->getBtnByType(CommonInfo_BtnRight);
    // The middle of the confirm button, taken while the dialog still exists; later there is no
    // node left to ask.
    const marmot::MMPoint okAt =
        ok->convertToWorldSpace(marmot::MMPoint(ok->getContentSize().width / 2, ok->getContentSize().height / 2));
    const int lists = h.count("UIUpdateSaleList");
    // 13 s of frames, one more than the sale has left, so the countdown reaches zero and the next
    // list is asked for.
    frames(13 * 30);
    ASSERT_TRUE(h.runUntil("UIUpdateSaleList", lists + 1));
    frames();
    EXPECT_EQ(dialogOn(shop), nullptr) << "the popup of a good no longer on sale closes";
    EXPECT_EQ(h.toast(), "该道具已不在特卖中");
    // A player about to confirm may tap just after the popup closed. That tap must not buy
    // anything.
    h.kit.tap(okAt.x, okAt.y);  // where its 确定 was
    frames();
    EXPECT_EQ(commandsAfterLogin(1), Texts{"GetSaleList"}) << "nothing bought";
}
