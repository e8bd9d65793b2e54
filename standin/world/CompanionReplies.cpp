// The companion commands in the stand-in world: rank-up and rank-down,
// evolution levels and the change of body, recruiting with spirit stones,
// release, fusion and the companion-set goals. Each answer runs the
// StandInCompanions rules on the signed-in hero's companions, bag, stones,
// silver, ingots and merit and keeps what changed. What the rules ask and
// give comes from the bundle's tables: a rank's items and silver (the
// companion table's "gradeNeedStr"), an evolution level's pills ("40019")
// and merit (the evolution table), the evolution targets, the stones a
// companion needs, the merit of a release, the fusion recipes and the
// companion-set goals; every companion record sent carries the figures of
// WorldFigures.h. A change that moves the lineup's power pushes it.

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "standin/StandInCompanions.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldFigures.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

using Step = StandInGameServer::Step;
using Command = StandInGameServer::Command;

constexpr long long kSilverItem = StandInCompanions::kSilverItem;

// A rank's cost from an award text: items by type, silver as item 40094.
StandInCompanions::Cost costOf(const std::string& text)
{
    StandInCompanions::Cost cost;
    for (const WorldAward& award : worldAwards(text)) {
        if (award.kind == 7) cost.push_back({award.typeId, award.count});
        if (award.kind == 101) cost.push_back({kSilverItem, award.count});
    }
    return cost;
}

void loadRules(const WorldTables& tables, const WorldCharacter& hero, long long nextId, StandInCompanions& rules)
{
    rules.characterId = hero.id;
    rules.dollar = hero.dollar;
    rules.merit = hero.merit;
    rules.coin = hero.coin;
    rules.nextId = nextId;
    rules.figures = [&tables, &hero](int64_t id, StandInCompanions::Companion& c) {
        const WorldFigures f =
            worldWearing(worldFigures(tables, c.typeId, c.level, c.potential, c.evolveLevel), worldWornFigures(hero, id));
        c.attack = f.attack;
        c.defense = f.defence;
        c.magic = f.magic;
        c.maxhp = f.life;
        c.battlePower = f.power;
    };
    for (const WorldCompanion& c : hero.companions) {
        StandInCompanions::Companion companion;
        companion.typeId = c.typeId;
        companion.quality = c.quality;
        companion.potential = c.potential;
        companion.level = c.level;
        companion.position = c.position;
        companion.isMain = c.isMain;
        companion.evolveLevel = c.evolveLevel;
        companion.relation = worldRelation(tables, hero, c);
        companion.inHufa = worldIsProtector(hero, c.id);
        rules.companions[c.id] = companion;
    }
    // What the hero's companions, stones and goals can touch: every kind of
    // the companion table.
    for (const WorldItem& stones : hero.spiritStones) {
        const WorldTemplate* kind = tables.companion(stones.typeId);
        rules.stones[stones.id] = {stones.typeId, stones.count, kind ? kind->stonesToRecruit : 0};
    }
    for (const WorldItem& item : hero.items) rules.items[item.id] = {item.typeId, item.count};
    for (const auto& entry : tables.items()) rules.prices[entry.first] = entry.second.ingotPrice;
    for (int level = 1; const WorldEvolutionLevel* e = tables.evolution(level); ++level)
        rules.evolveCosts.push_back({e->pills, e->merit});
    auto learn = [&](long long typeId) {
        const WorldTemplate* kind = tables.companion(typeId);
        if (kind == nullptr || rules.qualities.count(typeId)) return;
        rules.qualities[typeId] = kind->quality;
        // A rank above the grade's limit (grade + 2, at most 7) and an
        // evolution level past the kind's own are refused, as the screens
        // never offer them.
        rules.rankLimits[typeId] = kind->quality >= 5 ? 7 : kind->quality + 2;
        rules.evolveLimits[typeId] = kind->evolveLevels;
        if (kind->evolveTarget > 0) rules.evolveTargets[typeId] = kind->evolveTarget;
        rules.cardMerit[typeId] = kind->releaseMerit;
        rules.spiritMerit[typeId] = kind->stoneReleaseMerit;
        for (const std::string& text : kind->rankItems) rules.rankCosts[typeId].push_back(costOf(text));
    };
    for (const auto& c : rules.companions) learn(c.second.typeId);
    for (const auto& stones : rules.stones) learn(stones.second.typeId);
    for (const WorldFusionRecipe& recipe : tables.recipes()) {
        learn(recipe.target);
        // One missing companion of a recipe is paid for at its force price.
        int price = 0;
        for (long long need : recipe.needs) {
            learn(need);
            if (const WorldTemplate* kind = tables.companion(need)) price = std::max(price, kind->forcePrice);
        }
        StandInCompanions::Recipe& rule = rules.recipes[recipe.id];
        rule.target = recipe.target;
        rule.needs.assign(recipe.needs.begin(), recipe.needs.end());
        rule.pills = recipe.pills;
        rule.price = price;
    }
    for (const auto& target : rules.evolveTargets) learn(target.second);
    for (const WorldSetGoal& goal : tables.setGoals()) {
        StandInCompanions::Goal rule;
        rule.needs.assign(goal.companions.begin(), goal.companions.end());
        for (const WorldAward& award : goal.awards) rule.awards.push_back({award.kind, award.typeId, award.count});
        rule.taken = std::find(hero.goalsTaken.begin(), hero.goalsTaken.end(), goal.id) != hero.goalsTaken.end();
        rules.goals[goal.id] = rule;
    }
}

