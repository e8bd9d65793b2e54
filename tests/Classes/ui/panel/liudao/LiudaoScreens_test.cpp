// The six-path tower as panel 16 on the headless screen against the stand-in
// game server: the start page, the inherited buff, the floor view with its
// stars, attacks and the battle they start, the next button's rules, the
// floor award and the run buff choice, the revive prompt, and the ranking
// with its rows and player popup.

#include "tests/Classes/ui/panel/ScreenTest.h"

#include <filesystem>

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/manager/LiudaoManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/LiudaoArena.h"
#include "Classes/ui/uiMain/AllInfoLayer.h"
#include "Classes/ui/panel/liudao/LiudaoAward.h"
#include "Classes/ui/panel/liudao/LiudaoLayer.h"
#include "Classes/ui/panel/liudao/LiudaoPlay.h"
#include "Classes/ui/panel/liudao/LiudaoPlayBuf.h"
#include "Classes/ui/panel/liudao/LiudaoRankCell.h"
#include "Classes/ui/panel/liudao/LiudaoRankLayer.h"
#include "Classes/ui/panel/liudao/LiudaoRankTip.h"
#include "Classes/ui/panel/liudao/LiudaoStartBuf.h"
#include "Classes/framework/uiControl/MMToast.h"
#include "marmot/cocoa/MMArray.h"
#include "extensions/GUI/MMControlExtension/MMControlButton.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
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
using Texts = std::vector<std::string>;

// Message type numbers for reply(). The number and the protobuf body must agree: 14 goes with
// BattleResult, 111 with LiudaoSummary, 112 with LiudaoStatus, 113 with AttackLiudao, 115 with
// BuyLiudaoReviveTime and 116 with LiudaoRankList.
constexpr int kBattleResult = 14;
constexpr int kSummary = 111;
constexpr int kStatus = 112;
constexpr int kAttack = 113;
constexpr int kRevive = 115;
constexpr int kRanks = 116;

// Gives "?" for a null node or one that is no label, so a wrong tag ends in a readable comparison
// failure instead of a crash.
std::string text(marmot::MMNode* node)
{
    auto* label = dynamic_cast<marmot::MMLabelTTF*>(node);
    return label ? label->getString() : "?";
}

// A null parent is caught here and a missing child passes into text() as null, so both come back
// as "?".
std::string labelAt(marmot::MMNode* parent, int tag)
{
    return parent ? text(parent->getChildByTag(tag)) : "?";
}

// Whether the sprite shows the frame of that name.
bool shows(marmot::MMNode* node, const char* frame)
{
    // False also when the node is no sprite or the frame is not in the shared cache, so only a
    // true result says something about the picture.
    auto* sprite = dynamic_cast<marmot::MMSprite*>(node);
    marmot::MMSpriteFrame* wanted = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
    return sprite && wanted && sprite->isFrameDisplayed(wanted);
}

// The first menu item under a node, depth first.
marmot::MMNode* firstItem(marmot::MMNode* root)
{
    // A parent is tested before its own subtree is searched, and siblings go in child order. Null
    // roots and nodes without a child array end the search with null.
    marmot::MMArray* children = root ? root->getChildren() : nullptr;
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
        if (dynamic_cast<marmot::MMMenuItemImage*>(child)) return child;
        if (marmot::MMNode* deeper = firstItem(child)) return deeper;
    }
    return nullptr;
}

// The tests lean on these defaults: 14 remaining stars decide which offers can be bought, and hp
// 10 and attack 5 appear as percentages in the floor view. History holds one value per difficulty,
// easiest first, where 0 means not yet beaten.
P::LiudaoStatus floorStatus(long long levelId, std::vector<int> history = {0, 0, 0}, int revives = 3)
{
    P::LiudaoStatus wire;
    wire.set_levelid(levelId);
    wire.set_allstars(6);
    wire.set_remainingstars(14);
    wire.set_currentrank(0);
    for (int v : history) wire.add_historystars(v);
    for (int i = 0; i < 3; ++i) wire.add_firstwinawardtaken(false);
    wire.set_buffattack(5);
    wire.set_buffdefense(0);
    wire.set_buffhp(10);
    wire.set_buffmagic(0);
    wire.set_revivetime(revives);
    return wire;
}

