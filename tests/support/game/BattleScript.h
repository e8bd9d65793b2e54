#pragma once
// Scripted battles for the stand-in game server and the battle tests: builds a
// "BattleResult" wire message (groups, rounds, turns with nested consequences,
// secret-art effects, fail stats, awards) and encodes it as a body, a server
// frame or a queued message.
//
//   BattleScript s;
//   s.attacker(1, "我方").actor(101, 10005, 1000).actor(102, 10006, 800);
//   s.defender(2, "敌方").actor(201, 10007, 900);
//   BattleScript::Round r = s.round();
//   r.opening(1, 101, 80001);
//   BattleScript::Action a = r.physical(1, 101);
//   a.hurt(2, 201, 120);
//   server.push(BattleScript::kTypeId, s.message());

#include <cstdint>
#include <memory>
#include <string>

#include "standin/StandInGameServer.h"

namespace Vx {
namespace Protocol {
class Award;
class BattleActionResult;
class BattleAward;
class BattleGroup;
class BattleResult;
class BattleRoundResult;
class BuffEffect;
}  // namespace Protocol
}  // namespace Vx

class Msg;

namespace marmot {
namespace test {

class BattleScript {
public:
    // The message-type id of "BattleResult".
    static const int kTypeId = 14;
    // Action kinds of the wire.
    enum ActionKind { None = 0, Physical = 1, Magic = 2, Hurt = 3, Kind4 = 4, EffectsOnly = 5, Kind6 = 6, Kind7 = 7 };
    // Icon states of a secret-art effect.
    enum Icon { IconAbsent, IconOff, IconOn };

    // One secret-art effect to add to a list.
    struct Buff {
        int64_t leaderId = 0;
        int64_t actorId = 0;
        int64_t mifaTypeId = 0;  // 0: the field is absent
        Icon icon = IconAbsent;
    };

    // One side.
    class Group {
    public:
        explicit Group(Vx::Protocol::BattleGroup* group) : m_group(group) {}
        Group& power(int battlePower);
        // A fighter described by its template.
        Group& actor(int64_t id, int64_t typeId, int maxHp, int magic = 0);
        // A fighter that carries its own code and quality (heroes, other players).
        Group& coded(int64_t id, int64_t typeId, int maxHp, const std::string& name, const std::string& code,
                     int quality);
        // Secret-art types of the last fighter added.
        Group& buffTypes(std::initializer_list<int64_t> types);

    private:
        Vx::Protocol::BattleGroup* m_group;
    };

    // One action; consequences nest to any depth.
    class Action {
    public:
        explicit Action(Vx::Protocol::BattleActionResult* action) : m_action(action) {}
        Action& pre(int64_t leaderId, int64_t actorId, int64_t mifaTypeId, Icon icon = IconAbsent);
        Action& post(int64_t leaderId, int64_t actorId, int64_t mifaTypeId, Icon icon = IconAbsent);
        // A hurt caused by this action (chainable: adds to this action).
        Action& hurt(int64_t leaderId, int64_t actorId, int64_t damage);
        // A consequence of any kind; the returned builder adds to it.
        Action consequence(int64_t leaderId, int64_t actorId, int kind, int64_t value = 0);
        Vx::Protocol::BattleActionResult& wire() { return *m_action; }

    private:
        Vx::Protocol::BattleActionResult* m_action;
    };

    // One round.
    class Round {
    public:
        explicit Round(Vx::Protocol::BattleRoundResult* round) : m_round(round) {}
        // An opening secret-art effect of the round.
        Round& opening(int64_t leaderId, int64_t actorId, int64_t mifaTypeId, Icon icon = IconAbsent);
        Round& finished(bool value);
        // A turn of any kind.
        Action turn(int64_t leaderId, int64_t actorId, int kind, int64_t value = 0);
        Action physical(int64_t leaderId, int64_t actorId) { return turn(leaderId, actorId, Physical); }
        Action magic(int64_t leaderId, int64_t actorId, int64_t magicItemId)
        {
            return turn(leaderId, actorId, Magic, magicItemId);
        }
        Action hurt(int64_t leaderId, int64_t actorId, int64_t damage) { return turn(leaderId, actorId, Hurt, damage); }
        Action effectsOnly(int64_t leaderId, int64_t actorId) { return turn(leaderId, actorId, EffectsOnly); }

    private:
        Vx::Protocol::BattleRoundResult* m_round;
    };

    // The award of the battle.
    class Awards {
    public:
        explicit Awards(Vx::Protocol::BattleAward* award) : m_award(award) {}
        Awards& coin(int value);
        Awards& cexp(int value, int newcExp = 0, int levelUp = 0, int oldLevel = 0);
        Awards& arenaScore(int value);
        Awards& sect(int feats, int credit);
        Awards& levelUpDollar(int value);
        Awards& npc(int64_t id, int exp, int newExp, int levelUp = 0, int oldLevel = 0);

    private:
        Vx::Protocol::BattleAward* m_award;
    };

    // A won campaign battle (type 0) without a level id, skip type 2, both
    // groups empty, no rounds.
    BattleScript();
    ~BattleScript();
    BattleScript(const BattleScript&) = delete;
    BattleScript& operator=(const BattleScript&) = delete;

    BattleScript& win(bool value);
    BattleScript& star(int value);
    BattleScript& type(int battleType);
    BattleScript& name(const std::string& battleName);
    BattleScript& skip(int skipType);
    BattleScript& level(int64_t levelId);
    BattleScript& bestStar(int value);
    BattleScript& liudaoStar(int value);
    BattleScript& fightModel(int value);
    BattleScript& attackerFirst(bool value);
    BattleScript& tripleAward(bool value);
    BattleScript& failStat(int64_t fighterId, int failedRound, int allDamage);
    // One other award: an entity kind of the wire (e.g. 102 stamina, 103
    // energy, 7 an item), a template id and a count.
    BattleScript& otherAward(int entityType, int64_t typeId, int count);

    Group attacker(int64_t leaderId, const std::string& leaderName);
    Group defender(int64_t leaderId, const std::string& leaderName);
    Round round();
    Awards award();

    Vx::Protocol::BattleResult& message();
    // The encoded body (partial serialisation: the script need not be complete).
    std::string body() const;
    // A reply frame of the stand-in game server.
    standin::StandInGameServer::Step step(int sequence = 0) const;
    // A received message as the message pump hands it over (owned by the caller).
    Msg* newMsg() const;
    // A message with exactly these body bytes (owned by the caller).
    static Msg* newMsg(const std::string& body);

    // A round of `turns` turns that end at once: empty actions of kind 5.
    static void emptyTurns(Round round, int turns, int64_t leaderId, int64_t actorId);

private:
    std::unique_ptr<Vx::Protocol::BattleResult> m_result;
};

}  // namespace test
}  // namespace marmot
