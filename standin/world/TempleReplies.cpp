// The temple's commands of the signed-in hero: the current task, the three
// completions (a battle replayed before its answer; a shake, swipe or
// confirm task; a task of the automatic run), and the mount captures of a
// beaten mount and of an encounter. Task kinds follow the task table's
// pattern: index 1 a battle, 2 a shake, 3 a swipe, 4 confirm-only, and so on
// (60 tasks, then the first again). A confirm-only task is passed by the
// world itself: the answer that leads to it is followed by "NextTempleTask".
// A task costs a point of god stamina and brings the task table's believers
// and merit; believers that reach the next temple level's need raise the
// temple, with that level's award. A battle task is fought against the task
// table's enemy at the hero's level,
// and the hero's first won battle beats a mount (60011) that may be
// captured; every second task of the automatic run queues an encounter
// (60012).
//
// The believer ranking and the protector slots: "GetTempleRanks" ranks the
// hero among the world's players by believers (the period ends at the next
// Monday, 00:00 UTC of the world's clock; 100 believers gained in the period
// claim 5 stamina pills once a period; yesterday's place is the one the
// ranking gave the hero when his day turned);
// "TempleAssistants" and "SetAssistant <slot> <id>" answer with the
// protector ids, slot by slot (a slot the temple level has not opened, a
// companion not on the hero's bench or one already guarding is refused with
// the list as it was); the records of the companions a change made or
// unmade protectors (their flag) and of those whose perfect matches it
// completed come first.

#include <algorithm>
#include <string>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/StandInHorses.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldRanges.h"
#include "standin/world/WorldBattles.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

using Step = StandInGameServer::Step;
namespace P = Vx::Protocol;

enum : int { kBattleResult = 14, kCurrentTask = 213, kCompleteTask = 214, kNextTask = 215 };
enum : int { kTempleRanks = 217, kTempleAssistants = 218, kTakeBelieverRankAward = 1223 };
const int kRankAwardBelievers = 100;
const long long kRankAwardItem = 40006;
// What a won battle and a task of the automatic run bring besides believers
// and merit: a stamina pill, small or large.
const long long kBattleAwardItem = 40006;
const long long kAutoAwardItem = 40007;
// The enemies of a battle task: the task table's enemy, twice.
const long long kFallbackEnemy = 90002;
constexpr int kTaskEnemies = 2;
const int kTasks = 60;
const long long kBeatenHorse = 60011;
const long long kEncounterHorse = 60012;

int kindOf(int index)
{
    return (index - 1) % 4;
}

int after(int index)
{
    return index % kTasks + 1;
}

// The answer to a completion of the hero's current task, and what follows it.
std::vector<Step> complete(WorldState& state, WorldCharacter& hero, const std::string& how)
{
    const WorldTables& tables = state.tables();
    std::vector<Step> steps;
    // What the award screen shows reaches the bag before the answer.
    const int index = hero.templeTask;
    P::CompleteTempleTask answer;
    auto give = [&](long long item) {
        *answer.add_awardlist() = worldItemAward(item, 1);
        steps.push_back(worldGiveItem(state, hero, item, 1));
    };
    // The task table's row of the task: its believers and merit.
    const WorldTempleTask* row = tables.templeTask(index);
    answer.set_believer(row ? row->believers : 0);
    answer.set_merit(row ? row->merit : 0);
    if (how == "battle") {
        // The task table's battle row names the enemy (row 1 of its four kinds).
        const long long enemy = tables.templeEnemy(kindOf(index) + 1);
        WorldBattlePlan plan;
        plan.battleType = 3;
        plan.defenders = worldMonsterSide(tables, enemy > 0 ? enemy : kFallbackEnemy, kTaskEnemies, hero.level);
        const P::BattleResult battle = worldBattle(tables, hero, plan);
        steps.push_back(Step::makeReply(kBattleResult, battle));
        answer.set_battlewin(battle.win());
        if (battle.win()) {
            give(kBattleAwardItem);
            if (hero.templeTasksDone == 0) {
                hero.templeBeatenHorse = kBeatenHorse;
                answer.set_horsetypeid(kBeatenHorse);
            }
        }
    } else if (how == "auto") {
        give(kAutoAwardItem);
        if (hero.templeTasksDone % 2 == 1) {
            hero.templeEncounter = kEncounterHorse;
            answer.set_horsetypeid(kEncounterHorse);
        }
    }
    hero.templeTasksDone += 1;
    hero.godStamina = hero.godStamina > 0 ? hero.godStamina - 1 : 0;
    hero.merit += answer.merit();
    std::vector<Step> levelUps;
    worldGainBelievers(state, hero, answer.believer(), levelUps);
    hero.templeTask = after(index);
    answer.set_nexttaskindex(hero.templeTask);
    steps.push_back(worldCharacterUpdate(tables, hero));
    for (Step& step : levelUps) steps.push_back(std::move(step));
    steps.push_back(Step::makeReply(kCompleteTask, answer));
    if (kindOf(hero.templeTask) == 3) {
        hero.templeTask = after(hero.templeTask);
        P::NextTempleTask next;
        next.set_index(hero.templeTask);
        steps.push_back(Step::makeReply(kNextTask, next));
    }
    return steps;
}

