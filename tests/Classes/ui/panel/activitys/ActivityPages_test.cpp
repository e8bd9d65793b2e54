// The activity hub's collection goals, VIP shop, treasure exchange and
// treasure bowl pages on the headless screen, each loaded from its layout
// and fed by the stand-in game server: claims and their exact commands, the
// holdings check, the countdowns, the rolling digits of the bowl, and lists
// shorter or longer than the page expects; then the hub with all eight
// pages: their order, the queries of an entry, taps against drags and the
// turn to the accumulated top-up page.

#include "tests/Classes/ui/panel/ScreenTest.h"
#include "tests/Classes/ui/panel/activitys/ActivityWire.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "Classes/ui/uiMain/UILoading.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/ActivityController.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/object/ActivityData.h"
#include "Classes/main/object/CollectHeroAward.h"
#include "Classes/main/object/VIPData.h"
#include "Classes/ui/panel/activitys/ActivityPanel.h"
#include "Classes/ui/panel/activitys/CollectHeroAwardCell.h"
#include "Classes/ui/panel/activitys/CollectHeroPanel.h"
#include "Classes/ui/panel/activitys/ShopXianbao.h"
#include "Classes/ui/panel/activitys/ShopXianbaoCell.h"
#include "Classes/ui/panel/activitys/TreasureBowlPanel.h"
#include "Classes/ui/panel/activitys/VIPShopCell.h"
#include "Classes/ui/panel/activitys/VIPShopPanel.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/messagebox/MessageBoxPanel.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/linux/MMScreenshot.h"

namespace {

namespace P = Vx::Protocol;
namespace fs = std::filesystem;
using Texts = std::vector<std::string>;
using activitytest::award;
using activitytest::kCollectionStatus;

// Message types of the replies pushed here.
constexpr int kBowlStatus = 331;
constexpr int kBowlRaise = 332;
constexpr int kVipShopItems = 1120;
constexpr int kTreasureList = 1161;

// The goals of this test's table (id, text, award, kind).
const char kGoalRows[] =
    "id,description,awardString,collectionType\n"
    "1,收集|5|名伙伴,7:40002:5,1\n"
    "2,抽卡|10|次,7:40003:1,2\n"
    "3,累计充值|100|元宝,7:40003:1,4\n"
    "4,竞技|3|胜,7:40004:200,6\n"
    "5,收集甲品伙伴,7:40099:1,1\n";

class ActivityPages : public screentest::ScreenTest {
protected:
    ActivityPages()
    {
        for (const char* name : {"UICollectionAchievementStatus", "UIVIPShopItems", "UIGet_GetTreasureAwardsList",
                                 "UIUpdateTreasureBowl", "UIShowRechargeInActivity", "uiChangePanel",
                                 "ACTIVITY_CHANG_PAGE", "UIShowTemplateHorseInfo"})
            h.observe(name);
        registerActivityFeature();
        ActivityManager::resetForTests();
        activity = ActivityController::create();
        activity->retain();
        GameInfo::getInstance()->initAllSubIndex();
        marmot::MMArray* goals = PersonManager::shareManager()->getCollectAry();
        if (goals) goals->removeAllObjects();
        files.writeResource("config/XRewardCollection.csv", kGoalRows);
        PersonManager::shareManager()->initCollectAward(nullptr, nullptr);
        EXPECT_TRUE(signInWith(30, lineupOf(1)));
        markCommands();
    }
    ~ActivityPages() override
    {
        if (page) page->removeFromParentAndCleanup(true);
        frames();
        activity->onExit();
        activity->release();
        ActivityManager::resetForTests();
        ArenaManager::resetForTests();
    }

