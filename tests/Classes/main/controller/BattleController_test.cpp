// The battle controller: encoded "BattleResult" bodies become battle records
// posted as "UI_Battle_Start"; the registrations, the fight-started flag, the
// temple's automatic run and the other awards.
#include <gtest/gtest.h>

#include "tests/Classes/main/SessionTestHarness.h"

#include <functional>
#include <string>
#include <vector>

#include "Classes/main/GameInfo.h"
#include "Classes/main/Msg.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/battle/data/DT_BattleActionResult.h"
#include "Classes/ui/battle/data/DT_BattleActor.h"
#include "Classes/ui/battle/data/DT_BattleAward.h"
#include "Classes/ui/battle/data/DT_BattleGroup.h"
#include "Classes/ui/battle/data/DT_BattleResult.h"
#include "Classes/ui/battle/data/DT_BattleRoundResult.h"
#include "Classes/ui/battle/data/DT_BuffEffect.h"
#include "Classes/ui/battle/data/DT_FailStat.h"
#include "Classes/ui/battle/data/DT_NpcExpAward.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/support/MMNotificationCenter.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/game/BattleScript.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/ReplySchema.h"
#include "tests/support/game/UiKitFixtures.h"

using marmot::MMArray;
using marmot::MMObject;
using marmot::test::BattleScript;
using marmot::test::NotificationLog;

namespace {

TemplateRecord companion(const std::string& id, const std::string& name, const std::string& code,
                         const std::string& quality, const std::string& gender)
{
    TemplateRecord r;
    r.typeId = id;
    r.name = name;
    r.code = code;
    r.quality = quality;
    r.gender = gender;
    return r;
}

// Reads one element as T and gives null for a null array, an index past the end or an element of
// another type. The null array matters: getBuffType() returns one when no types were sent.
template <typename T>
T* at(MMArray* array, unsigned int index)
{
    return array && index < array->count() ? dynamic_cast<T*>(array->objectAtIndex(index)) : nullptr;
}

// Drives one controller without a network: deliver() posts an encoded body as the notification the
// controller listens for, and the start log catches the record it posts in turn.
class BattleControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each row has its role: 10001 is the fallback for unknown types, 10005 has the quality 6
        // that takes the leader's name, 10006 has quality 3 and keeps its own.
        tables.record(TemplateLookup::Companion, companion("10001", "山野村夫", "friend001", "0", "1"), true)
            .record(TemplateLookup::Companion, companion("10005", "掌门", "friend005", "6", "2"))
            .record(TemplateLookup::Companion, companion("10006", "樵夫", "friend002", "3", "2"));
        marmot::MMPoolManager::sharedPoolManager()->pop();
        controller = BattleController::create();
        controller->retain();
        // Mode 3 sends the other awards into the record instead of a popup, so the tests start
        // from mode 0.
        GameInfo::getInstance()->AbMode = 0;
    }
    void TearDown() override
    {
        controller->release();
        start.clear();
        marmot::MMPoolManager::sharedPoolManager()->pop();
        // The probe is static and may hold a lambda that refers to a finished test's local
        // variable, so it must not outlast the test. The automatic run flag below is shared
        // between tests too.
        BattleController::setBattleScreenProbe(nullptr);
        S_AUTO_TEMPLE_RUN = false;
        GameInfo::destroyInstanceForTests();
    }

    // Posts the body under "BattleResult" and returns the posted record (or null).
    DT_BattleResult* deliver(const std::string& body)
    {
        // The post is synchronous, so the record is in the log by the time postNotification
        // returns. The last entry is handed back, which after an earlier battle may be that older
        // one: clear start first when a body is expected to open nothing.
        Msg* msg = BattleScript::newMsg(body);
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("BattleResult", msg);
        msg->release();
        if (start.entries().empty()) return nullptr;
        return dynamic_cast<DT_BattleResult*>(start.entries().back().object);
    }

    marmot::test::GameResourceFixture files;
    uikit::TemplateTables tables;
    BattleController* controller = nullptr;
    NotificationLog start{"UI_Battle_Start"};
};