// What a capture costs by the mount's quality, as the capture popup asks it:
// silver for a normal capture (正常降伏), ingots for one at full strength
// (全力降伏).
const int kCaptureSilver[] = {0, 40000, 160000, 640000, 1280000, 2560000};
const int kCaptureIngots[] = {0, 80, 640, 6400, 12800, 25600};

// Takes the price of capturing a mount of `typeId`, in ingots or silver;
// false (nothing taken) when the hero cannot pay or the quality has no price.
bool payCapture(const WorldTables& tables, WorldCharacter& hero, long long typeId, bool ingots)
{
    const int quality = tables.horseQuality(typeId);
    if (quality < 0 || quality > 5) return false;
    const int price = (ingots ? kCaptureIngots : kCaptureSilver)[quality];
    if ((ingots ? hero.dollar : hero.coin) < price) return false;
    if (ingots) worldSpendIngots(hero, price);
    else hero.coin -= price;
    return true;
}

P::CaptureHorseResult captured(WorldState& state, WorldCharacter& hero, long long typeId)
{
    WorldHorse horse;
    horse.id = state.nextId++;
    horse.typeId = typeId;
    hero.horses.push_back(horse);
    P::CaptureHorseResult result;
    result.set_success(true);
    *result.mutable_horse() = StandInHorses::record(horse);
    return result;
}

constexpr long long kWeek = 7 * 86400;
// The epoch fell on a Thursday: Mondays lie 4 days after its week starts.
constexpr long long kMondayOffset = 4 * 86400;

// Seconds to the next Monday, 00:00 UTC: the end of the ranking's period.
int secondsToPeriodEnd(const WorldState& state)
{
    const long long sinceMonday = ((state.now() - kMondayOffset) % kWeek + kWeek) % kWeek;
    return static_cast<int>(kWeek - sinceMonday);
}

// The ranking's period of the world's clock: a new one counts the believers
// gained afresh and its award is due again. The hero's first look starts his
// first period, which counts every believer he has.
void keepTemplePeriod(const WorldState& state, WorldCharacter& hero)
{
    const long long sinceFirstMonday = state.now() - kMondayOffset;
    const long long sinceMonday = (sinceFirstMonday % kWeek + kWeek) % kWeek;
    const long long period = (sinceFirstMonday - sinceMonday) / kWeek + 1;
    if (hero.templePeriod == period) return;
    if (hero.templePeriod != 0) {
        hero.believersBeforePeriod = hero.believers;
        hero.believerRankAwardTaken = false;
    }
    hero.templePeriod = period;
}

int believersInPeriod(const WorldCharacter& hero)
{
    return hero.believers - hero.believersBeforePeriod;
}

struct Ranked {
    long long id;
    std::string name;
    int believers;
    int templeLevel;
};

// The hero among the world's players, the most believers first.
std::vector<Ranked> templeRanking(const WorldState& state, const WorldCharacter& hero)
{
    std::vector<Ranked> ranked{{hero.id, hero.name, hero.believers, hero.templeLevel}};
    int believers = 900;
    for (const WorldPlayer& player : state.social.players) {
        ranked.push_back({player.id, player.name, believers, 1 + player.level / 10});
        believers = believers * 2 / 3;
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.believers > b.believers; });
    return ranked;
}