void keep(const StandInCompanions& rules, WorldCharacter& hero, long long& nextId)
{
    // A companion who is gone (released, fused, changed in body) wears
    // nothing and guards no temple: what he wore is unworn, as the client
    // unworns it, and his protector slot is free.
    for (const WorldCompanion& c : hero.companions) {
        if (rules.companions.count(c.id) > 0) continue;
        for (WorldEquipment& piece : hero.equipment)
            if (piece.wearer == c.id) piece.wearer = 0;
        for (WorldMagic& magic : hero.magic) {
            if (magic.wearer != c.id) continue;
            magic.wearer = 0;
            magic.part = 0;
        }
        for (WorldHorse& horse : hero.horses)
            if (horse.rider == c.id) horse.rider = 0;
        hero.templeAssistants.erase(std::remove(hero.templeAssistants.begin(), hero.templeAssistants.end(), c.id),
                                    hero.templeAssistants.end());
    }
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
    // Ingots the rules took (a fusion's missing companion) were spent.
    if (rules.dollar < hero.dollar) worldSpendIngots(hero, hero.dollar - rules.dollar);
    hero.dollar = rules.dollar;
    hero.merit = rules.merit;
    hero.coin = rules.coin;
    hero.goalsTaken.clear();
    for (const auto& goal : rules.goals)
        if (goal.second.taken) hero.goalsTaken.push_back(goal.first);
    nextId = rules.nextId;
}

// A companion-set goal's award: claimable once the hero owns its
// companions, taken once; its awards given as the goal table has them
// (silver and ingots into the record, items into the bag).
std::vector<Step> takeGoalAward(WorldState& state, WorldCharacter& hero, StandInCompanions& rules, long long goalId)
{
    bool claimable = false;
    const Vx::Protocol::TianYuanCollectStatus status = rules.goalStatus();
    for (const Vx::Protocol::TianYuanCollect& goal : status.collectinfo())
        if (goal.id() == goalId) claimable = goal.cantakeaward();
    std::vector<Step> steps;
    Vx::Protocol::TakeTianYuanCollectAward reply;
    if (claimable) {
        rules.goals[goalId].taken = true;
        std::vector<WorldAward> awards;
        for (const StandInCompanions::Award& award : rules.goals[goalId].awards)
            awards.push_back({award.kind, award.typeId, award.count});
        worldGrant(state, hero, awards, reply.mutable_awards(), steps);
        hero.goalsTaken.push_back(goalId);
    }
    *reply.mutable_status() = rules.goalStatus();
    steps.push_back(Step::makeReply(StandInCompanions::kDataTakeTianYuanCollectAward, reply));
    return steps;
}

