// The debate's fight page with its position rows, the worship page and the
// rules popup in both forms, on the headless screen against the stand-in
// game server: the model refreshed by the server's status, the countdowns on
// the scheduler, the attack's token check and 64-bit holder id, and the
// worship once a day.

#include "tests/Classes/ui/panel/ScreenTest.h"
#include "tests/Classes/ui/panel/lilan/DebateStatusAndShownNodes.h"

#include <filesystem>

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/LundaoManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/LundaoData.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPCanbaiPanel.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPFightCell.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPFightPanel.h"
#include "Classes/ui/panel/lilan/NewPVP/PVPRuleInfo.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace {

namespace P = Vx::Protocol;
namespace fs = std::filesystem;
using Texts = std::vector<std::string>;
using trialstest::kLundaoStatus;
using trialstest::shows;
using trialstest::text;

// Message type the worship reply is pushed under. The debate status has its own type in the shared
// header, because the hub's suite pushes that one too.
constexpr int kAdmireLundao = 463;

// Builds the one player record that serves as top player, position holder and worship target. The
// id is a long long because 123456789012 does not fit in 32 bits, and a narrower parameter would
// cut it before it reached the message.
P::OtherPlayer player(long long id, const char* name, int level, long long typeId = 10003)
{
    P::OtherPlayer wire;
    wire.set_actortypeid(typeId);
    wire.set_name(name);
    wire.set_battlepower(900);
    wire.set_level(level);
    wire.set_actorid(id);
    return wire;
}

// The event running: position 1 free, position 3 held by 123456789012.
P::LundaoStatus running(long long endTime, int positions = 4, bool top = true)
{
    P::LundaoStatus wire;
    wire.set_canfight(true);
    wire.set_endtime(endTime);
    wire.set_canadmire(false);
    P::LundaoFightStatus* fight = wire.mutable_fightstatus();
    fight->set_ganwutoday(40);
    fight->set_jinxianlingcount(3);
    // Without a top player both fields stay unset, which is how the page comes to show
    // "----------", 0 and no level label.
    if (top) {
        *fight->mutable_topplayer() = player(123456789012LL, "慕容青锋", 60);
        fight->set_topplayerganwu(300);
    }
    // Holders follow from the index: position 2 gets id 7003 at level 32. Position 1 is added with
    // its number but leaves the loop before a player is set, so it arrives as a free position and
    // not as an absent one. With `positions` at 2, just 0 and 1 are sent.
    for (int i = 0; i < positions; ++i) {
        P::LundaoPositionStatus* position = fight->add_positions();
        position->set_position(i);
        if (i == 1) continue;
        *position->mutable_player() = player(i == 3 ? 123456789012LL : 7001 + i, i == 3 ? "慕容青锋" : "江临风", 30 + i);
        position->set_occupiedminutes(15);
        position->set_debuffvalue(3);
        position->set_ganwu(45);
    }
    return wire;
}

// The status between events, with no fight part at all. Here `endTime` is the time until the
// debate opens, which the worship page counts down. With `target` false the worship target stays
// unset and the page has to fall back to its default player.
P::LundaoStatus closed(long long endTime, bool canAdmire, bool target = true)
{
    P::LundaoStatus wire;
    wire.set_canfight(false);
    wire.set_endtime(endTime);
    wire.set_canadmire(canAdmire);
    if (target) *wire.mutable_admiretarget() = player(77, "慕容青锋", 60, 10003);
    return wire;
}

