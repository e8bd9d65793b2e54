// The arena on the headless screen against the stand-in game server: the
// level gate and the first list, the rank rows (medals, digits, captions by
// state, points, the fallback portrait), a challenge and the refresh at the
// remembered offset, the ten challenges and their results popup, the player
// popup's three actions, the award and exchange rows with their claims and
// refusals. Screenshots go to build/…/tests/screenshots/arena/.

#include "tests/Classes/ui/panel/chat/SocialScreenTest.h"

#include "Classes/framework/utils/WordFormat.h"
#include "tests/support/game/KitScreen.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/object/ArenaData.h"
#include "Classes/main/object/RewardRankData.h"
#include "Classes/ui/panel/character/LineupHooks.h"
#include "Classes/ui/panel/character/PlayerInfo.h"
#include "Classes/ui/panel/jingjichang/LingJiangLayer.h"
#include "Classes/ui/panel/jingjichang/PKMELian.h"
#include "Classes/ui/panel/jingjichang/PKMELianCell.h"
#include "Classes/ui/panel/jingjichang/PKMeCell.h"
#include "Classes/ui/panel/jingjichang/PKPanel.h"
#include "Classes/ui/panel/jingjichang/PKSubInfo.h"
#include "Classes/ui/panel/jingjichang/RankAwardCell.h"
#include "Classes/ui/panel/mail/SendMailPanel.h"
#include "Classes/ui/panel/messagebox/MessageCenter.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"

using namespace socialtest;