// One row of the conversion table: script builds the body, check examines the record made from it,
// and what names the row in a failure.
struct ConversionCase {
    const char* what;
    std::function<void(BattleScript&)> script;
    std::function<void(DT_BattleResult*)> check;
};

TEST_F(BattleControllerTest, ConvertsEncodedBodies)
{
    const ConversionCase cases[] = {
        {"a coded quality-6 fighter takes the leader's name",
         [](BattleScript& s) {
             // The first fighter's own name gives way to the leader's because its quality is 6;
             // the second, of quality 3, keeps its name.
             s.attacker(7, "程远舟").coded(101, 10001, 900, "自己的名字", "hero01", 6).coded(102, 10001, 500, "小蛮", "friend003", 3);
         },
         [](DT_BattleResult* r) {
             auto* hero = at<DT_BattleActor>(r->getAttacker()->getActors(), 0);
             auto* other = at<DT_BattleActor>(r->getAttacker()->getActors(), 1);
             EXPECT_EQ(hero->getName(), "程远舟");
             EXPECT_EQ(hero->getCode(), "hero01");
             EXPECT_EQ(hero->getQuality(), 6);
             // Not the "1" of template 10001: a fighter that brings its own code takes no gender
             // from the table.
             EXPECT_EQ(hero->getGender(), "-1");
             EXPECT_EQ(other->getName(), "小蛮");
         }},
        {"a template fighter of quality 6 takes the leader's name too",
         [](BattleScript& s) { s.defender(8, "敌首").actor(201, 10005, 700).actor(202, 10006, 400); },
         [](DT_BattleResult* r) {
             // No name or code is sent here: code, quality and gender come from row 10005, but its
             // name 掌门 is replaced by the leader's.
             auto* boss = at<DT_BattleActor>(r->getDefender()->getActors(), 0);
             auto* other = at<DT_BattleActor>(r->getDefender()->getActors(), 1);
             EXPECT_EQ(boss->getName(), "敌首");
             EXPECT_EQ(boss->getCode(), "friend005");
             EXPECT_EQ(boss->getQuality(), 6);
             EXPECT_EQ(boss->getGender(), "2");
             EXPECT_EQ(other->getName(), "樵夫");
             EXPECT_EQ(other->getMaxHp(), 400);
         }},
        {"an unknown type falls back to 10001",
         [](BattleScript& s) { s.defender(8, "敌首").actor(201, 55555, 100); },
         [](DT_BattleResult* r) {
             auto* a = at<DT_BattleActor>(r->getDefender()->getActors(), 0);
             EXPECT_EQ(a->getName(), "山野村夫");
             EXPECT_EQ(a->getCode(), "friend001");
             EXPECT_EQ(a->getTypeId(), 55555);
         }},
        {"no buff types gives no array; some give their decimal texts",
         [](BattleScript& s) { s.attacker(7, "我").actor(101, 10001, 1).actor(102, 10001, 1).buffTypes({80001, 8000000001LL}); },
         [](DT_BattleResult* r) {
             // A reader must check for null here, unlike the consequence and effect arrays of an
             // action, which are present even when empty.
             EXPECT_EQ(at<DT_BattleActor>(r->getAttacker()->getActors(), 0)->getBuffType(), nullptr);
             MMArray* types = at<DT_BattleActor>(r->getAttacker()->getActors(), 1)->getBuffType();
             ASSERT_NE(types, nullptr);
             ASSERT_EQ(types->count(), 2u);
             // 8000000001 does not fit 32 bits, so a narrowed id would give another text.
             EXPECT_EQ(at<marmot::MMString>(types, 1)->getString(), "8000000001");
         }},
        {"a present but false icon flag",
         [](BattleScript& s) {
             // Three states of one optional flag: present and false, absent, present and true.
             // getIconActiviated reads false for the first two, and getHasActiviate tells them
             // apart. The third also carries buff type 0, which is kept as 0.
             s.round().opening(7, 101, 80001, BattleScript::IconOff).opening(7, 102, 80002).opening(7, 103, 0, BattleScript::IconOn);
         },
         [](DT_BattleResult* r) {
             MMArray* effects = at<DT_BattleRoundResult>(r->getRounds(), 0)->getPreBuffEffect();
             auto* off = at<DT_BuffEffect>(effects, 0);
             auto* absent = at<DT_BuffEffect>(effects, 1);
             auto* on = at<DT_BuffEffect>(effects, 2);
             EXPECT_TRUE(off->getHasActiviate());
             EXPECT_FALSE(off->getIconActiviated());
             EXPECT_EQ(off->getMifaTypeId(), 80001);
             EXPECT_FALSE(absent->getHasActiviate());
             EXPECT_FALSE(absent->getIconActiviated());
             EXPECT_TRUE(on->getIconActiviated());
             EXPECT_EQ(on->getMifaTypeId(), 0);
         }},
        {"repeated fail-stat ids keep the later one",
         [](BattleScript& s) { s.failStat(101, 2, 300).failStat(102, 1, 50).failStat(101, 4, 900); },
         [](DT_BattleResult* r) {
             // Three entries give two keys, and the later one for 101 replaces the earlier whole:
             // its damage is 900, not the sum 1200.
             ASSERT_EQ(r->getFailStat()->count(), 2u);
             auto* stat = dynamic_cast<DT_FailStat*>(r->getFailStat()->objectForKey(101));
             EXPECT_EQ(stat->getFailedRound(), 4);
             EXPECT_EQ(stat->getAllDamage(), 900);
         }},
        {"type 0 without a level id keeps -1",
         [](BattleScript& s) { s.type(0).bestStar(3).liudaoStar(2); },
         [](DT_BattleResult* r) {
             EXPECT_EQ(r->getLevelId(), -1);
             EXPECT_EQ(r->getBestStar(), 3);
             EXPECT_EQ(r->getLiudaoLevelStar(), 0);
         }},
        {"type 0 with a level id takes it",
         [](BattleScript& s) { s.type(0).level(50003); },
         [](DT_BattleResult* r) { EXPECT_EQ(r->getLevelId(), 50003); }},
        {"other types keep -1 and no best star; type 2 its tower stars",
         [](BattleScript& s) { s.type(2).level(50003).bestStar(3).liudaoStar(2).skip(1).fightModel(-2); },
         [](DT_BattleResult* r) {
             // The level id 50003 was sent, but a type 2 battle does not take it. Skip type and
             // mode are still copied, the negative mode included.
             EXPECT_EQ(r->getLevelId(), -1);
             EXPECT_EQ(r->getBestStar(), 0);
             EXPECT_EQ(r->getLiudaoLevelStar(), 2);
             EXPECT_EQ(r->getSkipType(), 1);
             EXPECT_EQ(r->getBattleMode(), -2);
         }},
        {"nested consequences in wire order, every level with its three arrays",
         [](BattleScript& s) {
             // consequence() returns the action it added, so the chain goes one level down each
             // time: 101 hits 201, and that hit has an effects-only consequence holding the post
             // effect. Calling hurt() on a afterwards adds a sibling of the first hit.
             BattleScript::Action a = s.round().physical(7, 101);
             a.consequence(8, 201, BattleScript::Hurt, 30).consequence(8, 201, BattleScript::EffectsOnly).post(8, 201, 80001);
             a.hurt(8, 202, 40);
         },
         [](DT_BattleResult* r) {
             auto* attack = at<DT_BattleActionResult>(at<DT_BattleRoundResult>(r->getRounds(), 0)->getTurns(), 0);
             ASSERT_EQ(attack->getConsequence()->count(), 2u);
             auto* first = at<DT_BattleActionResult>(attack->getConsequence(), 0);
             auto* nested = at<DT_BattleActionResult>(first->getConsequence(), 0);
             EXPECT_EQ(first->getValue(), 30);
             EXPECT_EQ(nested->getAction(), 5);
             EXPECT_EQ(nested->getPostBuffEffect()->count(), 1u);
             // The innermost action has an empty consequence array, so a walk down the tree ends
             // on a count of 0, not on null.
             EXPECT_EQ(nested->getConsequence()->count(), 0u);
             EXPECT_EQ(at<DT_BattleActionResult>(attack->getConsequence(), 1)->getActorId(), 202);
             EXPECT_EQ(attack->getPreBuffEffect()->count(), 0u);
         }},
        {"awards and the battle's own fields",
         [](BattleScript& s) {
             s.win(false).star(2).name("青石镇").tripleAward(true).attackerFirst(false);
             // The checks read back 330 and not 30, 5 and not 4, 220 and not 20, so taking the
             // neighbouring figure would show.
             s.award().coin(120).cexp(30, 330, 1, 9).sect(4, 5).npc(101, 20, 220, 1, 3).npc(102, 10, 110);
         },
         [](DT_BattleResult* r) {
             EXPECT_FALSE(r->getWin());
             EXPECT_EQ(r->getStar(), 2);
             EXPECT_EQ(r->getBattleName(), "青石镇");
             EXPECT_TRUE(r->getTripleAward());
             EXPECT_FALSE(r->getAttackerFirst());
             DT_BattleAward* award = r->getAward();
             EXPECT_EQ(award->getCoin(), 120);
             EXPECT_EQ(award->getNewcExp(), 330);
             EXPECT_EQ(award->getOldLevel(), 9);
             EXPECT_EQ(award->getSectCredit(), 5);
             ASSERT_EQ(award->getNpcAwards()->count(), 2u);
             EXPECT_EQ(at<DT_NpcExpAward>(award->getNpcAwards(), 0)->getNewExp(), 220);
             EXPECT_EQ(at<DT_NpcExpAward>(award->getNpcAwards(), 0)->getType(), 0);
         }},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.what);
        BattleScript s;
        c.script(s);
        DT_BattleResult* result = deliver(s.body());
        ASSERT_NE(result, nullptr);
        c.check(result);
        // The log must be empty before the next row, or a body that opened nothing would get this
        // record back from deliver().
        start.clear();
    }
}