// The battle pushed between the attack command and its result. Its two stars match the
// AttackLiudao reply that follows it in the climb test.
P::BattleResult towerBattle()
{
    P::BattleResult battle;
    battle.set_win(true);
    battle.set_star(2);
    battle.set_attackerfirst(true);
    battle.set_battletype(P::BattleType(2));
    battle.set_battlename("地狱一层");
    battle.set_tripleaward(false);
    battle.set_liudaolevelstar(2);
    battle.mutable_attacker()->set_leaderid(9000000000501LL);
    battle.mutable_attacker()->set_battlepower(1000);
    battle.mutable_attacker()->set_leadername("侠客");
    battle.mutable_defender()->set_leaderid(1);
    battle.mutable_defender()->set_battlepower(800);
    battle.mutable_defender()->set_leadername("山贼");
    // Calling the mutable accessor is enough to make the award present in the message, though
    // empty.
    battle.mutable_award();
    return battle;
}

// Keeps the shared state of the tower tests. LiudaoManager and TipManager are singletons that
// outlive a fixture, so the manager is reset on both sides of a test and popups are cleared at its
// end. Tests start with openTower(), then drive the screens through reply() and direct calls to
// the layers' handlers.
class LiudaoScreens : public screentest::ScreenTest {
protected:
    LiudaoScreens()
    {
        // Notification names that reply() and the h.count() checks rely on. They are set up before
        // the test body runs, so the counts cover the whole test.
        for (const char* name : {"uiLiudaoStart", "uiLiudaoPlay", "uiLiudaoPlayBuf", "uiUpdataMerit",
                                 "UI_LIUDAO_REFRESH", "uiUpdataLiudaoRank", "UI_Battle_Start", "UI_Task_MessageBox",
                                 "MailResponse"})
            h.observe(name);
        // The reset comes before registration and initLiudao(), so that those two work on a fresh
        // manager and not on one holding the previous test's floor.
        LiudaoManager::resetForTests();
        registerLiudaoFeature();
        LiudaoManager::shareManager()->initLiudao(nullptr, nullptr);
        // The fixture takes its own reference to the controller, which keeps it alive across the
        // frames a test runs; the destructor gives that reference back.
        battle = BattleController::create();
        battle->retain();
    }
    ~LiudaoScreens() override
    {
        // Popups go first, while the manager and the battle controller still exist. The row loader
        // is kept per cell type outside the fixture, so it has to be taken out here as well.
        Singleton<TipManager>::getInstance()->removeAllTips();
        battle->release();
        MMTableViewLayer::unregisterRowLoader(CellType_LiudaoRankCell);
        LiudaoManager::resetForTests();
    }

    // Signs in with a lineup of three, the "3" the floor view shows later, and opens panel 16. The
    // status request must have gone out exactly once. markCommands() then restarts the count, so
    // commandsAfterLogin() is empty when a test takes over. The EXPECTs do not stop the function,
    // so the caller has to check the result for null.
    LiudaoLayer* openTower()
    {
        EXPECT_TRUE(signInWith(30, lineupOf(3)));
        openHost();
        switchTo(16);
        auto* tower = panel<LiudaoLayer>();
        EXPECT_NE(tower, nullptr);
        h.waitQuiet();
        const Texts asked = commandsAfterLogin(1);
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "LiudaoStatus"), 1) << "asked once the layout has loaded";
        markCommands();
        return tower;
    }
    // Pushes a reply and runs until its notification.
    void reply(int type, const google::protobuf::MessageLite& body, const char* name)
    {
        // The count is taken before the push, so an earlier notification of the same name cannot
        // end the wait. A failing ASSERT leaves only this helper; the calling test runs on.
        const int before = h.count(name);
        h.server.push(type, body);
        ASSERT_TRUE(h.runUntil(name, before + 1)) << name;
        frames();
    }
    // Returns the command at position count, counted from 1 since the mark, which is the last one
    // only if no more were sent. Zero or too few commands give "", and the test for zero keeps
    // count - 1 from wrapping around.
    std::string lastCommand(size_t count)
    {
        const Texts lines = commandsAfterLogin(count);
        return lines.size() >= count && count > 0 ? lines[count - 1] : "";
    }
    void shoot(const char* name)
    {
        // Extra frames let the page settle before the picture is taken. The folder lies beside the
        // staged resources, and create_directories() accepts one that already exists.
        frames(8);
        const std::string folder = uikit::stagedResourceFolder() + "/../screenshots/liudao";
        fs::create_directories(folder);
        h.kit.screenshot(folder + "/" + name);
    }

    // The room (points) between the title plate and the status line under it.
    float underTitle(LiudaoLayer* tower, marmot::MMNode* line)
    {
        // Measures drawn pixels, not content sizes. With y growing upwards, a plate whose lower
        // edge is at 600 over a line reaching 585 leaves 15; an overlap is negative. If either
        // node draws nothing the result is -1, which fails the callers' minimum of 10.
        marmot::MMRect plate, status;
        if (!h.kit.inkBox(tower->getRectNode(), plate) || !h.kit.inkBox(line, status)) return -1;
        return plate.getMinY() - status.getMaxY();
    }

    // The popup added last.
    marmot::MMObject* topTip()
    {
        // Null when no popup is open. Callers cast the result to the type they expect, so a
        // different popup on top also shows up as null.
        marmot::MMArray* tips = Singleton<TipManager>::getInstance()->getContainer()->getChildren();
        return tips && tips->count() > 0 ? tips->objectAtIndex(tips->count() - 1) : nullptr;
    }

    BattleController* battle = nullptr;
};

