// The arena's replies into the model: the arena message and the attack reply
// rebuild the list in place (opponents, the player's own row, losers), the
// exchange and award replies change only their figures, the ten challenges
// become a series record; notifications in their order, short bodies
// tolerated.

#include "tests/Classes/main/controller/CharacterControllerHarness.h"

#include "Classes/main/GameInfo.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/object/AreaWeakData.h"
#include "Classes/main/object/ArenaData.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/PKAwardData.h"
#include "marmot/cocoa/MMArray.h"

using namespace charactertest;

namespace {

namespace P = Vx::Protocol;
using Texts = std::vector<std::string>;

// Keeps the last series the ten challenges posted.
class SeriesRecorder : public marmot::MMObject {
public:
    ~SeriesRecorder() override { MM_SAFE_RELEASE(series); }
    void on(marmot::MMObject* object)
    {
        // The cast gives null for an object of another type, and series then becomes null. The new
        // object is retained before the old one is released, since a repeated post of the same
        // object could otherwise delete it.
        auto* posted = dynamic_cast<PKAwardData*>(object);
        MM_SAFE_RETAIN(posted);
        MM_SAFE_RELEASE(series);
        series = posted;
    }
    PKAwardData* series = nullptr;
};

// Level and battle power derive from the rank, so an expected row can be worked out by hand: rank
// 5 gives level 25 and power 4995, rank 9 gives level 29 and power 4991. Status 1 makes the
// opponent not real.
P::Others other(int64_t id, const std::string& name, int rank, int status, std::vector<int64_t> lineup = {10003})
{
    P::Others wire;
    wire.set_id(id);
    wire.set_name(name);
    wire.set_level(20 + rank % 10);
    wire.set_rank(rank);
    wire.set_status(P::ArenaOpponentStatus(status));
    wire.set_real(status != 1);
    wire.set_battlepower(5000 - rank);
    for (int64_t type : lineup) wire.add_actortypeids(type);
    return wire;
}

P::MyArenaData arenaData(int myRank)
{
    P::MyArenaData data;
    data.set_myrank(myRank);
    data.set_lefttimes(9);
    data.set_buytimes(1);
    data.set_arenapoints(1234);
    // Bits 27 and 2 are reached but bit 2 alone is taken, so mixing up the two masks would show,
    // and a mask cut to its low bits would lose bit 27.
    data.set_arenaawardactivated((1 << 27) | (1 << 2));
    data.set_arenaawardtookstatus(1 << 2);
    data.set_yesterdayarenarank(1);
    data.set_isluck(true);
    data.set_rankchange(-3);
    return data;
}

class ArenaReplies : public ControllerTest {
protected:
    // The names listed are the notifications that h records, so names() and count() speak of these
    // five.
    ArenaReplies()
        : ControllerTest({"uiArenaData", "UI_UpdateArenaUI", "UIUpdataArenna_Points", "UIGetAwardRemind",
                          "UIOneAttackArena"})
    {
        ArenaManager::resetForTests();
        battle = BattleController::create();
        battle->retain();
        marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
            recorder, callfuncO_selector(SeriesRecorder::on), "UIOneAttackArena", nullptr);
    }
    ~ArenaReplies() override
    {
        // The observer entry goes before the recorder does, so that a later post cannot reach a
        // deleted object.
        marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(recorder);
        recorder->release();
        battle->release();
        // The flag lives in a singleton and two tests raise it, so it is lowered for the ones that
        // follow.
        GameInfo::getInstance()->setGMFightOpen(false);
        ArenaManager::resetForTests();
    }
    // A player whose lineup holds 9001 (the hero, 10002) at 1 and 9002 (10003) at 2.
    Person* player()
    {
        // Signs in at level 30. Companion 9003 stays at position 0, out of the lineup: its type
        // 10004 appears in none of the expected rows.
        Person* person = signIn(501, 30);
        P::AllNpc companions;
        P::Npc hero = playermodel::npc(9001, 10002, 1);
        hero.set_ismain(true);
        *companions.add_npclist() = hero;
        *companions.add_npclist() = playermodel::npc(9002, 10003, 2);
        *companions.add_npclist() = playermodel::npc(9003, 10004, 0);
        deliver("AllNpc", companions);
        deliver("CharacterAllInfo", P::AllInfo());  // the lineup by position
        person->battlePower = "4321";
        return person;
    }
    // Flattens each row of the manager's list into one text, so a whole list is compared at once,
    // order included. Flags and the rank change add their word only when set, and a null list
    // gives no rows.
    static Texts rows()
    {
        Texts out;
        marmot::MMArray* list = ArenaManager::shareManager()->getArenaList();
        for (unsigned int i = 0; list && i < list->count(); ++i) {
            auto* row = dynamic_cast<ArenaData*>(list->objectAtIndex(i));
            std::string lineup;
            for (const std::string& type : row->m_actorTypeIds) lineup += (lineup.empty() ? "" : "+") + type;
            out.push_back(row->m_name + "#" + row->m_rank + (row->m_isMe ? " me" : "") + " id=" + row->m_id +
                          " st=" + row->m_status + " lv=" + row->m_level + " bp=" + row->m_battlePower + " " +
                          lineup + (row->m_real ? " real" : "") + (row->m_isLuck ? " luck" : "") +
                          (row->m_rankChange ? " " + std::to_string(row->m_rankChange) : ""));
        }
        return out;
    }
    BattleController* battle = nullptr;
    SeriesRecorder* recorder = new SeriesRecorder();
};