    // Loads a page from its layout onto the scene, where the hub would put
    // it, with the whole screen as its visible rectangle.
    template <typename Page>
    Page* open(const char* name, marmot::extension::MMNodeLoader* loader, const char* cellName = "",
               marmot::extension::MMNodeLoader* cellLoader = nullptr)
    {
        auto* loaded = dynamic_cast<Page*>(UIHelper::getCCBLayer("mmb/", name, loader, nullptr, cellName, cellLoader));
        EXPECT_NE(loaded, nullptr) << name;
        if (loaded == nullptr) return nullptr;
        loaded->setParentScrollView(nullptr, marmot::MMRect(0, 0, 640, 960));
        loaded->setPosition(marmot::MMPoint(320, 480));
        h.kit.scene()->addChild(loaded);
        page = loaded;
        frames(2);
        return loaded;
    }
    void push(int type, const google::protobuf::MessageLite& body, const char* notice)
    {
        const int before = h.count(notice);
        h.server.push(type, body);
        ASSERT_TRUE(h.runUntil(notice, before + 1)) << notice;
        frames(2);
    }
    template <typename Row>
    std::vector<Row*> rowsOf(MMTablePanel* list)
    {
        std::vector<Row*> out;
        marmot::extension::MMTableView* table = list->getTable() ? list->getTable()->getTableView() : nullptr;
        for (unsigned int i = 0; table && i < 20; ++i) {
            if (auto* cell = table->cellAtIndex(i))
                if (auto* row = dynamic_cast<Row*>(cell->getChildByTag(MMTableViewLayer::kRowTag))) out.push_back(row);
        }
        return out;
    }
    static std::string text(marmot::MMNode* node)
    {
        auto* label = dynamic_cast<marmot::MMLabelTTF*>(node);
        return label ? label->getString() : "?";
    }
    static std::string countdown(marmot::MMNode* timeNode)
    {
        std::string out;
        for (int tag = 0; tag < 4; ++tag) out += (tag ? "," : "") + text(timeNode->getChildByTag(tag));
        return out;
    }
    // Taps OK on the newest message box.
    void confirmBox()
    {
        marmot::MMNode* newest = nullptr;
        marmot::MMArray* children = h.kit.scene()->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
            if (child->getTag() == MessageBoxManager::kPanelTag) newest = child;
        }
        auto* panel = dynamic_cast<MessageBoxPanel*>(newest);
        ASSERT_NE(panel, nullptr);
        marmot::MMNode* menu = panel->getMessageBox()->getTwoButtonMenu();
        ASSERT_NE(menu, nullptr);
        tapNode(static_cast<marmot::MMNode*>(menu->getChildren()->objectAtIndex(0)));
    }
    void shoot(const char* name)
    {
        frames(8);
        const std::string folder = uikit::stagedResourceFolder() + "/../screenshots/activity";
        fs::create_directories(folder);
        h.kit.screenshot(folder + "/" + name);
    }
    // Seconds of scripted frames (30 to the second).
    void seconds(double s) { frames(static_cast<int>(s * 30 + 0.5)); }

    ActivityController* activity = nullptr;
    marmot::MMNode* page = nullptr;
};

// ---------------------------------------------------------------- collection goals

P::CollectionAchievementStatus goals(std::vector<int> progress, std::vector<int> requirement,
                                     std::vector<bool> taken, int remaining)
{
    P::CollectionAchievementStatus status;
    for (int value : progress) status.add_progress(value);
    for (int value : requirement) status.add_requirement(value);
    for (bool value : taken) status.add_taken(value);
    status.set_remainingseconds(remaining);
    return status;
}

