// The top-up screen on the headless screen against the stand-in game server:
// the goods request and list, the VIP progress, a credited top-up, the VIP
// privilege page and the roads that open and close it.

#include "tests/Classes/ui/panel/ScreenTest.h"

#include <filesystem>

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/RechargeData.h"
#include "Classes/main/object/VIPData.h"
#include "Classes/ui/panel/Cards/CardsPanel.h"
#include "Classes/framework/utils/AwardData.h"
#include "Classes/ui/panel/Recharge/RechargeAward.h"
#include "Classes/ui/panel/Recharge/RechargeCell.h"
#include "marmot/cocoa/MMString.h"
#include "Classes/ui/panel/Recharge/RechargeInfo.h"
#include "Classes/ui/panel/Recharge/VIPCell.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "marmot/cocoa/MMAffineTransform.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace {

namespace P = Vx::Protocol;
namespace fs = std::filesystem;
using Step = standin::StandInGameServer::Step;
using Texts = std::vector<std::string>;

// Message numbers for the scripted server: kTopUp is pushed when a top-up is credited, kGoodList
// answers the NewTopUpGoodList command.
constexpr int kTopUp = 191;
constexpr int kGoodList = 1225;

// Levels 0 to 3; level 2's description has seven pieces and empty runs.
const char kVip[] =
    "id,level,exp,buyStaminaLimit,trainHorseLimit,description,vipAwardID,dailyArenaPoint\n"
    "1,0,0,2,1,无,0,0\n"
    "2,1,100,3,1,每日可购买体力3次|可购买VIP1礼包,40011,10\n"
    "3,2,400,4,1,|一||二|三|四|五|六|七,40012,20\n"
    "4,3,900,5,2,每日可购买体力5次,40014,30\n";

// VIP experience is set equal to `dollar`, so one number serves for both in these tests.
P::TopUpGood good(const char* id, int price, int dollar, bool first)
{
    P::TopUpGood wire;
    wire.set_id(id);
    wire.set_price(price);
    wire.set_dollar(dollar);
    wire.set_vipexp(dollar);
    wire.set_firsttopup(first);
    return wire;
}

// Keeps the goods in the order given, so any sorting a test sees was done by the client. An empty
// vector gives a valid reply without goods.
P::TopUpGoodList goodsOf(std::vector<P::TopUpGood> goods)
{
    P::TopUpGoodList list;
    for (const P::TopUpGood& g : goods) *list.add_goods() = g;
    return list;
}

// Null or a node that is not a label gives "?", so a missing label fails the text comparison
// instead of crashing the test.
std::string textOf(marmot::MMNode* node)
{
    auto* label = dynamic_cast<marmot::MMLabelTTF*>(node);
    return label ? label->getString() : "?";
}

// Drives the screen from sign-in to closing. Managers and GameInfo are shared objects that outlive
// a test, so the constructor resets what the screen reads from them before anything is opened.
class Recharge : public screentest::ScreenTest {
protected:
    Recharge()
    {
        for (const char* name : {"UITopUp", "UIUpdateRechargeData", "UIVIPAwardList"}) h.observe(name);
        registerShopFeature();
        registerRechargeFeature();
        // A flag left set by an earlier test would make the shop open this screen by itself.
        GameInfo::getInstance()->setRechargeOpen(false);
        PersonManager* manager = PersonManager::shareManager();
        // Emptied before loading, so the VIP rows are exactly those of kVip, even after the test
        // that removes level 3.
        manager->getAllVIP()->removeAllObjects();
        files.writeResource("config/XVip.csv", kVip);
        manager->initVIP(nullptr, nullptr);
        // Drops goods received in an earlier test, then rebuilds the list the screen shows from
        // what remains.
        manager->trimRechargeData(0);
        manager->updateRealRechargeDataArr();
    }