TEST_F(ArenaReplies, ArenaMessageFillsFiguresMasksAndTheListInServerOrder)
{
    player();
    // The own rank 7 and the ranks 5, 2, 9 and 8 around it are not sorted, so a list ordered by
    // rank would fail the comparison.
    P::MyArenaData data = arenaData(7);
    *data.add_canchallenge() = other(9000000000123LL, "乙", 5, 0);
    *data.add_canchallenge() = other(31, "甲", 2, 3, {10079, 10002});
    *data.add_losers() = other(40, "丙", 9, 2);
    *data.add_losers() = other(41, "丁", 8, 1, {});
    P::Award* award = data.add_awardlist();
    award->set_entitytype(P::EntityType(7));
    award->mutable_shadowentity()->set_typeid_(40001);
    award->mutable_shadowentity()->set_count(2);
    deliver("ArenaDataGet", data);

    ArenaManager* arena = ArenaManager::shareManager();
    EXPECT_EQ(arena->m_myRank + " " + arena->m_leftTimes + " " + arena->m_buyTimes + " " + arena->m_arenaPoints,
              "7 9 1 1234");
    EXPECT_EQ(arena->m_arenaAwardActivated, (1 << 27) | (1 << 2));
    EXPECT_EQ(arena->m_arenaAwardTookStatus, 1 << 2);
    EXPECT_EQ(arena->m_yesterdayArenaRank, 1);
    // The own row stands between challengers and losers. Its level, power and lineup come from the
    // signed-in player, its rank, luck and change of -3 from the message; id and status stay
    // empty.
    EXPECT_EQ(rows(), (Texts{
                          "乙#5 id=9000000000123 st=0 lv=25 bp=4995 10003 real",
                          "甲#2 id=31 st=3 lv=22 bp=4998 10079+10002 real",
                          "侠客#7 me id= st= lv=30 bp=4321 10002+10003+10002 real luck -3",
                          "丙#9 id=40 st=2 lv=29 bp=4991 10003 real",
                          "丁#8 id=41 st=1 lv=28 bp=4992 ",
                      }));
    EXPECT_EQ(arena->getMyArenaIndex(), 2);
    EXPECT_EQ(h.names(), (Texts{"uiArenaData", "UIGetAwardRemind"})) << "the panel redraws before the awards";

    // The attack reply rebuilds the same list object; the refresh waits for
    // the replay unless battles are skipped.
    marmot::MMArray* list = arena->getArenaList();
    // This reply has no challengers, so the own row moves to the front. The earlier opponents are
    // gone, except that 甲 returns as a loser with rank 3.
    P::AttackArena attack;
    attack.set_win(true);
    *attack.mutable_arenadata() = arenaData(2);
    *attack.mutable_arenadata()->add_losers() = other(31, "甲", 3, 0);
    deliver("DataAttackArena", attack);
    // Pointer equality: whoever holds the array keeps seeing the current rows after a reply.
    EXPECT_EQ(arena->getArenaList(), list);
    EXPECT_EQ(rows(), (Texts{"侠客#2 me id= st= lv=30 bp=4321 10002+10003+10002 real luck -3",
                             "甲#3 id=31 st=0 lv=23 bp=4997 10003 real"}));
    EXPECT_EQ(h.count("UI_UpdateArenaUI"), 0);
    GameInfo::getInstance()->setGMFightOpen(true);
    deliver("DataAttackArena", attack);
    // names() runs from the start of the test: two posts from the arena message, two from the
    // first attack, three from the second. The attack replies list no awards in their arena data,
    // yet the reminder is expected.
    EXPECT_EQ(h.names(), (Texts{"uiArenaData", "UIGetAwardRemind", "uiArenaData", "UIGetAwardRemind", "uiArenaData",
                                "UI_UpdateArenaUI", "UIGetAwardRemind"}))
        << "the refresh without a replay comes before the awards";
}

