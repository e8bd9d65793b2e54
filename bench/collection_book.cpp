// The collection book of a game with 300 companions (60 of each quality 0
// to 4, the rest of the top tier's fixed list) and a player owning half of
// them, headless at 640x960: building the book (its layout, the counts, one
// row of five portraits per five companions) and putting it on the scene,
// beside a frame of the standing book (drawing, reported for scale), measured
// in the same run as interleaved repetitions. The layouts are the game's own, read from the
// staged resources of the build.
//
// Pass mark (the program exits 1 when it is missed): the median real time
// of building the book, in main-thread CPU time, under kBuildPerFrame times
// that of a frame of the standing book, its baseline measured in the same run.
// Run: SDL_VIDEODRIVER=offscreen build/default/bench/bench_collection_book
#include <benchmark/benchmark.h>

#include "BenchMedians.h"
#include "BenchView.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/TuJian/TuJianPanel.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/linux/MMDirectorCaller.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace bench = marmot::bench;
namespace fs = std::filesystem;
using namespace marmot;

namespace {

constexpr int kPerQuality = 60;
constexpr int kTopTier = 300 - 5 * kPerQuality;
// Building the book against a frame of the standing book (the baseline), in
// main-thread CPU time: about 9.5 on a busy 8-core machine, with room for more.
constexpr double kBuildPerFrame = 25.0;
// The first ids of the top tier's fixed list.
const char* const kTopTierIds[] = {"10385", "10079", "10080", "10081", "10082", "10083", "10084", "10085",
                                   "10086", "10112", "10113", "10114", "10115", "10120", "10121", "10264",
                                   "10265", "10266", "10267", "10268", "10269", "10270", "10271", "10272",
                                   "10273", "10274", "10396", "10407", "10418", "10429"};

std::string g_root;
MMScene* g_scene = nullptr;
TuJianPanel* g_standing = nullptr;

bool prepareBundle()
{
    const fs::path from(bench::stagedBundle());
    const fs::path to(g_root + "/res");
    for (const char* piece : {"mmb", "image/ui/common", "image/element/character", "fonts", "config/word.dat"}) {
        std::error_code error;
        fs::create_directories((to / piece).parent_path(), error);
        fs::copy(from / piece, to / piece, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
        if (error) {
            std::fprintf(stderr, "cannot copy %s from %s\n", piece, from.c_str());
            return false;
        }
    }
    std::string npcs = "id,name,code,quality,geniusMagicType,baseAttack,baseDefense,baseHp,baseMagic\n";
    auto add = [&](const std::string& id, int quality) {
        npcs += id + ",name" + id + ",friend0" + std::to_string(21 + quality) + "," + std::to_string(quality) +
                ",20001,100,80,500,60\n";
    };
    for (int q = 0; q < 5; ++q)
        for (int i = 0; i < kPerQuality; ++i) add(std::to_string(20000 + q * 1000 + i), q);
    for (int i = 0; i < kTopTier; ++i) add(kTopTierIds[i], 5);
    bench::writeFile(g_root + "/res/config/XNpc.csv", npcs);
    return true;
}

// Every other companion of each quality, and every other top-tier one.
void fillPlayer()
{
    PersonManager* people = PersonManager::shareManager();
    people->initNpc(nullptr, nullptr);
    auto* me = new Person();
    auto own = [&](const std::string& id) {
        Character* npc = people->copyNpcByType(id, NPC_TYPE_NPC);
        if (npc == nullptr) return;
        npc->instanceId = "9" + id;
        me->addNpc(npc);
        npc->release();
    };
    for (int q = 0; q < 5; ++q)
        for (int i = 0; i < kPerQuality; i += 2) own(std::to_string(20000 + q * 1000 + i));
    for (int i = 0; i < kTopTier; i += 2) own(kTopTierIds[i]);
    people->setMe(me);
    me->release();
    people->initTujianNpc();
}

void frame()
{
    MMDirectorCaller::sharedDirectorCaller()->doCaller();
    glFinish();
}

TuJianPanel* buildBook()
{
    auto* book = dynamic_cast<TuJianPanel*>(UIHelper::getCCBLayer(
        "mmb/", "TuJianPanel", TuJianPanelLoader::loader(), nullptr, "TuJianCellOriginal",
        TuJianCellOriginalLoader::loader()));
    if (book) book->setPosition(MMPoint(320, 480));
    return book;
}

bool start()
{
    static bool s_tried = false;
    static bool s_ok = false;
    if (s_tried) return s_ok;
    s_tried = true;
    char pattern[] = "/tmp/collection-book-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) return false;
    g_root = made;
    ::setenv("MARMOT_RESOURCE_DIR", (g_root + "/res").c_str(), 1);
    ::setenv("MARMOT_DATA_DIR", (g_root + "/data").c_str(), 1);
    if (!prepareBundle() || !bench::openHeadlessView(640, 960)) return false;
    WordController::GetInstance()->loadData();
    GameManager::installLowerLayerHooks();
    MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("image/ui/common/commonUI.plist");
    MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("image/element/character/renwuHead.plist");
    fillPlayer();
    g_scene = MMScene::create();
    g_scene->retain();
    MMDirector::sharedDirector()->runWithScene(g_scene);
    g_standing = buildBook();
    if (g_standing == nullptr || g_standing->getContent() == nullptr) {
        std::fprintf(stderr, "the book's layout gave no book\n");
        return false;
    }
    g_standing->retain();
    int rows = 0;
    for (int q = 0; q < 6; ++q) rows += g_standing->getContent()->getLineCount(q);
    if (g_standing->getContent()->getAllCount() != 5 * kPerQuality + kTopTier || rows < 60) {
        std::fprintf(stderr, "the book does not show the 300 companions (%d rows)\n", rows);
        return false;
    }
    g_scene->addChild(g_standing);
    frame();
    s_ok = true;
    return true;
}

void BM_Book_Standing(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no headless view or bundle");
        return;
    }
    g_standing->setVisible(true);
    for (auto _ : state) frame();
}

void BM_Book_Build(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no headless view or bundle");
        return;
    }
    g_standing->setVisible(false);
    for (auto _ : state) {
        TuJianPanel* book = buildBook();
        g_scene->addChild(book);
        state.PauseTiming();
        book->removeFromParentAndCleanup(true);
        MMPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
    g_standing->setVisible(true);
}

}  // namespace

BENCHMARK(BM_Book_Standing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Book_Build)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    bench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nThe collection book of %d companions, half of them owned:\n", 5 * kPerQuality + kTopTier);
    bench::printMedians("real", reporter.real);
    bench::printMedians("main-thread CPU", reporter.cpu);
    const int status = bench::ratioUnder(reporter.cpu, "BM_Book_Build", "BM_Book_Standing", kBuildPerFrame) ? 0 : 1;
    std::error_code ignored;
    fs::remove_all(g_root, ignored);
    return status;
}