namespace {

// Each id is passed to `Step::makeReply` or `h.server.push` together with the message body, so id
// and type must stay paired: 20 with `MyArenaData`, 101 with `RetrieveFirstAchievedArenaAward`,
// 102 with `ConvertPoints`, 155 with `AttackArena`, 1245 with `AreaWeakList`. The lineup reply is
// the exception and uses a bare 158 in its test.
constexpr int kArenaData = 20;
constexpr int kAwardTaken = 101;
constexpr int kPointsExchanged = 102;
constexpr int kAttackArena = 155;
constexpr int kTenChallenges = 1245;

// Builds one row of the ladder as the server would send it. Several assertions rest on the values
// derived here, so changing a formula or a default means changing those expectations too.
P::Others opponent(long long id, const std::string& name, int rank, int status, std::vector<long long> lineup = {10003})
{
    P::Others wire;
    wire.set_id(id);
    wire.set_name(name);
    wire.set_level(30);
    wire.set_rank(rank);
    wire.set_status(P::ArenaOpponentStatus(status));
    // Status 1 is the one value that makes an opponent not real; the popup test relies on it to
    // show that no lineup is requested for 木人桩.
    wire.set_real(status != 1);
    // The power follows from the rank so that a row can be recognised by it: rank 4 gives 9000 - 4
    // = 8996, the figure expected for 陆子川.
    wire.set_battlepower(9000 - rank);
    for (long long type : lineup) wire.add_actortypeids(type);
    return wire;
}

// A ladder with the player at `myRank`: three above him (the first a
// sparring partner), two below.
P::MyArenaData ladder(int myRank, int points = 350, int reached = 0, int taken = 0, int yesterday = 0)
{
    // The ranks above the player are fixed at 1, 2 and 4, while those below are counted from
    // `myRank`. The list is in order and free of duplicates only when `myRank` is 5 or more; with
    // 5 it reads 1, 2, 4, 5, 6, 7, the player's own row standing at index 3.
    P::MyArenaData data;
    data.set_myrank(myRank);
    data.set_lefttimes(5);
    data.set_buytimes(0);
    data.set_arenapoints(points);
    // `reached` and `taken` are bit masks, one bit per award, and a caller builds them with shifts
    // such as `1 << 27`.
    data.set_arenaawardactivated(reached);
    data.set_arenaawardtookstatus(taken);
    data.set_yesterdayarenarank(yesterday);
    *data.add_canchallenge() = opponent(9000000000101LL, "慕容青锋", 1, 3, {10079});
    *data.add_canchallenge() = opponent(9000000000102LL, "萧寒江", 2, 0, {10002});
    *data.add_canchallenge() = opponent(9000000000104LL, "陆子川", 4, 0, {});
    *data.add_losers() = opponent(9000000000106LL, "顾长庚", myRank + 1, 2, {99999});
    *data.add_losers() = opponent(9000000000107LL, "木人桩", myRank + 2, 1);
    return data;
}

// Makes the rank award table as CSV text. Row n asks for rank 2000 - n * 50, so row 1 reads 1950
// and row 32 reads 400; a count of 40 or more would produce ranks of zero and below.
std::string rankRows(const int count)
{
    std::string text = "id,rankingNum,rankingDepict,awardStr\n";
    for (int n = 1; n <= count; ++n)
        text += std::to_string(n) + "," + std::to_string(2000 - n * 50) + ",首次进入前" + std::to_string(2000 - n * 50) +
                "名,7:40001:" + std::to_string(n) + "\n";
    return text;
}

// Fixture for the arena tests. The constructor resets the shared managers and loads small tables,
// and `openArena` signs in and waits for the first list. From then on a test scripts a reply,
// taps, and waits for a notification by its running total, which is why the first refresh after
// opening is number 2.
class ArenaScreens : public SocialScreenTest {
protected:
    ArenaScreens()
    {
        // `until` and `h.count` work on these names, so a notification a test wants to wait for or
        // count has to be listed here before the panel opens.
        for (const char* name : {"uiArenaData", "UI_UpdateArenaUI", "UIUpdataArenna_Points", "UIBuyQi",
                                 "UIOneAttackArena", "UIViewTeam"})
            h.observe(name);
        // The manager is shared by the whole process, so figures from an earlier test would show
        // up in this one. The reset comes before the two init calls below, which fill the manager
        // again.
        ArenaManager::resetForTests();
        LineupHooks::reset();
        registerPlayerModelFeature();
        registerLineupFeature();
        registerArenaFeature();
        templates.add(TemplateLookup::Item, "40004", "竞技积分", "item004", "3")
            .add(TemplateLookup::Item, "40001", "回春丹", "item001", "1")
            .add(TemplateLookup::Companion, "10108", "孙悟空", "friend108", "5");
        // Three exchange rows, one for each way of drawing: 7 costs 300 points and gives five of
        // item 40004, 8 shows the fragment sprite, and 9 has a kind the row does not handle. The
        // exchange test addresses them by position, so the order matters.
        files.writeResource("config/XRewareIntegral.csv",
                            "id,points,configText\n7,300,7:40004:5\n8,1500,2:10002:3\n9,100,6:1:1\n");
        // Thirty-two rows are needed to reach past the masks: the three daily awards take kinds 0
        // to 2 and table row n takes kind n + 2, so row 32 becomes kind 34 and would need bit 32
        // of a 32-bit mask.
        files.writeResource("config/XRewardRank.csv", rankRows(32));
        ArenaManager::shareManager()->initArenaPointsAward(nullptr, nullptr);
        ArenaManager::shareManager()->initRewardRank(nullptr, nullptr);
        battle = BattleController::create();
        // Paired with the release in the destructor, which keeps the controller alive over all the
        // frames a test runs.
        battle->retain();
    }
    ~ArenaScreens() override
    {
        // Popups go first, then the host, and one frame runs with both detached while the battle
        // controller still exists. Only after that are the controller and the shared state given
        // up.
        Singleton<TipManager>::getInstance()->removeAllTips();
        if (host) host->removeFromParentAndCleanup(true);
        host = nullptr;
        h.kit.frame();
        battle->release();
        LineupHooks::reset();
        // This flag lives in the shared `GameInfo`; left set, it would make the next test's list
        // start as if it had an offset to restore.
        GameInfo::getInstance()->setIsSetChangeOffSet(false);
        ArenaManager::resetForTests();
    }