// A body without its groups (another message's, a cut one, an empty one)
// opens no battle and leaves the fight flag down. A battle type that is
// missing or outside its enumeration, like a skip or action type outside
// its own, reads 0: the battle opens as a campaign level.
TEST_F(BattleControllerTest, ABodyWithoutItsGroupsOpensNoBattleAndTypesOutsideTheirEnumerationsReadZero)
{
    BattleScript s;
    s.win(true).star(3);
    s.attacker(7, "我方").actor(101, 10001, 900);
    s.defender(8, "敌方").actor(201, 10001, 800).actor(202, 10001, 700);
    s.round().physical(7, 101).hurt(8, 201, 5);
    const std::string full = s.body();
    // Fields go out in number order: cut inside the defender, which follows the attacker.
    Vx::Protocol::BattleResult head;
    // head repeats the fields that go out before the defender, so its encoded size is the offset
    // at which the defender begins; six bytes more end the body inside that group. A field added
    // to the script with a number below the defender's must be added here too, or the cut moves.
    head.set_win(true);
    head.set_star(3);
    *head.mutable_attacker() = s.message().attacker();
    Vx::Protocol::BattleResult noDefender = s.message();
    noDefender.clear_defender();
    Vx::Protocol::GeneralError other;
    other.set_message("not a battle");
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"cut inside the defender", full.substr(0, head.SerializePartialAsString().size() + 6)},
        {"empty", std::string()},
        {"another message's body", other.SerializePartialAsString()},
        {"no defender", noDefender.SerializePartialAsString()},
    };
    for (const auto& c : cases) {
        // Lowered before each body, so a raised flag can be blamed on that body alone. These cases
        // come before the whole body is delivered because deliver() gives null only while the log
        // is empty.
        GameInfo::getInstance()->setIsFightStart(false);
        EXPECT_EQ(deliver(c.body), nullptr) << c.what;
        EXPECT_FALSE(GameInfo::getInstance()->getIsFightStart()) << c.what;
    }
    EXPECT_NE(deliver(full), nullptr) << "the whole body still opens its battle";

    // The battle type, the skip type and every action as a value no
    // enumeration of theirs holds; and a body without its battle type.
    s.type(2).skip(2).level(50001);
    const marmot::test::ReplySchema& schema = marmot::test::ReplySchema::shared();
    // The values are patched into the encoded body by message name and field number: 7 is the
    // battle type, 24 the skip type and 3 an action's type. 99 lies outside their enumerations.
    std::string body = schema.withValue(s.body(), "BattleResult", "BattleResult", 7, 99);
    body = schema.withValue(body, "BattleResult", "BattleResult", 24, 99);
    int actions = 0;
    body = schema.withValue(body, "BattleResult", "BattleActionResult", 3, 99, &actions);
    ASSERT_EQ(actions, 2);
    Vx::Protocol::BattleResult noType = s.message();
    noType.clear_battletype();
    for (const std::string& typeless : {body, noType.SerializePartialAsString()}) {
        DT_BattleResult* result = deliver(typeless);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getBattleType(), 0);
        EXPECT_EQ(result->getLevelId(), 50001) << "a campaign level's id is read";
        start.clear();
    }
    // The loop ended with the other body, whose skip type is still 2, so the patched one is sent
    // again for the remaining checks.
    DT_BattleResult* result = deliver(body);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getSkipType(), 0);
    ASSERT_EQ(result->getRounds()->count(), 1u);
    auto* first = at<DT_BattleActionResult>(at<DT_BattleRoundResult>(result->getRounds(), 0)->getTurns(), 0);
    EXPECT_EQ(first->getAction(), 0);
    ASSERT_EQ(first->getConsequence()->count(), 1u) << "the rest of the turn is kept";
    EXPECT_EQ(at<DT_BattleActionResult>(first->getConsequence(), 0)->getValue(), 5);
}