// One continuous climb: each stage starts from the manager state, the current sub-layer and the
// command count the stage before it left, so the blocks cannot be reordered or run alone.
TEST_F(LiudaoScreens, AClimbFromTheStartPageThroughAttacksAwardAndOffers)
{
    LiudaoLayer* tower = openTower();
    ASSERT_NE(tower, nullptr);
    EXPECT_FALSE(tower->getStartNode()->isVisible());

    // The summary: yesterday tier 3, floor 5, 12 stars, rank 35; 15% inherited.
    P::LiudaoSummary summary;
    summary.set_yesterdaystars(12);
    summary.set_yesterdaysceneid(103);
    summary.set_yesterdaylevelid(1043);
    summary.set_todayrank(0);
    summary.set_yesterdayrank(35);
    summary.set_inheritedbuff(15);
    *summary.mutable_status() = floorStatus(1001);
    reply(kSummary, summary, "uiLiudaoStart");
    // The start page and the floor frame exclude each other, while the ranking button's node stays
    // visible beside the start page.
    ASSERT_TRUE(tower->getStartNode()->isVisible());
    EXPECT_FALSE(tower->getRectNode()->isVisible());
    EXPECT_TRUE(tower->getRankNode()->isVisible());
    marmot::MMNode* info = tower->getStartNode()->getChildByTag(0);
    // Tag 2 is yesterday's rank: 35 lies beyond the listed places and becomes "20开外", while the
    // next test sends 1 and reads "1". Tag 1 holds yesterday's stars.
    EXPECT_EQ(labelAt(info, 2), "20开外");
    EXPECT_EQ(labelAt(info, 1), "12");
    marmot::MMNode* result = info->getChildByTag(0);
    // The exact count is asserted first because the loop below reads indexes 0 to 3 without a
    // check.
    ASSERT_EQ(result->getChildrenCount(), 4u);
    Texts pieces;
    for (unsigned int i = 0; i < 4; ++i) pieces.push_back(text(static_cast<marmot::MMNode*>(result->getChildren()->objectAtIndex(i))));
    EXPECT_EQ(pieces, (Texts{"3", "重", "5", "层"}));
    // One table of three rows: the labels (昨日闯关, 昨日星数, 昨日排名) start in
    // one column, their values in another after the longest label.
    {
        // World coordinates are needed because the first value is a child of the result label
        // while the other two hang directly under info; their local x positions have different
        // origins.
        auto left = [](marmot::MMNode* node) { return node->convertToWorldSpace(marmot::MMPoint(0, 0)).x; };
        auto right = [](marmot::MMNode* node) {
            return node->convertToWorldSpace(marmot::MMPoint(node->getContentSize().width, 0)).x;
        };
        // The result node is itself the first row's label. The other labels are found by
        // elimination: children of info that are neither the result nor the values tagged 1 and 2.
        std::vector<marmot::MMNode*> labels{result};
        marmot::MMArray* children = info->getChildren();
        for (unsigned int i = 0; i < children->count(); ++i) {
            auto* child = static_cast<marmot::MMNode*>(children->objectAtIndex(i));
            if (child != result && child->getTag() != 1 && child->getTag() != 2) labels.push_back(child);
        }
        ASSERT_EQ(labels.size(), 3u);
        const std::vector<marmot::MMNode*> values{static_cast<marmot::MMNode*>(result->getChildren()->objectAtIndex(0)),
                                                  info->getChildByTag(1), info->getChildByTag(2)};
        // Holds the furthest right edge among the three labels. Values must begin beyond it, so a
        // longer label text moves the limit for the whole column.
        float widest = 0;
        for (marmot::MMNode* label : labels) {
            EXPECT_NEAR(left(label), left(labels[0]), 0.5f) << text(label);
            widest = std::max(widest, right(label));
        }
        for (marmot::MMNode* value : values) {
            EXPECT_NEAR(left(value), left(values[0]), 0.5f) << text(value) << " stands off the values' column";
            EXPECT_GT(left(value), widest) << text(value) << " starts under a label";
        }
    }
    shoot("start.png");

    // Start with an inherited buff: the start-buff choice, nothing sent.
    tower->onStart(nullptr);
    // The sub-layer is read after some frames have run, and the cast tells the buff choice apart
    // from the floor view, which opens when nothing is inherited.
    frames();
    auto* startBuf = dynamic_cast<LiudaoStartBuf*>(tower->getCurLayer());
    ASSERT_NE(startBuf, nullptr);
    EXPECT_EQ(labelAt(startBuf->getInfoNode(), 1), "15%");
    for (int tag = 0; tag < 4; ++tag) {
        marmot::MMNode* buff = startBuf->getBtnNode()->getChildByTag(tag);
        EXPECT_EQ(labelAt(buff, 2), "15%");
        auto* button = dynamic_cast<marmot::extension::MMControlButton*>(buff->getChildByTag(0));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getTouchPriority(), -522);
    }
    shoot("start-buff.png");
    // Opening the choice must not tell the server anything; a command goes out only once a buff is
    // picked.
    EXPECT_EQ(commandsAfterLogin(), Texts{});
    // Buttons 0 to 3 stand for life, attack, defence and magic.
    for (int tag = 0; tag < 4; ++tag)
        startBuf->onStartBuf(startBuf->getBtnNode()->getChildByTag(tag)->getChildByTag(0), 0);
    // The number sent is the buff type, not the button's tag: life is 2, attack 0, defence 1 and
    // magic 3. Sending the tag unchanged would pass only for magic.
    EXPECT_EQ(commandsAfterLogin(4), (Texts{"ChooseBuff 2", "ChooseBuff 0", "ChooseBuff 1", "ChooseBuff 3"}));

    // The floor view: three difficulties, stars = value / (t + 1); a value
    // worth five stars still lights the three there are.
    reply(kStatus, floorStatus(1001, {15, 4, 0}), "uiLiudaoPlay");
    // With history 15, 4, 0 the first difficulty has 15 / 1, far above three, so its three stars
    // are lit. The second has 4 / 2 = 2, so star 1 is lit and star 2 is not. The third has 0 and
    // keeps its attack button.
    auto* play = dynamic_cast<LiudaoPlay*>(tower->getCurLayer());
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(labelAt(tower->getRectNode(), 0), "一层");
    EXPECT_EQ(play->getLvList()->count(), 3u);
    marmot::MMNode* first = play->getBtnNode()->getChildByTag(0);
    marmot::MMNode* second = play->getBtnNode()->getChildByTag(1);
    marmot::MMNode* third = play->getBtnNode()->getChildByTag(2);
    // Tag 4 holds the stars and tag 3 the attack button; a difficulty shows one or the other,
    // depending on whether it has been beaten.
    EXPECT_TRUE(first->getChildByTag(4)->isVisible());
    EXPECT_FALSE(first->getChildByTag(3)->isVisible());
    for (int s = 0; s < 3; ++s) EXPECT_TRUE(shows(first->getChildByTag(4)->getChildByTag(s), "bg_081.png"));
    EXPECT_TRUE(shows(second->getChildByTag(4)->getChildByTag(1), "bg_081.png"));
    EXPECT_TRUE(shows(second->getChildByTag(4)->getChildByTag(2), "bg_082.png"));
    EXPECT_TRUE(third->getChildByTag(3)->isVisible()) << "not yet beaten: the attack button";
    EXPECT_EQ(labelAt(first->getChildByTag(1), 0), "3") << "the lineup's size";
    EXPECT_EQ(labelAt(third->getChildByTag(1), 1), "5");
    EXPECT_EQ(labelAt(play->getReviveNode(), 1), "3");
    EXPECT_EQ(labelAt(play->getReviveNode(), 2), "5");
    // The bonuses follow the order of the buff buttons, life before attack, so buffhp 10 comes
    // first and buffattack 5 second.
    EXPECT_EQ(labelAt(play->getPlusNode(), 0), "10%");
    EXPECT_EQ(labelAt(play->getPlusNode(), 1), "5%");
    EXPECT_EQ(std::string(play->getBtnFont()->getString()), "下一层");
    shoot("floor.png");
    EXPECT_GE(underTitle(tower, play->getInfoNode()), 10) << "the status line against the title plate";

    // Attacking difficulty 2 of a fresh floor.
    reply(kStatus, floorStatus(1004), "uiLiudaoPlay");
    // The button at tag 3 is a holder whose child 0 is the menu; the item inside that menu is what
    // onAtk() takes as its sender.
    marmot::MMNode* attack = play->getBtnNode()->getChildByTag(1)->getChildByTag(3);
    auto* menu = dynamic_cast<marmot::MMMenu*>(attack->getChildByTag(0));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getTouchPriority(), -522);
    // Base for the command positions below: the attack must be at before + 1 and the step to the
    // next floor at before + 2.
    const size_t before = commandsAfterLogin().size();
    // The second difficulty has tag 1 but is sent as 2, so the command counts difficulties from
    // one.
    play->onAtk(menu->getChildren()->objectAtIndex(0));
    EXPECT_EQ(lastCommand(before + 1), "AttackLiudao 2");
    reply(kBattleResult, towerBattle(), "UI_Battle_Start");
    // The totals fit floorStatus(): two stars at difficulty 2 are worth 2 * 2 = 4, so 6 stars
    // become 10 and the 14 still to spend become 18.
    P::AttackLiudao won;
    won.set_success(true);
    won.set_remainingrevivetime(3);
    won.set_currentstars(10);
    won.set_remainingstars(18);
    won.set_isfirstwin(true);
    won.set_stars(2);
    reply(kAttack, won, "UI_LIUDAO_REFRESH");
    // After the win the attack button and the node at tag 2 disappear and the stars take their
    // place, without a new status message.
    marmot::MMNode* hit = play->getBtnNode()->getChildByTag(1);
    EXPECT_FALSE(hit->getChildByTag(3)->isVisible());
    EXPECT_FALSE(hit->getChildByTag(2)->isVisible());
    EXPECT_TRUE(hit->getChildByTag(4)->isVisible());
    EXPECT_TRUE(shows(hit->getChildByTag(4)->getChildByTag(1), "bg_081.png"));
    EXPECT_TRUE(shows(hit->getChildByTag(4)->getChildByTag(2), "bg_082.png"));
    // The manager records the win under index 1, the zero-based place of difficulty 2. That entry
    // is enough to let nextBtnActive() turn true below.
    EXPECT_EQ(LiudaoManager::shareManager()->m_historyStars[1], 2);
    EXPECT_EQ(labelAt(play->getInfoNode(), 1), "10");
    EXPECT_TRUE(play->nextBtnActive());
    play->onNext();
    EXPECT_EQ(lastCommand(before + 2), "NextLiudaoLevel");

    // Arriving at floor 6: the floor award (merit, coin) with an offer behind it.
    P::LiudaoStatus arrived = floorStatus(2015);
    // Merit and coin make this status open the award page instead of the floor view. The three
    // offers in the same message wait until the award is confirmed.
    arrived.set_merit(120);
    arrived.set_coin(3000);
    arrived.set_starsforaward(11);
    arrived.mutable_choosebuff()->set_three(P::BuffType(2));
    arrived.mutable_choosebuff()->set_fifteen(P::BuffType(0));
    arrived.mutable_choosebuff()->set_thirty(P::BuffType(3));
    reply(kStatus, arrived, "uiUpdataMerit");
    auto* award = dynamic_cast<LiudaoAward*>(tower->getCurLayer());
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(labelAt(tower->getRectNode(), 0), "征服地狱");
    EXPECT_FALSE(tower->getRankNode()->isVisible());
    // The award covers the floors just finished: arriving at floor 6 gives the range 1-5. Coin is
    // in row 0 and merit in row 1.
    EXPECT_EQ(labelAt(award->getStartNode(), 0), "第 1-5");
    EXPECT_EQ(labelAt(award->getStartNode(), 1), "11");
    EXPECT_EQ(labelAt(award->getAwardNode()->getChildByTag(0), 4), "3000");
    EXPECT_EQ(labelAt(award->getAwardNode()->getChildByTag(1), 4), "120");
    shoot("award.png");
    award->onSure();
    frames();
    // Confirming the award uses up the pending offer, and the same step makes the offer page the
    // current sub-layer.
    EXPECT_FALSE(LiudaoManager::shareManager()->m_buffPending);

    // The offers: 14 stars buy only the first.
    auto* offers = dynamic_cast<LiudaoPlayBuf*>(tower->getCurLayer());
    ASSERT_NE(offers, nullptr);
    // Follows offer t to its holder, the menu in it and the menu's first item. That item serves
    // both for reading the picture and as the sender for onPlayBuf().
    auto itemOf = [&](int t) {
        auto* holder = offers->getBtnNode()->getChildByTag(t)->getChildByTag(1);
        auto* m = dynamic_cast<marmot::MMMenu*>(holder->getChildByTag(0));
        return dynamic_cast<marmot::MMMenuItemImage*>(m->getChildren()->objectAtIndex(0));
    };
    // The offers cost 3, 15 and 30 stars. With 14 remaining, 14 >= 3 enables the first, and 14 <
    // 15 and 14 < 30 grey out the others.
    EXPECT_TRUE(shows(itemOf(0)->getNormalImage(), "bt_normal_001.png"));
    EXPECT_TRUE(shows(itemOf(1)->getNormalImage(), "bt_disable_001.png"));
    EXPECT_TRUE(shows(itemOf(2)->getNormalImage(), "bt_disable_001.png"));
    // Pictures go by buff, in the order of the start-buff buttons: type 2, life, uses 001 and type
    // 0, attack, uses 002.
    EXPECT_TRUE(shows(offers->getBtnNode()->getChildByTag(0)->getChildByTag(0)->getChildByTag(1), "ft_liudao_001.png"));
    EXPECT_TRUE(shows(offers->getBtnNode()->getChildByTag(1)->getChildByTag(0)->getChildByTag(1), "ft_liudao_002.png"));
    shoot("offers.png");
    EXPECT_GE(underTitle(tower, offers->getInfoNode()), 10) << "the status line against the title plate";
    const size_t sent = commandsAfterLogin().size();
    // The greyed item still reaches its handler, which answers with a toast. The total of sent + 1
    // checked at the end shows that this call sent no command.
    offers->onPlayBuf(itemOf(1));
    EXPECT_EQ(h.toast(), "星星不够");
    offers->onPlayBuf(itemOf(0));
    // Here the number is the offer's position, not its buff type: the first offer holds type 2 and
    // is still sent as 0.
    EXPECT_EQ(lastCommand(sent + 1), "ChooseBuff 0");
    EXPECT_EQ(commandsAfterLogin().size(), sent + 1);

    // No revives left: the purchase prompt instead of an attack.
    reply(kStatus, floorStatus(2015, {0, 0, 0}, 0), "uiLiudaoPlay");
    const int prompts = h.count("UI_Task_MessageBox");
    // Goes on with the floor layer fetched at the first status, so the test depends on the tower
    // bringing that same layer back after the award and offer pages.
    auto* fresh = dynamic_cast<marmot::MMMenu*>(play->getBtnNode()->getChildByTag(0)->getChildByTag(3)->getChildByTag(0));
    play->onAtk(fresh->getChildren()->objectAtIndex(0));
    frames();
    EXPECT_EQ(h.count("UI_Task_MessageBox"), prompts + 1);
    EXPECT_EQ(commandsAfterLogin().size(), sent + 1) << "no attack sent";
    P::BuyLiudaoReviveTime bought;
    bought.set_revivetime(1);
    bought.set_dollar(30);
    reply(kRevive, bought, "UI_LIUDAO_REFRESH");
    // Tag 0 of the revive node is the number of revives left, so a purchase reply updates it
    // without a new floor status.
    EXPECT_EQ(labelAt(play->getReviveNode(), 0), "1");
    EXPECT_FALSE(play->getBtnNode()->getChildByTag(0)->getChildByTag(4)->isVisible())
        << "a refresh on a new floor leaves its stars alone";

    // A status naming no level keeps the floor it shows, takes the rest and
    // still brings the page up to date.
    const int levelIndex = LiudaoManager::shareManager()->m_levelIndex;
    // Two revives differ from the one just bought, so seeing 2 below proves that the rest of the
    // message was applied although its level was not.
    reply(kStatus, floorStatus(99999, {0, 0, 0}, 2), "uiLiudaoPlay");
    EXPECT_EQ(LiudaoManager::shareManager()->m_levelId, 2015);
    EXPECT_EQ(LiudaoManager::shareManager()->m_levelIndex, levelIndex);
    EXPECT_EQ(LiudaoManager::shareManager()->m_reviveTime, 2);
    auto* shown = dynamic_cast<LiudaoPlay*>(tower->getCurLayer());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(labelAt(shown->getReviveNode(), 0), "2");
    play = shown;

    // The summary again: the start page replaces the sub-layer.
    reply(kSummary, summary, "uiLiudaoStart");
    // A null parent means the floor layer was taken out of the node tree, not merely hidden.
    EXPECT_EQ(play->getParent(), nullptr);
    EXPECT_TRUE(tower->getStartNode()->isVisible());
}