    // Signs in at VIP `vip` with `exp` VIP experience, scripts the goods and
    // opens the screen through the popup container's road.
    RechargeInfo* open(const P::TopUpGoodList& goods, const char* vip = "1", const char* exp = "40")
    {
        EXPECT_TRUE(signInWith(20, lineupOf(1)));
        Person* me = PersonManager::shareManager()->getMe();
        // The VIP values go straight into the signed-in player and must be there before the screen
        // opens, since it shows them at once.
        me->vip = vip;
        me->vipExp = exp;
        // Scripted before the notification below, because opening the screen is what sends this
        // command.
        h.server.onCommand("NewTopUpGoodList", {Step::makeReply(kGoodList, goods)});
        openHost();
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIShowRechargeInActivity");
        settle();
        return screen();
    }
    // Finds the screen by its tag each time, because tests close and reopen it. Null means it is
    // not open.
    RechargeInfo* screen()
    {
        AllInfoLayer* container = Singleton<TipManager>::getInstance()->getContainer();
        return container ? dynamic_cast<RechargeInfo*>(container->getChildByTag(RechargeInfo::kTag)) : nullptr;
    }
    // Alternates waiting and drawing, so that a command sent while drawing a frame can still be
    // answered in a later round.
    void settle()
    {
        h.waitQuiet();
        for (int i = 0; i < 20; ++i) {
            h.waitQuiet();
            frames();
        }
    }
    // Collects the rows of the cells the table has at indexes 0 to 19. Indexes without a cell are
    // skipped, so a long list may give fewer rows than it has records, and a row's place equals
    // its list index only while the top of the list has its cells.
    template <typename Row>
    std::vector<Row*> rowsOf(MMTableViewLayer* layer)
    {
        std::vector<Row*> out;
        marmot::extension::MMTableView* table = layer ? layer->getTableView() : nullptr;
        for (unsigned int i = 0; table && i < 20; ++i) {
            if (auto* cell = table->cellAtIndex(i))
                if (auto* row = dynamic_cast<Row*>(cell->getChildByTag(MMTableViewLayer::kRowTag))) out.push_back(row);
        }
        return out;
    }
    // Reads the manager's list and not the drawn cells, so goods scrolled out of sight count too.
    // A good "b" at price 6 becomes "b@6"; `info` has no effect on the result.
    static Texts goodsShown(RechargeInfo* info)
    {
        Texts out;
        marmot::MMArray* shown = PersonManager::shareManager()->getRealRechargeDataArr();
        for (unsigned int i = 0; i < shown->count(); ++i) {
            auto* row = static_cast<RechargeData*>(shown->objectAtIndex(i));
            out.push_back(row->goodId + "@" + std::to_string(row->price));
        }
        (void)info;
        return out;
    }
    // False for a missing sprite and also for a frame name that is not in the cache, so a mistyped
    // name cannot pass.
    static bool shows(marmot::MMSprite* sprite, const char* frame)
    {
        auto* wanted = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
        return sprite && wanted && sprite->isFrameDisplayed(wanted);
    }
    void shoot(const char* name)
    {
        frames(8);
        const std::string folder = uikit::stagedResourceFolder() + "/../screenshots/recharge";
        fs::create_directories(folder);
        h.kit.screenshot(folder + "/" + name);
    }
};

}  // namespace

TEST_F(Recharge, OpeningAsksForTheGoodsAndShowsThemByPrice)
{
    // Sent out of price order, with two goods at 30, so the test can tell sorting by price from
    // keeping the order of arrival.
    std::vector<P::TopUpGood> goods = {good("a", 30, 300, true), good("b", 6, 60, false), good("c", 30, 320, false),
                                       good("d", 98, 1000, false), good("e", 198, 2100, false),
                                       good("f", 328, 3500, false), good("g", 648, 7000, false),
                                       good("h", 1, 10, false), good("i", 2, 20, false)};
    RechargeInfo* info = open(goodsOf(goods));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(GameInfo::getInstance()->getRechargeOpen());
    const Texts lines = h.server.commandLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "-1 NewTopUpGoodList"), lines.end());
    // Goods of equal price keep the server's order: "a" stays before "c".
    EXPECT_EQ(goodsShown(info), (Texts{"h@1", "i@2", "b@6", "a@30", "c@30", "d@98", "e@198", "f@328", "g@648"}));
    EXPECT_EQ(textOf(info->getCurLabel()), "VIP1级");
    // Level 2 needs 400 and the player has 40, which leaves 360 to go and a progress of 40 / 400 =
    // 10 percent.
    EXPECT_EQ(textOf(info->getNeedLabel()), "再充值360元宝即可成为VIP2");
    EXPECT_EQ(textOf(info->getExpLabel()), "40/400");
    EXPECT_FLOAT_EQ(info->getProgress(), 10.0f);
    std::vector<RechargeCell*> rows = rowsOf<RechargeCell>(info->getGoodsTable());
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(textOf(rows[0]->getPriceLabel()), "1元");
    EXPECT_EQ(textOf(rows[0]->getDiamondLabel()), "10");
    // The icon follows the order of arrival, not the place on screen. "h" is shown first but was
    // sent eighth, so it has icon 8; "b" is shown third but was sent second, so it has icon 2.
    EXPECT_TRUE(shows(rows[0]->getIcon(), "ic_chongzhi_008.png")) << "the eighth good and those after share icon 8";
    EXPECT_TRUE(shows(rows[2]->getIcon(), "ic_chongzhi_002.png"));
    // Row 3 is "a", the good sent with the first top-up flag; its bonus of 300 equals its
    // `dollar`. Row 2 is "b", sent without the flag.
    EXPECT_TRUE(rows[3]->getFirstBadge()->isVisible());
    EXPECT_EQ(textOf(rows[3]->getBonusLabel()), "首充额外赠送300元宝");
    EXPECT_FALSE(rows[2]->getFirstBadge()->isVisible());
    shoot("goods.png");
}