P::TempleRanks ranksFor(const WorldState& state, const WorldCharacter& hero)
{
    const std::vector<Ranked> ranked = templeRanking(state, hero);
    P::TempleRanks ranks;
    for (size_t i = 0; i < ranked.size() && i < 20; ++i) {
        P::TempleRankData* row = ranks.add_list();
        row->set_id(ranked[i].id);
        row->set_name(ranked[i].name);
        row->set_believer(ranked[i].believers);
        row->set_rank(static_cast<int>(i) + 1);
        row->set_factor(1000.0 / static_cast<double>(i + 1));
        row->set_templelevel(ranked[i].templeLevel);
    }
    ranks.set_remainingseconds(secondsToPeriodEnd(state));
    ranks.set_addbeliever(believersInPeriod(hero));
    if (hero.yesterdayTempleRank > 0) ranks.set_yesterdaytemplerank(hero.yesterdayTempleRank);
    ranks.set_awardstr("7:" + std::to_string(kRankAwardItem) + ":5");
    ranks.set_hastakenaward(hero.believerRankAwardTaken);
    ranks.set_awardbelievernum(kRankAwardBelievers);
    return ranks;
}

P::TempleAssistants assistantsOf(const WorldCharacter& hero)
{
    P::TempleAssistants list;
    for (long long id : hero.templeAssistants) list.add_list(id);
    return list;
}

// Whether the slot is open at the hero's temple level and the companion may
// guard it: on the bench and not guarding another slot.
bool canAssist(const WorldCharacter& hero, long long slot, long long id)
{
    const int open = hero.templeLevel < 3 ? 1 : std::min(8, (hero.templeLevel - 1) / 2 + 1);
    if (slot < 0 || slot >= open) return false;
    bool onBench = false;
    for (const WorldCompanion& companion : hero.companions)
        if (companion.id == id) onBench = companion.position == 0 && !companion.isMain;
    if (!onBench) return false;
    for (size_t i = 0; i < hero.templeAssistants.size(); ++i)
        if (hero.templeAssistants[i] == id && static_cast<long long>(i) != slot) return false;
    return true;
}

void installRankAndProtectorReplies(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();
    server.onCommand("GetTempleRanks", [&world](const StandInGameServer::Command& command) {
        return world.withState([&](WorldState& state) {
            std::vector<Step> steps;
            if (WorldCharacter* hero = state.heroOf(command.connection)) {
                keepTemplePeriod(state, *hero);
                steps.push_back(Step::makeReply(kTempleRanks, ranksFor(state, *hero)));
            }
            return steps;
        });
    });
    server.onCommand("TakeBelieverRankAward", [&world](const StandInGameServer::Command& command) {
        return world.withState([&](WorldState& state) {
            std::vector<Step> steps;
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return steps;
            P::TakeBelieverRankAward reply;
            keepTemplePeriod(state, *hero);
            const bool granted = !hero->believerRankAwardTaken && believersInPeriod(*hero) >= kRankAwardBelievers;
            reply.set_success(granted);
            if (granted) {
                hero->believerRankAwardTaken = true;
                *reply.add_award() = worldItemAward(kRankAwardItem, 5);
                steps.push_back(worldGiveItem(state, *hero, kRankAwardItem, 5));
            }
            steps.push_back(Step::makeReply(kTakeBelieverRankAward, reply));
            return steps;
        });
    });
    server.onCommand("TempleAssistants", [&world](const StandInGameServer::Command& command) {
        return world.withState([&](WorldState& state) {
            std::vector<Step> steps;
            if (WorldCharacter* hero = state.heroOf(command.connection))
                steps.push_back(Step::makeReply(kTempleAssistants, assistantsOf(*hero)));
            return steps;
        });
    });
    server.onCommand("SetAssistant", [&world](const StandInGameServer::Command& command) {
        std::vector<Step> steps = world.withState([&](WorldState& state) {
            std::vector<Step> out;
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return out;
            const long long slot = numberArgument(command.line, 0);
            const long long id = numberArgument(command.line, 1);
            const WorldCharacter before = *hero;
            if (canAssist(*hero, slot, id)) {
                std::vector<long long>& slots = hero->templeAssistants;
                // Slots are filled in order: a later slot while one before is empty takes the first empty one.
                if (slot < static_cast<long long>(slots.size())) slots[static_cast<size_t>(slot)] = id;
                else slots.push_back(id);
            }
            // The protectors' flags and the perfect matches they complete
            // reach the model before the slots are redrawn from it.
            out = worldCompanionChanges(state.tables(), before, *hero);
            out.push_back(Step::makeReply(kTempleAssistants, assistantsOf(*hero)));
            return out;
        });
        world.log("temple: " + command.line);
        return steps;
    });
}

}  // namespace