TEST_F(BattleControllerTest, RegistersItsRepliesAndKeepsTheRecordFlag)
{
    const char* names[] = {"BattleResult",     "ArenaDataGet",     "ArenaDataPointsGet", "ArenaDataAwardGet",
                           "GetLiudaoStatus",  "GetLiudaoSummary", "GetAttackLiudao",    "Buy_LiudaoReviveTime",
                           "GetLiudaoRankList", "DataAttackArena", "GetGhostLordList",   "FightGhostLord",
                           "SummonGhostLord",  "UIGiveAwardZhumo", "DataTakeTopArenaAward"};
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    for (const char* name : names) EXPECT_TRUE(centre->observerExisted(controller, name)) << name;
    // The later features' replies change nothing yet.
    for (size_t i = 1; i < sizeof names / sizeof names[0]; ++i) centre->postNotification(names[i], nullptr);
    EXPECT_TRUE(start.entries().empty());

    EXPECT_FALSE(controller->getFightRecord());
    controller->setFightRecord(true);
    EXPECT_TRUE(controller->getFightRecord());

    // A controller that goes takes its observers with it.
    BattleController* other = BattleController::create();
    EXPECT_TRUE(centre->observerExisted(other, "BattleResult"));
    const unsigned int before = centre->observerCount();
    marmot::MMPoolManager::sharedPoolManager()->pop();
    // Sixteen is one more than the names listed above, so a registration added to or taken from
    // the controller changes this figure as well.
    EXPECT_EQ(centre->observerCount(), before - 16);
}

