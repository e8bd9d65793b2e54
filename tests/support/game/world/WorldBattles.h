#pragma once
// Scripted battles of the stand-in world: a whole "BattleResult" computed
// from the hero's companions against a side of the world's monsters, for the
// replies that start a battle (a campaign level, and any other battle type a
// reply wants to script).

#include "Classes/main/protocol/Morvane.pb.h"
#include "tests/support/game/world/WorldState.h"

namespace marmot {
namespace test {

struct WorldBattlePlan {
    int battleType = 0;  // 0 campaign level, 1 arena, 2 six-path tower, ...
    long long levelId = 0;  // 0: none on the wire
    bool win = true;
    int star = 3;
    int skipType = 2;  // 0 after 5 s, 1 never, 2 at once
    int defenders = 0;  // 0: by the level (4 to 8)
    int rounds = 3;
    int coin = 0;
    int exp = 0;
    int arenaScore = 0;
};

// Up to eight of the hero's companions against the defenders: every round
// opens with a secret art, each fighter acts in turn with a physical or a
// magic attack that carries its secret art, the losing side falls in the
// last round; fail stats and the award come with it.
Vx::Protocol::BattleResult worldBattle(const WorldCharacter& hero, const WorldBattlePlan& plan);

}  // namespace test
}  // namespace marmot