    // Signed in with `qi` challenge energy, the arena open on `data`.
    PKPanel* openArena(const P::MyArenaData& data, int qi = 25, int level = 30)
    {
        // The checks in here are EXPECT because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns a pointer. The caller therefore has to test
        // the result with `ASSERT_NE` before using it.
        EXPECT_TRUE(signIn(level));
        me()->qi = std::to_string(qi);
        // The reply must be scripted before the switch to tab 5, since opening the panel sends
        // `GetRanks` at once.
        h.server.onCommand("GetRanks", {Step::makeReply(kArenaData, data)});
        openHost();
        switchTo(5);
        auto* arena = panel<PKPanel>();
        EXPECT_NE(arena, nullptr);
        EXPECT_TRUE(until("uiArenaData", 1));
        frames(2);
        return arena;
    }
    std::vector<PKMeCell*> rankRowsShown(PKPanel* arena) { return rowsOf<PKMeCell>(arena->getTableLayer()); }
    // Condenses a row into one line: name, "medal" or "#" for whichever rank picture is visible,
    // the captions joined by "+", then the points. The first row reads "慕容青锋 medal", the two
    // captions, then 300. A row showing neither medal nor digits leaves two spaces after the name,
    // and the test for a missing rank expects exactly that.
    static std::string describe(PKMeCell* row)
    {
        std::string medal = row->medal()->isVisible() ? "medal" : "";
        std::string digits = row->rankLabel()->isVisible() ? "#" : "";
        std::string second = row->secondCaption()->isVisible() ? "+" + std::string(row->secondCaption()->getString()) : "";
        return std::string(row->nameLabel()->getString()) + " " + medal + digits + " " +
               row->mainCaption()->getString() + second + " " + row->pointsLabel()->getString();
    }
    // Any toast is finished first so that it does not cover the picture, which also means a toast
    // has to be checked before calling this.
    void shoot(const std::string& name)
    {
        Singleton<MMToast>::getInstance()->complete();
        frames(4);
        const std::string folder = uikit::stagedResourceFolder() + "/../tests/screenshots/arena";
        std::filesystem::create_directories(folder);
        h.kit.screenshot(folder + "/" + name + ".png");
    }
    // Finds the row drawn at a list index, or null when the table holds no cell there or the row
    // is of another class. Tests scroll with `setContainOffSetByIndex` and run frames first,
    // because a row outside the view may have no cell.
    template <typename Row>
    Row* rowOfIndex(PKPanel* arena, unsigned int index)
    {
        marmot::extension::MMTableView* view = arena->getTableLayer()->getTableView();
        marmot::extension::MMTableViewCell* cell = view ? view->cellAtIndex(index) : nullptr;
        return cell ? dynamic_cast<Row*>(cell->getChildByTag(MMTableViewLayer::kRowTag)) : nullptr;
    }

