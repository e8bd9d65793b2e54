/*
 * Fills one protobuf battle result through small chained builders. BattleScript owns the message;
 * Group, Action, Round and Awards hold only pointers into it, so they must not outlive the script,
 * and a copied builder writes to the same place. Fighters, rounds, turns and effects are appended
 * in call order, while single fields are overwritten by the last call. The result can be taken at
 * any point as encoded bytes, a server step or a Msg.
 */
#include "tests/support/game/BattleScript.h"

#include "Classes/main/Msg.h"
#include "Classes/main/protocol/Morvane.pb.h"

#include <cstring>

namespace marmot {
namespace test {

namespace {

// Zero for mifaTypeId and IconAbsent leave their fields unset, which a reader can tell from a
// field that is present and zero or false. IconOff writes false, IconOn writes true.
void addBuff(google::protobuf::RepeatedPtrField<Vx::Protocol::BuffEffect>* list, int64_t leaderId, int64_t actorId,
             int64_t mifaTypeId, BattleScript::Icon icon)
{
    Vx::Protocol::BuffEffect* effect = list->Add();
    effect->set_leaderid(leaderId);
    effect->set_actorid(actorId);
    if (mifaTypeId != 0) effect->set_mifatypeid(mifaTypeId);
    if (icon != BattleScript::IconAbsent) effect->set_iconactiviated(icon == BattleScript::IconOn);
}

// Shared by turns and consequences, which are the same message type. The kind is cast without a
// check, and the value is written even when it is 0, so the field is present.
void fillAction(Vx::Protocol::BattleActionResult* action, int64_t leaderId, int64_t actorId, int kind, int64_t value)
{
    action->set_leaderid(leaderId);
    action->set_actorid(actorId);
    action->set_action(static_cast<Vx::Protocol::BattleActionType>(kind));
    action->set_value(value);
}

void fillGroup(Vx::Protocol::BattleGroup* group, int64_t leaderId, const std::string& leaderName)
{
    group->set_leaderid(leaderId);
    group->set_leadername(leaderName);
    // Power is set only when still absent, so naming a side again does not wipe a power given
    // earlier.
    if (!group->has_battlepower()) group->set_battlepower(0);
}

}  // namespace

// ---- Group ----

BattleScript::Group& BattleScript::Group::power(int battlePower)
{
    m_group->set_battlepower(battlePower);
    return *this;
}

// The new fighter goes to the end of the list, which coded and buffTypes rely on to find it.
BattleScript::Group& BattleScript::Group::actor(int64_t id, int64_t typeId, int maxHp, int magic)
{
    Vx::Protocol::BattleActor* a = m_group->add_actors();
    a->set_id(id);
    a->set_typeid_(typeId);
    a->set_maxhp(maxHp);
    a->set_magic(magic);
    a->set_name("");
    return *this;
}

// Adds the fighter through actor, with magic left at 0, then replaces the empty name and adds code
// and quality on that last entry.
BattleScript::Group& BattleScript::Group::coded(int64_t id, int64_t typeId, int maxHp, const std::string& name,
                                                const std::string& code, int quality)
{
    actor(id, typeId, maxHp);
    Vx::Protocol::BattleActor* a = m_group->mutable_actors(m_group->actors_size() - 1);
    a->set_name(name);
    a->set_code(code);
    a->set_quality(quality);
    return *this;
}

// Does nothing while the side has no fighter. A second call for the same fighter adds to its types
// instead of replacing them.
BattleScript::Group& BattleScript::Group::buffTypes(std::initializer_list<int64_t> types)
{
    if (m_group->actors_size() == 0) return *this;
    Vx::Protocol::BattleActor* a = m_group->mutable_actors(m_group->actors_size() - 1);
    for (int64_t t : types) a->add_bufftype(t);
    return *this;
}

// ---- Action ----

BattleScript::Action& BattleScript::Action::pre(int64_t leaderId, int64_t actorId, int64_t mifaTypeId, Icon icon)
{
    addBuff(m_action->mutable_prebuffeffect(), leaderId, actorId, mifaTypeId, icon);
    return *this;
}

BattleScript::Action& BattleScript::Action::post(int64_t leaderId, int64_t actorId, int64_t mifaTypeId, Icon icon)
{
    addBuff(m_action->mutable_postbuffeffect(), leaderId, actorId, mifaTypeId, icon);
    return *this;
}

// Returns this action, not the new hurt, so a.hurt(2, 201, 120).hurt(2, 202, 80) puts two hurts
// side by side under a. Use consequence to nest one below another.
BattleScript::Action& BattleScript::Action::hurt(int64_t leaderId, int64_t actorId, int64_t damage)
{
    consequence(leaderId, actorId, Hurt, damage);
    return *this;
}

// The returned builder points at the new consequence, so chained calls go one level deeper while
// this action can still be added to.
BattleScript::Action BattleScript::Action::consequence(int64_t leaderId, int64_t actorId, int kind, int64_t value)
{
    Vx::Protocol::BattleActionResult* c = m_action->add_consequence();
    fillAction(c, leaderId, actorId, kind, value);
    return Action(c);
}

// ---- Round ----

BattleScript::Round& BattleScript::Round::opening(int64_t leaderId, int64_t actorId, int64_t mifaTypeId, Icon icon)
{
    addBuff(m_round->mutable_prebuffeffect(), leaderId, actorId, mifaTypeId, icon);
    return *this;
}

BattleScript::Round& BattleScript::Round::finished(bool value)
{
    m_round->set_finished(value);
    return *this;
}

// Appends to the round's turns and returns a builder for the new turn, through which its effects
// and consequences are added.
BattleScript::Action BattleScript::Round::turn(int64_t leaderId, int64_t actorId, int kind, int64_t value)
{
    Vx::Protocol::BattleActionResult* t = m_round->add_turns();
    fillAction(t, leaderId, actorId, kind, value);
    return Action(t);
}

// ---- Awards ----

BattleScript::Awards& BattleScript::Awards::coin(int value)
{
    m_award->set_coin(value);
    return *this;
}

// The four fields are written together, so arguments left out are present as 0, and a later call
// resets them.
BattleScript::Awards& BattleScript::Awards::cexp(int value, int newcExp, int levelUp, int oldLevel)
{
    m_award->set_cexp(value);
    m_award->set_newcexp(newcExp);
    m_award->set_levelup(levelUp);
    m_award->set_oldlevel(oldLevel);
    return *this;
}

BattleScript::Awards& BattleScript::Awards::arenaScore(int value)
{
    m_award->set_arenascore(value);
    return *this;
}

BattleScript::Awards& BattleScript::Awards::sect(int feats, int credit)
{
    m_award->set_sectfeats(feats);
    m_award->set_sectcredit(credit);
    return *this;
}

BattleScript::Awards& BattleScript::Awards::levelUpDollar(int value)
{
    m_award->set_levelupdollar(value);
    return *this;
}

// Appends one entry per call without looking for the same id, so calling twice for one id gives
// two entries.
BattleScript::Awards& BattleScript::Awards::npc(int64_t id, int exp, int newExp, int levelUp, int oldLevel)
{
    Vx::Protocol::NpcExpAward* n = m_award->add_npcawards();
    n->set_id(id);
    n->set_exp(exp);
    n->set_newexp(newExp);
    n->set_levelup(levelUp);
    n->set_oldlevel(oldLevel);
    n->set_type(Vx::Protocol::EXP_TYPE_1);
    return *this;
}

// ---- BattleScript ----

BattleScript::BattleScript() : m_result(new Vx::Protocol::BattleResult())
{
    // Values are set even where they are empty, zero or false, so these fields are present in the
    // encoded body of an untouched script.
    m_result->set_win(true);
    m_result->set_attackerfirst(true);
    m_result->set_battletype(Vx::Protocol::BATTLE_TYPE_LEVEL);
    m_result->set_battlename("");
    m_result->set_tripleaward(false);
    m_result->set_skiptype(Vx::Protocol::SKIP_BATTLE_TYPE_AT_ONCE);
    // Makes both sides present with leader 0, an empty name and power 0, even if attacker or
    // defender is never called.
    fillGroup(m_result->mutable_attacker(), 0, "");
    fillGroup(m_result->mutable_defender(), 0, "");
    m_result->mutable_award()->set_coin(0);
}

// Defined here because the header only declares BattleResult, and the unique_ptr needs the
// complete type to delete it.
BattleScript::~BattleScript() = default;

BattleScript& BattleScript::win(bool value)
{
    m_result->set_win(value);
    return *this;
}

BattleScript& BattleScript::star(int value)
{
    m_result->set_star(value);
    return *this;
}

// Takes an int so that callers can do without the generated protobuf header. The number is cast
// without a check, as in skip.
BattleScript& BattleScript::type(int battleType)
{
    m_result->set_battletype(static_cast<Vx::Protocol::BattleType>(battleType));
    return *this;
}

BattleScript& BattleScript::name(const std::string& battleName)
{
    m_result->set_battlename(battleName);
    return *this;
}

BattleScript& BattleScript::skip(int skipType)
{
    m_result->set_skiptype(static_cast<Vx::Protocol::SkipBattleType>(skipType));
    return *this;
}

BattleScript& BattleScript::level(int64_t levelId)
{
    m_result->set_levelid(levelId);
    return *this;
}

BattleScript& BattleScript::bestStar(int value)
{
    m_result->set_beststar(value);
    return *this;
}

BattleScript& BattleScript::liudaoStar(int value)
{
    m_result->set_liudaolevelstar(value);
    return *this;
}

BattleScript& BattleScript::fightModel(int value)
{
    m_result->set_fightmodel(value);
    return *this;
}

BattleScript& BattleScript::attackerFirst(bool value)
{
    m_result->set_attackerfirst(value);
    return *this;
}

BattleScript& BattleScript::tripleAward(bool value)
{
    m_result->set_tripleaward(value);
    return *this;
}

BattleScript& BattleScript::failStat(int64_t fighterId, int failedRound, int allDamage)
{
    Vx::Protocol::FailStat* stat = m_result->add_failstat();
    stat->set_id(fighterId);
    stat->set_failedround(failedRound);
    stat->set_alldamage(allDamage);
    return *this;
}

// The award is always marked as satisfied and not a preview; the template id and count go into its
// nested shadow entity.
BattleScript& BattleScript::otherAward(int entityType, int64_t typeId, int count)
{
    Vx::Protocol::Award* award = m_result->add_otheraward();
    award->set_entitytype(static_cast<Vx::Protocol::EntityType>(entityType));
    award->set_preview(false);
    award->set_satisfied(true);
    award->mutable_shadowentity()->set_typeid_(typeId);
    award->mutable_shadowentity()->set_count(count);
    return *this;
}

// May be called again to reach the same side: leader id and name are replaced, but fighters and
// power stay. After attacker(1, "A").power(500), attacker(2, "B") still has power 500.
BattleScript::Group BattleScript::attacker(int64_t leaderId, const std::string& leaderName)
{
    fillGroup(m_result->mutable_attacker(), leaderId, leaderName);
    return Group(m_result->mutable_attacker());
}

BattleScript::Group BattleScript::defender(int64_t leaderId, const std::string& leaderName)
{
    fillGroup(m_result->mutable_defender(), leaderId, leaderName);
    return Group(m_result->mutable_defender());
}

// Rounds start unfinished, so a script that should end must call finished(true) itself. Builders
// of earlier rounds stay usable, as protobuf keeps the elements of a repeated message field in
// place when it grows.
BattleScript::Round BattleScript::round()
{
    Vx::Protocol::BattleRoundResult* r = m_result->add_rounds();
    r->set_finished(false);
    return Round(r);
}

BattleScript::Awards BattleScript::award()
{
    return Awards(m_result->mutable_award());
}

// Gives direct access for fields the builders do not cover; changes made here show up in the next
// body, step or newMsg.
Vx::Protocol::BattleResult& BattleScript::message()
{
    return *m_result;
}

// The partial form skips protobuf's check for missing required fields, so a half-built script can
// still be encoded.
std::string BattleScript::body() const
{
    return m_result->SerializePartialAsString();
}

// The body is encoded at this call, so later changes to the script do not reach a step already
// made.
standin::StandInGameServer::Step BattleScript::step(int sequence) const
{
    return standin::StandInGameServer::Step::makeReply(kTypeId, body(), sequence);
}

Msg* BattleScript::newMsg() const
{
    return newMsg(body());
}

// The bytes need not be a valid BattleResult, so a damaged or empty body can be queued under that
// name too.
Msg* BattleScript::newMsg(const std::string& body)
{
    auto* msg = new Msg();
    msg->setName("BattleResult");
    char* bytes = new char[body.size() + 1];
    // Copies by length because an encoded body may contain zero bytes. The size handed on is the
    // body's own and leaves out the extra byte.
    std::memcpy(bytes, body.data(), body.size());
    msg->setBody(bytes, static_cast<int>(body.size()));
    return msg;
}

// The round is passed by value, but the copy points at the same message, so the turns land in the
// caller's round after those already there. Zero or fewer turns add nothing.
void BattleScript::emptyTurns(Round round, int turns, int64_t leaderId, int64_t actorId)
{
    for (int i = 0; i < turns; ++i) round.effectsOnly(leaderId, actorId);
}

}  // namespace test
}  // namespace marmot
