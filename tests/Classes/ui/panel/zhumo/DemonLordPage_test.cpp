// The demon-lord page of the trials hub on the headless screen against the
// stand-in game server: the lord list into the header and rows, the summon
// cool-down clock and its clearing price, the summon and fight commands, the
// rows' escape clocks and the top-up offer when ingots fall short.

#include "tests/Classes/ui/panel/ScreenTest.h"

#include <filesystem>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/manager/AlchemyManager.h"
#include "Classes/main/manager/LiudaoManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/ZhumoData.h"
#include "Classes/ui/panel/lilan/LilianPanel.h"
#include "Classes/ui/panel/zhumo/ZhumoCell.h"
#include "Classes/ui/panel/zhumo/ZhumoLayer.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/sprite_nodes/MMSprite.h"

namespace {

namespace P = Vx::Protocol;
namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

constexpr int kLordList = 311;
constexpr int kSummonLord = 313;

std::string text(marmot::MMNode* node)
{
    auto* label = dynamic_cast<marmot::MMLabelTTF*>(node);
    return label ? label->getString() : "?";
}

P::GhostLord lord(long long id, long long finder, const char* name, int timeLeft, int fightsLeft)
{
    P::GhostLord wire;
    wire.set_lordid(id);
    wire.set_timeremaining(timeLeft);
    wire.set_numberremaining(fightsLeft);
    wire.set_finderid(finder);
    wire.set_findername(name);
    wire.set_findertypeid(10001);
    wire.set_totalremaininghp(2500);
    wire.set_totalhp(3000);
    wire.set_level(31);
    wire.set_lordtypeid(90009);
    wire.set_lordnumber(1);
    return wire;
}

// Own lords: live (90 s), killed, escaping within a second; a friend's lord.
P::GetGhostLordList lordList(int summonsLeft, int coolDown)
{
    P::GetGhostLordList wire;
    *wire.add_mylordlist() = lord(9000000000123LL, 9000000000501LL, "侠客", 90, 3);
    *wire.add_mylordlist() = lord(12, 9000000000501LL, "侠客", 500, 0);
    *wire.add_mylordlist() = lord(13, 9000000000501LL, "侠客", 1, 2);
    *wire.add_friendlordlist() = lord(900001, 7001, "江临风", 5400, 4);
    wire.set_todaysummonlordremainingcount(summonsLeft);
    wire.set_cooldowntime(coolDown);
    return wire;
}

class DemonLordPage : public screentest::ScreenTest {
protected:
    DemonLordPage()
    {
        for (const char* name : {"UIGetGhostLordList", "UIChangeToRecharge"}) h.observe(name);
        LiudaoManager::resetForTests();
        Singleton<AlchemyManager>::release();
        registerPlayerModelFeature();
        registerLiudaoFeature();
        registerTrialsFeature();
        LiudaoManager::shareManager()->initLiudao(nullptr, nullptr);
        GameInfo::getInstance()->ZhumoCoolDown = 0;
        GameInfo::getInstance()->setLilianSubIndex(5);
        battle = BattleController::create();
        battle->retain();
    }
    ~DemonLordPage() override
    {
        Singleton<TipManager>::getInstance()->removeAllTips();
        for (ZhumoCell* row : standalone) row->removeFromParentAndCleanup(true);
        if (host) host->removeFromParentAndCleanup(true);
        host = nullptr;
        frames();
        battle->release();
        for (int type : {CellType_LiudaoRankCell, CellType_ZhumoCell, CellType_ZhumoCellUnused, CellType_AlchemyCell})
            MMTableViewLayer::unregisterRowLoader(type);
        GameInfo::getInstance()->ZhumoCoolDown = 0;
        GameInfo::getInstance()->setLilianSubIndex(1);
        Singleton<AlchemyManager>::release();
        LiudaoManager::resetForTests();
    }