TEST_F(BattleControllerTest, TempleAutoRunDropsTheResult)
{
    S_AUTO_TEMPLE_RUN = true;
    // A bare script is a body that would open a battle; with the flag raised it is dropped before
    // anything is posted.
    BattleScript s;
    EXPECT_EQ(deliver(s.body()), nullptr);
    EXPECT_FALSE(GameInfo::getInstance()->getIsFightStart());
}

// Without a battle screen nothing will close the battle: the flag is cleared
// again and the other awards show at once. With a screen the flag stays and
// the awards' popup waits for "UIUpdateFightResult". Either way their silver
// and ingots reach the player with the result.
TEST_F(BattleControllerTest, OtherAwardsAndTheFightFlagFollowTheScreen)
{
    Person* me = new Person();
    me->coin = "100";
    me->dollar = "1";
    PersonManager::shareManager()->setMe(me);
    me->release();
    NotificationLog popups({"UIGetAwardRemind"});
    BattleScript s;
    // The entries for 40094 and 40095 are the silver and the ingots, 500 and 30. Four awards are
    // sent, and the popup below lists two.
    s.otherAward(102, 5, 5).otherAward(103, 0, 2).otherAward(101, 40094, 500).otherAward(105, 40095, 30);

    DT_BattleResult* result = deliver(s.body());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getOtherAward(), nullptr);
    EXPECT_FALSE(GameInfo::getInstance()->getIsFightStart());
    ASSERT_EQ(popups.entries().size(), 1u);
    EXPECT_EQ(dynamic_cast<MMArray*>(popups.entries()[0].object)->count(), 2u);
    EXPECT_EQ(me->coin, "600");
    EXPECT_EQ(me->dollar, "31");

    bool open = false;
    // The probe answers through open, which the hook turns true while UI_Battle_Start is being
    // posted. The controller thus finds no screen before the post and one after it, and keeps the
    // fight flag up.
    BattleController::setBattleScreenProbe([&] { return open; });
    start.setHook([&](const std::string&, MMObject*) { open = true; });  // the main scene opens the screen
    popups.clear();
    deliver(s.body());
    EXPECT_TRUE(GameInfo::getInstance()->getIsFightStart());
    EXPECT_TRUE(popups.entries().empty());
    // One held entry stands for one battle's awards, not for one award: the second result makes it
    // 2, and UIUpdateFightResult then releases them as two popups.
    EXPECT_EQ(controller->heldAwardCount(), 1u);
    EXPECT_EQ(me->coin, "1100") << "the player has the silver before its popup";
    // A second result while the screen is open opens nothing more and waits too.
    deliver(s.body());
    EXPECT_TRUE(GameInfo::getInstance()->getIsFightStart());
    EXPECT_EQ(controller->heldAwardCount(), 2u);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIUpdateFightResult");
    EXPECT_EQ(popups.entries().size(), 2u);
    EXPECT_EQ(controller->heldAwardCount(), 0u);

    // A battle without other awards holds nothing and shows no empty popup.
    popups.clear();
    open = false;
    BattleScript plain;
    deliver(plain.body());
    EXPECT_EQ(controller->heldAwardCount(), 0u);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIUpdateFightResult");
    EXPECT_TRUE(popups.entries().empty());
    // 100 and three times 500: the money was added as each result arrived, and the plain battle
    // brought none.
    EXPECT_EQ(me->coin, "1600") << "each result once, the popups add nothing";
    PersonManager::shareManager()->setMe(nullptr);
}