// Fixture for pages loaded from their layouts without the hub. A test signs in, pushes a status
// into the model, then loads the page, which fills itself from that model. Later statuses are
// followed by setData, which makes the page read the model again.
class DebatePages : public screentest::ScreenTest {
protected:
    DebatePages()
    {
        for (const char* name : {"UIUpdateLundao", "UIUpdateAdmireLundao"}) h.observe(name);
        // The manager outlives a single test, so the old one is dropped before the feature
        // registers. Otherwise positions and end times from an earlier test would still be in the
        // model.
        Singleton<LundaoManager>::release();
        registerLundaoFeature();
    }
    ~DebatePages() override
    {
        // Teardown goes from the screen inwards: popups, page, one frame, then the row loader and
        // the rows made by hand. The manager comes last because the rows were given records out of
        // its model.
        Singleton<TipManager>::getInstance()->removeAllTips();
        if (page) page->removeFromParentAndCleanup(true);
        h.kit.frame();
        MMTableViewLayer::unregisterRowLoader(CellType_PVPFightCell);
        // Balances the retain in standaloneRow.
        for (marmot::MMNode* row : kept) row->release();
        Singleton<LundaoManager>::release();
    }
    LundaoStatusData* model() { return Singleton<LundaoManager>::getInstance()->getLundaoStatusData(); }
    void status(const P::LundaoStatus& wire)
    {
        // The count is read before the push. Read afterwards, it could already include this
        // arrival, and the wait for one more would run out. A failed ASSERT_TRUE leaves this
        // helper alone, so the calling test carries on to its own checks.
        const int before = h.count("UIUpdateLundao");
        h.server.push(kLundaoStatus, wire);
        ASSERT_TRUE(h.runUntil("UIUpdateLundao", before + 1));
    }
    // Builds a layout, puts it on screen and remembers it as the current page. The loaders after
    // the root's are name and loader pairs for the classes embedded in the layout. The cast gives
    // null when the layout's root is another class, and callers must check for that.
    template <typename T>
    T* load(const char* layout, marmot::extension::MMNodeLoader* loader)
    {
        auto* made = dynamic_cast<T*>(UIHelper::getCCBLayer("mmb/", layout, loader, nullptr, "PVPFightCell",
                                                             PVPFightCellLoader::loader(), "CommonInfo",
                                                             CommonInfoLoader::loader()));
        EXPECT_NE(made, nullptr) << layout;
        if (made == nullptr) return nullptr;
        made->setPosition(marmot::MMPoint(320, 480));
        if (host != nullptr) {
            // Where the trials hub shows it: in place of the host's panel,
            // under the bars and the popups.
            if (page) page->removeFromParentAndCleanup(true);
            // Cleared at once, since leaving its parent can free the old page and the destructor
            // would otherwise use the pointer again.
            page = nullptr;
            host->removeChildByTag(HelpPage::kPanelTag, true);
            host->addChild(made, 0, HelpPage::kPanelTag);
        } else {
            // With no host open, as in the paging and worship tests, the page hangs directly on
            // the scene.
            h.kit.scene()->addChild(made);
        }
        page = made;
        frames();
        return made;
    }
    // Gives the player `count` of the item the attack checks for. Item fields are strings, hence
    // the conversion. `new` leaves this function holding one reference, which it drops after
    // handing the item over.
    void giveTokens(int count)
    {
        auto* token = new sClient::Item();
        token->id = "40125";
        token->instanceId = "88125";
        token->count = std::to_string(count);
        PersonManager::shareManager()->getMe()->addItem(token);
        token->release();
    }
    // A row of its own, from its layout, showing position `index` of the model.
    PVPFightCell* standaloneRow(unsigned int index)
    {
        // Needed for position 3, which lies below the three rows the list has room for. The model
        // must already hold a status with that index. The row gets no parent, so the retain is
        // what keeps it alive past the current frame.
        auto* row = dynamic_cast<PVPFightCell*>(
            UIHelper::getCCBLayer("mmb/", "PVPFightCell", PVPFightCellLoader::loader(), nullptr));
        EXPECT_NE(row, nullptr);
        if (row == nullptr) return nullptr;
        row->setData(model()->getLundaoFightStatusData()->getPositionStatusArr()->objectAtIndex(index));
        row->retain();
        kept.push_back(row);
        return row;
    }
    std::vector<PVPFightCell*> rowsOf(PVPFightPanel* fight)
    {
        // Collects the rows on display in index order. A cell that is scrolled out of view comes
        // back null and is skipped, so four positions yield three rows. The 8 is merely an upper
        // bound for the scan.
        std::vector<PVPFightCell*> out;
        marmot::extension::MMTableView* table = fight->getTable()->getTableView();
        for (unsigned int i = 0; table && i < 8; ++i) {
            if (auto* cell = table->cellAtIndex(i))
                if (auto* row = dynamic_cast<PVPFightCell*>(cell->getChildByTag(MMTableViewLayer::kRowTag)))
                    out.push_back(row);
        }
        return out;
    }
    Texts timeLabels(PVPFightPanel* fight)
    {
        Texts out;
        // Days, hours, minutes and seconds sit under tags 0 to 3. A tag without a label gives "?",
        // so a broken layout fails the comparison and does not crash.
        for (int tag = 0; tag < 4; ++tag) out.push_back(text(fight->getTimeNode()->getChildByTag(tag)));
        return out;
    }
    // The n-th command since the mark (1-based), once it has arrived.
    std::string commandAt(size_t n)
    {
        const Texts lines = commandsAfterLogin(n);
        // Too few commands give an empty string, so the caller's comparison fails without reading
        // past the end.
        return lines.size() >= n ? lines[n - 1] : "";
    }
    void shoot(const char* name)
    {
        frames(8);
        const std::string folder = uikit::stagedResourceFolder() + "/../screenshots/debate";
        fs::create_directories(folder);
        h.kit.screenshot(folder + "/" + name);
    }