    // The hub at level 30 turned to the demon-lord page, the lord list in.
    ZhumoLayer* open(int summonsLeft, int coolDown)
    {
        EXPECT_TRUE(signInWith(30, lineupOf(3)));
        openHost();
        switchTo(3);
        auto* hub = panel<LilianPanel>();
        EXPECT_NE(hub, nullptr);
        if (hub == nullptr) return nullptr;
        h.waitQuiet();
        const Texts asked = commandsAfterLogin();
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "GetLordList"), 1);
        hub->showAlchemyStatus();  // the turn to the remembered page
        page = dynamic_cast<ZhumoLayer*>(hub->getPanel(5));
        markCommands();
        list(summonsLeft, coolDown);
        return page;
    }
    void list(int summonsLeft, int coolDown)
    {
        const int before = h.count("UIGetGhostLordList");
        h.server.push(kLordList, lordList(summonsLeft, coolDown));
        ASSERT_TRUE(h.runUntil("UIGetGhostLordList", before + 1));
        frames();
    }
    // A list of `lords` live lords of the player's own, two summons left.
    void listOf(int lords)
    {
        P::GetGhostLordList wire;
        for (int i = 0; i < lords; ++i) *wire.add_mylordlist() = lord(100 + i, 9000000000501LL, "侠客", 900, 3);
        wire.set_todaysummonlordremainingcount(2);
        wire.set_cooldowntime(0);
        const int before = h.count("UIGetGhostLordList");
        h.server.push(kLordList, wire);
        ASSERT_TRUE(h.runUntil("UIGetGhostLordList", before + 1));
        frames();
    }
    ZhumoHeadLayer* head() { return dynamic_cast<ZhumoHeadLayer*>(page->getChildByTag(ZhumoLayer::kHeadTag)); }
    std::vector<ZhumoCell*> rows()
    {
        std::vector<ZhumoCell*> out;
        auto* table =
            dynamic_cast<marmot::extension::MMTableView*>(page->getTableView()->getChildByTag(MMTableViewLayer::kTableTag));
        for (unsigned int i = 0; table && i < 10; ++i) {
            marmot::extension::MMTableViewCell* cell = table->cellAtIndex(i);
            if (cell == nullptr) continue;
            if (auto* row = dynamic_cast<ZhumoCell*>(cell->getChildByTag(MMTableViewLayer::kRowTag))) out.push_back(row);
        }
        return out;
    }
    ZhumoCell* rowOf(const char* lordId)
    {
        for (ZhumoCell* row : rows())
            if (row->getUnit() && row->getUnit()->m_lordId == lordId) return row;
        return nullptr;
    }
    // The row's fight button: the first menu item under it.
    static marmot::MMNode* fightButton(marmot::MMNode* root)
    {
        marmot::MMArray* children = root ? root->getChildren() : nullptr;
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
            if (dynamic_cast<marmot::MMMenuItemImage*>(child)) return child;
            if (marmot::MMNode* deeper = fightButton(child)) return deeper;
        }
        return nullptr;
    }
    // A row of its own, outside the list, showing lord `index` of the record.
    ZhumoCell* standaloneRow(unsigned int index)
    {
        auto* row = dynamic_cast<ZhumoCell*>(
            UIHelper::getCCBLayer("mmb/", "ZhumoCell", ZhumoCellLoader::loader(), nullptr));
        EXPECT_NE(row, nullptr);
        if (row == nullptr) return nullptr;
        h.kit.scene()->addChild(row);
        standalone.push_back(row);
        row->setData(PersonManager::shareManager()->getMe()->getZhumoData()->getLoardList()->objectAtIndex(index));
        return row;
    }
    void ingots(int value) { PersonManager::shareManager()->getMe()->dollar = std::to_string(value); }
    std::string lastCommand(size_t count)
    {
        const Texts lines = commandsAfterLogin(count);
        return lines.size() >= count && count > 0 ? lines[count - 1] : "";
    }
    void shoot(const char* name)
    {
        frames(8);
        const std::string folder = uikit::stagedResourceFolder() + "/../screenshots/trials";
        fs::create_directories(folder);
        h.kit.screenshot(folder + "/" + name);
    }

    BattleController* battle = nullptr;
    ZhumoLayer* page = nullptr;
    std::vector<ZhumoCell*> standalone;
};

TEST(DemonLordPrice, FiftyIngotsForEachMinuteBegun)
{
    const struct {
        int64_t seconds;
        int price;
    } cases[] = {{0, 50}, {59, 50}, {60, 100}, {119, 100}, {125, 150}, {3540, 3000}, {3600, 3050}, {7260, 6100}};
    for (const auto& c : cases) EXPECT_EQ(ZhumoLayer::clearingPrice(c.seconds), c.price) << c.seconds;
    EXPECT_EQ(ZhumoLayer::clockOf(90), "00:01:30");
    EXPECT_EQ(ZhumoLayer::clockOf(90000), "01:00:00") << "hours wrap at a day";
}

TEST_F(DemonLordPage, TheListFillsTheHeaderAndRowsWithTheirClocks)
{
    ASSERT_NE(open(2, 0), nullptr);
    EXPECT_EQ(text(head()->getTimeLabel()), "2/3次");
    EXPECT_EQ(text(head()->getCoolDownLabel()), "00:00:00") << "no cool-down leaves the clock as it was";
    EXPECT_FALSE(head()->isCounting());
    ASSERT_GE(rows().size(), 2u);
    ZhumoCell* live = rowOf("9000000000123");
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(text(live->getNameLabel()), "侠客");
    EXPECT_EQ(text(live->getLevelLabel()), "31");
    EXPECT_EQ(text(live->getHealthLabel()), "2500");
    EXPECT_EQ(text(live->getTimeLabel()), "00:01:30后逃走");
    live->updateTime(1);
    EXPECT_EQ(text(live->getTimeLabel()), "00:01:29后逃走");
    shoot("demon-lords.png");
    EXPECT_EQ(text(standaloneRow(1)->getTimeLabel()), "怪物已被杀死");
    ZhumoCell* escaping = standaloneRow(2);
    EXPECT_EQ(text(escaping->getTimeLabel()), "已逃跑") << "one second left escapes at once";

    // No cool-down: the summon goes out free.
    tapNode(head()->getSummonButton());
    EXPECT_EQ(lastCommand(1), "SummonGhostLord false");
}