// Each good's icon sits inside its slot, clear of the slot's 3-point edge
// (the quality background's border): the icons once were as wide as their
// slots and hid their borders, as the chest popup's rewards did.
TEST_F(Recharge, TheGoodsIconsSitInsideTheirSlots)
{
    RechargeInfo* info = open(goodsOf({good("a", 6, 60, true), good("b", 30, 300, false), good("c", 98, 980, false)}));
    ASSERT_NE(info, nullptr);
    frames(8);
    std::vector<RechargeCell*> rows = rowsOf<RechargeCell>(info->getGoodsTable());
    ASSERT_EQ(rows.size(), 3u);
    const float edge = 3;
    for (RechargeCell* row : rows) {
        // Adds the row's price to any failure below, which tells the three rows apart.
        SCOPED_TRACE(textOf(row->getPriceLabel()));
        marmot::MMRect slot, icon;
        ASSERT_TRUE(h.kit.inkBox(row->getIconSlot(), slot));
        ASSERT_TRUE(h.kit.inkBox(row->getIcon(), icon));
        // Touching the inner side of the border is allowed: in a slot from 0 to 100 the icon may
        // reach from 3 to 97.
        EXPECT_TRUE(icon.getMinX() >= slot.getMinX() + edge && icon.getMaxX() <= slot.getMaxX() - edge &&
                    icon.getMinY() >= slot.getMinY() + edge && icon.getMaxY() <= slot.getMaxY() - edge)
            << "the icon [" << icon.getMinX() << "," << icon.getMinY() << " - " << icon.getMaxX() << ","
            << icon.getMaxY() << "] covers the edge of its slot [" << slot.getMinX() << "," << slot.getMinY()
            << " - " << slot.getMaxX() << "," << slot.getMaxY() << "]";
    }
}

TEST_F(Recharge, ACreditedTopUpAsksAgainAndAShorterListLeavesNoStaleRow)
{
    // At VIP 0 without experience the text must name level 1's full threshold, 100.
    RechargeInfo* info = open(goodsOf({good("a", 6, 60, false), good("b", 30, 300, false), good("c", 98, 980, false)}),
                              "0", "0");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(goodsShown(info).size(), 3u);
    EXPECT_EQ(textOf(info->getNeedLabel()), "再充值100元宝即可成为VIP1");

    // Replaces the three-good reply before the push, because the credited top-up makes the client
    // ask again. Marking the commands here keeps the request made on opening out of the later
    // count.
    h.server.onCommand("NewTopUpGoodList", {Step::makeReply(kGoodList, goodsOf({good("b", 30, 300, false)}))});
    markCommands();
    Person* me = PersonManager::shareManager()->getMe();
    me->vip = "1";  // the character update that comes with the top-up
    me->vipExp = "120";
    P::TopUp topUp;
    topUp.set_dollar(60);
    topUp.set_newdollar(110);
    topUp.set_newvip(1);
    // Taken before the push: the opening has already raised this notification, so waiting for one
    // more than `lists` is what proves the second list arrived.
    const int lists = h.count("UIUpdateRechargeData");
    h.server.push(kTopUp, topUp);
    ASSERT_TRUE(h.runUntil("UITopUp"));
    frames();
    // The box names the 60 just credited, not the new balance of 110.
    EXPECT_EQ(h.kit.boxTexts(), Texts{"充值成功，获得60元宝"});
    EXPECT_EQ(commandsAfterLogin(1), Texts{"NewTopUpGoodList"});
    ASSERT_TRUE(h.runUntil("UIUpdateRechargeData", lists + 1));
    frames();
    EXPECT_EQ(goodsShown(info), Texts{"b@30"});
    // The model alone would not show a leftover, so the drawn rows are counted too: two of the
    // three must be gone.
    EXPECT_EQ(rowsOf<RechargeCell>(info->getGoodsTable()).size(), 1u);
    EXPECT_EQ(textOf(info->getCurLabel()), "VIP1级");
    EXPECT_EQ(textOf(info->getExpLabel()), "120/400");
}

