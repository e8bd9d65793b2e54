/*
 * Fights a battle out in memory and writes it down as one protocol message: both line-ups, each
 * turn and the outcome. worldBattle copies the two sides into Fighter records, which carry the
 * state that changes from hit to hit; the tables, the hero and the plan are only read. The group
 * messages are filled first, then the rounds as they are fought, and the win, the stars, the fail
 * statistics and the award are read off the records at the end. Nothing is drawn at random, so the
 * same input gives the same battle.
 */
#include "standin/world/WorldBattles.h"

#include <algorithm>

namespace standin {

namespace P = Vx::Protocol;

namespace {

// The magic items and secret arts whose pictures the attacks show.
const long long kMagicItems[] = {20002, 20003, 20004};
const long long kSecretArts[] = {80001, 80006, 80007};
// A battle that somehow outlasts this many rounds stops (it cannot: see the
// growing hits).
constexpr int kMostRounds = 40;

// A fighter's running state for one battle. The figures in `who` stay as they came in, since hit
// needs the full life from them; life, damage and fellIn change as blows land.
struct Fighter {
    long long leader = 0;
    WorldFighter who;
    int life = 0;
    int damage = 0;
    // Stays 0 for a fighter that stands to the end, and for one that came in with no life.
    int fellIn = 0;
};

void addBuff(google::protobuf::RepeatedPtrField<P::BuffEffect>* list, const Fighter& who, long long art)
{
    P::BuffEffect* effect = list->Add();
    effect->set_leaderid(who.leader);
    effect->set_actorid(who.who.id);
    effect->set_mifatypeid(art);
    effect->set_iconactiviated(true);
}

// An empty side does not stand, so a battle that lacks one gets no rounds.
bool standing(const std::vector<Fighter>& side)
{
    return std::any_of(side.begin(), side.end(), [](const Fighter& f) { return f.life > 0; });
}

void addActors(P::BattleGroup* group, const std::vector<Fighter>& side)
{
    int power = 0;
    for (size_t i = 0; i < side.size(); ++i) {
        P::BattleActor* actor = group->add_actors();
        actor->set_id(side[i].who.id);
        actor->set_typeid_(side[i].who.typeId);
        actor->set_maxhp(side[i].who.figures.life);
        actor->set_magic(side[i].who.figures.magic);
        actor->set_name("");
        actor->add_bufftype(kSecretArts[i % 3]);
        power += side[i].who.figures.power;
    }
    group->set_battlepower(power);
}

// One hit of `who` on `target` in `round`.
int hit(const Fighter& who, const Fighter& target, bool magic, int round)
{
    const WorldFigures& a = who.who.figures;
    const WorldFigures& d = target.who.figures;
    // Example: attack 120 against defence 60 gives 120 - 30 = 90.
    int damage = magic ? a.magic - d.magic / 2 : a.attack - d.defence / 2;
    // The floor goes by the full life, not the life left: 1000 in round 13 gives at least 1000 * 3
    // / 10 = 300.
    if (round > 10) damage = std::max(damage, d.life * (round - 10) / 10);
    // The cap by the life left comes last, so 90 against 50 left is 50. The target must still
    // stand, or the result would drop below 1.
    return std::min(std::max(1, damage), target.life);
}

}  // namespace

int worldBattleStars(bool win, int fallenAttackers)
{
    if (!win) return 0;
    return fallenAttackers == 0 ? 3 : fallenAttackers == 1 ? 2 : 1;
}

P::BattleResult worldBattle(const WorldTables& tables, const WorldCharacter& hero, const WorldBattlePlan& plan)
{
    std::vector<Fighter> left, right;
    const bool own = plan.attackers.empty();
    const std::vector<WorldFighter> attackers = own ? worldLineupFighters(tables, hero) : plan.attackers;
    const long long leader = own ? hero.id : plan.attackerLeader;
    // Both sides stop at eight fighters; further ones are left out of the battle and of its power.
    for (size_t i = 0; i < attackers.size() && i < 8; ++i)
        left.push_back({leader, attackers[i], attackers[i].figures.life});
    for (size_t i = 0; i < plan.defenders.size() && i < 8; ++i)
        right.push_back({plan.defenderLeader, plan.defenders[i], plan.defenders[i].figures.life});

    P::BattleResult battle;
    battle.set_attackerfirst(true);
    battle.set_battletype(static_cast<P::BattleType>(plan.battleType));
    battle.set_battlename("");
    battle.set_tripleaward(false);
    battle.set_skiptype(static_cast<P::SkipBattleType>(plan.skipType));
    if (plan.levelId != 0) battle.set_levelid(plan.levelId);
    P::BattleGroup* attacker = battle.mutable_attacker();
    attacker->set_leaderid(leader);
    attacker->set_leadername(own ? hero.name : plan.attackerName);
    addActors(attacker, left);
    P::BattleGroup* defender = battle.mutable_defender();
    defender->set_leaderid(plan.defenderLeader);
    // A side of monsters is led by its first (the level's or the task's
    // leader), under that monster's name.
    const WorldTemplate* monsterLeader =
        plan.defenderName.empty() && !right.empty() ? tables.monster(right.front().who.typeId) : nullptr;
    defender->set_leadername(monsterLeader != nullptr ? monsterLeader->name : plan.defenderName);
    addActors(defender, right);

    for (int r = 1; r <= kMostRounds && standing(left) && standing(right); ++r) {
        P::BattleRoundResult* round = battle.add_rounds();
        for (const Fighter& opener : left) {
            if (opener.life <= 0) continue;
            addBuff(round->mutable_prebuffeffect(), opener, kSecretArts[r % 3]);
            break;
        }
        // Hurts count at once, so a defender felled by the attackers' half of the round loses its
        // own turn in it.
        for (int side = 0; side < 2; ++side) {
            std::vector<Fighter>& acting = side == 0 ? left : right;
            std::vector<Fighter>& target = side == 0 ? right : left;
            // The target side is checked before each turn, so no turn without a consequence is
            // written once the last enemy has fallen.
            for (size_t i = 0; i < acting.size() && standing(target); ++i) {
                Fighter& who = acting[i];
                if (who.life <= 0) continue;
                // The place counts from 0 and includes the fallen, so a fighter's rhythm does not
                // shift when others drop: place 0 casts in rounds 2, 5, 8, place 1 in rounds 1, 4,
                // 7.
                const bool magic = (i + static_cast<size_t>(r)) % 3 == 2;
                P::BattleActionResult* turn = round->add_turns();
                turn->set_leaderid(who.leader);
                turn->set_actorid(who.who.id);
                turn->set_action(magic ? P::BattleActionType(2) : P::BattleActionType(1));
                turn->set_value(magic ? kMagicItems[i % 3] : 0);
                addBuff(turn->mutable_prebuffeffect(), who, kSecretArts[(i + static_cast<size_t>(r)) % 3]);
                int struck = 0;
                for (Fighter& hurt : target) {
                    // Passing over the fallen without counting them moves the blow on to the next
                    // one standing: with lives 0, 40, 30, 20, 10 a magic attack strikes the second
                    // to the fourth.
                    if (hurt.life <= 0 || struck == (magic ? 3 : 1)) continue;
                    const int damage = hit(who, hurt, magic, r);
                    P::BattleActionResult* consequence = turn->add_consequence();
                    consequence->set_leaderid(hurt.leader);
                    consequence->set_actorid(hurt.who.id);
                    consequence->set_action(P::BattleActionType(3));
                    consequence->set_value(damage);
                    // hit never returns more than the life left, so life ends at exactly 0 and the
                    // values sent add up to the full life.
                    hurt.life -= damage;
                    who.damage += damage;
                    if (hurt.life <= 0) hurt.fellIn = r;
                    ++struck;
                }
            }
        }
        round->set_finished(!standing(left) || !standing(right));
    }

    // Without defenders there is no win, although such a side does not stand either.
    const bool win = !right.empty() && !standing(right);
    int fallen = 0;
    for (const Fighter& f : left) {
        if (f.life <= 0) ++fallen;
        P::FailStat* stat = battle.add_failstat();
        stat->set_id(f.who.id);
        stat->set_failedround(f.fellIn);
        stat->set_alldamage(f.damage);
    }
    const int stars = worldBattleStars(win, fallen);
    battle.set_win(win);
    battle.set_star(stars);
    if (plan.battleType == 0) battle.set_beststar(stars);
    if (plan.battleType == 2) battle.set_liudaolevelstar(plan.towerStarFactor);
    P::BattleAward* award = battle.mutable_award();
    award->set_coin(win ? plan.coin : 0);
    award->set_cexp(win ? plan.exp : 0);
    // A lost battle still earns half the score, rounded down: 15 gives 7. A plan without a score
    // leaves the field unset.
    if (plan.arenaScore) award->set_arenascore(win ? plan.arenaScore : plan.arenaScore / 2);
    return battle;
}

}  // namespace standin