    // Held by the constructor's retain and given back in the destructor; tests do not release it.
    BattleController* battle = nullptr;
};

TEST(ArenaPoints, PointsByRank)
{
    // Ranks on both sides of 10, 100 and 1000 pin the edges of the bands, while 10000 and 10001
    // both give 80. Zero, empty text and text that is no number earn nothing, yet -5 earns 210, so
    // a caller must sort out negative ranks itself.
    const struct {
        const char* rank;
        int points;
    } cases[] = {{"0", 0},      {"1", 300},     {"3", 265},    {"10", 215},    {"11", 209},   {"100", 200},
                 {"101", 198},  {"1000", 180},  {"1001", 170}, {"10000", 80},  {"10001", 80}, {"-5", 210},
                 {"", 0},       {"abc", 0}};
    for (const auto& c : cases) EXPECT_EQ(PKMeCell::getPointByRank(c.rank), c.points) << "rank " << c.rank;
}

TEST_F(ArenaScreens, LevelFourteenIsRefused)
{
    // Signs in by hand instead of using `openArena`, which expects a panel and a first list. One
    // level below the 15 named in the toast, neither may appear and no request may go out.
    ASSERT_TRUE(signIn(14));
    openHost();
    switchTo(5);
    EXPECT_EQ(panel<PKPanel>(), nullptr);
    EXPECT_EQ(h.kit.toastText(), WordFormat::format(word("Open_Pk").c_str(), {15}));
    EXPECT_EQ(commands(), Texts{});
}

TEST_F(ArenaScreens, OpeningAsksForTheLadderAndDrawsItsRows)
{
    PKPanel* arena = openArena(ladder(5));
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(commands(1), Texts{"GetRanks"});
    EXPECT_EQ(arena->getCurrentCheckBox(), 0) << "the first list selects the rank tab";
    const std::vector<PKMeCell*> shown = rankRowsShown(arena);
    // Three opponents above, the player's own row, and two below.
    ASSERT_EQ(shown.size(), 6u);
    Texts rows;
    for (PKMeCell* row : shown) rows.push_back(describe(row));
    // One row per state: status 3 offers two buttons, 0 a fight, 2 the lineup, 1 the beating of a
    // dummy, and the own row a refresh. Ranks 1 and 2 wear medals, ranks from 4 on show digits,
    // and the points come from the rank: 300, 280, 255, 245, 235, 230.
    EXPECT_EQ(rows, (Texts{"慕容青锋 medal " + word("PK") + "+十连战 300", "萧寒江 medal " + word("Fight") + " 280",
                           "陆子川 # " + word("Fight") + " 255", "侠客 # " + word("Refresh") + " 245",
                           "顾长庚 # " + word("Array") + " 235", "木人桩 # " + word("Beat") + " 230"}));
    EXPECT_EQ(shown[2]->rankLabel()->getChildrenCount(), 1u) << "picture digits";
    // 陆子川 came without a lineup, 顾长庚 with an unknown companion: both drawn
    // whole with the fallback companion's portrait.
    EXPECT_EQ(std::string(shown[2]->powerLabel()->getString()), "8996");
    EXPECT_EQ(std::string(shown[4]->nameLabel()->getString()), "顾长庚");
    EXPECT_EQ(std::string(shown[3]->levelLabel()->getString()), "Lv.30");
    // The title strip and the points figure.
    ASSERT_NE(arena->getChildByTag(PKPanel::kTitleTag), nullptr);
    EXPECT_TRUE(arena->getChildByTag(PKPanel::kTitleTag)->isVisible());
    EXPECT_NE(arena->getChildByTag(PKPanel::kPointsTag), nullptr);
    uikit::expectClearOfTheHostsFrame(arena->getChildByTag(PKPanel::kTitleTag)->getChildByTag(1));
    shoot("arena-ranks");

    // The rows of an empty ladder: only the player's own.
    P::MyArenaData alone = ladder(5);
    alone.clear_canchallenge();
    alone.clear_losers();
    // Replaces the script for `GetRanks`, so the refresh button on the player's own row, tapped
    // next, brings back the shorter list.
    h.server.onCommand("GetRanks", {Step::makeReply(kArenaData, alone)});
    tapNode(shown[3]->buttons()->getChildByTag(1));
    EXPECT_EQ(commands(2).back(), "GetRanks");
    ASSERT_TRUE(until("uiArenaData", 2));
    frames(2);
    EXPECT_EQ(rankRowsShown(arena).size(), 1u);
    EXPECT_EQ(ArenaManager::shareManager()->getMyArenaIndex(), 0);
    // An offset that suited six rows can lie outside the range of a list with one, so it must not
    // end up below the table's minimum.
    const marmot::MMPoint offset = arena->getTableLayer()->getContentOffSet();
    EXPECT_GE(offset.y, arena->getTableLayer()->getTableView()->minContainerOffset().y);
}

// An arena reply without the player's own figures keeps the ones he holds,
// and a rank below 1 is no rank: the opponent ranked -3 is left out (he wore
// the first's gold medal), the player's own row keeps its rank; before any
// rank came the own row shows none (it wore a medal too).
TEST_F(ArenaScreens, FiguresNotCarriedAreKeptAndARankBelowOneIsNoRank)
{
    // Clearing a field makes it absent from the message, which is different from sending 0: an
    // absent figure must leave the held one alone.
    P::MyArenaData lacking = ladder(5);
    lacking.clear_myrank();
    lacking.clear_arenapoints();
    lacking.clear_lefttimes();
    lacking.clear_arenaawardactivated();
    PKPanel* arena = openArena(lacking);
    ASSERT_NE(arena, nullptr);
    // Looks the row up by name and not by index, because its position changes when an opponent is
    // left out. "none" makes a lost row readable in the failure text.
    auto own = [this, arena] {
        for (PKMeCell* row : rankRowsShown(arena))
            if (std::string(row->nameLabel()->getString()) == "侠客") return describe(row);
        return std::string("none");
    };
    EXPECT_EQ(own(), "侠客  " + word("Refresh") + " 0") << "no rank yet";
    // Starts at 1 because `openArena` has already waited for the first list. Each push raises it
    // by one and so waits for its own notification, not for an earlier one.
    int lists = 1;
    // An ASSERT that fails in here leaves only the lambda; the test itself goes on to its next
    // line.
    auto push = [&](const P::MyArenaData& data) {
        // The partial form serialises without insisting on required fields, which a message with
        // cleared figures may lack.
        h.server.push(kArenaData, data.SerializePartialAsString());
        ASSERT_TRUE(until("uiArenaData", ++lists));
        frames(2);
    };
    push(ladder(5));
    const std::string mine = "侠客 # " + word("Refresh") + " 245";
    EXPECT_EQ(own(), mine);
    // The same incomplete message that gave an empty rank and 0 points at the start now changes
    // nothing, since rank 5, 350 points and 5 attempts are already held.
    push(lacking);
    EXPECT_EQ(own(), mine);
    EXPECT_EQ(ArenaManager::shareManager()->m_arenaPoints, "350");
    EXPECT_EQ(ArenaManager::shareManager()->m_leftTimes, "5");

    P::MyArenaData below = ladder(5);
    below.set_myrank(-3);
    // Index 1 is 萧寒江, whose name must then be missing from the list below, while the player's own
    // -3 leaves his row at rank 5.
    below.mutable_canchallenge(1)->set_rank(-3);
    push(below);
    Texts names;
    for (PKMeCell* row : rankRowsShown(arena)) names.push_back(row->nameLabel()->getString());
    EXPECT_EQ(names, (Texts{"慕容青锋", "陆子川", "侠客", "顾长庚", "木人桩"}));
    EXPECT_EQ(own(), mine);
    shoot("arena-rank-below-1");
}

TEST_F(ArenaScreens, AChallengeRefreshesTheListAtTheRememberedOffset)
{
    PKPanel* arena = openArena(ladder(5));
    ASSERT_NE(arena, nullptr);
    markCommands();
    // Beating the player below keeps the list where it stands.
    P::AttackArena attack;
    attack.set_win(true);
    *attack.mutable_arenadata() = ladder(5, 400);
    h.server.onCommand("AttackArena", {Step::makeReply(kAttackArena, attack)});
    // Scrolls to the last row before the fight; at the top of the list a lost offset could not be
    // told from a restored one.
    arena->getTableLayer()->setContainOffSetByIndex(5);
    frames();
    PKMeCell* below = rowOfIndex<PKMeCell>(arena, 5);
    ASSERT_NE(below, nullptr);
    // Kept only to compare addresses with the new row's data. The reply replaces the list, so this
    // pointer must not be read through afterwards.
    ArenaData* before = below->getData();
    tapNode(below->buttons()->getChildByTag(1));
    EXPECT_EQ(commands(1), Texts{"AttackArena 9000000000107"}) << "the whole 64-bit id";
    ASSERT_TRUE(until("uiArenaData", 2));
    frames(2);
    EXPECT_FALSE(GameInfo::getInstance()->getIsSetChangeOffSet()) << "restored once, then forgotten";
    ASSERT_NE(rowOfIndex<PKMeCell>(arena, 5), nullptr);
    EXPECT_NE(rowOfIndex<PKMeCell>(arena, 5)->getData(), before) << "the rows show the new list at once";
    // The replay's close makes the panel rebuild its tab.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UI_UpdateArenaUI");
    frames();
    // Rebuilding the tab must not add the rows a second time: still five opponents and the player.
    EXPECT_EQ(ArenaManager::shareManager()->getArenaList()->count(), 6u);

    // Without challenge energy nothing is sent: the purchase prompt instead.
    me()->qi = "0";
    markCommands();
    // The list still stands at its end, so it is scrolled back until row 1, 萧寒江 with a fight
    // button, has a cell to tap.
    arena->getTableLayer()->setContainOffSetByIndex(0);
    frames();
    ASSERT_NE(rowOfIndex<PKMeCell>(arena, 1), nullptr);
    tapNode(rowOfIndex<PKMeCell>(arena, 1)->buttons()->getChildByTag(1));
    EXPECT_EQ(h.count("UIBuyQi"), 1);
    EXPECT_EQ(commands(), Texts{});
    EXPECT_NE(arena->getMessageCenter(), nullptr) << "the prompt answers while the arena shows";
}

TEST_F(ArenaScreens, TenChallengesAskThenShowOneRowPerFightAndContinue)
{
    PKPanel* arena = openArena(ladder(5), 3);
    ASSERT_NE(arena, nullptr);
    markCommands();
    arena->getTableLayer()->setContainOffSetByIndex(0);
    frames();
    PKMeCell* sparring = rowOfIndex<PKMeCell>(arena, 0);
    ASSERT_NE(sparring, nullptr);
    tapNode(sparring->buttons()->getChildByTag(2));
    // The question names the smaller of the energy held and ten: with 3 energy it asks about 3
    // fights, and further down 25 energy gives 10.
    EXPECT_TRUE(h.hasBox(WordFormat::format(word("tenChallenge").c_str(), {"慕容青锋", 3})));
    P::AreaWeakList reply;
    *reply.mutable_loser() = opponent(9000000000101LL, "慕容青锋", 1, 3, {10079});
    for (int i = 0; i < 3; ++i) {
        P::AreaWeak* fight = reply.add_areaweaks();
        fight->set_exp(i * 10);
        // The scores are 20, 20 and -5. The last is there for the sign: the row puts a "+" in
        // front of the score, so a negative one has to be shown as "+0".
        fight->set_areascore(i == 2 ? -5 : 20);
    }
    reply.set_areapoint(420);
    h.server.onCommand("OneAttackArena", {Step::makeReply(kTenChallenges, reply)});
    // Answers the question by calling the panel's callback directly instead of tapping the box, so
    // `clearScreen` is needed to take the box away.
    arena->msgBoxCallBackOK(nullptr);
    clearScreen();
    EXPECT_EQ(commands(1), Texts{"OneAttackArena 9000000000101"});
    ASSERT_TRUE(until("UIOneAttackArena", 1));
    frames(3);
    auto* popup = topTip<PKMELian>();
    ASSERT_NE(popup, nullptr) << "the host opens the results";
    EXPECT_EQ(std::string(popup->enemyName()->getString()), "慕容青锋");
    EXPECT_EQ(std::string(popup->selfName()->getString()), kMyName);
    Texts fights;
    for (PKMELianCell* row : rowsOf<PKMELianCell>(popup->getTable()))
        fights.push_back(std::string(row->title()->getString()) + " " + row->exp()->getString() + " " +
                         row->score()->getString());
    EXPECT_EQ(fights, (Texts{WordFormat::format(word("tenChallengeTitle1").c_str(), {1}) + " +0 +20",
                             WordFormat::format(word("tenChallengeTitle1").c_str(), {2}) + " +10 +20",
                             WordFormat::format(word("tenChallengeTitle1").c_str(), {3}) + " +20 +0"}))
        << "a negative score shows no \"+-\"";
    // The total comes from the reply's `areapoint`, not from adding up the scores: 350 + 20 + 20 -
    // 5 would be 385.
    EXPECT_EQ(ArenaManager::shareManager()->m_arenaPoints, "420");
    shoot("arena-ten-challenges");

    // Continue asks again, and yes repeats the request.
    me()->qi = "25";
    h.kit.frame(UILoading::kPressSeconds);  // the player presses on, later than a double click
    popup->fightContinue();
    EXPECT_TRUE(h.hasBox(WordFormat::format(word("tenChallenge").c_str(), {"慕容青锋", 10})));
    popup->msgBoxCallBackOK(nullptr);
    clearScreen();
    EXPECT_EQ(commands(2).back(), "OneAttackArena 9000000000101");
    // Without energy the popup goes and the prompt is asked for.
    ASSERT_TRUE(until("UIOneAttackArena", 2));
    frames(3);
    me()->qi = "0";
    // The popup is looked up again after the second reply; the earlier `popup` pointer may no
    // longer be the one on screen.
    ASSERT_NE(topTip<PKMELian>(), nullptr);
    topTip<PKMELian>()->fightContinue();
    frames();
    EXPECT_EQ(topTip<PKMELian>(), nullptr);
    EXPECT_EQ(h.count("UIBuyQi"), 1);
    // No energy at the row: no question at all.
    clearScreen();
    // Takes away what the purchase prompt left in the message center, so that the next tap reaches
    // the row.
    if (arena->getMessageCenter()) arena->getMessageCenter()->removeOldBox();
    frames();
    markCommands();
    arena->getTableLayer()->setContainOffSetByIndex(0);
    frames();
    ASSERT_NE(rowOfIndex<PKMeCell>(arena, 0), nullptr);
    tapNode(rowOfIndex<PKMeCell>(arena, 0)->buttons()->getChildByTag(2));
    // The count runs over the whole test: one prompt came from the popup and this is the second.
    EXPECT_EQ(h.count("UIBuyQi"), 2) << "the purchase prompt instead of the question";
    EXPECT_EQ(commands(), Texts{});
}

TEST_F(ArenaScreens, ThePlayerPopupLeavesAMessageFollowsAndShowsTheLineup)
{
    PKPanel* arena = openArena(ladder(5));
    ASSERT_NE(arena, nullptr);
    // Opens the popup through the panel's own callback with the data at a list index, and returns
    // null when none appears. In this ladder index 1 is 萧寒江, 3 the player himself and 5 the dummy.
    auto openPopup = [&](int index) {
        arena->callbackFromSubUI(0, static_cast<ArenaData*>(ArenaManager::shareManager()->getArenaList()->objectAtIndex(index)));
        frames();
        return topTip<PKSubInfo>();
    };
    EXPECT_EQ(openPopup(3), nullptr) << "the player's own row opens no popup";
    PKSubInfo* popup = openPopup(1);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->members().buttons[3], nullptr) << "three buttons";
    EXPECT_EQ(std::string(popup->members().captions[0]->getString()) + popup->members().captions[1]->getString() +
                  popup->members().captions[2]->getString(),
              "留言关注阵容");
    shoot("arena-player-popup");