// Runs the next button through a table of floors and histories. The button can look active and
// still refuse, so the caption, the active state and the outcome of a press are checked
// separately.
TEST_F(LiudaoScreens, TheNextButtonExplainsWhyNot)
{
    LiudaoLayer* tower = openTower();
    ASSERT_NE(tower, nullptr);
    P::LiudaoSummary summary;
    summary.set_yesterdaystars(0);
    summary.set_yesterdaysceneid(0);
    summary.set_yesterdaylevelid(0);
    summary.set_todayrank(0);
    summary.set_yesterdayrank(1);
    summary.set_inheritedbuff(0);
    reply(kSummary, summary, "uiLiudaoStart");
    marmot::MMNode* info = tower->getStartNode()->getChildByTag(0);
    EXPECT_EQ(labelAt(info, 2), "1");
    // Goes through a real tap, where the climb test calls onStart() directly. With an inherited
    // buff of 0 the choice page is skipped, and no command is needed to reach the floor view.
    tapNode(firstItem(tower->getStartNode()));
    EXPECT_NE(dynamic_cast<LiudaoPlay*>(tower->getCurLayer()), nullptr) << "no inherited buff: the floor view";
    EXPECT_EQ(commandsAfterLogin(), Texts{});

    // Floor 40 of tier 101 is 2117, of 105 is 2597, of 106 is 2717 (the
    // table's highest tier is 106).
    struct Case {
        // History runs from the easiest difficulty to the hardest. active is the button's look;
        // toast is what a press leads to, and the two may disagree, as in the third case.
        long long level;
        std::vector<int> history;
        std::string caption;
        bool active;
        std::string toast;  // "" sends "NextLiudaoLevel"
    };
    // Ids rise by three per floor, so 40 floors make 120: 2117 + 4 * 120 = 2597, and 120 more give
    // 2717. On floor 40 any win activates the button, but entering the next tier needs three stars
    // on the third difficulty: 9 / 3 = 3 passes, 0 is refused. The highest tier has no next one,
    // so its caption stays "下一层".
    const std::vector<Case> cases = {
        {1001, {0, 0, 0}, "下一层", false, "尚未击败本层任意难度的怪物"},
        {1001, {0, 4, 0}, "下一层", true, ""},
        {2117, {3, 4, 0}, "下一重", true, "击败三星BOSS后，才能进入下一重"},
        {2117, {3, 4, 9}, "下一重", true, ""},
        {2717, {3, 4, 9}, "下一层", true, ""},
    };
    for (const Case& c : cases) {
        reply(kStatus, floorStatus(c.level, c.history), "uiLiudaoPlay");
        auto* play = dynamic_cast<LiudaoPlay*>(tower->getCurLayer());
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(std::string(play->getBtnFont()->getString()), c.caption) << c.level;
        EXPECT_EQ(play->nextBtnActive(), c.active) << c.level;
        // Ends the toast of the previous case, so that the text read below can only come from this
        // press.
        Singleton<MMToast>::getInstance()->complete();
        const size_t before = commandsAfterLogin().size();
        play->onNext();
        if (c.toast.empty()) {
            EXPECT_EQ(lastCommand(before + 1), "NextLiudaoLevel") << c.level;
        } else {
            EXPECT_EQ(h.toast(), c.toast) << c.level;
            // A few frames give a wrongly sent command time to reach the server before the count
            // is compared.
            frames(3);
            EXPECT_EQ(commandsAfterLogin().size(), before) << c.level;
        }
    }
}