TEST_F(ActivityPages, CollectionGoalsSortClaimableFirstAndEachButtonLeadsItsWay)
{
    auto* goalsPage = open<CollectHeroPanel>("CollectHeroPanel", CollectHeroPanelLoader::loader(),
                                             "CollectHeroAwardCell", CollectHeroAwardCellLoader::loader());
    ASSERT_NE(goalsPage, nullptr);
    ASSERT_NE(goalsPage->getTimeNode(), nullptr);
    PersonManager::shareManager()->getMe()->dollar = "50";
    ArenaManager::shareManager()->m_arenaPoints = "350";
    // Goal 1 taken, 2 in progress, 3 in progress, 4 in progress, 5 claimable (progress above requirement).
    push(kCollectionStatus, goals({5, 4, 20, 1, 9}, {5, 10, 100, 3, 2}, {true, false, false, false, false}, 90061),
         "UICollectionAchievementStatus");
    EXPECT_EQ(countdown(goalsPage->getTimeNode()), "1,1,1,1");
    EXPECT_TRUE(goalsPage->isCounting());

    std::vector<CollectHeroAwardCell*> rows = rowsOf<CollectHeroAwardCell>(goalsPage);
    ASSERT_EQ(rows.size(), 5u);
    Texts order, captions, progress, owned;
    for (CollectHeroAwardCell* row : rows) {
        order.push_back(row->getGoal()->id);
        captions.push_back(row->getCaption()->isVisible() ? text(row->getCaption()) : "-");
        progress.push_back(text(row->getProgress()));
        owned.push_back(row->getNumLabel()->isVisible() ? text(row->getNumLabel()) : "-");
    }
    EXPECT_EQ(order, (Texts{"5", "2", "3", "4", "1"})) << "claimable, in progress in table order, taken";
    // The arena goal (kind 6) is not reached by a top-up: its caption says it is not reached yet.
    EXPECT_EQ(captions, (Texts{"领取", "抽卡", "充值", "未达成", "-"}));
    EXPECT_EQ(progress, (Texts{"2 / 2", "4 / 10", "20 / 100", "1 / 3", "5 / 5"}));
    EXPECT_EQ(owned, (Texts{"-", "-", "-", "350", "50"})) << "40004 reads the arena points, 40002 the ingots";

    // The goal text: one label per segment, the numbers highlighted.
    marmot::MMNode* des = rows[1]->getDesNode();
    ASSERT_EQ(des->getChildrenCount(), 3u);
    Texts segments;
    for (unsigned int i = 0; i < 3; ++i) segments.push_back(text(static_cast<marmot::MMNode*>(des->getChildren()->objectAtIndex(i))));
    EXPECT_EQ(segments, (Texts{"抽卡", "10", "次"}));
    EXPECT_EQ(CollectHeroAwardCell::cutStrByNumber("|a||第3名|"), (Texts{"a", "第3名"}));

    // Each button: claim, the shop, the top-up screen, a toast.
    struct Case {
        size_t row;
        Texts commands;
        const char* posted;
        const char* object;
        const char* toastText;
    };
    const std::vector<Case> cases = {
        {0, {"TakeCollectionAward 4"}, nullptr, "", ""},
        {1, {}, "uiChangePanel", "6", ""},
        {2, {}, "UIShowRechargeInActivity", "", ""},
        {3, {}, nullptr, "", "条件不足，不能领取"},
    };
    for (const Case& c : cases) {
        markCommands();
        clearScreen();
        const int posts = c.posted ? h.count(c.posted) : 0;
        tapNode(rows[c.row]->getButton());
        EXPECT_EQ(commandsAfterLogin(c.commands.size()), c.commands) << c.row;
        if (c.posted) {
            EXPECT_EQ(h.count(c.posted), posts + 1) << c.row;
            if (*c.object) EXPECT_EQ(objectsOf(c.posted).back(), c.object);
        }
        EXPECT_EQ(h.toast(), c.toastText) << c.row;
    }
    EXPECT_EQ(GameInfo::getInstance()->getActivitySubIndex(), 15);
}

TEST_F(ActivityPages, CollectionCountdownStopsAtZeroAndOddListsDoNotCrash)
{
    auto* goalsPage = open<CollectHeroPanel>("CollectHeroPanel", CollectHeroPanelLoader::loader(),
                                             "CollectHeroAwardCell", CollectHeroAwardCellLoader::loader());
    ASSERT_NE(goalsPage, nullptr);
    // More entries than goals, and parallel lists of different lengths.
    push(kCollectionStatus, goals({1, 2, 3, 4, 5, 6, 7}, {9, 9, 9}, {false}, 2), "UICollectionAchievementStatus");
    EXPECT_EQ(rowsOf<CollectHeroAwardCell>(goalsPage).size(), 5u);
    EXPECT_EQ(countdown(goalsPage->getTimeNode()), "0,0,0,2");
    seconds(1.1);
    EXPECT_EQ(countdown(goalsPage->getTimeNode()), "0,0,0,1");
    seconds(3);
    EXPECT_EQ(countdown(goalsPage->getTimeNode()), "0,0,0,0");
    EXPECT_FALSE(goalsPage->isCounting());

    // A time of 0 or below starts no tick.
    push(kCollectionStatus, goals({}, {}, {}, -5), "UICollectionAchievementStatus");
    EXPECT_EQ(countdown(goalsPage->getTimeNode()), "0,0,0,0");
    EXPECT_FALSE(goalsPage->isCounting());

    // Past the last page of five goals the arrow toasts.
    clearScreen();
    tapNode(goalsPage->getNextItem());
    EXPECT_EQ(goalsPage->getPageIndex(), 1);
    tapNode(goalsPage->getNextItem());
    EXPECT_EQ(h.toast(), "没有下一页了");
}

// ---------------------------------------------------------------- VIP shop

P::VIPShopItem offer(int level, int cost, bool bought, bool canBuy)
{
    P::VIPShopItem item;
    item.set_viplv(level);
    item.set_isbought(bought);
    item.set_canbuy(canBuy);
    item.set_cost(cost);
    *item.mutable_awardpreview() = award(7, 40003, level + 1);
    return item;
}

