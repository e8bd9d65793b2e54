// Start-up to the login hand-over, headless, on the fixed-step clock: the
// platform steps, the application delegate, the main scene's logo and splash,
// the review check against the stand-in world on 127.0.0.1, the text table,
// the managers and every table, the fade and the hand-over. Each frame moves
// the clock by 1/30 s without waiting, so the design's logo delays (1.0 s
// hold, 1.5 s fade) are not in the time measured: they are reported apart as
// "logo_delays_s" (simulated seconds). Pass mark (the program exits 1 when
// it is missed): the work itself, in main-thread CPU time, under
// kStartupPerTableLoad times the baseline measured in the same run,
// TableLoading (the same tables read).
// - StartupToLogin: one iteration is one start, from fresh settings with a
//   stored user name (no start button), to the hand-over.
// - TableLoading: the 38 tables of the loading order read whole through one
//   table reader, as the managers' loaders read them.
// - InitConfig: GameManager::initConfig with the loaders start-up registers.
// 5 repetitions interleaved at random; read the medians.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchMedians.h"
#include "BenchView.h"
#include "Classes/AppDelegate.h"
#include "Classes/framework/ConfigHelper.h"
#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/MessageHandler.h"
#include "Classes/main/StoreUtils.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/MediaManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/ui/uiMain/UIMain.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "Classes/ui/uiMain/UILoadingOfLocal.h"
#include "MarmotAudio/SimpleAudioEngine.h"
#include "extensions/network/MMHttpClient.h"
#include "linux/AppController.h"
#include "linux/SteppedClock.h"
#include "marmot/MMDirector.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/platform/linux/MMDirectorCaller.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "marmot/textures/MMTextureCache.h"
#include "standin/world/StandInWorld.h"

using namespace marmot;

namespace {

// Start-up to the hand-over against reading its tables (the baseline), in
// main-thread CPU time: about 170 on a busy 8-core machine, with room for more.
const double kStartupPerTableLoad = 400.0;

// The one application object of the process.
AppDelegate s_app;

struct Environment {
    std::string root;
    std::unique_ptr<standin::StandInWorld> world;
    bool ok = false;
    Environment()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        char pattern[] = "/tmp/marmot-bench-XXXXXX";
        root = mkdtemp(pattern) ? pattern : "/tmp/marmot-bench";
        setenv("MARMOT_RESOURCE_DIR", bench::stagedBundle().c_str(), 1);
        standin::StandInWorld::Settings settings;
        if (!standin::StandInWorld::settingsFromBundle(bench::stagedBundle(), settings)) return;
        world.reset(new standin::StandInWorld(settings));
        ok = world->start();
    }
    ~Environment()
    {
        world.reset();
        std::filesystem::remove_all(root);
    }
};

Environment& env()
{
    static Environment e;
    return e;
}

// A fresh data folder and fresh singletons: the next start is a new process's.
void freshProcess(int run)
{
    Singleton<UILoading>::getInstance()->removeLoading();
    Singleton<UILoading>::release();
    Singleton<UILoadingOfLocal>::release();
    Singleton<TipManager>::getInstance()->removeContainer();
    GameManager::resetForTests();
    MessageHandler::resetForTests();
    extension::MMHttpClient::destroyInstance();
    MediaManager::resetForTests();
    MarmotAudio::SimpleAudioEngine::end();
    StoreUtils::resetForTests();
    GameInfo::destroyInstanceForTests();
    WordController::destroyInstanceForTests();
    ConfigTXT::resetForTests();
    SmartRes::destroyForTests();
    AutoLayer::destroyForTests();
    MMSpriteFrameCache::purgeSharedSpriteFrameCache();
    MMTextureCache::purgeSharedTextureCache();
    MMFileUtils::clearReplaceFile();
    MMFileUtils::clearXorFile();
    MMFileUtils::purgeFileUtils();
    MMUserDefault::purgeSharedUserDefault();

    const std::string data = env().root + "/data" + std::to_string(run);
    std::filesystem::create_directories(data + "/Documents");
    setenv("MARMOT_DATA_DIR", data.c_str(), 1);
    std::ofstream(data + "/Documents/game.over.cfg") << "netaddress=" << env().world->serviceUrl() << "\n";
    // A stored user name: the review check starts after the hold.
    MMUserDefault::sharedUserDefault()->setStringForKey("username", "demo");
    MMUserDefault::sharedUserDefault()->flush();
}

