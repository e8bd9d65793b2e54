// The six-path tower's replies into LiudaoManager (its level table, status,
// summary, attack, revive purchase and ranking), the debate's replies into
// LundaoManager's tree, refilled in place, the demon lords' replies into the
// player's ZhumoData and alchemy's tables and replies in AlchemyManager.

#include "tests/Classes/main/controller/CharacterControllerHarness.h"

#include <functional>

#include "Classes/framework/Singleton.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/manager/LiudaoManager.h"
#include "Classes/main/manager/AlchemyManager.h"
#include "Classes/main/manager/LundaoManager.h"
#include "Classes/main/object/AlchemyData.h"
#include "Classes/main/object/Liudao.h"
#include "Classes/main/object/LiudaoArena.h"
#include "Classes/main/object/LundaoData.h"
#include "Classes/main/object/ZhumoData.h"
#include "Classes/main/object/Person.h"
#include "marmot/cocoa/MMArray.h"
#include "standin/world/WorldReplies.h"

namespace {

namespace P = Vx::Protocol;

// Two tiers of two floors, with a tier "9" and a tier "10" to tell number
// from text, and a floor whose third difficulty is missing.
const char kTable[] =
    "id,groupID,groupName,firstWinItemDisplayCode,awardStr,levelIndex,stance1,npcCount,baseCoin,baseMerit\n"
    "1001,9,九层,item019,7:40019:1,1,90001,3,120,11\n"
    "1002,9,九层,item019,7:40019:2,1,90002,4,120,11\n"
    "1003,9,九层,item019,7:40019:3,1,90003,5,120,11\n"
    "1004,10,十层,item019,7:40019:1,5,90001,3,140,12\n"
    "1005,10,十层,item019,7:40019:2,5,90002,4,140,12\n"
    "1006,10,十层,item019,7:40019:3,5,90003,5,140,12\n"
    "1007,10,十层,item019,7:40019:1,6,90001,3,160,13\n"
    "1008,10,十层,item019,7:40019:2,6,90002,4,160,13\n";

// Calls `run` when a notification arrives (here: to look at the screen then).
class Probe : public marmot::MMObject {
public:
    // The callable usually captures locals of the test by reference, so the probe has to leave the
    // notification centre before those locals go out of scope.
    explicit Probe(std::function<void()> run) : m_run(std::move(run)) {}
    void on(marmot::MMObject*) { m_run(); }

private:
    std::function<void()> m_run;
};

// Leaves out merit, coin, award stars, the buff offer, the history and the first wins. The tests
// add these one by one, because their presence on the wire is what changes the outcome.
P::LiudaoStatus status(long long levelId)
{
    P::LiudaoStatus wire;
    wire.set_levelid(levelId);
    wire.set_allstars(14);
    wire.set_remainingstars(9);
    wire.set_currentrank(0);
    wire.set_buffattack(5);
    wire.set_buffdefense(6);
    wire.set_buffhp(7);
    wire.set_buffmagic(8);
    wire.set_revivetime(2);
    return wire;
}

class TowerReplies : public charactertest::ControllerTest {
protected:
    // The order matters: the old manager is dropped, the table is written, and only then does
    // initLiudao read it. The controller comes last, so replies find the levels 1001 to 1008
    // already loaded.
    TowerReplies()
        : ControllerTest({"uiLiudaoStart", "uiUpdataMerit", "uiLiudaoPlayBuf", "uiLiudaoPlay", "UI_LIUDAO_REFRESH",
                          "uiUpdataLiudaoRank", "UILiudaoNewDay", "UIGetAwardRemind"})
    {
        LiudaoManager::resetForTests();
        files.writeResource("config/XLevelSix.csv", kTable);
        LiudaoManager::shareManager()->initLiudao(nullptr, nullptr);
        battle = BattleController::create();
        battle->retain();
    }
    // The manager is reset here as well as in the constructor, so neither the small table nor the
    // stars and ranks set by a test reach other tests in the same process.
    ~TowerReplies() override
    {
        battle->release();
        LiudaoManager::resetForTests();
    }
    LiudaoManager* tower() { return LiudaoManager::shareManager(); }
    // Lists names in arrival order since h.events was last cleared. Tests clear it right before a
    // delivery so that an exact comparison also rules out additional notifications.
    std::vector<std::string> shown()
    {
        std::vector<std::string> out;
        for (const auto& event : h.events) out.push_back(event.name);
        return out;
    }