TEST_F(ActivityPages, VipShopListsBoughtOffersLastAndAPressBuysOrExplains)
{
    Person* me = PersonManager::shareManager()->getMe();
    VIPData* next = PersonManager::shareManager()->getVIPByLv("4");
    ASSERT_NE(next, nullptr);
    me->vip = "3";
    me->vipExp = std::to_string(std::stoi(next->exp) - 500);
    me->dollar = "300";
    auto* shop = open<VIPShopPanel>("VIPShopPanel", VIPShopPanelLoader::loader(), "VIPShopCell",
                                    VIPShopCellLoader::loader());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(commandsAfterLogin(1), Texts{"GetVIPShopItemList"});
    EXPECT_EQ(text(shop->getCost()), "500");
    EXPECT_NE(shop->getLva()->getChildByTag(0), nullptr) << "the next level's picture number";

    P::GetVIPShopItems list;
    *list.add_itemlist() = offer(1, 9999, true, false);
    *list.add_itemlist() = offer(2, 200, false, true);
    *list.add_itemlist() = offer(3, 10000, true, false);
    *list.add_itemlist() = offer(4, 25000, false, true);  // a disabled look, but the server allows it
    *list.add_itemlist() = offer(5, 100, false, false);
    *list.add_itemlist() = offer(0, 400, false, false);
    push(kVipShopItems, list, "UIVIPShopItems");
    std::vector<VIPShopCell*> rows = rowsOf<VIPShopCell>(shop);
    ASSERT_GE(rows.size(), 3u);
    Texts levels, prices, looks;
    marmot::MMArray* offers = Singleton<ActivityManager>::getInstance()->getVIPShopItemList();
    for (unsigned int i = 0; i < offers->count(); ++i)
        levels.push_back(std::to_string(static_cast<VIPShopItemData*>(offers->objectAtIndex(i))->viplv));
    EXPECT_EQ(levels, (Texts{"2", "4", "5", "0", "1", "3"})) << "bought last, each group in the server's order";
    EXPECT_EQ(VIPShopCell::priceText(9999), "9999元宝");
    EXPECT_EQ(VIPShopCell::priceText(10000), "1万元宝");
    EXPECT_EQ(VIPShopCell::priceText(25000), "2万元宝");
    for (VIPShopCell* row : rows) looks.push_back(text(row->getPrice()) + (row->looksBuyable() ? "+" : "-"));
    EXPECT_EQ(Texts(looks.begin(), looks.begin() + 3), (Texts{"200元宝+", "2万元宝-", "100元宝-"}));
    shoot("vip-shop.png");

    // Six offers, three to a page: one step, then the end.
    clearScreen();
    tapNode(shop->getNextItem());
    EXPECT_EQ(shop->getPageIndex(), 1);
    tapNode(shop->getNextItem());
    EXPECT_EQ(h.toast(), "没有下一页了");


    auto rowOf = [&](int level) -> VIPShopCell* {
        for (VIPShopCell* row : rowsOf<VIPShopCell>(shop))
            if (row->getOffer()->viplv == level) return row;
        return nullptr;
    };
    struct Case {
        int level;
        Texts commands;
        const char* toastText;
        bool box;
        bool atEnd;  // the row shows once the list is scrolled to its end
    };
    const std::vector<Case> cases = {
        {4, {"BuyVIPShopItem 4"}, "", false, false},
        {2, {"BuyVIPShopItem 2"}, "", false, false},
        {5, {}, "VIP等级不足，请充值", false, false},
        {0, {}, "", true, true},  // 400 ingots of 300; the fourth row, below the view at first
    };
    for (const Case& c : cases) {
        VIPShopCell* row = rowOf(c.level);
        ASSERT_NE(row, nullptr) << c.level;
        markCommands();
        clearScreen();
        h.kit.frame(UILoading::kPressSeconds);  // each case's press is a press of its own
        if (c.atEnd) {
            shop->getTable()->setContentOffSet(marmot::MMPoint(0, 0));
            frames();
        }
        tapNode(row->getBuyButton());
        EXPECT_EQ(commandsAfterLogin(c.commands.size()), c.commands) << c.level;
        EXPECT_EQ(h.toast(), c.toastText) << c.level;
        EXPECT_EQ(h.kit.boxTexts(), c.box ? Texts{"英雄，你的元宝不足，通过充值可以获得元宝。"} : Texts{}) << c.level;
    }
    confirmBox();
    EXPECT_EQ(h.count("UIShowRechargeInActivity"), 1);
    EXPECT_EQ(GameInfo::getInstance()->getActivitySubIndex(), 12);

    // An empty offer list shows nothing and breaks nothing.
    push(kVipShopItems, P::GetVIPShopItems(), "UIVIPShopItems");
    EXPECT_EQ(rowsOf<VIPShopCell>(shop).size(), 0u);
}

