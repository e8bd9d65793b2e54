// The companion commands in the stand-in world: rank-up and rank-down,
// evolution levels and the change of body, recruiting with spirit stones.
// Each answer runs the StandInCompanions rules on the signed-in hero's
// companions, bag, stones, ingots and merit and keeps what changed. Rank-ups
// cost nothing here (the world has no rank table); an evolution level costs
// its level in pills ("40019") and 500 merit per level, as the shipped
// evolution table does. The companion-set goals are those of the shipped
// goal table; a goal's item awards land in the bag, its other awards are
// shown only.

#include <map>

#include "tests/support/game/StandInCompanions.h"
#include "tests/support/game/world/StandInWorld.h"
#include "tests/support/game/world/WorldReplies.h"

namespace marmot {
namespace test {

namespace {

using Step = StandInGameServer::Step;
using Command = StandInGameServer::Command;

// What each evolving kind of the shipped companion table becomes.
const std::map<int64_t, int64_t> kEvolveTargets = {
    {10001, 10011}, {10002, 10012}, {10003, 10013}, {10004, 10014}, {10011, 10021}, {10012, 10022},
    {10013, 10023}, {10014, 10024}, {10021, 10031}, {10022, 10032}, {10031, 10041}, {10032, 10042},
    {10041, 10079}, {10042, 10080}, {11800, 11801}, {11801, 10034}};
// The world asks for the fewest stones any kind needs; the client checks
// the kind's own number before it asks.
constexpr int kFewestStones = 10;

// The shipped goal table's goals: the companions each needs and its awards.
std::map<int64_t, StandInCompanions::Goal> shippedGoals()
{
    std::map<int64_t, StandInCompanions::Goal> goals;
    goals[1] = {{10011, 10012, 10013}, {{101, 40094, 5000}, {105, 40095, 50}}, false};
    goals[2] = {{10021, 10022, 10031, 10032}, {{7, 40019, 10}, {105, 40095, 100}}, false};
    goals[3] = {{10041, 10042, 10079, 10080}, {{7, 40003, 2}, {105, 40095, 300}}, false};
    return goals;
}

WorldCharacter* heroOf(WorldState& state, const Command& command)
{
    auto session = state.sessions.find(command.connection);
    WorldAccount* account = session == state.sessions.end() ? nullptr : state.account(session->second);
    if (account == nullptr) return nullptr;
    auto hero = state.characters.find(account->characterId);
    return hero == state.characters.end() ? nullptr : &hero->second;
}

void loadRules(const WorldCharacter& hero, long long nextId, StandInCompanions& rules)
{
    rules.characterId = hero.id;
    rules.dollar = hero.dollar;
    rules.merit = hero.merit;
    rules.nextId = nextId;
    for (const WorldCompanion& c : hero.companions) {
        StandInCompanions::Companion companion;
        companion.typeId = c.typeId;
        companion.quality = c.quality;
        companion.potential = c.potential;
        companion.level = c.level;
        companion.position = c.position;
        companion.isMain = c.isMain;
        companion.evolveLevel = c.evolveLevel;
        companion.attack = companion.defense = companion.maxhp = companion.magic = 0;
        companion.battlePower = worldCompanionPower(c);
        rules.companions[c.id] = companion;
    }
    for (const WorldItem& stones : hero.spiritStones)
        rules.stones[stones.id] = {stones.typeId, stones.count, kFewestStones};
    for (const WorldItem& item : hero.items) rules.items[item.id] = {item.typeId, item.count};
    for (int level = 0; level < 6; ++level) rules.evolveCosts.push_back({level + 1, 500 * (level + 1)});
    rules.evolveTargets = kEvolveTargets;
    // What recruiting and evolving can make, at the quality of the table.
    for (const auto& target : kEvolveTargets) rules.qualities[target.second] = worldCompanionQuality(target.second);
    for (const auto& stones : rules.stones) {
        const int64_t typeId = stones.second.typeId;
        rules.qualities[typeId] = worldCompanionQuality(typeId);
    }
    rules.goals = shippedGoals();
    for (long long taken : hero.goalsTaken)
        if (rules.goals.count(taken)) rules.goals[taken].taken = true;
}

void keep(const StandInCompanions& rules, WorldCharacter& hero, long long& nextId)
{
    std::vector<WorldCompanion> companions;
    for (const auto& entry : rules.companions) {
        WorldCompanion c;
        c.id = entry.first;
        c.typeId = entry.second.typeId;
        c.quality = entry.second.quality;
        c.potential = entry.second.potential;
        c.level = entry.second.level;
        c.position = entry.second.position;
        c.isMain = entry.second.isMain;
        c.evolveLevel = entry.second.evolveLevel;
        companions.push_back(c);
    }
    hero.companions = companions;
    hero.spiritStones.clear();
    for (const auto& entry : rules.stones) hero.spiritStones.push_back({entry.first, entry.second.typeId, entry.second.count});
    hero.items.clear();
    for (const auto& entry : rules.items) hero.items.push_back({entry.first, entry.second.typeId, entry.second.count});
    hero.dollar = rules.dollar;
    hero.merit = rules.merit;
    hero.goalsTaken.clear();
    for (const auto& goal : rules.goals)
        if (goal.second.taken) hero.goalsTaken.push_back(goal.first);
    nextId = rules.nextId;
}

}  // namespace

void installCompanionReplies(StandInWorld& world)
{
    for (const char* verb : {"upgradeActorRank", "ReduceActorRank", "EvolveLevel", "Evolve", "RecruitBySpirit",
                             "ReleaseSoul", "CombineBudda", "GetTianYuanList", "TakeTianYuanAward"}) {
        world.gameServer().onCommand(verb, [&world](const Command& command) {
            return world.withState([&](WorldState& state) {
                WorldCharacter* hero = heroOf(state, command);
                if (hero == nullptr) return std::vector<Step>();
                StandInCompanions rules;
                loadRules(*hero, state.nextId, rules);
                std::vector<Step> steps = rules.answer(command);
                keep(rules, *hero, state.nextId);
                world.log("companions: " + command.line);
                return steps;
            });
        });
    }
}

}  // namespace test
}  // namespace marmot