TEST_F(BattleControllerTest, ModeThreeListsOtherAwardsInTheRecord)
{
    GameInfo::getInstance()->AbMode = 3;
    NotificationLog popups({"UIGetAwardRemind"});
    BattleScript s;
    s.otherAward(102, 5, 5);
    // No screen probe is set, so in mode 0 this award would pop up at once. In mode 3 it goes into
    // the record and is neither shown nor held.
    DT_BattleResult* result = deliver(s.body());
    ASSERT_NE(result, nullptr);
    ASSERT_NE(result->getOtherAward(), nullptr);
    EXPECT_EQ(result->getOtherAward()->count(), 1u);
    EXPECT_TRUE(popups.entries().empty());
    EXPECT_EQ(controller->heldAwardCount(), 0u);
}

// A scripted battle sent by the stand-in game server arrives as "BattleResult"
// and leaves as records.
TEST(BattleControllerSession, AServerBattleReachesTheReplay)
{
    sessiontest::Harness h({"connected", "BattleResult"});
    h.withUserController();
    NotificationLog start({"UI_Battle_Start"});
    BattleController* controller = BattleController::create();
    // There is no fixture here: the test itself retains the controller and releases it at the end,
    // after the log has let go of the record.
    controller->retain();
    BattleScript s;
    s.type(0).level(50001).star(3);
    s.attacker(7, "程远舟").coded(101, 10901, 900, "程远舟", "hero01", 6);
    s.defender(8, "山贼").coded(201, 90001, 300, "山贼", "monster001", 0);
    s.round().physical(7, 101).hurt(8, 201, 300);
    // The login is answered with the battle itself, so starting the connection is the one request
    // this test has to make.
    h.server.onCommand("PlatformLogin", std::vector<standin::StandInGameServer::Step>{s.step()});
    GameManager::shareManager()->initConnection("hero01", "s3cret");
    ASSERT_TRUE(h.runUntil("BattleResult"));
    ASSERT_EQ(start.entries().size(), 1u);
    auto* result = dynamic_cast<DT_BattleResult*>(start.entries()[0].object);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getLevelId(), 50001);
    EXPECT_EQ(result->getStar(), 3);
    auto* turn = at<DT_BattleActionResult>(at<DT_BattleRoundResult>(result->getRounds(), 0)->getTurns(), 0);
    EXPECT_EQ(at<DT_BattleActionResult>(turn->getConsequence(), 0)->getValue(), 300);
    start.clear();
    controller->release();
}