TEST_F(ActivityPages, VipShopHeaderAtTheTopLevel)
{
    PersonManager::shareManager()->getMe()->vip = "15";
    auto* shop = open<VIPShopPanel>("VIPShopPanel", VIPShopPanelLoader::loader(), "VIPShopCell",
                                    VIPShopCellLoader::loader());
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(shop->getCost()->isVisible());
    EXPECT_FALSE(shop->getLva()->isVisible());
    EXPECT_NE(shop->getLvb()->getChildByTag(0), nullptr);
}

// ---------------------------------------------------------------- treasure exchange

P::TreasureAwardInfo rule(int index, int total, int taken, P::Award reward, std::vector<P::Award> costs)
{
    P::TreasureAwardInfo info;
    info.set_index(index);
    info.set_totaltakecount(total);
    info.set_takencount(taken);
    *info.mutable_newitems() = reward;
    for (const P::Award& cost : costs) *info.add_costitems() = cost;
    return info;
}

TEST_F(ActivityPages, ExchangeChecksHoldingsShortensCountsAndSendsThePlayerToTopUps)
{
    Person* me = PersonManager::shareManager()->getMe();
    me->dollar = "30";
    me->coin = "3000";
    auto* exchange = open<ShopXianbao>("ShopXianbao", ShopXianbaoLoader::loader(), "ShopXianbaoCell",
                                       ShopXianbaoCellLoader::loader());
    ASSERT_NE(exchange, nullptr);
    EXPECT_EQ(commandsAfterLogin(1), Texts{"GetTreasureAwardsList"});

    P::GetTreasureAwardsList list;
    *list.add_rules() = rule(0, 3, 0, award(8, 60009, 1), {award(7, 40002, 30), award(7, 40001, 2500)});  // both held
    *list.add_rules() = rule(1, 3, 1, award(7, 40003, 1), {award(7, 40002, 30), award(7, 40001, 12000)});  // second short
    *list.add_rules() = rule(2, 3, 3, award(7, 40003, 1), {award(7, 40002, 999)});  // used up
    *list.add_rules() = rule(3, 1, 0, award(7, 40003, 1), {award(7, 40002, 31)});   // one short
    *list.add_rules() = rule(4, 1, 0, award(7, 40003, 1), {});                      // no cost at all
    list.set_remainingseconds(93784);
    push(kTreasureList, list, "UIGet_GetTreasureAwardsList");
    EXPECT_EQ(countdown(exchange->getTimeNode()), "1,2,3,4");
    seconds(1.1);
    EXPECT_EQ(countdown(exchange->getTimeNode()), "1,2,3,3");

    std::vector<ShopXianbaoCell*> rows = rowsOf<ShopXianbaoCell>(exchange);
    ASSERT_EQ(rows.size(), 5u);
    Texts verdicts, counts, needs;
    for (ShopXianbaoCell* row : rows) {
        verdicts.push_back(row->isExchangeable() ? "yes" : "no");
        counts.push_back(text(row->getCountLabel()));
        needs.push_back(row->getSlot(1)->isVisible() ? text(row->getSlot(1)->getChildByTag(ShopXianbaoCell::kSlotText)) : "-");
    }
    EXPECT_EQ(verdicts, (Texts{"yes", "no", "no", "no", "no"}));
    EXPECT_EQ(counts, (Texts{"0/3", "1/3", "3/3", "0/1", "0/1"}));
    EXPECT_EQ(needs, (Texts{"需要：2千", "需要：1万", "-", "-", "-"}));
    EXPECT_FALSE(rows[4]->getSlot(0)->isVisible());
    EXPECT_EQ(ShopXianbaoCell::showCountLabel(999), (std::pair<int, std::string>{999, ""}));

    markCommands();
    tapNode(rows[0]->getButton());
    EXPECT_EQ(commandsAfterLogin(1), Texts{"TakeTreasureAwards 0"});
    markCommands();  // the claim's loading indicator goes
    clearScreen();
    tapNode(rows[2]->getButton());
    EXPECT_EQ(h.toast(), "兑换次数已满");
    tapNode(rows[3]->getButton());
    EXPECT_EQ(h.kit.boxTexts(), Texts{"道具不足，是否参加累积充值活动，获得兑换所需道具？"});
    confirmBox();
    EXPECT_EQ(objectsOf("ACTIVITY_CHANG_PAGE"), Texts{"16"});
    EXPECT_EQ(commandsAfterLogin(), Texts{}) << "refusals send nothing";

    // The reward's icon opens its detail; an icon of another tag picks no award.
    tapNode(rows[0]->getSlot(2)->getChildByTag(ShopXianbaoCell::kSlotMenu)->getChildByTag(2));
    EXPECT_EQ(objectsOf("UIShowTemplateHorseInfo"), Texts{"60009"});
    auto* stray = marmot::MMNode::create();
    stray->setTag(3);
    rows[0]->info(stray);
    EXPECT_EQ(objectsOf("UIShowTemplateHorseInfo").size(), 1u);
}

