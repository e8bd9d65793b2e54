#pragma once
// The figures of the stand-in world's fighters, worked out from the bundle's
// tables as a game server would: a companion's attack, defence, magic and
// life from its template, level, rank and evolution level, a monster's from
// its template and level, and the battle power that sums them. Every reply
// that carries a companion's figures (the login lists, the companion
// updates, the lineup's power, a battle's fighters, the rank-up screen's
// before and after) takes them from here, so they agree everywhere.

#include <vector>

#include "standin/world/WorldState.h"
#include "standin/world/WorldTables.h"

namespace standin {

// The most any figure of a fighter (attack, defence, magic, life) comes to:
// the tables' own stay far below it, and with it a battle's hits, a side's
// power and a fighter's damage over forty rounds stay inside an int, however
// far the kept levels, ranks and pieces go.
constexpr int kWorldFighterFigure = 1 << 24;

struct WorldFigures {
    int attack = 0;
    int defence = 0;
    int magic = 0;
    int life = 0;
    int power = 0;
};

// A companion or hero template at a level, rank and evolution level: the
// template's level-1 figures grow by a tenth of themselves each level, the
// evolution level raises that by its percentages, and the rank adds its row
// of the rank table for the template's grade (so one rank more adds exactly
// the difference of two rows, as the rank-up screen shows it). Zero for a
// type the table lacks.
WorldFigures worldFigures(const WorldTables& tables, long long typeId, int level, int rank, int evolveLevel);
// A companion of a hero: those figures, and the attack and defence of the
// equipment it wears (`owner` null: a companion that wears none).
WorldFigures worldCompanionFigures(const WorldTables& tables, const WorldCompanion& companion,
                                   const WorldCharacter* owner = nullptr);
// What the pieces a companion wears add to its figures (power included).
WorldFigures worldWornFigures(const WorldCharacter& owner, long long companionId);
// A companion's figures with what it wears added (its power worked out
// again), each within a fighter's figure.
WorldFigures worldWearing(const WorldFigures& own, const WorldFigures& worn);
// Whether the companion guards the hero's temple (one of his protectors).
bool worldIsProtector(const WorldCharacter& hero, long long companionId);
// The companion's perfect matches that hold, as its record's mask carries
// them (bit i: link i + 1): a link of demand type 1 holds when each of its
// groups names a type of a companion in the hero's lineup or among his
// temple protectors.
int worldRelation(const WorldTables& tables, const WorldCharacter& hero, const WorldCompanion& companion);
// A monster of the monster table at a level.
WorldFigures worldMonsterFigures(const WorldTables& tables, long long typeId, int level);
// Attack, defence and magic in full, a fifth of the life.
int worldPower(const WorldFigures& figures);

// One fighter of a battle side.
struct WorldFighter {
    long long id = 0;
    long long typeId = 0;
    WorldFigures figures;
};

// The hero's lineup (places 1 to 8, in place order) as fighters.
std::vector<WorldFighter> worldLineupFighters(const WorldTables& tables, const WorldCharacter& hero);
// `count` monsters at `level`, the leader first and then the monsters of the
// table no stronger in grade than the leader, in table order, over again.
std::vector<WorldFighter> worldMonsterSide(const WorldTables& tables, long long leader, int count, int level);
// Companions of the given types at `level` (rank and evolution 0), with ids
// from `firstId` on.
std::vector<WorldFighter> worldCompanionSide(const WorldTables& tables, const std::vector<long long>& types,
                                             int level, long long firstId);
int worldSidePower(const std::vector<WorldFighter>& side);

}  // namespace standin