    // The page on show, owned by its parent node and not retained here; null until load succeeds.
    marmot::MMNode* page = nullptr;
    std::vector<marmot::MMNode*> kept;  // rows made outside a list, retained
};

// Follows one page through its whole life: filled from a running event, attacking, refilled from a
// shorter status, counting down by hand and then on the scheduler, and opening its rules. The
// order matters, as later steps reuse the page, the separate row and the token of earlier ones.
TEST_F(DebatePages, TheFightPageShowsTheRunningEventAndAttacksAPosition)
{
    ASSERT_TRUE(signInWith(50, lineupOf(2)));
    openHost();
    // The portraits, as start-up loads them after the login screen.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(
        "image/element/character/renwuHead.plist");
    // 90061 seconds is 86400 + 3600 + 60 + 1, so the four time labels each read 1 and a mixed-up
    // unit would show. The status comes before the load because the page takes its first values
    // from the model.
    status(running(90061));
    auto* fight = load<PVPFightPanel>("PVPFightPanel", PVPFightPanelLoader::loader());
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(text(fight->m_lPVPFirstName), "慕容青锋");
    EXPECT_EQ(text(fight->lvLabel), "Lv.60");
    EXPECT_TRUE(fight->lvLabel->isVisible());
    EXPECT_EQ(text(fight->m_lPVPFirstGanwu), "300");
    EXPECT_EQ(text(fight->m_lPVPValue), "40");
    EXPECT_EQ(text(fight->m_lItemValue), "3");
    EXPECT_EQ(timeLabels(fight), (Texts{"1", "1", "1", "1"}));
    EXPECT_TRUE(fight->isCounting());
    std::vector<PVPFightCell*> rows = rowsOf(fight);
    ASSERT_EQ(rows.size(), 3u) << "three rows fit the list";
    PVPFightCell* last = standaloneRow(3);
    ASSERT_NE(last, nullptr);
    // Positions 0 and 3 belong to differently named sides, and the tag 0 child of the title shows
    // for the first and not for the last.
    EXPECT_EQ(text(rows[0]->titleNode->getChildByTag(1)), "天庭");
    EXPECT_TRUE(rows[0]->titleNode->getChildByTag(0)->isVisible());
    EXPECT_FALSE(last->titleNode->getChildByTag(0)->isVisible());
    EXPECT_EQ(text(last->titleNode->getChildByTag(1)), "地府");
    EXPECT_EQ(text(rows[0]->m_lTimeLabel), "已占领15分钟");
    EXPECT_EQ(text(rows[0]->m_lStatusLabel), "所有属性-3％");
    EXPECT_EQ(text(rows[0]->m_lAwardLabel), "已获得45因果");
    EXPECT_EQ(text(rows[0]->m_sBtnFont), "挑战");
    // Position 1 came without a player, so the row swaps its texts for the free ones and its
    // button offers to occupy, not to challenge.
    EXPECT_EQ(text(rows[1]->nameNode->getChildByTag(0)), "无人占领");
    EXPECT_EQ(text(rows[1]->m_lTimeLabel), "－－－－");
    EXPECT_EQ(text(rows[1]->m_sBtnFont), "占领");
    EXPECT_TRUE(shows(rows[1]->m_sIconSprite, "bg_056.png"));
    // No lock on a position the player can take: its portrait's slot stays empty.
    EXPECT_FALSE(rows[1]->m_sIconSprite->isVisible());
    EXPECT_TRUE(rows[0]->m_sIconSprite->isVisible());
    EXPECT_FALSE(rows[1]->m_sFrameSprite->isVisible());
    EXPECT_EQ(last->getPlayerID(), 123456789012LL);
    shoot("fight.png");

    // A holder's portrait shows inside its ring: hiding it changes what the
    // middle of the row's portrait shows.
    const marmot::MMPoint middle = rows[0]->m_sIconSprite->getParent()->convertToWorldSpace(
        rows[0]->m_sIconSprite->getPosition());
    auto colour = [&] {
        // Frames run before the pixel is read, since a change of visibility reaches the screen
        // only when it is drawn.
        frames();
        return h.kit.harness().pixel(static_cast<int>(middle.x), static_cast<int>(middle.y));
    };
    const auto withPortrait = colour();
    rows[0]->m_sIconSprite->setVisible(false);
    const auto without = colour();
    rows[0]->m_sIconSprite->setVisible(true);
    EXPECT_NE(withPortrait, without) << "the holder's portrait is hidden under its frame";

    // Without the token nothing is sent; with one the 64-bit holder goes out.
    last->callBackFightBtn(nullptr);
    EXPECT_EQ(h.toast(), "道德经卷不足");
    EXPECT_EQ(commandsAfterLogin(), Texts{});
    giveTokens(1);
    // Set away from 7 first, so the 7 read after the attack must come from the attack itself. In
    // the hub 7 is the fight page, which is thus remembered for the return from battle.
    GameInfo::getInstance()->setLilianSubIndex(1);
    last->callBackFightBtn(nullptr);
    EXPECT_EQ(commandAt(1), "AttackLundao 3 123456789012");
    EXPECT_EQ(GameInfo::getInstance()->getLilianSubIndex(), 7);
    rows[1]->callBackFightBtn(nullptr);
    // A free position goes out with holder 0. One token was given for both attacks: sending the
    // command does not take it from the player's items.
    EXPECT_EQ(commandAt(2), "AttackLundao 1 0");

    // A status with fewer positions and no top player: the rest reset.
    status(running(3, 2, false));
    // The null argument carries no data; the call makes the page read the model again.
    fight->setData(nullptr);
    frames();
    EXPECT_EQ(text(fight->m_lPVPFirstName), "----------");
    EXPECT_EQ(text(fight->m_lPVPFirstGanwu), "0");
    EXPECT_FALSE(fight->lvLabel->isVisible());
    // The status lists two positions, yet four records remain: 2 and 3 are emptied in place. That
    // keeps index 3 valid for the separate row below.
    EXPECT_EQ(model()->getLundaoFightStatusData()->getPositionStatusArr()->count(), 4u) << "the records stay listed";
    rows = rowsOf(fight);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(text(rows[2]->nameNode->getChildByTag(0)), "无人占领");
    last->setData(model()->getLundaoFightStatusData()->getPositionStatusArr()->objectAtIndex(3));
    // An emptied record shows the title position 0 has and a holder id of 0.
    EXPECT_EQ(text(last->titleNode->getChildByTag(1)), "天庭");
    EXPECT_EQ(last->getPlayerID(), 0);
    last->setData(nullptr);
    EXPECT_EQ(last->getPlayerID(), 0);

    // The countdown: 3 shows 3, the first tick 3 again, then 2; at 0 it asks.
    EXPECT_EQ(timeLabels(fight), (Texts{"0", "0", "0", "3"}));
    // A tick shows the seconds left and then takes one off. The first shows 3 and leaves 2, the
    // second shows 2 and leaves 1, and the third reaches 0, stops the countdown and asks for a new
    // status.
    fight->showTotalTime(1.0f);
    EXPECT_EQ(timeLabels(fight)[3], "3");
    fight->showTotalTime(1.0f);
    EXPECT_EQ(timeLabels(fight)[3], "2");
    const size_t sent = commandsAfterLogin().size();
    fight->showTotalTime(1.0f);
    EXPECT_FALSE(fight->isCounting());
    EXPECT_EQ(commandsAfterLogin(sent + 1).back(), "GetLundaoStatus");
    // The end time in the model drops to 0 as well; a page filled from 0 starts no countdown, as
    // the paging test checks.
    EXPECT_EQ(model()->getEndTime(), 0);

    // On the scheduler: a new status restarts one countdown that reaches 0 by itself.
    status(running(2));
    // Filled twice on purpose: a second countdown beside the first would send a second request,
    // and the count below allows one.
    fight->setData(nullptr);
    fight->setData(nullptr);
    const size_t asked = commandsAfterLogin().size();
    // The bound turns a countdown that never ends into a failed check instead of a hanging test.
    for (int i = 0; i < 200 && fight->isCounting(); ++i) frames();
    EXPECT_FALSE(fight->isCounting());
    const Texts after = commandsAfterLogin(asked + 1);
    // Counting starts after the first `asked` commands, so the request from the ticks made by hand
    // is left out.
    EXPECT_EQ(std::count(after.begin() + static_cast<long>(asked), after.end(), "GetLundaoStatus"), 1);
    // The world answers the ask: its wait ends.
    status(running(2));
    EXPECT_FALSE(h.kit.loadingShown());

    // The rules popup in the debate's form.
    fight->callBackRuleBtn(nullptr);
    frames();
    marmot::MMArray* tips = Singleton<TipManager>::getInstance()->getContainer()->getChildren();
    ASSERT_TRUE(tips && tips->count() > 0);
    // The newest popup is the container's last child.
    auto* rules = dynamic_cast<PVPRuleInfo*>(tips->objectAtIndex(tips->count() - 1));
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(text(rules->getInfo()->getTitleLabel()), "论道规则");
    EXPECT_TRUE(rules->getLundaoNode()->isVisible());
    EXPECT_FALSE(rules->getNormalTTF()->isVisible());
    // Rule type 0 is the debate's form, so setting it leaves the popup as it was; the ranked
    // event's form is type 1.
    rules->setRuleType(0);
    EXPECT_TRUE(rules->getLundaoNode()->isVisible());
    shoot("rules.png");
    rules->callBackExit();
    frames();
}