// A server that answers with another message's body under the battle's
// type opens no field; the request's wait stays up until its time-out.
TEST(BattleControllerSession, AWrongBodyFromTheServerOpensNoBattle)
{
    sessiontest::Harness h({"connected", "BattleResult"});
    h.withUserController();
    NotificationLog start({"UI_Battle_Start"});
    BattleController* controller = BattleController::create();
    controller->retain();
    Vx::Protocol::AllItem bag;
    bag.add_itemlist()->set_typeid_(40001);
    // The bag is labelled 14, the battle's message type, so the client announces it as
    // BattleResult and the controller has to judge the body itself.
    h.server.onCommand("PlatformLogin", std::vector<standin::StandInGameServer::Step>{
                                            standin::StandInGameServer::Step::makeReply(14, bag)});
    GameManager::shareManager()->initConnection("hero01", "s3cret");
    // The wait must succeed first: it proves the reply arrived, so the empty log means that the
    // body was refused and not that it is late.
    ASSERT_TRUE(h.runUntil("BattleResult"));
    EXPECT_TRUE(start.entries().empty());
    EXPECT_FALSE(GameInfo::getInstance()->getIsFightStart());
    controller->release();
}

TEST(BattleControllerItoa, WritesSixtyFourBitDecimals)
{
    EXPECT_EQ(BattleController::itoa(0), "0");
    EXPECT_EQ(BattleController::itoa(-42), "-42");
    // The largest signed 64-bit value; a conversion through a 32-bit integer would lose it.
    EXPECT_EQ(BattleController::itoa(9223372036854775807LL), "9223372036854775807");
}

}  // namespace