TEST_F(ArenaReplies, EmptyOrShortBodiesLeaveTheOwnRowAlone)
{
    deliver("ArenaDataGet");
    EXPECT_EQ(rows(), Texts{"# me id= st= lv= bp=  real"}) << "no player record nor rank: an empty own row";
    EXPECT_EQ(ArenaManager::shareManager()->getMyArenaIndex(), 0);
    player();
    P::MyArenaData data = arenaData(4);
    // Four bytes are enough for the rank but not for the luck flag or the rank change, so the row
    // reads #4 without "luck" or "-3".
    const std::string cut = data.SerializePartialAsString().substr(0, 4);
    // Put together by hand because the body is cut bytes, not a protocol object. postAndRelease
    // gives up the test's reference, so msg is not used after it.
    auto* msg = new Msg();
    msg->setName("ArenaDataGet");
    char* body = new char[cut.size()];
    std::memcpy(body, cut.data(), cut.size());
    msg->setBody(body, static_cast<int>(cut.size()));
    MessageHandler::shareMessageHandler()->postAndRelease(msg);
    h.frame();
    EXPECT_EQ(rows(), Texts{"侠客#4 me id= st= lv=30 bp=4321 10002+10003+10002 real"});
    EXPECT_EQ(h.count("uiArenaData"), 2);
}