    tapNode(popup->members().buttons[0]);
    frames(2);
    auto* composer = topTip<SendMailPanel>();
    ASSERT_NE(composer, nullptr) << "the composer opens for the opponent";
    EXPECT_EQ(composer->getSendToID(), "萧寒江");
    // The 30 is the level `opponent` gives to everyone.
    EXPECT_EQ(composer->getMailTitle(), "给萧寒江留言(30级)");
    Singleton<TipManager>::getInstance()->removeAllTips();

    markCommands();
    tapNode(openPopup(1)->members().buttons[1]);
    EXPECT_EQ(commands(1), Texts{"AddFriend 9000000000102"});
    // Following closes the popup, so the lineup step below has to open a new one.
    EXPECT_EQ(topTip<PKSubInfo>(), nullptr);

    P::TeamInfo team;
    team.mutable_info()->set_exp(5);
    team.mutable_info()->set_nextlevelexp(50);
    *team.mutable_info()->add_npclist() = playermodel::npc(88001, 10002, 1);
    *team.mutable_info()->add_npclist() = playermodel::npc(88002, 10003, 2);
    h.server.onCommand("ViewTeam", {Step::makeReply(158, team)});
    markCommands();
    tapNode(openPopup(1)->members().buttons[2]);
    EXPECT_EQ(commands(1), Texts{"ViewTeam 9000000000102"});
    ASSERT_TRUE(until("UIViewTeam", 1));
    frames(3);
    auto* lineup = topTip<PlayerInfo>();
    ASSERT_NE(lineup, nullptr);
    // Compares pointers: the popup has to read the manager's own list, not a copy of it.
    EXPECT_EQ(lineup->getNpcList(), ArenaManager::shareManager()->getNpcList()) << "one store";
    EXPECT_EQ(lineup->getNpcList()->count(), 2u);
    // A player who is not real has no lineup to ask for.
    Singleton<TipManager>::getInstance()->removeAllTips();
    markCommands();
    // Calls the panel directly with the dummy at index 5, whose `real` flag is false, so the
    // refusal is checked in the panel and not in the popup.
    arena->callbackFromChild(2, ArenaManager::shareManager()->getArenaList()->objectAtIndex(5));
    EXPECT_EQ(commands(), Texts{});
}