    BattleController* battle = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(TowerReplies, TheTableKeysEntriesByIdAndItsHighestTierIsANumber)
{
    EXPECT_EQ(tower()->getMaxGroupId(), "10") << "\"9\" must not beat \"10\"";
    ASSERT_NE(tower()->getLvByID(1004), nullptr);
    EXPECT_EQ(tower()->getLvByID("1004")->groupName, "十层");
    EXPECT_EQ(tower()->getLvByID(1004)->levelIndex, "5");
    EXPECT_EQ(tower()->getLvByID(999), nullptr);
    // Any id of a floor yields all its difficulties: 1001 brings 1001 to 1003, which share tier 9
    // and index 1. An unknown id gives an empty array here, whereas getLvByID gives null.
    EXPECT_EQ(tower()->getLvAryByID(1001)->count(), 3u);
    EXPECT_EQ(tower()->getLvAryByID(1007)->count(), 2u) << "the last floor lacks its third entry";
    EXPECT_EQ(tower()->getLvAryByID(2000)->count(), 0u);
}

TEST_F(TowerReplies, AStatusFillsTheFloorAndPicksThePage)
{
    // toFifth and toThird count down to the next floor divisible by five or three, the floor
    // itself included. The expected values fit 5 - (index - 1) % 5 and 3 - (index - 1) % 3: index
    // 5 gives 1 and 2, index 6 gives 5 and 1.
    struct Case {
        long long level;
        bool merit;
        bool offer;
        std::string page;
        int toFifth;
        int toThird;
    };
    // Merit on the wire wins over a buff offer, an offer alone opens the buff page, and with
    // neither the plain page is shown. The last two rows differ only in the offer and must choose
    // the same page.
    const Case cases[] = {
        {1001, false, false, "uiLiudaoPlay", 5, 3},
        {1004, false, true, "uiLiudaoPlayBuf", 1, 2},
        {1007, true, true, "uiUpdataMerit", 5, 1},
        {1007, true, false, "uiUpdataMerit", 5, 1},
    };
    // All rows run against the same manager, so values from one round are still there in the next;
    // only the recorded events are cleared.
    for (const Case& c : cases) {
        h.events.clear();
        P::LiudaoStatus wire = status(c.level);
        // The three choices land in m_buffChoice in the order three, fifteen, thirty. The middle
        // one is 0 on purpose: zero is a value to store, not a sign that the choice is absent.
        if (c.offer) {
            wire.mutable_choosebuff()->set_three(P::BuffType(2));
            wire.mutable_choosebuff()->set_fifteen(P::BuffType(0));
            wire.mutable_choosebuff()->set_thirty(P::BuffType(3));
        }
        if (c.merit) {
            wire.set_merit(120);
            wire.set_coin(3000);
            wire.set_starsforaward(11);
        }
        deliver("GetLiudaoStatus", wire);
        EXPECT_EQ(shown(), Names{c.page}) << c.level;
        EXPECT_EQ(tower()->m_levelId, c.level);
        EXPECT_EQ(tower()->m_toFifth, c.toFifth) << c.level;
        EXPECT_EQ(tower()->m_toThird, c.toThird) << c.level;
        if (c.merit) {
            // The pending flag follows each merit reply, true for the third row and false for the
            // fourth, although the choices themselves are kept from the earlier offer.
            EXPECT_EQ(tower()->m_buffPending, c.offer);
            EXPECT_EQ(tower()->m_awardMerit, 120);
            EXPECT_EQ(tower()->m_awardCoin, 3000);
            EXPECT_EQ(tower()->m_starsForAward, 11);
        }
    }
    // The last offer stays while later statuses carry none.
    EXPECT_EQ(tower()->m_buffChoice[0], 2);
    EXPECT_EQ(tower()->m_buffChoice[1], 0);
    EXPECT_EQ(tower()->m_buffChoice[2], 3);
    EXPECT_EQ(tower()->m_allStars, 14);
    EXPECT_EQ(tower()->m_remainingStars, 9);
    EXPECT_EQ(tower()->m_buffHp, 7);
    EXPECT_EQ(tower()->m_reviveTime, 2);
}

TEST_F(TowerReplies, HistoryAndFirstWinsKeepThreeAndAnUnknownLevelKeepsTheFloor)
{
    P::LiudaoStatus wire = status(1001);
    // Five history values and four first wins are sent, but only the leading three of the history
    // are expected to be kept: 3, 4 and 9. The longer lists must not write past the stored
    // entries.
    for (int v : {3, 4, 9, 12, 15}) wire.add_historystars(v);
    for (bool taken : {true, false, true, true}) wire.add_firstwinawardtaken(taken);
    deliver("GetLiudaoStatus", wire);
    EXPECT_EQ((std::vector<int>(tower()->m_historyStars, tower()->m_historyStars + 3)), (std::vector<int>{3, 4, 9}));
    EXPECT_TRUE(tower()->m_firstWinTaken[0]);
    EXPECT_FALSE(tower()->m_firstWinTaken[1]);

    // A short list leaves the later values.
    P::LiudaoStatus shorter = status(1004);
    // A single entry of 0 replaces slot 0 and nothing else, turning 3, 4, 9 into 0, 4, 9. Zero
    // again counts as a real value.
    shorter.add_historystars(0);
    deliver("GetLiudaoStatus", shorter);
    EXPECT_EQ((std::vector<int>(tower()->m_historyStars, tower()->m_historyStars + 3)), (std::vector<int>{0, 4, 9}));

    // A level the table lacks: the level and its index stay, the rest is
    // the server's and the page hears of it.
    h.events.clear();
    // Taken while the floor is 1004, whose index 5 makes it 1. Comparing with the saved value
    // shows that the unknown level did not recompute it.
    const int toFifth = tower()->m_toFifth;
    P::LiudaoStatus unknown = status(5555);
    unknown.set_allstars(99);
    unknown.set_revivetime(1);
    unknown.add_historystars(7);
    deliver("GetLiudaoStatus", unknown);
    EXPECT_EQ(shown(), Names{"uiLiudaoPlay"});
    EXPECT_EQ(tower()->m_levelId, 1004);
    EXPECT_EQ(tower()->m_toFifth, toFifth);
    EXPECT_EQ(tower()->m_allStars, 99);
    EXPECT_EQ(tower()->m_reviveTime, 1);
    EXPECT_EQ(tower()->m_historyStars[0], 7);
}

TEST_F(TowerReplies, SummaryAttackReviveAndRanking)
{
    // The id matters: 501 is the player's own row in the ranking further down, and m_rank follows
    // that row.
    Person* me = signIn(501);
    ASSERT_NE(me, nullptr);
    h.events.clear();
    P::LiudaoSummary summary;
    summary.set_yesterdaystars(12);
    summary.set_yesterdaysceneid(103);
    summary.set_yesterdaylevelid(1004);
    // Today's rank of 0 stands for no rank yet, so the expected m_rank is yesterday's 35.
    summary.set_todayrank(0);
    summary.set_yesterdayrank(35);
    summary.set_inheritedbuff(15);
    *summary.mutable_status() = status(1007);
    deliver("GetLiudaoSummary", summary);
    EXPECT_EQ(shown(), Names{"uiLiudaoStart"});
    EXPECT_EQ(tower()->m_yesterdayStars, 12);
    EXPECT_EQ(tower()->m_yesterdaySceneId, 103);
    EXPECT_EQ(tower()->m_yesterdayLevelId, 1004);
    EXPECT_EQ(tower()->m_rank, 35);
    EXPECT_EQ(tower()->m_inheritedBuff, 15);
    EXPECT_EQ(tower()->m_levelId, 1007);
    // The nested status goes through the same floor lookup, giving index 6 for level 1007, yet
    // only "uiLiudaoStart" is announced and not the page a status of its own would open.
    EXPECT_EQ(tower()->m_levelIndex, 6);

    // The refresh comes before the awards are shown.
    h.events.clear();
    P::AttackLiudao attack;
    attack.set_success(true);
    // These counters replace the ones from the nested status: revives go from 2 to 1, all stars
    // from 14 to 20 and remaining stars from 9 to 15. They are totals from the server, not amounts
    // to add.
    attack.set_remainingrevivetime(1);
    attack.set_currentstars(20);
    attack.set_remainingstars(15);
    attack.set_isfirstwin(true);
    attack.set_stars(2);
    P::Award* award = attack.add_awardlist();
    award->set_entitytype(P::ENTITY_TYPE_7);
    award->set_preview(false);
    award->set_satisfied(true);
    award->mutable_shadowentity()->set_typeid_(40019);
    award->mutable_shadowentity()->set_count(2);
    deliver("GetAttackLiudao", attack);
    EXPECT_EQ(shown(), (Names{"UI_LIUDAO_REFRESH", "UIGetAwardRemind"}));
    EXPECT_EQ(tower()->m_reviveTime, 1);
    EXPECT_EQ(tower()->m_allStars, 20);
    EXPECT_EQ(tower()->m_remainingStars, 15);
    EXPECT_TRUE(tower()->m_attackFirstWin);
    EXPECT_EQ(tower()->m_attackStars, 2);

    h.events.clear();
    P::BuyLiudaoReviveTime revive;
    // The reply holds the new total as well, so the count goes from 1 to 3 and not to 4.
    revive.set_revivetime(3);
    revive.set_dollar(80);
    deliver("Buy_LiudaoReviveTime", revive);
    EXPECT_EQ(shown(), Names{"UI_LIUDAO_REFRESH"});
    EXPECT_EQ(tower()->m_reviveTime, 3);

    // Rows without a level are left out, even the player's own.
    auto row = [](P::LiudaoRankList& list, long long id, const char* name, long long level, int rank) {
        // The level is derived from the rank, 30 + 1 = 31 for the first row, so a mix-up of the
        // two fields would show. The stored entry keeps rank and level as text but the tower level
        // as a number.
        P::LiudaoRankData* data = list.add_list();
        data->set_id(id);
        data->set_name(name);
        data->set_levelid(level);
        data->set_rank(rank);
        data->set_level(30 + rank);
    };
    P::LiudaoRankList ranks;
    row(ranks, 9000000000777LL, "江临风", 1007, 1);
    row(ranks, 501, "侠客", 0, 2);
    deliver("GetLiudaoRankList", ranks);
    ASSERT_EQ(tower()->getRankArr()->count(), 1u);
    auto* first = dynamic_cast<LiudaoArena*>(tower()->getRankArr()->objectAtIndex(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_id, "9000000000777");
    EXPECT_EQ(first->m_rank, "1");
    EXPECT_EQ(first->m_level, "31");
    EXPECT_EQ(first->m_levelId, 1007);
    EXPECT_EQ(tower()->m_rank, 35) << "not listed: yesterday's rank stays";

    // The message is reused and now has three rows, one still without a level. A count of 2 shows
    // that the ranking is replaced on each reply; appending to the old entry would give 3.
    row(ranks, 501, "侠客", 1004, 4);
    deliver("GetLiudaoRankList", ranks);
    EXPECT_EQ(tower()->getRankArr()->count(), 2u);
    EXPECT_EQ(tower()->m_rank, 4);
    // Sending the summary again puts yesterday's 35 over the 4 from the ranking, so m_rank holds
    // whatever the latest reply said.
    deliver("GetLiudaoSummary", summary);
    EXPECT_EQ(tower()->m_rank, 35);

    // An empty ranking is an empty list.
    deliver("GetLiudaoRankList", P::LiudaoRankList());
    EXPECT_EQ(tower()->getRankArr()->count(), 0u);

    h.events.clear();
    deliver("LiudaoNextDay");
    EXPECT_EQ(shown(), Names{"UILiudaoNewDay"});
}

// ---- The debate ----

P::OtherPlayer player(long long id, const char* name, int level)
{
    P::OtherPlayer wire;
    wire.set_actortypeid(10003);
    wire.set_name(name);
    wire.set_battlepower(900);
    wire.set_level(level);
    wire.set_actorid(id);
    return wire;
}

// Even positions are occupied and odd ones free. Position 2 therefore holds player 102 at level
// 32, with 30 minutes and debuff 3. The position's own ganwu and the worship target are never set,
// which lets the tests see the defaults for absent fields.
P::LundaoStatus running(int positions)
{
    P::LundaoStatus wire;
    wire.set_canfight(true);
    wire.set_endtime(600);
    wire.set_canadmire(false);
    P::LundaoFightStatus* fight = wire.mutable_fightstatus();
    fight->set_ganwutoday(40);
    fight->set_jinxianlingcount(3);
    *fight->mutable_topplayer() = player(77, "慕容青锋", 60);
    fight->set_topplayerganwu(300);
    for (int i = 0; i < positions; ++i) {
        P::LundaoPositionStatus* position = fight->add_positions();
        position->set_position(i);
        // Skipping the rest leaves the player field absent, and that absence is how a free
        // position looks on the wire.
        if (i % 2 == 1) continue;  // free
        *position->mutable_player() = player(100 + i, "守方", 30 + i);
        position->set_occupiedminutes(10 * (i + 1));
        position->set_debuffvalue(i + 1);
    }
    return wire;
}

class DebateReplies : public charactertest::ControllerTest {
protected:
    // The singleton is released before and after each test. Since replies refill its tree in
    // place, records from an earlier test would otherwise still be listed.
    DebateReplies() : ControllerTest({"UIUpdateLundao", "UIUpdateAdmireLundao"}) { Singleton<LundaoManager>::release(); }
    ~DebateReplies() override { Singleton<LundaoManager>::release(); }
    LundaoStatusData* model() { return Singleton<LundaoManager>::getInstance()->getLundaoStatusData(); }
    // Neither the index nor the type is checked, so callers must stay below the number of listed
    // positions. That number only grows: it remains 4 after a status with fewer positions.
    LundaoPositionStatusData* position(unsigned int i)
    {
        return static_cast<LundaoPositionStatusData*>(
            model()->getLundaoFightStatusData()->getPositionStatusArr()->objectAtIndex(i));
    }
};

// Three statuses in a row, with four positions, two, and no fight status at all, check that the
// tree is reset before each refill and that pointers into it stay valid throughout.
TEST_F(DebateReplies, EachStatusResetsTheTreeInPlaceAndRefillsIt)
{
    EXPECT_EQ(model()->getOtherPlayerData()->getName(), word("GodHelp")) << "before any status";
    deliver("DataLundaoStatus", running(4));
    EXPECT_EQ(h.count("UIUpdateLundao"), 1);
    LundaoFightStatusData* fight = model()->getLundaoFightStatusData();
    ASSERT_EQ(fight->getPositionStatusArr()->count(), 4u);
    // Kept across the next delivery to prove that the record is reused. A screen holding such a
    // pointer sees the new values without fetching it again.
    LundaoPositionStatusData* kept = position(2);
    EXPECT_TRUE(kept->getHasPlayer());
    EXPECT_EQ(kept->getOtherPlayerData()->getActorID(), 102);
    EXPECT_EQ(kept->getOccupiedMinutes(), 30);
    EXPECT_EQ(kept->getGanwu(), 0) << "absent: 0";
    EXPECT_FALSE(position(1)->getHasPlayer());
    EXPECT_EQ(position(3)->getPosition(), 3);
    EXPECT_TRUE(fight->getHasTopPlayer());
    EXPECT_EQ(fight->getOtherPlayerData()->getName(), "慕容青锋");
    EXPECT_EQ(model()->getEndTime(), 600);

    // Fewer positions: the rest stay listed, reset; the records are the same objects.
    deliver("DataLundaoStatus", running(2));
    ASSERT_EQ(fight->getPositionStatusArr()->count(), 4u);
    EXPECT_EQ(position(2), kept);
    EXPECT_FALSE(kept->getHasPlayer());
    // A reset record reports position 0, not its own place 2, so getPosition identifies a slot
    // only while the slot was filled by the latest status.
    EXPECT_EQ(kept->getPosition(), 0);
    EXPECT_EQ(kept->getOccupiedMinutes(), 0);
    // The reset name is not the one a fresh tree starts with, which was "GodHelp" above. Being
    // reset and never having been filled are two distinct states.
    EXPECT_EQ(kept->getOtherPlayerData()->getName(), word("UniqueWarlord"));
    EXPECT_EQ(kept->getOtherPlayerData()->getLevel(), 199);

    // Without the fight status and the worship target: all reset.
    P::LundaoStatus closed;
    closed.set_canfight(false);
    closed.set_endtime(90061);
    closed.set_canadmire(true);
    deliver("DataLundaoStatus", closed);
    EXPECT_FALSE(model()->getCanFight());
    EXPECT_TRUE(model()->getCanAdmire());
    // The fight pointer fetched after the first status is still used here: a status without a
    // fight part resets that object rather than removing it.
    EXPECT_FALSE(fight->getHasTopPlayer());
    EXPECT_EQ(fight->getGanwuToday(), 0);
    EXPECT_EQ(fight->getPositionStatusArr()->count(), 4u);
    EXPECT_FALSE(position(0)->getHasPlayer());
    OtherPlayerData* target = model()->getOtherPlayerData();
    EXPECT_EQ(target->getName(), word("UniqueWarlord"));
    EXPECT_EQ(target->getLevel(), 199);
    EXPECT_EQ(target->getActorTypeId(), 0);
    EXPECT_EQ(target->getActorID(), 0);
}

TEST_F(DebateReplies, AnAttackToastsAroundTheRefillAndAWorshipOnlyClearsItsFlag)
{
    std::vector<std::string> toastAtUpdate;
    // One reply shows two toasts, and the second hides the first. Reading the toast at the moment
    // "UIUpdateLundao" arrives is the only way to see that the first was shown before the update;
    // the check after delivery sees the second.
    auto* probe = new Probe([&] { toastAtUpdate.push_back(h.toast()); });
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(probe, callfuncO_selector(Probe::on),
                                                                          "UIUpdateLundao", nullptr);
    P::AttackLundao attack;
    attack.set_emptyposition(true);
    *attack.mutable_status() = running(4);
    attack.set_needrefresh(true);
    deliver("DataAttackLundao", attack);
    EXPECT_EQ(toastAtUpdate, std::vector<std::string>{word("CConquerCity")});
    EXPECT_EQ(h.toast(), word("CityAConquerRC"));
    EXPECT_TRUE(model()->getCanFight());
    // Removed before the next status is delivered, which would post "UIUpdateLundao" again and run
    // the lambda once more.
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(probe);
    probe->release();

    // Sets up a target that may be worshipped, with an end time of 120. Both the time and the name
    // must come through the worship reply unchanged, while canAdmire turns false.
    P::LundaoStatus closed;
    closed.set_canfight(false);
    closed.set_endtime(120);
    closed.set_canadmire(true);
    *closed.mutable_admiretarget() = player(77, "慕容青锋", 60);
    deliver("DataLundaoStatus", closed);
    P::AdmireLundao admire;
    admire.set_ganwu(0);
    deliver("DataAdmireLundao", admire);
    EXPECT_EQ(h.count("UIUpdateAdmireLundao"), 1);
    EXPECT_FALSE(model()->getCanAdmire());
    EXPECT_EQ(h.toast(), word("WorshipS"));
    EXPECT_EQ(model()->getEndTime(), 120);
    EXPECT_EQ(model()->getOtherPlayerData()->getName(), "慕容青锋");
}

// ---- Demon lords ----

P::GhostLord lord(long long id, long long finder, const char* name, int timeLeft = 600, int fightsLeft = 3)
{
    P::GhostLord wire;
    wire.set_lordid(id);
    // The time and the fights left are parameters so that a lord with 0 of both can be built; its
    // count must then read "0" and not be blank.
    wire.set_timeremaining(timeLeft);
    wire.set_numberremaining(fightsLeft);
    wire.set_finderid(finder);
    wire.set_findername(name);
    wire.set_findertypeid(10001);
    wire.set_totalremaininghp(2500);
    wire.set_totalhp(3000);
    wire.set_level(31);
    wire.set_lordtypeid(90009);
    wire.set_lordnumber(2);
    return wire;
}

// Counts the awards each "UIGetAwardRemind" carries.
class AwardCounter : public marmot::MMObject {
public:
    // A missing or foreign object is recorded as -1, which keeps it apart from 0, an array that
    // arrived but was empty.
    void on(marmot::MMObject* object)
    {
        auto* list = dynamic_cast<marmot::MMArray*>(object);
        counts.push_back(list ? static_cast<int>(list->count()) : -1);
    }
    std::vector<int> counts;
};

class DemonLordReplies : public charactertest::ControllerTest {
protected:
    // The alchemy notifications are listed here too because AlchemyReplies derives from this
    // fixture and passes no names of its own.
    DemonLordReplies() : ControllerTest({"UIGetGhostLordList", "UIGetAwardRemind", "UIUpdateAlchemy",
                                         "UIUpdateMakeAlchemist"})
    {
        battle = BattleController::create();
        battle->retain();
        awards = new AwardCounter();
        // Registered beside the harness, which records the name of the event; this observer adds
        // the size of the award list carried with it.
        marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
            awards, callfuncO_selector(AwardCounter::on), "UIGetAwardRemind", nullptr);
    }
    // The counter leaves the centre before it is released, so a later award notification cannot
    // call into a deleted observer.
    ~DemonLordReplies() override
    {
        marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(awards);
        awards->release();
        battle->release();
    }
    // A null list and an empty one both give an empty vector. A test that needs to tell them apart
    // has to look at getLoardList itself.
    std::vector<std::string> lordIds(ZhumoData* data)
    {
        std::vector<std::string> out;
        marmot::MMArray* list = data->getLoardList();
        for (unsigned int i = 0; list && i < list->count(); ++i)
            out.push_back(static_cast<ZhumoUnit*>(list->objectAtIndex(i))->m_lordId);
        return out;
    }
    BattleController* battle = nullptr;
    AwardCounter* awards = nullptr;
};

TEST_F(DemonLordReplies, AListPutsOwnLordsBeforeFriendsAndReplacesTheLastOne)
{
    ZhumoData* data = signIn()->getZhumoData();
    EXPECT_EQ(data->getLoardList(), nullptr) << "no list before a lord was ever added";
    EXPECT_EQ(data->m_todaySummonRemaining, "") << "empty, not 0, before the first list";

    // Own and friend lords are added alternately, but they sit in two separate repeated fields, so
    // only the order within each field survives. The expected result is 9000000000001 and 12 from
    // the first field, then 31 from the second.
    P::GetGhostLordList first;
    *first.add_mylordlist() = lord(9000000000001LL, 501, "侠客");
    *first.add_friendlordlist() = lord(31, 123456789012345LL, "江临风", 0, 0);
    *first.add_mylordlist() = lord(12, 501, "侠客");
    first.set_todaysummonlordremainingcount(2);
    first.set_cooldowntime(125);
    deliver("GetGhostLordList", first);
    EXPECT_EQ(h.count("UIGetGhostLordList"), 1);
    EXPECT_EQ(lordIds(data), (Names{"9000000000001", "12", "31"}));
    auto* friendLord = static_cast<ZhumoUnit*>(data->getLoardList()->objectAtIndex(2));
    EXPECT_EQ(friendLord->m_finderId, "123456789012345") << "64-bit ids keep every digit";
    EXPECT_EQ(friendLord->m_finderName, "江临风");
    EXPECT_EQ(friendLord->m_numberRemaining, "0");
    EXPECT_EQ(friendLord->m_lordTypeId, "90009");
    EXPECT_EQ(friendLord->m_totalRemainingHp, "2500");
    EXPECT_EQ(friendLord->m_totalHp, "3000");
    EXPECT_EQ(friendLord->m_level, "31");
    EXPECT_EQ(friendLord->m_lordNumber, "2");
    EXPECT_EQ(data->m_todaySummonRemaining, "2");
    EXPECT_EQ(data->m_coolDownTime, "125");

    P::GetGhostLordList empty;
    // Both numbers are set to 0 explicitly and must be stored as the text "0", unlike the empty
    // text found before the first list arrived.
    empty.set_todaysummonlordremainingcount(0);
    empty.set_cooldowntime(0);
    deliver("GetGhostLordList", empty);
    ASSERT_NE(data->getLoardList(), nullptr);
    EXPECT_EQ(data->getLoardList()->count(), 0u) << "a list without lords empties the record";
    EXPECT_EQ(data->m_todaySummonRemaining, "0");
    EXPECT_EQ(data->m_coolDownTime, "0");
    EXPECT_EQ(h.count("UIGetGhostLordList"), 2);
}

// Only a list reply may change the record. One list is delivered first, and the fights and the
// summon after it must leave its lords, its remaining count and its single notification as they
// were.
TEST_F(DemonLordReplies, FightsAndSummonsPayOutAwardsAndLeaveTheRecord)
{
    ZhumoData* data = signIn()->getZhumoData();
    P::GetGhostLordList list;
    *list.add_mylordlist() = lord(12, 501, "侠客");
    list.set_todaysummonlordremainingcount(3);
    list.set_cooldowntime(0);
    deliver("GetGhostLordList", list);

    P::FightGhostLord fight;
    fight.set_lordid(12);
    *fight.add_awardlist() = standin::worldItemAward(40030, 2);
    deliver("FightGhostLord", fight);
    P::SummonGhostLord summon;
    summon.set_lordid(13);
    // A summon brings its first fight along as a nested result, and the awards are taken from
    // there: two entries, hence the 2 in the middle of the expected counts.
    summon.mutable_fightresult()->set_lordid(13);
    *summon.mutable_fightresult()->add_awardlist() = standin::worldItemAward(40030, 2);
    *summon.mutable_fightresult()->add_awardlist() = standin::worldItemAward(40031, 1);
    deliver("SummonGhostLord", summon);
    P::FightGhostLord nothing;
    nothing.set_lordid(12);
    deliver("FightGhostLord", nothing);
    EXPECT_EQ(awards->counts, (std::vector<int>{1, 2, 0})) << "an empty award list goes through the award popup too";
    // The summoned lord 13 is not added and the fought lord 12 is not removed; both wait for the
    // next list from the server.
    EXPECT_EQ(lordIds(data), Names{"12"});
    EXPECT_EQ(data->m_todaySummonRemaining, "3");
    EXPECT_EQ(h.count("UIGetGhostLordList"), 1);
}

// ---- Alchemy ----

class AlchemyReplies : public DemonLordReplies {
protected:
    // Runs after the base constructor has made the controller and its observer. On the way out the
    // order is reversed: the alchemy data goes first, then the observer and the controller.
    AlchemyReplies() { Singleton<AlchemyManager>::release(); }
    ~AlchemyReplies() override { Singleton<AlchemyManager>::release(); }
    AlchemyManager* alchemy() { return Singleton<AlchemyManager>::getInstance(); }
    // A type whose array does not exist yet gives an empty vector, so the tests check for null
    // separately through getAlchemyArrByType.
    std::vector<std::string> ids(AlchemyType type)
    {
        std::vector<std::string> out;
        marmot::MMArray* list = alchemy()->getAlchemyArrByType(type);
        for (unsigned int i = 0; list && i < list->count(); ++i)
            out.push_back(static_cast<AlchemyData*>(list->objectAtIndex(i))->m_id);
        return out;
    }
};

TEST_F(AlchemyReplies, TheTablesSplitRecipesByExactTypeTextAndFindLevelsByRow)
{
    // Row 4 has the type text "00" and row 5 none at all; both must fall to type 2, where reading
    // the text as a number would put them in type 0. Row 6 stops after its type to show the
    // defaults of the missing columns.
    files.writeResource("config/XAlchemistRecipe.csv",
                        "id,goldMetallurgyType,needGoldMetallurgyLv,getEXP,needStr,awardStr\n"
                        "1,0,1,10,7:40030:2|7:40031:1,7:40001:1\n"
                        "2,1,3,20,7:40030:3|7:40031:2,7:40002:1\n"
                        "3,2,1,15,7:40031:2|7:40030:1,7:40019:2\n"
                        "4,00,5,40,7:40031:5|7:40019:5,7:40020:1\n"
                        "5,,2,30,7:40030:5|7:40031:5,7:40032:1\n"
                        "6,1\n");
    // The ids run 7, 2, 3 so that position and id disagree, and the last row lacks its reward.
    files.writeResource("config/XAlchemistExp.csv",
                        "id,upgradeExp,rewardStr\n"
                        "7,0,7:40030:1\n"
                        "2,200,7:40030:4\n"
                        "3,300\n");
    EXPECT_EQ(alchemy()->getAlchemyArrByType(AlchemyType_0), nullptr) << "null before the table is read";
    alchemy()->initAlchemyRecipe(nullptr, nullptr);
    alchemy()->initAlchemyExp(nullptr, nullptr);
    EXPECT_EQ(ids(AlchemyType_0), Names{"1"});
    EXPECT_EQ(ids(AlchemyType_1), (Names{"2", "6"}));
    EXPECT_EQ(ids(AlchemyType_2), (Names{"3", "4", "5"})) << "only the exact texts 0 and 1 pick those types";
    EXPECT_EQ(alchemy()->getAlchemyArrByType(static_cast<AlchemyType>(3)), nullptr);
    // Index 1 of type 1 is row 6, because recipes keep their table order within a type.
    auto* shortRow = static_cast<AlchemyData*>(alchemy()->getAlchemyArrByType(AlchemyType_1)->objectAtIndex(1));
    EXPECT_EQ(shortRow->m_needGoldMetallurgyLv, "99") << "a row without its opening level opens at 99";
    EXPECT_EQ(shortRow->m_needStr, "0");

    // Levels count from 1, so with three rows the valid range is 1 to 3, and both 0 and 4 give
    // null.
    EXPECT_EQ(alchemy()->getAlchemyExpByLevel(0), nullptr);
    EXPECT_EQ(alchemy()->getAlchemyExpByLevel(4), nullptr);
    ASSERT_NE(alchemy()->getAlchemyExpByLevel(1), nullptr);
    EXPECT_EQ(alchemy()->getAlchemyExpByLevel(1)->m_id, "7") << "rows by position, not by id";
    // A missing reward reads as empty text, while the missing needStr of a recipe reads "0"; the
    // two tables do not share their defaults.
    EXPECT_EQ(alchemy()->getAlchemyExpByLevel(3)->m_rewardStr, "");
}

TEST_F(AlchemyReplies, StatusAndMakeRepliesSetTheLevelPayOutAndTellThePages)
{
    signIn();
    // The values before any reply, which a screen opened early would show.
    EXPECT_EQ(alchemy()->getAlchemyLevel(), 1);
    EXPECT_EQ(alchemy()->getAlchemyExp(), 0);
    P::AlchemistStatus status;
    status.set_level(3);
    status.set_exp(40);
    deliver("DataGetAlchimestStatus", status);
    EXPECT_EQ(alchemy()->getAlchemyLevel(), 3);
    EXPECT_EQ(alchemy()->getAlchemyExp(), 40);
    EXPECT_EQ(h.count("UIUpdateAlchemy"), 1);

    h.events.clear();
    P::MakeAlchemist made;
    made.set_id(2);
    // The new level and experience arrive nested in the make reply and replace the old ones: 3 and
    // 40 become 4 and 5, so the experience may go down.
    made.mutable_status()->set_level(4);
    made.mutable_status()->set_exp(5);
    *made.add_award() = standin::worldItemAward(40001, 1);
    *made.add_award() = standin::worldItemAward(40002, 2);
    deliver("DataMakeAlchimest", made);
    EXPECT_EQ(alchemy()->getAlchemyLevel(), 4);
    EXPECT_EQ(alchemy()->getAlchemyExp(), 5);
    // Both awards travel in one notification with a list of two, not in two notifications with one
    // each.
    EXPECT_EQ(awards->counts, std::vector<int>{2});
    std::vector<std::string> names;
    for (const auto& event : h.events) names.push_back(event.name);
    // The awards are announced before the page is told to update, and a make reply does not post
    // "UIUpdateAlchemy", which belongs to the status reply alone.
    EXPECT_EQ(names, (Names{"UIGetAwardRemind", "UIUpdateMakeAlchemist"}));
}

}  // namespace
