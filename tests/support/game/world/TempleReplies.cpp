// The temple's commands of the signed-in hero: the current task, the three
// completions (a battle replayed before its answer; a shake, swipe or
// confirm task; a task of the automatic run), and the mount captures of a
// beaten mount and of an encounter. Task kinds follow the task table's
// pattern: index 1 a battle, 2 a shake, 3 a swipe, 4 confirm-only, and so on
// (60 tasks, then the first again). A confirm-only task is passed by the
// world itself: the answer that leads to it is followed by "NextTempleTask".
// A task costs a point of god stamina and brings believers and merit; the
// hero's first battle beats a mount (60011) that may be captured, and every
// second task of the automatic run queues an encounter (60012).

#include "Classes/main/protocol/Morvane.pb.h"
#include "tests/support/game/StandInHorses.h"
#include "tests/support/game/world/StandInWorld.h"
#include "tests/support/game/world/WorldBattles.h"
#include "tests/support/game/world/WorldReplies.h"

namespace marmot {
namespace test {

namespace {

using Step = StandInGameServer::Step;
namespace P = Vx::Protocol;

enum : int { kBattleResult = 14, kCurrentTask = 213, kCompleteTask = 214, kNextTask = 215 };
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
std::vector<Step> complete(WorldCharacter& hero, const std::string& how)
{
    std::vector<Step> steps;
    const int index = hero.templeTask;
    P::CompleteTempleTask answer;
    answer.set_believer(10 + index);
    answer.set_merit(5 + index / 2);
    if (how == "battle") {
        WorldBattlePlan plan;
        plan.battleType = 3;
        steps.push_back(Step::makeReply(kBattleResult, worldBattle(hero, plan)));
        answer.set_battlewin(true);
        *answer.add_awardlist() = worldItemAward(40001, 1);
        if (hero.templeTasksDone == 0) {
            hero.templeBeatenHorse = kBeatenHorse;
            answer.set_horsetypeid(kBeatenHorse);
        }
    } else if (how == "auto") {
        *answer.add_awardlist() = worldItemAward(40002, 1);
        if (hero.templeTasksDone % 2 == 1) {
            hero.templeEncounter = kEncounterHorse;
            answer.set_horsetypeid(kEncounterHorse);
        }
    }
    hero.templeTasksDone += 1;
    hero.godStamina = hero.godStamina > 0 ? hero.godStamina - 1 : 0;
    hero.believers += answer.believer();
    hero.merit += answer.merit();
    hero.templeTask = after(index);
    answer.set_nexttaskindex(hero.templeTask);
    steps.push_back(worldCharacterUpdate(hero));
    steps.push_back(Step::makeReply(kCompleteTask, answer));
    if (kindOf(hero.templeTask) == 3) {
        hero.templeTask = after(hero.templeTask);
        P::NextTempleTask next;
        next.set_index(hero.templeTask);
        steps.push_back(Step::makeReply(kNextTask, next));
    }
    return steps;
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

}  // namespace

void installTempleReplies(StandInWorld& world)
{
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
                return hero ? complete(*hero, how) : std::vector<Step>();
            });
            world.log("temple: " + command.line);
            return steps;
        });
    }
    server.onCommand("CaptureDefeatedHorse", [&world](const StandInGameServer::Command& command) {
        return world.withState([&](WorldState& state) {
            std::vector<Step> steps;
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return steps;
            P::CaptureHorseResult result;
            result.set_success(false);
            if (hero->templeBeatenHorse != 0) result = captured(state, *hero, hero->templeBeatenHorse);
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
            if (choice != 0 && hero->templeEncounter != 0)
                *event.mutable_result() = captured(state, *hero, hero->templeEncounter);
            hero->templeEncounter = 0;
            event.set_nexthorseid(0);
            steps.push_back(Step::makeReply(StandInHorses::kDataCaptureHorseEvent, event));
            return steps;
        });
    });
}

}  // namespace test
}  // namespace marmot