// The words the world refuses a companion command with that the screens
// do not offer ("" for one it takes to the rules): a release of the hero
// himself, of a lineup companion or of a temple protector (the release
// screen lists none of them, so it has no words of its own), and a fusion
// whose companion of a kind stands only in the lineup (the fusion screen's
// own check).
std::string refusalOf(const WorldTables& tables, const WorldCharacter& hero, const Command& command)
{
    if (command.verb == "ReleaseSoul") {
        const std::vector<std::string> words = commandArguments(command.line);
        for (const StandInCompanions::ReleaseEntry& entry :
             StandInCompanions::releaseEntries(words.empty() ? std::string() : words[0])) {
            if (entry.kind == 0) {
                bool held = false;
                for (const WorldCompanion& c : hero.companions) {
                    if (c.id != entry.id) continue;
                    held = true;
                    if (c.isMain || (c.position >= 1 && c.position <= 8) || worldIsProtector(hero, c.id))
                        return kWorldCannotNow;
                }
                // A companion who has gone is released no more.
                if (!held) return kWorldCannotNow;
            }
        }
    }
    if (command.verb == "CombineBudda") {
        const long long recipeId = numberArgument(command.line);
        for (const WorldFusionRecipe& recipe : tables.recipes()) {
            if (recipe.id != recipeId) continue;
            std::vector<long long> used;
            for (long long need : recipe.needs) {
                long long spare = 0;
                bool inLineup = false;
                for (const WorldCompanion& c : hero.companions) {
                    if (c.typeId != need || std::find(used.begin(), used.end(), c.id) != used.end()) continue;
                    if (c.isMain || (c.position >= 1 && c.position <= 8)) inLineup = true;
                    else if (spare == 0) spare = c.id;
                }
                if (spare != 0) used.push_back(spare);
                else if (inLineup) return "用于融合的伙伴不能上阵";
            }
        }
    }
    return std::string();
}

}  // namespace

void installCompanionReplies(StandInWorld& world)
{
    for (const char* verb : {"upgradeActorRank", "ReduceActorRank", "EvolveLevel", "Evolve", "RecruitBySpirit",
                             "ReleaseSoul", "CombineBudda", "GetTianYuanList", "TakeTianYuanAward"}) {
        world.gameServer().onCommand(verb, [&world](const Command& command) {
            return world.withState([&](WorldState& state) {
                WorldCharacter* hero = state.heroOf(command.connection);
                if (hero == nullptr) return std::vector<Step>();
                const WorldCharacter before = *hero;
                StandInCompanions rules;
                loadRules(state.tables(), *hero, state.nextId, rules);
                if (command.verb == "TakeTianYuanAward")
                    return takeGoalAward(state, *hero, rules, numberArgument(command.line));
                const std::string refusal = refusalOf(state.tables(), *hero, command);
                if (!refusal.empty()) {
                    world.log("companions refused: " + command.line);
                    return std::vector<Step>{worldRefusal(refusal)};
                }
                std::vector<Step> steps = rules.answer(command);
                // A fused companion's innate magic items go with him.
                if (command.verb == "CombineBudda") {
                    hero->magic.erase(std::remove_if(hero->magic.begin(), hero->magic.end(),
                                                     [&rules](const WorldMagic& magic) {
                                                         return magic.part == 1 && magic.wearer != 0 &&
                                                                rules.companions.count(magic.wearer) == 0;
                                                     }),
                                      hero->magic.end());
                }
                keep(rules, *hero, state.nextId);
                // Every record that moved follows the answer: the figures,
                // the perfect matches a new or departed companion changes,
                // and a new companion's own as the world holds him.
                for (Step& step : worldCompanionChanges(state.tables(), before, *hero)) steps.push_back(std::move(step));
                for (const WorldCompanion& c : hero->companions) {
                    bool known = false;
                    for (const WorldCompanion& old : before.companions) known = known || old.id == c.id;
                    if (!known) steps.push_back(worldCompanionUpdate(state.tables(), c, hero));
                }
                world.log("companions: " + command.line);
                return steps;
            });
        });
    }
}

}  // namespace standin