// Four positions at two rows a page make pages 0 and 1. Stepping before 0 or past 1 shows a toast
// and leaves the index alone.
TEST_F(DebatePages, TwoRowPagingOfTheEmbeddedRows)
{
    ASSERT_TRUE(signInWith(50, lineupOf(1)));
    status(running(0, 4));
    auto* fight = load<PVPFightPanel>("PVPFightPanel", PVPFightPanelLoader::loader());
    ASSERT_NE(fight, nullptr);
    EXPECT_FALSE(fight->isCounting()) << "no time left: no countdown";
    fight->pre(nullptr);
    EXPECT_EQ(h.toast(), "没有上一页了");
    EXPECT_EQ(fight->getPageIndex(), 0);
    fight->next(nullptr);
    EXPECT_EQ(fight->getPageIndex(), 1);
    // Ends the first toast, so the text read next is that of the new one.
    Singleton<MMToast>::getInstance()->complete();
    fight->next(nullptr);
    EXPECT_EQ(h.toast(), "没有下一页了");
    EXPECT_EQ(fight->getPageIndex(), 1);
}

// Runs the page through its three states: counting towards the opening with worship open, worship
// used up, and a status that names nobody to worship.
TEST_F(DebatePages, TheWorshipPageCountsDownAndWorshipsOnce)
{
    ASSERT_TRUE(signInWith(50, lineupOf(1)));
    markCommands();
    status(closed(3, true));
    auto* worship = load<PVPCanbaiPanel>("PVPCanbaiPanel", PVPCanbaiPanelLoader::loader());
    ASSERT_NE(worship, nullptr);
    // Three seconds are left, but the label stands at zeros until the first tick writes the time.
    EXPECT_EQ(text(worship->m_lHourLabel), "论道活动：00小时00分00秒开启");
    EXPECT_EQ(text(worship->nameNode->getChildByTag(0)), "慕容青锋");
    EXPECT_EQ(text(worship->nameNode->getChildByTag(1)), " Lv.60");
    EXPECT_TRUE(shows(worship->m_sBtnFont, "ft_shenbei_007.png"));
    EXPECT_TRUE(worship->isCounting());
    shoot("worship.png");

    // The ticks: 3, 2, then 1 and at once 0, asking for a new status.
    worship->updateTime(1.0f);
    EXPECT_EQ(text(worship->m_lHourLabel), "论道活动：00小时00分03秒开启");
    worship->updateTime(1.0f);
    EXPECT_EQ(text(worship->m_lHourLabel), "论道活动：00小时00分02秒开启");
    // Taken before the last tick, so the commands after it can be told by number: sent + 1 is the
    // status request, sent + 2 the worship.
    const size_t sent = commandsAfterLogin().size();
    worship->updateTime(1.0f);
    EXPECT_EQ(text(worship->m_lHourLabel), "论道活动：00小时00分00秒开启");
    EXPECT_FALSE(worship->isCounting());
    EXPECT_EQ(commandsAfterLogin(sent + 1).back(), "GetLundaoStatus");
    // 3661 seconds is 1 hour, 1 minute and 1 second. 90061 is one day more, and the label has no
    // field for days, so both give the same text.
    for (long t : {3661L, 90061L}) {
        worship->showCurrentTimeLabel(t);
        EXPECT_EQ(text(worship->m_lHourLabel), "论道活动：01小时01分01秒开启") << t;
    }

    // Worship once; the reply turns the button off; a second time is refused here.
    worship->callBackCanbaiBtn(nullptr);
    EXPECT_EQ(commandsAfterLogin(sent + 2).back(), "AdmireLundao");
    P::AdmireLundao admired;
    admired.set_ganwu(0);
    const int before = h.count("UIUpdateAdmireLundao");
    h.server.push(kAdmireLundao, admired);
    ASSERT_TRUE(h.runUntil("UIUpdateAdmireLundao", before + 1));
    frames();
    EXPECT_TRUE(shows(worship->m_sBtnFont, "ft_shenbei_006.png"));
    EXPECT_TRUE(shows(worship->m_pAdmireBtn->getNormalImage(), "bt_disable_023.png"));
    Singleton<MMToast>::getInstance()->complete();
    worship->callBackCanbaiBtn(nullptr);
    EXPECT_EQ(h.toast(), "今日已经膜拜过，请明日再来。");
    // A few frames give a wrongly sent command the chance to appear before the total is compared.
    frames(3);
    EXPECT_EQ(commandsAfterLogin().size(), sent + 2);

    // A status without a worship target: the default player at level 199.
    status(closed(0, false, false));
    // With no target in the status the page names its built-in player, whose name comes from the
    // word table.
    worship->setData();
    EXPECT_EQ(text(worship->nameNode->getChildByTag(0)), word("UniqueWarlord"));
    EXPECT_EQ(text(worship->nameNode->getChildByTag(1)), " Lv.199");
}