UIMain* mainLayer()
{
    MMScene* scene = MMDirector::sharedDirector()->getRunningScene();
    return scene ? dynamic_cast<UIMain*>(scene->getChildByTag(UIMain::kSceneTag)) : nullptr;
}

void BM_StartupToLogin(benchmark::State& state)
{
    if (!env().ok) {
        state.SkipWithError("no stand-in world");
        return;
    }
    static int run = 0;
    double simulated = 0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshProcess(++run);
        SteppedClock::install();
        state.ResumeTiming();

        MMEGLView* view = MMEGLView::sharedOpenGLView();
        if (!view->createWindow("bench", 640, 960)) {
            state.SkipWithError("no window");
            break;
        }
        AppController::shared()->prepare();
        s_app.applicationDidFinishLaunching();
        MMDirectorCaller* caller = MMDirectorCaller::sharedDirectorCaller();
        int frame = 0;
        for (; frame < 3000; ++frame) {
            UIMain* main = mainLayer();
            if (main != nullptr && main->isHandedOverToLogin()) break;
            // Only the HTTP answers are waited for, never the clock.
            extension::MMHttpClient::getInstance()->waitForTransfers(30000);
            SteppedClock::advanceRefreshes(2);
            caller->doCaller();
        }
        frames += frame;
        simulated += frame / 30.0;

        state.PauseTiming();
        MMDirector::sharedDirector()->end();
        caller->doCaller();
        SteppedClock::uninstall();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["logo_delays_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
}

void BM_TableLoading(benchmark::State& state)
{
    if (!env().ok) {
        state.SkipWithError("no stand-in world");
        return;
    }
    // Set-up before the measured loop is not timed.
    freshProcess(0);
    AppController::shared()->prepare();
    long long fields = 0;
    for (auto _ : state) {
        ConfigHelper helper;
        for (const auto& slot : GameManager::configSlots()) {
            for (const char* file : slot.files) {
                if (helper.analysis(std::string("config/") + file) == nullptr) continue;
                const std::vector<std::string> columns = helper.headerFields();
                std::string value;
                while (helper.CSVReadNextRow()) {
                    for (const std::string& column : columns) {
                        if (helper.CSVRead(column, value)) ++fields;
                    }
                }
                helper.close();
            }
        }
    }
    state.counters["fields"] = benchmark::Counter(static_cast<double>(fields), benchmark::Counter::kAvgIterations);
}

void BM_InitConfig(benchmark::State& state)
{
    if (!env().ok) {
        state.SkipWithError("no stand-in world");
        return;
    }
    freshProcess(0);
    AppController::shared()->prepare();
    if (!MMEGLView::sharedOpenGLView()->createWindow("bench", 640, 960)) {
        state.SkipWithError("no window");
        return;
    }
    MMDirector::sharedDirector()->setOpenGLView(MMEGLView::sharedOpenGLView());
    MMDirector::sharedDirector()->runWithScene(MMScene::create());
    MMDirectorCaller::sharedDirectorCaller()->doCaller();
    for (auto _ : state) GameManager::shareManager()->initConfig();
    MMDirector::sharedDirector()->end();
    MMDirectorCaller::sharedDirectorCaller()->doCaller();
}

}  // namespace

BENCHMARK(BM_StartupToLogin)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TableLoading)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_InitConfig)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv)
{
    bench::initialize(argc, argv, 5);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::printMedians("real time per iteration", reporter.real);
    bench::printMedians("main-thread CPU per iteration", reporter.cpu);
    benchmark::Shutdown();
    return bench::ratioUnder(reporter.cpu, "BM_StartupToLogin", "BM_TableLoading", kStartupPerTableLoad) ? 0 : 1;
}