void worldTempleDayEnds(const WorldState& state, WorldCharacter& hero)
{
    // His believers stay while he is away: the ranking of the day that ended
    // placed him by them (within its twenty rows).
    const std::vector<Ranked> ranked = templeRanking(state, hero);
    hero.yesterdayTempleRank = 0;
    for (size_t i = 0; i < ranked.size() && i < 20; ++i)
        if (ranked[i].id == hero.id) hero.yesterdayTempleRank = static_cast<int>(i) + 1;
}

int worldGainBelievers(WorldState& state, WorldCharacter& hero, int believers, std::vector<Step>& pushes)
{
    const WorldTables& tables = state.tables();
    keepTemplePeriod(state, hero);
    worldAddTo(hero.believers, std::max(0, believers));
    int risen = 0;
    for (const WorldTempleLevel* next = tables.templeLevel(hero.templeLevel + 1);
         next != nullptr && hero.believers >= next->believers; next = tables.templeLevel(hero.templeLevel + 1)) {
        ++hero.templeLevel;
        ++risen;
        worldLevelUpGrant(state, hero, worldLevelUpAward(next->award, hero.vip), 1, pushes);
    }
    return risen;
}

void installTempleReplies(StandInWorld& world)
{
    installRankAndProtectorReplies(world);
    StandInGameServer& server = world.gameServer();
    server.onCommand("GetCurrentTempleTask", [&world](const StandInGameServer::Command& command) {
        return world.withState([&](WorldState& state) {
            std::vector<Step> steps;
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return steps;
            P::CurrentTempleTask task;
            task.set_index(hero->templeTask);
            if (hero->templeEncounter != 0) task.set_nexthorsetypeid(hero->templeEncounter);
            steps.push_back(Step::makeReply(kCurrentTask, task));
            return steps;
        });
    });
    const std::pair<const char*, const char*> completions[] = {
        {"CompleteBattleTempleTask", "battle"}, {"CompleteNormalTempleTask", "normal"}, {"CompleteAutoTempleTask", "auto"}};
    for (const auto& completion : completions) {
        const std::string how = completion.second;
        server.onCommand(completion.first, [&world, how](const StandInGameServer::Command& command) {
            std::vector<Step> steps = world.withState([&](WorldState& state) {
                WorldCharacter* hero = state.heroOf(command.connection);
                return hero ? complete(state, *hero, how) : std::vector<Step>();
            });
            world.log("temple: " + command.line);
            return steps;
        });
    }
    // "CaptureDefeatedHorse <ingots>" and "CaptureHorseEvent <0|1|2>" (0
    // declines, 1 pays silver, 2 ingots): the mount for the popup's price,
    // the hero's record with the price taken before the result. A capture
    // the hero cannot pay for fails without taking anything.
    server.onCommand("CaptureDefeatedHorse", [&world](const StandInGameServer::Command& command) {
        const bool ingots = command.line.find("true") != std::string::npos;
        return world.withState([&](WorldState& state) {
            std::vector<Step> steps;
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return steps;
            P::CaptureHorseResult result;
            result.set_success(false);
            const long long typeId = hero->templeBeatenHorse;
            if (typeId != 0 && payCapture(state.tables(), *hero, typeId, ingots)) {
                result = captured(state, *hero, typeId);
                steps.push_back(worldCharacterUpdate(state.tables(), *hero));
            }
            hero->templeBeatenHorse = 0;
            steps.push_back(Step::makeReply(StandInHorses::kDataCaptureHorseResult, result));
            return steps;
        });
    });
    server.onCommand("CaptureHorseEvent", [&world](const StandInGameServer::Command& command) {
        return world.withState([&](WorldState& state) {
            std::vector<Step> steps;
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return steps;
            P::CaptureHorseEvent event;
            const long long choice = numberArgument(command.line, 0);
            const long long typeId = hero->templeEncounter;
            if ((choice == 1 || choice == 2) && typeId != 0) {
                if (payCapture(state.tables(), *hero, typeId, choice == 2)) {
                    *event.mutable_result() = captured(state, *hero, typeId);
                    steps.push_back(worldCharacterUpdate(state.tables(), *hero));
                } else {
                    event.mutable_result()->set_success(false);
                }
            }
            hero->templeEncounter = 0;
            event.set_nexthorseid(0);
            steps.push_back(Step::makeReply(StandInHorses::kDataCaptureHorseEvent, event));
            return steps;
        });
    });
}

}  // namespace standin