TEST_F(Recharge, TheVipPageListsLevelsFromOneWithTheirLinesAndBoughtMarks)
{
    RechargeInfo* info = open(goodsOf({}));
    ASSERT_NE(info, nullptr);
    // 40012 is the award id in level 2's row. It is added before the page is shown, so that the
    // second row already has its bought mark.
    PersonManager::shareManager()->getMe()->addBoughtVipGift(40012);
    // Capturing starts before the page is switched, so that what the rows print while they are
    // built is caught.
    testing::internal::CaptureStdout();
    // The same button goes both ways: this call shows the VIP page, and the second one further
    // down returns to the goods.
    info->onNormal(nullptr);
    frames();
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(info->getRechargeNode()->isVisible());
    EXPECT_TRUE(info->getVipNode()->isVisible());
    std::vector<VIPCell*> rows = rowsOf<VIPCell>(info->getVipTable());
    ASSERT_EQ(rows.size(), 3u) << "levels 1 to 3, never 0";
    EXPECT_EQ(textOf(rows[0]->getTitle()), "VIP1特权");
    EXPECT_EQ(textOf(rows[0]->getLine(0)), "1.每日可购买体力3次");
    EXPECT_EQ(textOf(rows[0]->getLine(1)), "2.可购买VIP1礼包");
    // Level 1's description has two pieces, so the third line has nothing to show.
    EXPECT_FALSE(rows[0]->getLine(2)->isVisible());
    // Y grows upwards, so the later line has the smaller value.
    EXPECT_LT(rows[0]->getLine(1)->getPositionY(), rows[0]->getLine(0)->getPositionY());
    // Level 2's text starts with an empty piece and has another after the first word. Neither uses
    // up a number, so the lines run from "1.一" to "5.五", and the last two of the seven pieces find
    // no line.
    EXPECT_EQ(textOf(rows[1]->getLine(0)), "1.一");
    EXPECT_EQ(textOf(rows[1]->getLine(4)), "5.五");
    EXPECT_NE(logged.find("not shown"), std::string::npos) << "more than five pieces are logged";
    EXPECT_TRUE(rows[1]->getBoughtMark()->isVisible());
    EXPECT_FALSE(rows[1]->getButton()->isVisible());
    EXPECT_FALSE(rows[0]->getBoughtMark()->isVisible());
    shoot("vip.png");

    info->onNormal(nullptr);
    EXPECT_TRUE(info->getRechargeNode()->isVisible());
    info->onClose(nullptr);
    frames();
    EXPECT_EQ(screen(), nullptr);
    EXPECT_FALSE(GameInfo::getInstance()->getRechargeOpen());
}

