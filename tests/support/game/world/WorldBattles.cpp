/*
 * Builds a battle message from a hero and a plan. The outcome comes from the plan, and the rounds
 * are computed to suit it without randomness, so equal input gives an equal battle. The attackers
 * are filled in first, then the defenders, then the rounds, and last the attackers' tallies and
 * the award. Beside the message's actors run two lists of fighters, whose hp and damage the rounds
 * read and change.
 */
#include "tests/support/game/world/WorldBattles.h"

#include <algorithm>
#include <vector>

namespace marmot {
namespace test {

namespace P = Vx::Protocol;

namespace {

// Templates of the world's monsters, magic items and secret arts.
// The defenders are rows of the monster table ("XMonster.csv"), as a level's are.
const long long kMonsters[] = {90001, 90002, 90003, 90004, 90005, 90006, 90007, 90008};
const long long kMagicItems[] = {20002, 20003, 20004};
const long long kSecretArts[] = {80001, 80006, 80007};
const long long kDefenderIds = 900000;
const int kAttackerHp = 1200;
const int kDefenderHp = 600;

// The running state of one actor. Rows are built by position from leader, id and hp; fellIn 0
// means still standing, as rounds count from 1.
struct Fighter {
    long long leader;
    long long id;
    int hp;
    int damage = 0;
    int fellIn = 0;
};

void addBuff(google::protobuf::RepeatedPtrField<P::BuffEffect>* list, const Fighter& who, long long art)
{
    P::BuffEffect* effect = list->Add();
    effect->set_leaderid(who.leader);
    effect->set_actorid(who.id);
    effect->set_mifatypeid(art);
    effect->set_iconactiviated(true);
}

}  // namespace

P::BattleResult worldBattle(const WorldCharacter& hero, const WorldBattlePlan& plan)
{
    P::BattleResult battle;
    battle.set_win(plan.win);
    battle.set_star(plan.win ? plan.star : 0);
    battle.set_attackerfirst(true);
    battle.set_battletype(static_cast<P::BattleType>(plan.battleType));
    battle.set_battlename("");
    battle.set_tripleaward(false);
    battle.set_skiptype(static_cast<P::SkipBattleType>(plan.skipType));
    if (plan.levelId != 0) battle.set_levelid(plan.levelId);
    if (plan.battleType == 2) battle.set_liudaolevelstar(plan.star);

    // The attackers: the companions in the lineup (the hero first), at most eight.
    std::vector<Fighter> left, right;
    P::BattleGroup* attacker = battle.mutable_attacker();
    attacker->set_leaderid(hero.id);
    attacker->set_leadername(hero.name);
    int power = 0;
    for (const WorldCompanion& c : hero.companions) {
        if (left.size() == 8) break;
        // Companions outside the lineup are skipped, but the first in the list is taken whatever
        // its place, so a hero with companions has at least one attacker.
        if (c.position == 0 && !c.isMain && !left.empty()) continue;
        P::BattleActor* actor = attacker->add_actors();
        actor->set_id(c.id);
        actor->set_typeid_(c.typeId);
        actor->set_maxhp(kAttackerHp);
        actor->set_magic(0);
        actor->set_name("");
        // left.size() is this actor's slot until the push below: slots 0 to 3 get 80001, 80006,
        // 80007 and 80001 again.
        actor->add_bufftype(kSecretArts[left.size() % 3]);
        left.push_back({hero.id, c.id, kAttackerHp});
        power += 100 * c.level + 500;
    }
    attacker->set_battlepower(power);

    // Without a number in the plan the level decides: 50003 % 5 is 3, so seven defenders; level 0
    // gives four.
    const int count = plan.defenders > 0 ? std::min(plan.defenders, 8) : 4 + static_cast<int>(plan.levelId % 5);
    P::BattleGroup* defender = battle.mutable_defender();
    defender->set_leaderid(0);
    defender->set_leadername("");
    defender->set_battlepower(0);
    for (int i = 0; i < count; ++i) {
        P::BattleActor* actor = defender->add_actors();
        actor->set_id(kDefenderIds + i);
        actor->set_typeid_(kMonsters[i % 8]);
        actor->set_maxhp(kDefenderHp);
        actor->set_magic(0);
        actor->set_name("");
        right.push_back({0, kDefenderIds + i, kDefenderHp});
    }

    // Rounds: each fighter on the field acts once, the attackers first; the
    // losing side's last fighters fall in the last round.
    const int rounds = std::max(1, plan.rounds);
    // The fallen stay in their lists with 0 hp, so the emptiness checks matter only at the start:
    // without companions there are no rounds, and left[0] below needs one.
    for (int r = 1; r <= rounds && !left.empty() && !right.empty(); ++r) {
        P::BattleRoundResult* round = battle.add_rounds();
        round->set_finished(r == rounds);
        addBuff(round->mutable_prebuffeffect(), left[0], kSecretArts[r % 3]);
        const bool last = r == rounds;
        for (int side = 0; side < 2; ++side) {
            std::vector<Fighter>& acting = side == 0 ? left : right;
            std::vector<Fighter>& target = side == 0 ? right : left;
            const bool winnerActs = (side == 0) == plan.win;
            for (size_t i = 0; i < acting.size(); ++i) {
                Fighter& who = acting[i];
                if (who.hp <= 0) continue;
                auto alive = std::find_if(target.begin(), target.end(), [](const Fighter& f) { return f.hp > 0; });
                if (alive == target.end()) break;
                P::BattleActionResult* turn = round->add_turns();
                turn->set_leaderid(who.leader);
                turn->set_actorid(who.id);
                // Slots don't shift when others fall, so a fighter keeps its kind of attack; slot
                // 1 uses 20003, slot 3 uses 20002.
                const bool magic = i % 2 == 1;
                turn->set_action(magic ? P::BattleActionType(2) : P::BattleActionType(1));
                turn->set_value(magic ? kMagicItems[i % 3] : 0);
                addBuff(turn->mutable_prebuffeffect(), who, kSecretArts[(i + r) % 3]);
                // The winning side finishes its targets in the last round.
                int damage = winnerActs ? (last ? alive->hp : alive->hp / 3 + 1) : std::min(alive->hp - 1, 60);
                damage = std::max(damage, 0);
                P::BattleActionResult* hurt = turn->add_consequence();
                hurt->set_leaderid(alive->leader);
                hurt->set_actorid(alive->id);
                hurt->set_action(P::BattleActionType(3));
                hurt->set_value(damage);
                // Before the last round a winner's blow takes a third plus one: 600 hp loses 201,
                // then 399 loses 134. It still fells a target that is down to 1 hp. The losing
                // side deals at most 60 and leaves at least 1 hp, so no winner falls.
                alive->hp -= damage;
                who.damage += damage;
                if (alive->hp <= 0 && alive->fellIn == 0) alive->fellIn = r;
            }
        }
    }
    for (const Fighter& f : left) {
        P::FailStat* stat = battle.add_failstat();
        stat->set_id(f.id);
        stat->set_failedround(f.fellIn);
        stat->set_alldamage(f.damage);
    }
    if (plan.win) {
        battle.mutable_award()->set_coin(plan.coin);
        battle.mutable_award()->set_cexp(plan.exp);
        if (plan.arenaScore) battle.mutable_award()->set_arenascore(plan.arenaScore);
    } else {
        // A lost battle's award leaves out exp and arena score, even when the plan has them.
        battle.mutable_award()->set_coin(0);
    }
    return battle;
}

}  // namespace test
}  // namespace marmot