TEST_F(ArenaScreens, AwardRowsFollowTheMasksAndClaim)
{
    // Reached: the top-100 award (27), rows 1 and 3 (bits 1, 3) and row 32
    // (kind 34, past the masks); taken: row 1.
    const int reached = (1 << 27) | (1 << 1) | (1 << 3);
    // The masks are 134217738 reached (bits 27, 3 and 1) and 2 taken (bit 1). That leaves two
    // awards to claim, the top-100 one and table row 3, whose kind is 5.
    PKPanel* arena = openArena(ladder(5, 350, reached, 1 << 1, 2));
    ASSERT_NE(arena, nullptr);
    arena->checkAtIndex(2);
    frames(2);
    EXPECT_FALSE(arena->getChildByTag(PKPanel::kTitleTag)->isVisible());
    marmot::MMArray* list = arena->getRewardRankList();
    ASSERT_EQ(list->count(), 35u) << "three daily awards and the table's 32 rows";
    auto* first = static_cast<RewardRankData*>(list->objectAtIndex(0));
    auto* second = static_cast<RewardRankData*>(list->objectAtIndex(1));
    // State 2 can be claimed, 1 is not reached and 0 is taken, and the list is sorted from high to
    // low. Two claimable awards therefore fill the first two places.
    EXPECT_EQ(first->m_state, 2);
    EXPECT_EQ(second->m_state, 2);
    EXPECT_EQ(static_cast<RewardRankData*>(list->objectAtIndex(34))->m_state, 0) << "the taken row sorts last";
    for (unsigned int i = 0; i < list->count(); ++i) {
        auto* row = static_cast<RewardRankData*>(list->objectAtIndex(i));
        if (row->m_kind == 34) {
            EXPECT_EQ(row->m_state, 1) << "kind 34 is never claimable";
        }
    }
    shoot("arena-awards");

    markCommands();
    RankAwardCell* topHundred = nullptr;
    // Both leading rows are claimable, so the top-100 award, kind 1, is searched for in the two
    // places instead of being expected in a fixed one.
    for (unsigned int i = 0; i < 2; ++i)
        if (RankAwardCell* row = rowOfIndex<RankAwardCell>(arena, i))
            if (row->getKind() == 1) topHundred = row;
    ASSERT_NE(topHundred, nullptr) << "a claimable row sorts first";
    EXPECT_TRUE(topHundred->isClaimable());
    P::RetrieveFirstAchievedArenaAward taken;
    taken.set_success(true);
    // The reply carries the complete new mask, not just the added bit: the earlier bit 1 has to be
    // in it along with 27.
    taken.set_arenaawardtookstatus((1 << 1) | (1 << 27));
    taken.set_newarenapoints(400);
    h.server.onCommand("RetrieveFirstAchievedArenaAward", {Step::makeReply(kAwardTaken, taken)});
    tapNode(topHundred->members().m_pBtn);
    // The request carries the bit number 27, not the row's kind, which is 1.
    EXPECT_EQ(commands(1), Texts{"RetrieveFirstAchievedArenaAward 27"});
    ASSERT_TRUE(until("UI_UpdateArenaUI", 1));
    frames(2);
    EXPECT_TRUE(ArenaManager::shareManager()->isAwardTaken(27));

    // Refusals: not yet reached, already taken, and the first-place award without its flag.
    struct Case {
        int kind;
        const char* toast;
    };
    // With kind = table row + 2, kind 4 is row 2, whose bit was not reached, and kind 3 is row 1,
    // already taken. Kind 0 has a toast of its own, without the exclamation mark.
    for (const Case& c : {Case{4, "未满足领取条件！"}, Case{3, "已经领取了！"}, Case{0, "未满足领取条件"},
                          Case{34, "未满足领取条件！"}}) {
        RankAwardCell* row = nullptr;
        // The claim has changed the order of the list, so each index is scrolled into view until
        // the wanted kind turns up.
        for (unsigned int i = 0; i < 35 && row == nullptr; ++i) {
            arena->getTableLayer()->setContainOffSetByIndex(static_cast<int>(i));
            frames();
            RankAwardCell* shown = rowOfIndex<RankAwardCell>(arena, i);
            if (shown && shown->getKind() == c.kind) row = shown;
        }
        ASSERT_NE(row, nullptr) << "kind " << c.kind;
        // Finishes the toast of the case before; two cases expect the same text, and an old toast
        // would let the second pass unearned.
        Singleton<MMToast>::getInstance()->complete();
        markCommands();
        tapNode(row->members().m_pBtn->isVisible() ? static_cast<marmot::MMNode*>(row->members().m_pBtn)
                                                   : row->members().m_sGetSprite);
        // A row that hides its button is tapped on the other sprite, and `fun` is then called
        // directly, so the refusal is reached even if that tap does nothing.
        if (!row->members().m_pBtn->isVisible()) row->fun();
        EXPECT_EQ(h.kit.toastText(), c.toast) << "kind " << c.kind;
        EXPECT_EQ(commands(), Texts{}) << "kind " << c.kind;
    }
}

