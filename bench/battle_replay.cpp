// One battle of 8 against 8 fighters over 20 rounds, a secret art on every
// turn and physical and magic attacks alternating, replayed on the battle
// screen headless (SDL offscreen driver) at 640x960 with the staged resources
// of the build, from the start banner to the last round, again and again.
//
// The baseline, measured in the same run: an empty frame of the same stage
// (the director's frame with no battle screen on the scene).
//
// Pass marks (the program exits 1 when one is missed):
//   - main-thread CPU time per replay frame under kReplayPerEmptyFrame times
//     that of an empty frame (medians of the repetitions);
//   - no armature export or sprite sheet opened once a replay has started;
//   - no picture or sound opened twice within one battle.
// Run: SDL_VIDEODRIVER=offscreen build/default/bench/bench_battle_replay
#include <benchmark/benchmark.h>

#include "BenchMedians.h"
#include "BenchView.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/Msg.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/battle/FightLayer.h"
#include "Classes/ui/battle/data/DT_BattleResult.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/linux/MMDirectorCaller.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/support/MMNotificationCenter.h"

// ---- Which files the process opens (every reader goes through fopen) ----

namespace {

bool g_counting = false;
bool g_replaying = false;
std::map<std::string, int> g_opened;   // per battle
std::set<std::string> g_lateLoads;     // exports and sheets opened during a replay
std::set<std::string> g_twice;         // pictures and sounds opened twice in one battle

bool endsWith(const std::string& s, const char* tail)
{
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

void noteOpen(const char* path, const char* mode)
{
    if (!g_counting || path == nullptr || mode == nullptr || mode[0] != 'r') return;
    const std::string p(path);
    const bool sheetOrExport = endsWith(p, ".plist") || endsWith(p, ".ExportJson") || endsWith(p, ".json");
    const bool media = endsWith(p, ".png") || endsWith(p, ".jpg") || endsWith(p, ".mp3") || endsWith(p, ".ogg") ||
                       endsWith(p, ".wav");
    if (g_replaying && sheetOrExport) g_lateLoads.insert(p);
    if (media && ++g_opened[p] > 1) g_twice.insert(p);
}

template <typename Fn>
Fn next(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" FILE* fopen(const char* path, const char* mode)
{
    static auto real = next<FILE* (*)(const char*, const char*)>("fopen");
    noteOpen(path, mode);
    return real(path, mode);
}

extern "C" FILE* fopen64(const char* path, const char* mode)
{
    static auto real = next<FILE* (*)(const char*, const char*)>("fopen64");
    noteOpen(path, mode);
    return real(path, mode);
}

namespace bench = marmot::bench;
using namespace marmot;

namespace {

const int kFighters = 8;
const int kRounds = 20;
// A replay frame against an empty frame (the baseline), in main-thread CPU
// time: about 32 on a busy 8-core machine, with room for more.
const double kReplayPerEmptyFrame = 80.0;

// The battle on the wire: fighters of the staged tables, every turn carrying
// a secret art, physical and magic attacks in turn, each hitting one fighter.
std::string battleBody()
{
    namespace P = Vx::Protocol;
    const long long companions[] = {10001, 10002, 10003, 10004, 10011, 10012, 10013, 10014};
    const long long magic[] = {20002, 20003, 20004};
    const long long arts[] = {80001, 80006, 80007};
    P::BattleResult battle;
    battle.set_win(true);
    battle.set_star(3);
    battle.set_attackerfirst(true);
    battle.set_battletype(P::BATTLE_TYPE_3);
    battle.set_battlename("");
    battle.set_tripleaward(false);
    battle.set_skiptype(P::SKIP_BATTLE_TYPE_AT_ONCE);
    for (int side = 0; side < 2; ++side) {
        P::BattleGroup* group = side == 0 ? battle.mutable_attacker() : battle.mutable_defender();
        group->set_leaderid(side + 1);
        group->set_leadername(side == 0 ? "甲方" : "乙方");
        group->set_battlepower(9000);
        for (int i = 0; i < kFighters; ++i) {
            P::BattleActor* actor = group->add_actors();
            actor->set_id((side + 1) * 100 + i);
            actor->set_typeid_(companions[i]);
            actor->set_maxhp(1000000);
            actor->set_magic(0);
            actor->set_name("");
            actor->add_bufftype(arts[i % 3]);
        }
    }
    for (int r = 0; r < kRounds; ++r) {
        P::BattleRoundResult* round = battle.add_rounds();
        round->set_finished(r == kRounds - 1);
        for (int t = 0; t < 2 * kFighters; ++t) {
            const int side = t % 2;
            const int who = t / 2;
            P::BattleActionResult* turn = round->add_turns();
            turn->set_leaderid(side + 1);
            turn->set_actorid((side + 1) * 100 + who);
            const bool isMagic = (t / 2 + r) % 2 == 1;
            turn->set_action(P::BattleActionType(isMagic ? 2 : 1));
            turn->set_value(isMagic ? magic[who % 3] : 0);
            P::BuffEffect* art = turn->add_prebuffeffect();
            art->set_leaderid(side + 1);
            art->set_actorid((side + 1) * 100 + who);
            art->set_mifatypeid(arts[(who + r) % 3]);
            art->set_iconactiviated(true);
            P::BattleActionResult* hurt = turn->add_consequence();
            hurt->set_leaderid(2 - side);
            hurt->set_actorid((2 - side) * 100 + (who + r) % kFighters);
            hurt->set_action(P::BattleActionType(3));
            hurt->set_value(100 + r);
        }
    }
    return battle.SerializePartialAsString();
}

class Watch : public MMObject {
public:
    void started(MMObject*) { g_replaying = true; }
    void finished(MMObject*) { done = true; }
    bool done = false;
};

struct Stage {
    bool ok = false;
    MMScene* scene = nullptr;
    BattleController* controller = nullptr;
    Watch* watch = nullptr;
    std::string body;
    Stage()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        char pattern[] = "/tmp/marmot-bench-XXXXXX";
        const std::string root = mkdtemp(pattern) ? pattern : "/tmp/marmot-bench";
        std::filesystem::create_directories(root + "/Documents");
        setenv("MARMOT_DATA_DIR", root.c_str(), 1);
        setenv("MARMOT_RESOURCE_DIR", bench::stagedBundle().c_str(), 1);
        if (!bench::openHeadlessView(640, 960)) return;
        scene = MMScene::create();
        scene->retain();
        MMDirector::sharedDirector()->runWithScene(scene);
        GameManager::installLowerLayerHooks();
        registerGameFeatures();
        GameManager::shareManager()->initConfig();
        controller = BattleController::create();
        controller->retain();
        watch = new Watch();
        // The replay has started when its first step is posted (the start
        // banner's notice also loads the battle's files, before that).
        for (const char* step : {"UI_Fight_MifaAction", "UI_Fight_PrepareAction"}) {
            MMNotificationCenter::sharedNotificationCenter()->addObserver(
                watch, callfuncO_selector(Watch::started), step, nullptr);
        }
        MMNotificationCenter::sharedNotificationCenter()->addObserver(
            watch, callfuncO_selector(Watch::finished), "UI_Fight_Finish", nullptr);
        body = battleBody();
        ok = true;
    }
};

Stage& stage()
{
    static Stage s;
    return s;
}

void frame()
{
    MMDirectorCaller::sharedDirectorCaller()->doCaller();
    glFinish();
}

// A new battle screen with the converted battle (no dialogue: no level id).
FightLayer* openBattle()
{
    class Catch : public MMObject {
    public:
        void on(MMObject* object) { result = dynamic_cast<DT_BattleResult*>(object); }
        DT_BattleResult* result = nullptr;
    } catcher;
    MMNotificationCenter::sharedNotificationCenter()->addObserver(&catcher, callfuncO_selector(Catch::on),
                                                                  "UI_Battle_Start", nullptr);
    Msg* msg = new Msg();
    char* bytes = new char[stage().body.size() + 1];
    std::copy(stage().body.begin(), stage().body.end(), bytes);
    msg->setBody(bytes, static_cast<int>(stage().body.size()));
    g_opened.clear();
    g_replaying = false;
    g_counting = true;
    stage().controller->fight(msg);
    msg->release();
    MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(&catcher);
    FightLayer* layer = FightLayer::create();
    layer->setData(catcher.result);
    stage().scene->addChild(layer);
    stage().watch->done = false;
    return layer;
}

void BM_Replay_8v8_20Rounds(benchmark::State& state)
{
    if (!stage().ok) {
        state.SkipWithError("no headless view");
        return;
    }
    FightLayer* layer = openBattle();
    int battles = 0;
    for (auto _ : state) {
        if (stage().watch->done) {
            layer->removeFromParentAndCleanup(true);
            frame();
            MMPoolManager::sharedPoolManager()->pop();
            layer = openBattle();
            ++battles;
        }
        frame();
    }
    state.counters["battles_finished"] = battles;
    g_counting = false;
    layer->removeFromParentAndCleanup(true);
    frame();
    MMPoolManager::sharedPoolManager()->pop();
}

// The baseline: a frame of the same stage with nothing on the scene.
void BM_Replay_EmptyFrame(benchmark::State& state)
{
    if (!stage().ok) {
        state.SkipWithError("no headless view");
        return;
    }
    for (auto _ : state) frame();
}

}  // namespace

BENCHMARK(BM_Replay_8v8_20Rounds)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);
BENCHMARK(BM_Replay_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

int main(int argc, char** argv)
{
    bench::initialize(argc, argv, 3);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nPer frame:\n");
    bench::printMedians("main-thread CPU", reporter.cpu);
    bench::printMedians("wall clock", reporter.real);
    std::printf("\nmain-thread CPU per frame, a replay's against an empty one:\n");
    bool pass = bench::ratioUnder(reporter.cpu, "BM_Replay_8v8_20Rounds", "BM_Replay_EmptyFrame", kReplayPerEmptyFrame);
    for (const std::string& p : g_lateLoads) std::printf("opened during a replay: %s\n", p.c_str());
    for (const std::string& p : g_twice) std::printf("opened twice in one battle: %s\n", p.c_str());
    std::printf("exports or sheets opened during a replay: %zu; pictures or sounds opened twice: %zu\n",
                g_lateLoads.size(), g_twice.size());
    pass = pass && g_lateLoads.empty() && g_twice.empty();
    return pass ? 0 : 1;
}