TEST_F(Recharge, TheTopLevelAndAMissingNextRowShowTheTopLevelText)
{
    struct Case {
        const char* vip;
        const char* exp;
        bool dropTopRow;
        std::string expText;
        float progress;
    };
    // In the first case 450 of level 3's 900 gives 50 percent, though the label says "100%". In
    // the second, 5000 is above every threshold in the table and the progress stops at 100.
    const std::vector<Case> cases = {
        {"3", "450", false, "100%", 50.0f},  // against the top level's own threshold
        {"2", "5000", true, "100%", 100.0f},  // level 3's row is missing
    };
    // Opened once for the sign-in and the host, then closed; each case below opens a fresh screen
    // that reads the changed player.
    RechargeInfo* info = open(goodsOf({}), "1", "40");
    ASSERT_NE(info, nullptr);
    info->onClose(nullptr);
    for (const Case& c : cases) {
        Person* me = PersonManager::shareManager()->getMe();
        me->vip = c.vip;
        me->vipExp = c.exp;
        // Rows are keyed by level, not by id: level 3's row has id 4. The row is not put back
        // within the loop, so a case that drops it has to come last.
        if (c.dropTopRow) PersonManager::shareManager()->getAllVIP()->removeObjectForKey("3");
        RechargeInfo::show();
        frames(2);
        RechargeInfo* shown = screen();
        ASSERT_NE(shown, nullptr) << c.vip;
        EXPECT_EQ(textOf(shown->getExpLabel()), c.expText) << c.vip;
        EXPECT_EQ(textOf(shown->getNeedLabel()), "您已达到最高VIP等级") << c.vip;
        EXPECT_FLOAT_EQ(shown->getProgress(), c.progress) << c.vip;
        shown->onClose(nullptr);
        frames();
    }
}

TEST_F(Recharge, TheShopsTopUpButtonOpensTheScreenUntilItCloses)
{
    ASSERT_TRUE(signInWith(20, lineupOf(1)));
    openHost();
    switchTo(6);
    auto* shop = panel<CardsPanel>();
    ASSERT_NE(shop, nullptr);
    // Calls the button's handler directly; this must both set the open flag and show the screen.
    shop->callBackRecharge(nullptr);
    frames();
    EXPECT_TRUE(GameInfo::getInstance()->getRechargeOpen());
    ASSERT_NE(screen(), nullptr);
    // Coming back to the shop while the flag is set opens it again.
    screen()->removeFromParentAndCleanup(true);
    // The screen was removed without onClose, so the flag is still set. Leaving the shop and
    // coming back must therefore bring the screen up again.
    switchTo(0);
    switchTo(6);
    frames();
    ASSERT_NE(screen(), nullptr);
    // Only this way of closing also clears the flag, which ends the reopening.
    screen()->onClose(nullptr);
    frames();
    EXPECT_FALSE(GameInfo::getInstance()->getRechargeOpen());
}

