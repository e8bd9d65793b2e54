// The scripted first battle: the guide's battle document into the battle
// result the server would send.

#include <gtest/gtest.h>

#include <string>

#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/guide/GuideBattle.h"

namespace {

// Attacker: leader 0 with the hero (id 0) and actor 3; defender: leader 9
// with three actors, the first of type 999.
std::string document(const std::string& key = "1", const std::string& extraTurn = "")
{
    // The key is the document's only top-level member, so a caller decides whether a lookup hits,
    // falls back or fails. The extra turn is spliced in straight after the fourth one and
    // therefore has to bring its own leading comma; left empty, the list ends at four turns.
    return R"({")" + key + R"(": {
      "win": true, "star": 3, "attackerfirst": true, "tripleaward": false,
      "battlename": "试炼", "battletype": 0,
      "attacker": {"leaderid": 0, "power": 500, "actors": [
          {"id": 0, "typeid": 999, "maxhp": 100, "magic": 5, "name": "hero"},
          {"id": 3, "typeid": 10003, "maxhp": 80, "magic": 4, "name": "three"}]},
      "defender": {"leaderid": 9, "power": 400, "name": "妖王", "actors": [
          {"id": 0, "typeid": 999, "maxhp": 90, "magic": 1, "name": "a"},
          {"id": 11, "typeid": 20001, "maxhp": 90, "magic": 1, "name": "b"},
          {"id": 12, "typeid": 20002, "maxhp": 90, "magic": 1, "name": "c"}]},
      "award": {"coin": 10, "cexp": 20, "levelup": 0, "newcexp": 30,
                "npc": [{"id": 3, "exp": 5, "newcexp": 6, "oldlevel": 1, "type": 2}]},
      "rounds": {"finished": true, "turns": [
          {"leaderid": 0, "actorid": 0, "action": 2, "value": 0,
           "consequence": {"leaderid": 9, "actorid": -1, "action": 3, "value": 50}},
          {"leaderid": 0, "actorid": 3, "action": 1, "value": 0,
           "consequence": {"leaderid": 9, "actorid": 11, "action": 3, "value": 20}},
          {"leaderid": 9, "actorid": 11, "action": 1, "value": 0,
           "consequence": {"leaderid": 0, "actorid": -1, "action": 3, "value": 7}},
          {"leaderid": 0, "actorid": 3, "action": 1, "value": 0,
           "consequence": {"leaderid": 9, "actorid": 12, "action": 3, "value": 30}})" +
           extraTurn + R"(]}}})";
}

TEST(GuideBattle, BuildsTheWholeResultWithHeroFanOutAndFailStats)
{
    Vx::Protocol::BattleResult result;
    // The name and type passed here appear nowhere in the document, so finding them in the result
    // shows that build put them there.
    ASSERT_TRUE(GuideBattle::build(document(), "1", "侠客", 10002, result));
    EXPECT_TRUE(result.IsInitialized()) << result.InitializationErrorString();

    EXPECT_EQ(result.attacker().leadername(), "侠客");
    EXPECT_EQ(result.defender().leadername(), "妖王");
    // Only the attacker's actor 0 is the hero.
    EXPECT_EQ(result.attacker().actors(0).typeid_(), 10002);
    // Both sides have an actor with id 0 and type 999, so the side alone tells the hero apart.
    EXPECT_EQ(result.defender().actors(0).typeid_(), 999);
    // The value comes from the entry's "newcexp" of 6, not from its "exp" of 5.
    EXPECT_EQ(result.award().npcawards(0).newexp(), 6);
    EXPECT_EQ(result.award().npcawards(0).type(), Vx::Protocol::EXP_TYPE_2);

    ASSERT_EQ(result.rounds_size(), 1);
    // The document has no member for these three, so they are expected to be zero.
    EXPECT_EQ(result.beststar(), 0);
    EXPECT_EQ(result.levelid(), 0);
    EXPECT_EQ(result.skiptype(), 0);
    const Vx::Protocol::BattleRoundResult& round = result.rounds(0);
    // Stops the test here on a wrong count, because the checks below index into the turns.
    ASSERT_EQ(round.turns_size(), 4);
    // -1 against the defender: one blow for each of its three actors.
    ASSERT_EQ(round.turns(0).consequence_size(), 3);
    // The blows follow the order of the defender's actor list (0, 11, 12), and each carries the
    // full 50 rather than a share of it.
    EXPECT_EQ(round.turns(0).consequence(1).actorid(), 11);
    EXPECT_EQ(round.turns(0).consequence(2).value(), 50);
    // The defender's -1 hits the attacker's two actors.
    EXPECT_EQ(round.turns(2).consequence_size(), 2);

    // Leader 0's actors only, ascending ids: 0 -> 3 x 50, 3 -> 20 + 30.
    ASSERT_EQ(result.failstat_size(), 2);
    // Defender actor 11 also dealt 7 to each of two actors in the third turn, yet gets no entry.
    EXPECT_EQ(result.failstat(0).id(), 0);
    EXPECT_EQ(result.failstat(0).alldamage(), 150);
    EXPECT_EQ(result.failstat(1).id(), 3);
    EXPECT_EQ(result.failstat(1).alldamage(), 50);
    EXPECT_EQ(result.failstat(1).failedround(), 0);
}

TEST(GuideBattle, KeyFallsBackToOne)
{
    Vx::Protocol::BattleResult result;
    EXPECT_TRUE(GuideBattle::build(document("1"), "2", "侠客", 10002, result));
    EXPECT_EQ(result.battlename(), "试炼");
    // Neither "2" nor the fallback "1" is in this document, so build has to fail.
    EXPECT_FALSE(GuideBattle::build(document("7"), "2", "侠客", 10002, result));
}

TEST(GuideBattle, BadInputDefaultsOrDrops)
{
    Vx::Protocol::BattleResult result;
    EXPECT_FALSE(GuideBattle::build("{not json", "1", "侠客", 1, result));
    // Well-formed JSON, but the root is an array instead of an object.
    EXPECT_FALSE(GuideBattle::build("[1]", "1", "侠客", 1, result));
    // The brackets balance, but 100000 nested arrays could exhaust the stack of a recursive
    // parser; build must return false instead of crashing.
    EXPECT_FALSE(GuideBattle::build("{\"1\":" + std::string(100000, '[') + std::string(100000, ']') + "}", "1",
                                    "侠客", 1, result));

    // An action outside its range drops its turn only.
    const std::string badAction = R"(, {"leaderid": 0, "actorid": 3, "action": 9, "value": 0,
        "consequence": {"leaderid": 9, "actorid": 11, "action": 3, "value": 1000}})";
    ASSERT_TRUE(GuideBattle::build(document("1", badAction), "1", "侠客", 1, result));
    EXPECT_EQ(result.rounds(0).turns_size(), 4);
    // Counting the dropped turn would give 20 + 30 + 1000 = 1050.
    EXPECT_EQ(result.failstat(1).alldamage(), 50);

    // Mistyped and missing members, an out-of-range battle and experience
    // type: defaults, and still a complete result.
    const std::string odd = R"({"1": {"win": "yes", "star": "3", "battletype": 42,
        "attacker": {"leaderid": 0, "actors": [{"id": 0}]},
        "award": {"npc": [{"id": 1, "type": 9}]}, "rounds": {"turns": 5}}})";
    ASSERT_TRUE(GuideBattle::build(odd, "1", "侠客", 10002, result));
    EXPECT_TRUE(result.IsInitialized()) << result.InitializationErrorString();
    EXPECT_FALSE(result.win());
    EXPECT_EQ(result.battletype(), 0);
    EXPECT_EQ(result.award().npcawards(0).type(), Vx::Protocol::EXP_TYPE_1);
    // This actor has only an id; being the attacker's actor 0 is enough to receive the hero's
    // type.
    EXPECT_EQ(result.attacker().actors(0).typeid_(), 10002);
    // "turns" is a number here, yet the round itself must still exist for this index to be valid.
    EXPECT_EQ(result.rounds(0).turns_size(), 0);
    // The same result object held two entries after the previous build, so zero also shows that
    // nothing is carried over.
    EXPECT_EQ(result.failstat_size(), 0);
}

}  // namespace