// Opens the ranking without any summary having arrived, so the player has no rank until the list
// itself supplies one.
TEST_F(LiudaoScreens, TheRankingListsPlacesAwardsAndThePlayersPopup)
{
    LiudaoLayer* tower = openTower();
    ASSERT_NE(tower, nullptr);
    tower->onRank(nullptr);
    frames();
    // The ranking is a popup in TipManager's container and not a sub-layer of the tower, which is
    // why it is looked up through topTip().
    auto* ranking = dynamic_cast<LiudaoRankLayer*>(topTip());
    ASSERT_NE(ranking, nullptr);
    EXPECT_EQ(lastCommand(1), "GetLiudaoRanks");

    // An empty ranking first: no rows, the rank from the summary (none).
    reply(kRanks, P::LiudaoRankList(), "uiUpdataLiudaoRank");
    EXPECT_EQ(std::string(ranking->getRankLabel()->getString()), "20开外");

    P::LiudaoRankList list;
    const char* names[] = {"江临风", "苏晚晴", "石头", "侠客", "无名", "路人"};
    const int places[] = {1, 2, 3, 4, 6, 11};
    for (int i = 0; i < 6; ++i) {
        P::LiudaoRankData* row = list.add_list();
        // Row 3 carries the id that is also the attacker's in towerBattle(). Its place, 4, is what
        // the ranking then shows as the player's own rank. The other rows get 7001 + i, so row 1
        // is 7002 in the commands below.
        row->set_id(i == 3 ? 9000000000501LL : 7001 + i);
        row->set_name(names[i]);
        row->set_levelid(i == 5 ? 424242 : 1037);  // the last names no level of the table
        row->set_rank(places[i]);
        row->set_level(40 - i);
    }
    reply(kRanks, list, "uiUpdataLiudaoRank");
    frames(3);
    EXPECT_EQ(std::string(ranking->getRankLabel()->getString()), "4");
    marmot::extension::MMTableView* table = ranking->getTable()->getTableView();
    ASSERT_NE(table, nullptr);
    std::vector<LiudaoRankCell*> rows;
    for (unsigned int i = 0; i < 6; ++i) {
        // The table may have no cell for a row outside the view, so gaps are skipped. Four rows
        // are enough, as the checks below go no further than rows[3].
        if (auto* cell = table->cellAtIndex(i))
            if (auto* row = dynamic_cast<LiudaoRankCell*>(cell->getChildByTag(MMTableViewLayer::kRowTag)))
                rows.push_back(row);
    }
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(labelAt(rows[0]->getInfoNode(), 0), "江临风");
    EXPECT_EQ(labelAt(rows[0]->getInfoNode(), 1), "Lv.40");
    // 1037 is six below the 1043 of the climb's summary, which was floor 5 of tier 3. At three ids
    // per floor that is two floors lower, so floor 3.
    EXPECT_EQ(labelAt(rows[0]->getInfoNode(), 2), "地狱3重3关");
    const Texts awards = {labelAt(rows[0]->getInfoNode(), 3), labelAt(rows[1]->getInfoNode(), 3),
                          labelAt(rows[2]->getInfoNode(), 3), labelAt(rows[3]->getInfoNode(), 3)};
    EXPECT_EQ(awards, (Texts{"800", "600", "500", "500"}));
    // The first child of the rank node is a medal sprite for places 1 to 3 and a different kind of
    // node from place 4 on.
    auto rankShown = [](LiudaoRankCell* row) {
        return static_cast<marmot::MMNode*>(row->getRankNode()->getChildren()->objectAtIndex(0));
    };
    EXPECT_TRUE(shows(rankShown(rows[0]), "ft_019.png"));
    EXPECT_TRUE(shows(rankShown(rows[2]), "ft_021.png"));
    EXPECT_EQ(dynamic_cast<marmot::MMSprite*>(rankShown(rows[3])), nullptr) << "place 4 is a picture number";
    struct Place {
        int place;
        int award;
    };
    // Tests both sides of the award steps: 5 still earns 500 and 6 drops to 400, 10 keeps 400 and
    // 11 drops to 300. Place 0, no rank, falls into the lowest step.
    for (const Place& p : {Place{5, 500}, Place{6, 400}, Place{10, 400}, Place{11, 300}, Place{0, 300}})
        EXPECT_EQ(LiudaoRankCell::awardOfPlace(p.place), p.award) << p.place;
    shoot("ranking.png");

    // The row's friend request and its player popup with lineup and mail.
    const size_t before = commandsAfterLogin().size();
    rows[1]->onFollow(nullptr);
    frames(2);
    EXPECT_EQ(commandsAfterLogin().size(), before) << "no touch on the row: the tap guard drops it";
    // A real touch on the row passes the guard that dropped the direct call, so this request is
    // the first command after before.
    tapNode(static_cast<marmot::MMNode*>(rows[1]->getMenu()->getChildren()->objectAtIndex(0)));
    EXPECT_EQ(lastCommand(before + 1), "AddFriend 7002");
    // The popup opens above the ranking, so topTip() now returns it instead of the list.
    rows[1]->onClicked();
    frames();
    auto* tip = dynamic_cast<LiudaoRankTip*>(topTip());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getData(), rows[1]->getData());
    tip->onInfo(nullptr);
    EXPECT_EQ(lastCommand(before + 2), "ViewTeam 7002");
    // The count is compared with no frames in between, so the notification has to be posted while
    // onAsk() runs.
    const int mails = h.count("MailResponse");
    tip->onAsk(nullptr);
    EXPECT_EQ(h.count("MailResponse"), mails + 1);
    // Closed from the top down: the player popup first, then the ranking beneath it, with frames
    // after each so that the removal can finish.
    tip->onClose();
    frames();
    ranking->close();
    frames();
}

}  // namespace