TEST_F(Recharge, TheAwardStripShowsTheNextMilestoneAndClaimsIt)
{
    // The first top-up's awards fill every slot: its doubling and three of the table's.
    auto* row = new RechargeAwardData();
    row->reward = "2026";
    row->awardStr = "105:40095:100|7:40019:20|2:10031:10";
    // The row is filed under the same key as its `reward`. The dictionary holds its own reference,
    // so the one from `new` is given up right after.
    Singleton<ActivityManager>::getInstance()->getRechargeAwardDic()->setObject(row, "2026");
    row->release();
    RechargeInfo* info = open(goodsOf({good("a", 6, 60, false)}));
    ASSERT_NE(info, nullptr);
    Person* me = PersonManager::shareManager()->getMe();
    // One state of the player's award flags and the strip it must give. `kind` is 0 for the first
    // top-up, 1 for the second and 2 for the daily one.
    struct Case {
        const char* name;
        bool toppedUp, firstTaken, secondToppedUp, secondTaken, dailyTaken, toppedUpToday;
        int kind;
        bool claimable;
        std::string firstAward;  // "" when the table's awards come first
    };
    // The strip shows the first milestone whose award is not yet taken. In the third case the
    // first is taken and the second is not, so `kind` is 1; it cannot be claimed, because the
    // second top-up has not been made.
    const std::vector<Case> cases = {
        {"before the first top-up", false, false, false, false, false, false, 0, false, "首冲翻倍"},
        {"first top-up made", true, false, false, false, false, false, 0, true, "首冲翻倍"},
        {"second open", true, true, false, false, false, false, 1, false, "次冲3倍"},
        {"daily, not topped up today", true, true, true, true, false, false, 2, false, ""},
        {"daily, topped up today", true, true, true, true, false, true, 2, true, ""},
    };
    for (const Case& c : cases) {
        me->hasToppedUp = c.toppedUp;
        me->hasTakenFirstTopUpAward = c.firstTaken;
        me->secondToppedUp = c.secondToppedUp;
        me->hasTakenSecondTopUpAward = c.secondTaken;
        me->setHasTakenDailyTopUpAward(c.dailyTaken);
        me->setHasToppedUpToday(c.toppedUpToday);
        // Refreshing may replace the strip, so it is looked up again for each case and no pointer
        // is carried over.
        info->refreshRechargeNode(false);
        auto* strip = dynamic_cast<RechargeAward*>(info->getRechargeNode()->getChildByTag(RechargeInfo::kAwardStripTag));
        ASSERT_NE(strip, nullptr) << c.name;
        EXPECT_EQ(strip->getKind(), c.kind) << c.name;
        // Button and captions exclude each other, and the awards sit at 36 above the button or at
        // -10 beside the captions.
        EXPECT_EQ(strip->getBtnNode()->isVisible(), c.claimable) << c.name;
        EXPECT_EQ(strip->getTitleNode()->isVisible(), !c.claimable) << c.name;
        EXPECT_EQ(strip->getAwardsNode()->getPositionY(), c.claimable ? 36.0f : -10.0f) << c.name;
        if (!c.firstAward.empty()) {
            ASSERT_GT(strip->getAwards()->count(), 0u) << c.name;
            EXPECT_EQ(static_cast<AwardData*>(strip->getAwards()->objectAtIndex(0))->name, c.firstAward) << c.name;
        }
        // The captions' pictures carry their words ("充值任意金额即可领取"):
        // no award's name lies over them.
        auto worldBox = [](marmot::MMNode* node) {
            // The content box goes through the node's full transform to the world, so the scale of
            // the node and its parents counts.
            const marmot::MMSize& size = node->getContentSize();
            return marmot::MMRectApplyAffineTransform(marmot::MMRect(0, 0, size.width, size.height),
                                                      node->nodeToWorldTransform());
        };
        if (strip->getTitleNode()->isVisible()) {
            for (int slot = 1; slot <= 4; ++slot) {
                marmot::MMNode* node = strip->getAwardsNode()->getChildByTag(slot);
                marmot::MMNode* name = node ? node->getChildByTag(1) : nullptr;
                // A slot without an award, or a hidden one, has no name that could lie over a
                // caption.
                if (name == nullptr || !node->isVisible()) continue;
                marmot::MMArray* captions = strip->getTitleNode()->getChildren();
                for (unsigned int i = 0; captions && i < captions->count(); ++i) {
                    auto* caption = static_cast<marmot::MMNode*>(captions->objectAtIndex(i));
                    EXPECT_FALSE(worldBox(caption).intersectsRect(worldBox(name))) << c.name << ", slot " << slot;
                }
            }
        }
        // True for the first case alone, the one where the first top-up's captions are showing.
        if (c.kind == 0 && !c.claimable) shoot("award-strip-captions.png");
    }
    shoot("award-strip.png");

    // Claiming sends the milestone's command and takes the strip away.
    markCommands();
    // The strip is still that of the last case, daily and claimable, which is why the claim sends
    // the daily command.
    auto* strip = dynamic_cast<RechargeAward*>(info->getRechargeNode()->getChildByTag(RechargeInfo::kAwardStripTag));
    strip->callBackBtn(nullptr);
    EXPECT_EQ(commandsAfterLogin(1), Texts{"GetDailyTopUpAward"});
    EXPECT_EQ(info->getRechargeNode()->getChildByTag(RechargeInfo::kAwardStripTag), nullptr);

    // All three taken: no strip, and the goods list grows to 667 points.
    me->setHasTakenDailyTopUpAward(true);
    // The flags for the first and second awards are still set from the last case, so with the
    // daily one taken no milestone is left. The notification makes the open screen act on that.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIGetAwardDayFirst",
                                                                               marmot::MMString::create("1"));
    frames();
    EXPECT_EQ(info->getRechargeNode()->getChildByTag(RechargeInfo::kAwardStripTag), nullptr);
    EXPECT_EQ(info->getGoodsTable()->getTableView()->getViewSize().height, 667.0f);
    // The award table belongs to a shared manager, so the row is taken out again for the tests
    // that follow.
    Singleton<ActivityManager>::getInstance()->getRechargeAwardDic()->removeObjectForKey("2026");
}