TEST_F(ArenaScreens, ExchangeRowsSendOrRefuseByPrice)
{
    // 300 points are exactly the price of the first row, which tests the edge: equal is enough.
    PKPanel* arena = openArena(ladder(5, 300));
    ASSERT_NE(arena, nullptr);
    arena->checkAtIndex(1);
    frames(2);
    std::vector<LingJiangLayer*> rows = rowsOf<LingJiangLayer>(arena->getTableLayer());
    ASSERT_EQ(rows.size(), 3u);
    TemplateRecord item;
    ASSERT_TRUE(TemplateLookup::find(TemplateLookup::Item, "40004", item));
    // The expected name is read from the template table, so it follows the item record registered
    // in the fixture.
    EXPECT_EQ(std::string(rows[0]->members().name->getString()), item.name + "X5");
    EXPECT_EQ(std::string(rows[0]->members().des->getString()), "消耗300积分可以兑换5" + item.name);
    EXPECT_FALSE(rows[0]->members().fragmentSprite->isVisible());
    EXPECT_TRUE(rows[1]->members().fragmentSprite->isVisible()) << "spirit stones";
    EXPECT_EQ(std::string(rows[2]->members().name->getString()), "X1") << "an unhandled kind shows no name";
    shoot("arena-exchange");

    markCommands();
    P::ConvertPoints points;
    points.set_newdrugs(0);
    // Leaves the player with 0 points, which is what makes the second press fail against the price
    // of 300.
    points.set_remainingpoints(0);
    points.set_totaldrugs(0);
    h.server.onCommand("ConvertArenaPoints", {Step::makeReply(kPointsExchanged, points)});
    tapNode(rows[0]->members().m_pBtn);
    EXPECT_EQ(commands(1), Texts{"ConvertArenaPoints 7"}) << "points equal to the price";
    ASSERT_TRUE(until("UIUpdataArenna_Points", 1));
    frames(2);
    markCommands();
    // The rows are collected again because the points update may have rebuilt the table, leaving
    // the old pointers stale.
    rows = rowsOf<LingJiangLayer>(arena->getTableLayer());
    ASSERT_EQ(rows.size(), 3u);
    Singleton<MMToast>::getInstance()->complete();
    h.kit.frame(UILoading::kPressSeconds);  // the player presses again, later than a double click
    tapNode(rows[0]->members().m_pBtn);
    EXPECT_EQ(h.kit.toastText(), "积分不足");
    // The refusal is decided on the client: the toast appears and no second `ConvertArenaPoints`
    // goes out.
    EXPECT_EQ(commands(), Texts{});
}

}  // namespace
