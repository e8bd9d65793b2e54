#pragma once
// The stand-in world's battles: a whole "BattleResult" fought out from the
// fighters' figures (WorldFigures.h), for every reply that starts a battle
// (a campaign level, the arena, the tower, the temple, the ranked event's
// stored bouts). The side left standing wins; every fighter of the other
// side falls, its hurts adding up to its life. Stars follow the attackers
// that fell.

#include <string>
#include <vector>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/WorldFigures.h"
#include "standin/world/WorldState.h"

namespace standin {

struct WorldBattlePlan {
    int battleType = 0;  // 0 campaign level, 1 arena, 2 six-path tower, ...
    long long levelId = 0;  // 0: none on the wire
    int skipType = 2;  // 0 after 5 s, 1 never, 2 at once
    // The defending side; the attackers are the hero's lineup, under his id
    // and name, unless given.
    std::vector<WorldFighter> defenders;
    std::vector<WorldFighter> attackers;
    long long attackerLeader = 0;
    std::string attackerName;
    long long defenderLeader = 0;
    std::string defenderName;
    // The award of a won battle.
    int coin = 0;
    int exp = 0;
    int arenaScore = 0;
    // The six-path tower's star factor of the floor (type 2 only).
    int towerStarFactor = 1;
};

// Stars of a battle: 3 when no attacker fell, 2 when one did, 1 when more
// did; 0 for a lost battle.
int worldBattleStars(bool win, int fallenAttackers);

// The battle of the plan: rounds of turns, each standing fighter acting once
// a round (the attackers first) with a physical attack on the first standing
// enemy or, every third turn, a magic attack on the first three; a hit takes
// max(1, attack - defence / 2) (magic: magic - the target's magic / 2) and
// never more than the life left. From the eleventh round on a hit takes at
// least a tenth of its target's full life more each round, so no battle
// stalls: by the twentieth every hit fells.
Vx::Protocol::BattleResult worldBattle(const WorldTables& tables, const WorldCharacter& hero,
                                       const WorldBattlePlan& plan);

}  // namespace standin