// The same popup in its other form: type 1 changes the title, hides the debate's node and shows
// the plain text label. Type and text are set before the popup goes on screen.
TEST_F(DebatePages, TheRankedEventsRulesForm)
{
    ASSERT_TRUE(signInWith(50, lineupOf(1)));
    openHost();
    auto* rules = dynamic_cast<PVPRuleInfo*>(UIHelper::getCCBLayer(
        "mmb/", "PVPRuleInfo", PVPRuleInfoLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
    ASSERT_NE(rules, nullptr);
    rules->setPosition(marmot::MMPoint(320, 480));
    rules->setRuleType(1);
    rules->setRuleInfo("");
    Singleton<TipManager>::getInstance()->addTip(rules);
    frames();
    EXPECT_EQ(text(rules->getInfo()->getTitleLabel()), "争霸赛规则");
    EXPECT_FALSE(rules->getLundaoNode()->isVisible());
    EXPECT_TRUE(rules->getNormalTTF()->isVisible());
    EXPECT_EQ(text(rules->getNormalTTF()), "");
    EXPECT_EQ(text(rules->getInfo()->getCaption(CommonInfo_BtnMiddle)), "确定");
    // Both buttons close it.
    rules->retain();
    // Closing takes the popup from its parent and could free it. The retain above keeps it alive
    // so getParent can still be read, and the release below balances it.
    rules->getInfo()->callBackBtn(rules->getInfo()->getBtnByType(CommonInfo_BtnClose));
    EXPECT_EQ(rules->getParent(), nullptr);
    rules->release();
}

}  // namespace