TEST_F(ArenaReplies, ExchangeAndAwardRepliesChangeOnlyTheirFigures)
{
    Person* me = player();
    // The player starts with 3 of the item that getItemBySpecilaItem(2) finds. The player keeps it
    // after addItem, so the test's own reference can go.
    auto* token = new sClient::Item();
    token->id = "40013";
    token->instanceId = "66";
    token->count = "3";
    me->addItem(token);
    token->release();
    deliver("ArenaDataGet", arenaData(7));
    ArenaManager* arena = ArenaManager::shareManager();

    struct Case {
        int total;
        std::string count;
    };
    // A total of 0 leaves the count at 3; a total of 12 replaces it, giving 12 and not 15. The 5
    // new drugs are not added in either case, and the points become 800, then 812.
    for (const Case& c : {Case{0, "3"}, Case{12, "12"}}) {
        P::ConvertPoints points;
        points.set_newdrugs(5);
        points.set_remainingpoints(800 + c.total);
        points.set_totaldrugs(c.total);
        deliver("ArenaDataPointsGet", points);
        EXPECT_EQ(arena->m_arenaPoints, std::to_string(800 + c.total));
        ASSERT_NE(me->getItemBySpecilaItem(2), nullptr);
        EXPECT_EQ(me->getItemBySpecilaItem(2)->count, c.count) << "total " << c.total;
    }
    EXPECT_EQ(h.count("UIUpdataArenna_Points"), 2);

    P::RetrieveFirstAchievedArenaAward award;
    award.set_success(false);  // not read: the masks decide
    award.set_arenaawardtookstatus((1 << 2) | (1 << 5));
    award.set_newarenapoints(77);
    deliver("ArenaDataAwardGet", award);
    EXPECT_EQ(arena->m_arenaPoints, "77");
    // The reply's mask replaces the old one whole: it repeats bit 2 and brings bit 5, which
    // isAwardTaken(5) then reports.
    EXPECT_EQ(arena->m_arenaAwardTookStatus, (1 << 2) | (1 << 5));
    EXPECT_EQ(arena->m_arenaAwardActivated, (1 << 27) | (1 << 2)) << "reached mask untouched";
    EXPECT_TRUE(arena->isAwardTaken(5));

    P::TakeArenaTopAward top;
    deliver("DataTakeTopArenaAward", top);
    EXPECT_EQ(h.count("UI_UpdateArenaUI"), 2);
    EXPECT_EQ(arena->m_arenaPoints, "77");
}

TEST_F(ArenaReplies, TenChallengesBecomeOneSeries)
{
    player();
    ArenaManager::shareManager()->m_arenaPoints = "5";
    P::AreaWeakList reply;
    *reply.mutable_loser() = other(9000000000777LL, "强敌", 3, 0, {10079, 10002});
    // No index is set on the fights; the records count them from 1 in wire order, so the last one
    // reads "3:20:-5".
    for (int i = 0; i < 3; ++i) {
        P::AreaWeak* fight = reply.add_areaweaks();
        fight->set_exp(i * 10);
        fight->set_areascore(i == 2 ? -5 : 20);
    }
    reply.set_areapoint(4200);
    deliver("TypeOneAttackArena", reply);

    EXPECT_EQ(h.names(), (Texts{"UIOneAttackArena", "uiArenaData"}));
    EXPECT_EQ(ArenaManager::shareManager()->m_arenaPoints, "4200");
    PKAwardData* series = recorder->series;
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->getChanllengeName(), "强敌");
    EXPECT_EQ(series->getChanllengeID(), "9000000000777");
    // 5000 less rank 3, as other() computes it. The portrait checked next is the first type of the
    // lineup, 10079.
    EXPECT_EQ(series->getChanllengePower(), 4997);
    EXPECT_EQ(series->getChanllengeIcon(), "10079");
    Texts fights;
    marmot::MMArray* list = series->getAreaWeaks();
    for (unsigned int i = 0; list && i < list->count(); ++i) {
        auto* fight = dynamic_cast<AreaWeakData*>(list->objectAtIndex(i));
        fights.push_back(std::to_string(fight->getIndex()) + ":" + std::to_string(fight->getExp()) + ":" +
                         std::to_string(fight->getScore()));
    }
    EXPECT_EQ(fights, (Texts{"1:0:20", "2:10:20", "3:20:-5"}));

    // No fights and no lineup: an empty series with the fallback portrait.
    P::AreaWeakList bare;
    *bare.mutable_loser() = other(8, "无名", 40, 0, {});
    GameInfo::getInstance()->setGMFightOpen(true);
    deliver("TypeOneAttackArena", bare);
    // The recorder now holds the second series. Its fight array is present and empty, not null.
    ASSERT_NE(recorder->series, nullptr);
    EXPECT_EQ(recorder->series->getAreaWeaks()->count(), 0u);
    EXPECT_EQ(recorder->series->getChanllengeIcon(), "10001");
    EXPECT_EQ(h.count("UI_UpdateArenaUI"), 1);
}

}  // namespace