TEST_F(DemonLordPage, FightsFreeOrPayingAndTheTopUpOfferWhenShort)
{
    ASSERT_NE(open(2, 0), nullptr);
    tapNode(fightButton(rowOf("9000000000123")));
    EXPECT_EQ(lastCommand(1), "FightGhostLord 9000000000501 9000000000123 false");
    markCommands();  // its loading indicator would take the next tap
    standaloneRow(1)->zhandou(nullptr);
    EXPECT_EQ(h.toast(), "怪物已经杀死");
    standaloneRow(2)->zhandou(nullptr);
    EXPECT_EQ(h.toast(), "怪物已经逃走");
    EXPECT_EQ(commandsAfterLogin().size(), 0u);

    list(2, 61);
    ZhumoCell* live = standaloneRow(3);
    ASSERT_NE(live, nullptr);
    live->zhandou(nullptr);
    EXPECT_TRUE(h.hasBox("是否花费100元宝,清除降妖冷却时间?"));
    EXPECT_EQ(live->getMessageBoxCase(), 0);
    ingots(100);
    live->msgBoxCallBackOK(nullptr);
    EXPECT_EQ(lastCommand(1), "FightGhostLord 7001 900001 true");
    clearScreen();

    live->zhandou(nullptr);
    ingots(99);
    live->msgBoxCallBackOK(nullptr);
    EXPECT_TRUE(h.hasBox("英雄，你的元宝不足，通过充值可以获得元宝。"));
    EXPECT_EQ(live->getMessageBoxCase(), 1);
    EXPECT_EQ(commandsAfterLogin().size(), 1u);
    live->msgBoxCallBackOK(nullptr);
    EXPECT_EQ(h.count("UIChangeToRecharge"), 1);
}

// A lord list without the summons left or the cool-down (the player's own
// figures) keeps the ones he holds: the header still shows 3/3 and a summon
// still goes out; the lords it lists are taken.
TEST_F(DemonLordPage, AListWithoutItsCountersKeepsTheOnesHeld)
{
    ASSERT_NE(open(3, 0), nullptr);
    EXPECT_EQ(text(head()->getTimeLabel()), "3/3次");
    P::GetGhostLordList lacking = lordList(3, 0);
    lacking.clear_todaysummonlordremainingcount();
    lacking.clear_cooldowntime();
    lacking.mutable_friendlordlist()->Clear();
    const int before = h.count("UIGetGhostLordList");
    h.server.push(kLordList, lacking.SerializePartialAsString());
    ASSERT_TRUE(h.runUntil("UIGetGhostLordList", before + 1));
    frames();
    EXPECT_EQ(text(head()->getTimeLabel()), "3/3次");
    EXPECT_EQ(rowOf("900001"), nullptr) << "the friend's lord the list no longer holds";
    tapNode(head()->getSummonButton());
    EXPECT_EQ(h.toast(), "");
    EXPECT_EQ(lastCommand(1), "SummonGhostLord false");
}