TEST_F(ActivityPages, ExchangeHoldingsByKind)
{
    Person* me = PersonManager::shareManager()->getMe();
    me->dollar = "77";
    me->coin = "1234";
    me->merit = "9";
    struct Case {
        int kind;
        const char* id;
        int held;
    };
    const std::vector<Case> cases = {
        {7, "40001", 1234}, {105, "40002", 77}, {101, "40003", 9}, {7, "49999", 0}, {3, "20001", 0},
        {10, "10002", 1},   {10, "10999", 0},   {4, "40002", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ShopXianbaoCell::ishadAwardcost(c.kind, c.id), c.held) << c.kind << ":" << c.id;
}

// ---------------------------------------------------------------- treasure bowl

P::JubaopenStatus bowlStatus(int level, int coin, int remaining, int max = 7)
{
    P::JubaopenStatus status;
    status.set_level(level);
    status.set_coin(coin);
    status.set_remainingseconds(remaining);
    status.set_maxlevel(max);
    return status;
}

P::LevelUpJubaopen raise(int level, int win)
{
    P::LevelUpJubaopen reply;
    *reply.mutable_status() = bowlStatus(level, 100, 3661);
    P::Award won;
    won.set_entitytype(P::EntityType(105));
    won.set_preview(false);
    won.set_satisfied(true);
    won.set_dollar(win);
    *reply.add_awards() = won;
    return reply;
}

bool settled(marmot::MMLabelTTF* digit)
{
    const marmot::mmColor3B colour = digit->getColor();
    return colour.r == 245 && colour.g == 73 && colour.b == 66;
}

TEST_F(ActivityPages, BowlRaisesByPriceAndTheWinSettlesFromTheRight)
{
    PersonManager::shareManager()->getMe()->dollar = "500";
    auto* bowl = open<TreasureBowlPanel>("TreasureBowlPanel", TreasureBowlPanelLoader::loader());
    ASSERT_NE(bowl, nullptr);
    EXPECT_EQ(commandsAfterLogin(1), Texts{"JubaopenStatus"});
    EXPECT_FALSE(bowl->getBtnLabel()->isVisible());

    push(kBowlStatus, bowlStatus(2, 500, 3661), "UIUpdateTreasureBowl");
    EXPECT_EQ(text(bowl->getPriceLabel()), "500");
    EXPECT_EQ(text(bowl->getChanceLabel()), "5");
    EXPECT_EQ(countdown(bowl->getTimeNode()), "0,1,1,1");
    EXPECT_FALSE(bowl->isRolling()) << "a status starts no roll";

    markCommands();
    tapNode(bowl->getButton());
    EXPECT_EQ(commandsAfterLogin(1), Texts{"LevelUpJubaopen"});

    // The win rolls in: the units first, the ten-thousands last, 3.2 s in all.
    push(kBowlRaise, raise(3, 1234), "UIUpdateTreasureBowl");
    ASSERT_TRUE(bowl->isRolling());
    std::vector<int> order;
    for (int frame = 0; frame < 150 && bowl->isRolling(); ++frame) {
        frames();
        for (int position = 4; position >= 0; --position)
            if (settled(bowl->getDigit(position)) &&
                std::find(order.begin(), order.end(), position) == order.end())
                order.push_back(position);
        if (frame == 10) {
            bowl->callBackBtn(nullptr);  // a press during the roll
        }
    }
    EXPECT_FALSE(bowl->isRolling());
    EXPECT_EQ(order, (std::vector<int>{4, 3, 2, 1, 0}));
    Texts digits;
    for (int position = 0; position < 5; ++position) digits.push_back(text(bowl->getDigit(position)));
    EXPECT_EQ(digits, (Texts{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(commandsAfterLogin(), Texts{"LevelUpJubaopen"}) << "the press during the roll sent nothing";
    EXPECT_TRUE(h.kit.boxTexts().empty()) << "the box waits a second";
    seconds(1.2);
    EXPECT_EQ(h.kit.boxTexts(), Texts{"恭喜你，获得元宝1234"});
    EXPECT_FALSE(h.kit.localLoadingShown());
}

TEST_F(ActivityPages, ARaiseReplyDuringARollSettlesOnTheNewWin)
{
    PersonManager::shareManager()->getMe()->dollar = "500";
    auto* bowl = open<TreasureBowlPanel>("TreasureBowlPanel", TreasureBowlPanelLoader::loader());
    ASSERT_NE(bowl, nullptr);
    push(kBowlRaise, raise(1, 1234), "UIUpdateTreasureBowl");
    ASSERT_TRUE(bowl->isRolling());
    seconds(1.3);  // the units have settled on 4
    ASSERT_TRUE(settled(bowl->getDigit(4)));
    push(kBowlRaise, raise(2, 56789), "UIUpdateTreasureBowl");
    for (int frame = 0; frame < 150 && bowl->isRolling(); ++frame) frames();
    EXPECT_FALSE(bowl->isRolling());
    Texts digits;
    for (int position = 0; position < 5; ++position) digits.push_back(text(bowl->getDigit(position)));
    EXPECT_EQ(digits, (Texts{"5", "6", "7", "8", "9"}));
    seconds(1.2);
    EXPECT_EQ(h.kit.boxTexts(), Texts{"恭喜你，获得元宝56789"}) << "one roll, one box";
}

TEST_F(ActivityPages, BowlRefusals)
{
    PersonManager::shareManager()->getMe()->dollar = "499";
    auto* bowl = open<TreasureBowlPanel>("TreasureBowlPanel", TreasureBowlPanelLoader::loader());
    ASSERT_NE(bowl, nullptr);
    push(kBowlStatus, bowlStatus(7, 500, 0), "UIUpdateTreasureBowl");
    EXPECT_TRUE(bowl->getBtnLabel()->isVisible());
    EXPECT_FALSE(bowl->getBtnNode()->isVisible());
    EXPECT_EQ(text(bowl->getChanceLabel()), "0");
    EXPECT_FALSE(bowl->isCounting());
    markCommands();
    bowl->callBackBtn(nullptr);
    EXPECT_EQ(h.toast(), "财神赐福次数已用完");

    push(kBowlStatus, bowlStatus(3, 500, 10), "UIUpdateTreasureBowl");
    clearScreen();
    tapNode(bowl->getButton());
    EXPECT_EQ(h.kit.boxTexts(), Texts{"英雄，你的元宝不足，通过充值可以获得元宝。"});
    confirmBox();
    EXPECT_EQ(h.count("UIShowRechargeInActivity"), 1);
    EXPECT_EQ(GameInfo::getInstance()->getActivitySubIndex(), 14);
    EXPECT_EQ(commandsAfterLogin(), Texts{});
}

// ---------------------------------------------------------------- the hub with every page

TEST_F(ActivityPages, TheHubWithEveryEventShowsEightPagesAndTheirButtonsTellTapsFromDrags)
{
    Person* me = PersonManager::shareManager()->getMe();
    me->dollar = "100";
    for (int flag : {2, 3, 10, 12, 19}) me->activityOpening[flag] = true;
    using Step = standin::StandInGameServer::Step;
    P::GetVIPShopItems offers;
    *offers.add_itemlist() = offer(0, 10, false, true);
    *offers.add_itemlist() = offer(1, 50, false, false);
    P::GetTreasureAwardsList rules;
    *rules.add_rules() = rule(0, 1, 0, award(7, 40003, 1), {award(7, 40002, 500)});
    rules.set_remainingseconds(600);
    h.server.onCommand("GetCollectionAchievementStatus",
                       {Step::makeReply(kCollectionStatus, goals({5, 1}, {5, 10}, {false, false}, 600))});
    h.server.onCommand("GetVIPShopItemList", {Step::makeReply(kVipShopItems, offers)});
    h.server.onCommand("GetTreasureAwardsList", {Step::makeReply(kTreasureList, rules)});
    h.server.onCommand("JubaopenStatus", {Step::makeReply(kBowlStatus, bowlStatus(1, 20, 600))});
    GameInfo::getInstance()->setActivitySubIndex(12);
    openHost();
    switchTo(18);
    auto* hub = panel<ActivityPanel>();
    ASSERT_NE(hub, nullptr);
    Texts kinds;
    for (unsigned int i = 0; i < hub->getPages()->count(); ++i)
        kinds.push_back(std::to_string(static_cast<MMPanel*>(hub->getPages()->objectAtIndex(i))->getScrollPanelType()));
    EXPECT_EQ(kinds, (Texts{"8", "11", "12", "13", "14", "15", "16", "17"}));
    EXPECT_EQ(hub->getCurrentKind(), 12);

    // The entry's two background queries, one after the other (the pages,
    // entered with the hub, have sent theirs before), and each page's own.
    h.waitQuiet();
    for (int i = 0; i < 30; ++i) {
        h.waitQuiet();
        frames();
    }
    Texts sent = commandsAfterLogin();
    const auto collection = std::find(sent.begin(), sent.end(), "GetCollectionAchievementStatus");
    ASSERT_NE(collection, sent.end());
    ASSERT_NE(collection + 1, sent.end());
    EXPECT_EQ(*(collection + 1), "GetVipSalaryStatus");
    std::sort(sent.begin(), sent.end());
    for (const char* query : {"GetVIPShopItemList", "GetTreasureAwardsList", "JubaopenStatus", "GetMonthVipStatus",
                              "GetTopUpAwardList", "GetConsumptionAwardList"})
        EXPECT_TRUE(std::binary_search(sent.begin(), sent.end(), query)) << query;
    for (const std::string& line : h.server.commandLines())
        if (line.find("GetCollectionAchievementStatus") != std::string::npos) EXPECT_EQ(line.substr(0, 2), "0 ");

    // Every reply reached its page.
    auto* shop = dynamic_cast<VIPShopPanel*>(hub->getPanel(12));
    auto* exchange = dynamic_cast<ShopXianbao*>(hub->getPanel(13));
    auto* bowl = dynamic_cast<TreasureBowlPanel*>(hub->getPanel(14));
    auto* goalsPage = dynamic_cast<CollectHeroPanel*>(hub->getPanel(15));
    ASSERT_TRUE(shop && exchange && bowl && goalsPage);
    EXPECT_EQ(rowsOf<VIPShopCell>(shop).size(), 2u);
    EXPECT_EQ(rowsOf<ShopXianbaoCell>(exchange).size(), 1u);
    EXPECT_EQ(text(bowl->getPriceLabel()), "20");
    EXPECT_EQ(rowsOf<CollectHeroAwardCell>(goalsPage).size(), 5u);
    EXPECT_EQ(countdown(goalsPage->getTimeNode()), "0,0,10,0");
    shoot("vip-shop-in-hub.png");

    // A press on a page's button is a tap; the end of a drag of the pager is not.
    auto press = [&](int kind, marmot::MMNode* button, bool dragged) {
        hub->changeToOnePage(kind);
        frames(20);
        clearScreen();
        markCommands();
        const marmot::MMSize size = button->getContentSize();
        const marmot::MMPoint at = button->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
        if (dragged) drag(at.x, at.y, -120, 0);
        else tapNode(button);
    };
    // The VIP shop's top-up button.
    marmot::MMNode* topUp = nullptr;
    {
        std::function<void(marmot::MMNode*)> find = [&](marmot::MMNode* node) {
            auto* item = dynamic_cast<marmot::MMMenuItemImage*>(node);
            if (item && item != shop->getNextItem() && item != shop->getPreItem() && item->getParent() &&
                item->getParent()->getParent() == shop)
                topUp = item;
            auto* children = node->getChildren();
            for (unsigned int i = 0; children && i < children->count(); ++i)
                find(static_cast<marmot::MMNode*>(children->objectAtIndex(i)));
        };
        find(shop);
    }
    ASSERT_NE(topUp, nullptr);
    press(12, topUp, true);
    EXPECT_EQ(h.count("UIShowRechargeInActivity"), 0) << "a drag";
    press(12, topUp, false);
    EXPECT_EQ(h.count("UIShowRechargeInActivity"), 1) << "a tap";
    EXPECT_EQ(GameInfo::getInstance()->getActivitySubIndex(), 12);
    press(14, bowl->getButton(), true);
    EXPECT_EQ(commandsAfterLogin(), Texts{}) << "a drag";
    press(14, bowl->getButton(), false);
    EXPECT_EQ(commandsAfterLogin(1), Texts{"LevelUpJubaopen"}) << "a tap";
    press(15, goalsPage->getNextItem(), true);
    EXPECT_EQ(goalsPage->getPageIndex(), 0) << "a drag";
    press(15, goalsPage->getNextItem(), false);
    EXPECT_EQ(goalsPage->getPageIndex(), 1) << "a tap";

    // The exchange's box turns the hub to the accumulated top-up page.
    hub->changeToOnePage(13);
    frames(20);
    markCommands();
    clearScreen();
    std::vector<ShopXianbaoCell*> rows = rowsOf<ShopXianbaoCell>(exchange);
    ASSERT_EQ(rows.size(), 1u);
    tapNode(rows[0]->getButton());
    ASSERT_EQ(h.kit.boxTexts(), Texts{"道具不足，是否参加累积充值活动，获得兑换所需道具？"});
    confirmBox();
    frames(20);
    EXPECT_EQ(hub->getCurrentKind(), 16);
}

}  // namespace