TEST_F(DemonLordPage, SummonsWithAndWithoutACoolDown)
{
    ASSERT_NE(open(0, 125), nullptr);
    tapNode(head()->getSummonButton());
    EXPECT_EQ(h.toast(), "今日降妖次数已经用完");
    EXPECT_EQ(commandsAfterLogin().size(), 0u);

    list(2, 125);
    EXPECT_EQ(GameInfo::getInstance()->ZhumoCoolDown, 125);
    tapNode(head()->getSummonButton());
    EXPECT_TRUE(h.hasBox("是否花费150元宝,清除降妖冷却时间?"));
    ingots(149);
    head()->msgBoxCallBackOK(nullptr);
    EXPECT_EQ(h.toast(), "元宝不够");
    ingots(150);
    head()->msgBoxCallBackOK(nullptr);
    EXPECT_EQ(lastCommand(1), "SummonGhostLord true");
    // The summon's answer, which the page waits for before it takes presses again.
    h.observe("SummonGhostLord");
    P::SummonGhostLord summoned;
    summoned.set_lordid(14);
    summoned.mutable_fightresult()->set_lordid(14);
    h.server.push(kSummonLord, summoned);
    ASSERT_TRUE(h.runUntil("SummonGhostLord", 1));
    clearScreen();

    // The countdown shows the value before each tick and 00:00:00 at the end.
    list(2, 3);
    EXPECT_TRUE(head()->isCounting());
    head()->updateTime(1);
    EXPECT_EQ(text(head()->getCoolDownLabel()), "00:00:03");
    list(2, 2);  // a new list during the countdown: no second timer, the new value
    EXPECT_TRUE(head()->isCounting());
    head()->updateTime(1);
    EXPECT_EQ(text(head()->getCoolDownLabel()), "00:00:02");
    head()->updateTime(1);
    EXPECT_EQ(text(head()->getCoolDownLabel()), "00:00:00");
    EXPECT_FALSE(head()->isCounting());
    EXPECT_EQ(GameInfo::getInstance()->ZhumoCoolDown, 0);

    // On the scheduler the clock runs down by itself.
    list(2, 2);
    for (int i = 0; i < 400 && head()->isCounting(); ++i) frames();
    EXPECT_FALSE(head()->isCounting());
    EXPECT_EQ(text(head()->getCoolDownLabel()), "00:00:00");
    tapNode(head()->getSummonButton());
    EXPECT_EQ(lastCommand(2), "SummonGhostLord false");
}

// The lords' list reloads where it was when a new list comes (lords
// escape, a summon adds one); a list that no longer fills the view shows
// from its top, never with an empty band above its first row.
TEST_F(DemonLordPage, AListThatShrinksOrGrowsWithinTheViewShowsFromItsTop)
{
    ASSERT_NE(open(2, 0), nullptr);
    auto push = [this](int lords) { listOf(lords); };
    // The gap between the view's upper edge and the first row's, on the screen.
    auto bandAbove = [this]() -> float {
        MMTableViewLayer* layer = page->getTableView();
        marmot::extension::MMTableView* table = layer->getTableView();
        marmot::extension::MMTableViewCell* first = table ? table->cellAtIndex(0) : nullptr;
        if (first == nullptr) return -1;
        const float viewTop = table->convertToWorldSpace(marmot::MMPoint(0, layer->getViewSize().height)).y;
        return viewTop - first->convertToWorldSpace(marmot::MMPoint(0, layer->getCellSize().height)).y;
    };
    push(9);
    const float rowHeight = page->getTableView()->getCellSize().height;
    ASSERT_GT(9 * rowHeight, page->getTableView()->getViewSize().height) << "nine lords fill the view";
    page->getTableView()->setContentOffSet(marmot::MMPoint(0, 0));  // down to the last lord
    push(9);
    EXPECT_LT(bandAbove(), 0) << "the list kept its place at its end";
    const struct {
        int lords;
        const char* what;
    } steps[] = {{1, "eight lords escaped"}, {3, "two lords summoned"}, {2, "one more escaped"}};
    for (const auto& step : steps) {
        push(step.lords);
        EXPECT_NEAR(bandAbove(), 0, 0.5) << step.what << ": " << step.lords << " row(s) under an empty band";
    }
    shoot("demon-lords-after-escapes.png");
}

// Scrolled to its end, the lords' list leaves its first rows under the
// page's header, where its view cuts them away; a hidden row's fight button
// lies under the middle of the summon button, where a person taps it. The
// tap is the summon's: one summon goes out, and no fight.
TEST_F(DemonLordPage, ATapOnTheSummonOverAListScrolledToItsEndSummons)
{
    ASSERT_NE(open(2, 0), nullptr);
    listOf(9);
    page->getTableView()->setContentOffSet(marmot::MMPoint(0, 0));  // down to the last lord
    frames();
    marmot::MMNode* summon = head()->getSummonButton();
    ASSERT_NE(summon, nullptr);
    const marmot::MMSize size = summon->getContentSize();
    const marmot::MMPoint middle = summon->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2));
    int hiddenUnder = 0;
    for (ZhumoCell* row : rows()) {
        marmot::MMNode* fight = fightButton(row);
        if (fight == nullptr) continue;
        const marmot::MMPoint a = fight->convertToWorldSpace(marmot::MMPointZero);
        const marmot::MMPoint b = fight->convertToWorldSpace(marmot::MMPoint(fight->getContentSize().width,
                                                                              fight->getContentSize().height));
        if (marmot::MMRect(a.x, a.y, b.x - a.x, b.y - a.y).containsPoint(middle)) ++hiddenUnder;
    }
    ASSERT_EQ(hiddenUnder, 1) << "a hidden row's fight button under the summon's middle";

    tapNode(summon);
    EXPECT_EQ(commandsAfterLogin(), (Texts{"SummonGhostLord false"}));
}

}  // namespace
