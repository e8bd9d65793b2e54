// The item lists of a player holding 500 item stacks, 300 pieces of
// equipment and 200 magic items, headless at 640x960: on the bag, the
// equipment list and the magic item list, a tab switch with the frame that
// shows it and the refresh after an item reply ("uiUpdataBag",
// "UIUpdateEquip", "UIUpdateMagic") with its frame, against a frame of the
// bag standing still, measured in the same run as interleaved repetitions.
// The rows and layouts are the game's own, read from the staged resources of
// the build.
//
// Pass mark (the program exits 1 when it is missed): the median real time of
// every tab switch and every refresh after a reply, each with its frame, in
// main-thread CPU time, under kPerStandingFrame times that of a frame of the
// standing bag, its baseline measured in the same run.
// Run: SDL_VIDEODRIVER=offscreen build/default/bench/bench_item_lists
#include <benchmark/benchmark.h>

#include "BenchMedians.h"
#include "BenchView.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "Classes/main/GameManager.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/panel/bag/BagPanel.h"
#include "Classes/ui/panel/equip/EquipPanels.h"
#include "Classes/ui/panel/wugongs/MagicPanel.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/linux/MMDirectorCaller.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace bench = marmot::bench;
namespace fs = std::filesystem;
using namespace marmot;

namespace {

constexpr int kItems = 500;
constexpr int kPieces = 300;
constexpr int kMagicItems = 200;
// A switch or a refresh with its frame against a frame of the standing bag
// (the baseline), in main-thread CPU time: 5 to 6.5 on a busy 8-core machine,
// with room for more.
constexpr double kPerStandingFrame = 15.0;

std::string g_root;
MMScene* g_scene = nullptr;
BagPanel* g_bag = nullptr;
EquipPanels* g_equip = nullptr;
MagicPanel* g_magic = nullptr;

// Only the measured list is drawn.
void showOnly(marmot::MMNode* panel)
{
    for (marmot::MMNode* node : {static_cast<marmot::MMNode*>(g_bag), static_cast<marmot::MMNode*>(g_equip),
                                 static_cast<marmot::MMNode*>(g_magic)}) {
        if (node) node->setVisible(node == panel);
    }
}

bool prepareBundle()
{
    const fs::path from(bench::stagedBundle());
    const fs::path to(g_root + "/res");
    for (const char* piece :
         {"mmb", "image/ui/common", "image/ui/equip", "image/element/character", "fonts", "config/word.dat"}) {
        std::error_code error;
        fs::create_directories((to / piece).parent_path(), error);
        fs::copy(from / piece, to / piece, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
        if (error) {
            std::fprintf(stderr, "cannot copy %s from %s\n", piece, from.c_str());
            return false;
        }
    }
    const char* const kinds[] = {"宝箱", "丹药", "材料", "碎片", "功能", "神丹"};
    std::string items = "id,name,description,code,subType,operation,sortIndex,quality\n";
    for (int i = 0; i < kItems; ++i) {
        items += std::to_string(40001 + i) + ",item" + std::to_string(i) + ",description of the item," + "item00" +
                 std::to_string(1 + i % 2) + "," + kinds[i % 6] + "," + std::to_string(i % 4) + "," +
                 std::to_string(i) + "," + std::to_string(i % 6) + "\n";
    }
    bench::writeFile(g_root + "/res/config/XItem.csv", items);
    bench::writeFile(g_root + "/res/config/XEquip.csv",
                     "id,name,type,quality,code,baseStrengthenCost,attackGrowth\n30012,piece,1,2,equip012,100,5\n"
                     "30013,armour,2,3,equip013,100,5\n30014,ring,3,4,equip014,100,5\n");
    bench::writeFile(g_root + "/res/config/XMagic.csv",
                     "id,code,name,quality,affectScope,basePower,baseAttack,magicPowerType\n"
                     "20003,magic003,single,3,0,100,10,4\n20004,magic004,group,2,1,100,10,0\n"
                     "20005,magic005,boost,1,2,0,10,6\n");
    return true;
}

// A player holding the items, pieces and magic items.
void fillPlayer()
{
    ItemManager* tables = ItemManager::shareManager();
    tables->initItems(nullptr, nullptr);
    tables->initEquip(nullptr, nullptr);
    tables->initMagic(nullptr, nullptr);
    auto* me = new Person();
    for (int i = 0; i < kItems; ++i) {
        sClient::Item* item = tables->copyItemByType(std::to_string(40001 + i));
        item->instanceId = std::to_string(700000 + i);
        item->count = std::to_string(1 + i % 30);
        me->addItem(item);
        item->release();
    }
    for (int i = 0; i < kPieces; ++i) {
        Equipe* piece = tables->copyEquipByType(std::to_string(30012 + i % 3));
        piece->instanceId = std::to_string(800000 + i);
        piece->level = std::to_string(1 + i % 40);
        piece->mainStatValue = std::to_string(20 + i);
        me->addEquip(piece);
        piece->release();
    }
    for (int i = 0; i < kMagicItems; ++i) {
        MagicWeapon* magic = tables->copyMagicByType(std::to_string(20003 + i % 3));
        magic->instanceId = std::to_string(900000 + i);
        magic->level = std::to_string(1 + i % 20);
        magic->power = std::to_string(10 * (1 + i % 20));
        me->addWugong(magic);
        magic->release();
    }
    PersonManager::shareManager()->setMe(me);
    me->release();
}

void frame()
{
    MMDirectorCaller::sharedDirectorCaller()->doCaller();
    glFinish();
}

bool start()
{
    static bool s_tried = false;
    static bool s_ok = false;
    if (s_tried) return s_ok;
    s_tried = true;
    char pattern[] = "/tmp/item-lists-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) return false;
    g_root = made;
    ::setenv("MARMOT_RESOURCE_DIR", (g_root + "/res").c_str(), 1);
    ::setenv("MARMOT_DATA_DIR", (g_root + "/data").c_str(), 1);
    if (!prepareBundle() || !bench::openHeadlessView(640, 960)) return false;
    WordController::GetInstance()->loadData();
    GameManager::installLowerLayerHooks();
    MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("image/ui/common/commonUI.plist");
    MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("image/element/character/renwuHead3.plist");
    fillPlayer();
    g_scene = MMScene::create();
    g_scene->retain();
    MMDirector::sharedDirector()->runWithScene(g_scene);
    g_bag = BagPanel::create();
    if (g_bag == nullptr) return false;
    g_bag->retain();
    g_bag->setPosition(MMPoint(320, 480));
    g_scene->addChild(g_bag);
    frame();
    if (g_bag->listOf(0)->count() != static_cast<unsigned int>(kItems) || g_bag->getTableView()->getRowsBuilt() == 0) {
        std::fprintf(stderr, "the bag shows no rows of the player's items\n");
        return false;
    }
    g_equip = EquipPanels::create();
    g_magic = MagicPanel::create();
    if (g_equip == nullptr || g_magic == nullptr) return false;
    for (MMPanel* panel : {static_cast<MMPanel*>(g_equip), static_cast<MMPanel*>(g_magic)}) {
        panel->retain();
        panel->setPosition(MMPoint(320, 480));
        g_scene->addChild(panel);
    }
    showOnly(g_bag);
    frame();
    if (g_equip->listOf(0)->count() != static_cast<unsigned int>(kPieces) ||
        g_magic->listOf(0)->count() != static_cast<unsigned int>(kMagicItems) ||
        g_equip->getTableViewLayer()->getRowsBuilt() == 0 || g_magic->getTableViewLayer()->getRowsBuilt() == 0) {
        std::fprintf(stderr, "the equipment or magic item list shows no rows of the player's records\n");
        return false;
    }
    s_ok = true;
    return true;
}

// A tab switch on a list screen with its frame. The panel is asked for once
// the screens exist: any benchmark may run first.
template <typename PanelOf>
void switchTabs(benchmark::State& state, PanelOf panelOf, int tabs)
{
    if (!start()) {
        state.SkipWithError("no headless view or bundle");
        return;
    }
    auto* panel = panelOf();
    showOnly(panel);
    int tab = 0;
    for (auto _ : state) {
        tab = (tab + 1) % tabs;
        panel->getListHead()->menuClick(tab, true);
        frame();
    }
    MMPoolManager::sharedPoolManager()->pop();
}

// The refresh after a reply's notification with its frame.
template <typename PanelOf>
void reloadAfter(benchmark::State& state, PanelOf panelOf, const char* notification)
{
    if (!start()) {
        state.SkipWithError("no headless view or bundle");
        return;
    }
    showOnly(panelOf());
    for (auto _ : state) {
        MMNotificationCenter::sharedNotificationCenter()->postNotification(notification);
        frame();
    }
    MMPoolManager::sharedPoolManager()->pop();
}

void BM_Bag_Standing(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no headless view or bundle");
        return;
    }
    showOnly(g_bag);
    for (auto _ : state) frame();
}

void BM_Bag_SwitchTab(benchmark::State& state)
{
    switchTabs(state, [] { return g_bag; }, BagPanel::kTabCount);
}

void BM_Bag_ReloadAfterReply(benchmark::State& state)
{
    reloadAfter(state, [] { return g_bag; }, "uiUpdataBag");
}

void BM_Equipment_SwitchTab(benchmark::State& state)
{
    switchTabs(state, [] { return g_equip; }, EquipPanels::kTabCount);
}

void BM_Equipment_ReloadAfterReply(benchmark::State& state)
{
    reloadAfter(state, [] { return g_equip; }, "UIUpdateEquip");
}

void BM_MagicItems_SwitchTab(benchmark::State& state)
{
    switchTabs(state, [] { return g_magic; }, MagicPanel::kTabCount);
}

void BM_MagicItems_ReloadAfterReply(benchmark::State& state)
{
    reloadAfter(state, [] { return g_magic; }, "UIUpdateMagic");
}

}  // namespace

BENCHMARK(BM_Bag_Standing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bag_SwitchTab)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bag_ReloadAfterReply)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Equipment_SwitchTab)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Equipment_ReloadAfterReply)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagicItems_SwitchTab)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagicItems_ReloadAfterReply)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    bench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nItem lists of %d item stacks, %d pieces and %d magic items, per operation with its frame:\n",
                kItems, kPieces, kMagicItems);
    bench::printMedians("real", reporter.real);
    bench::printMedians("main-thread CPU", reporter.cpu);
    int status = 0;
    for (const char* name : {"BM_Bag_SwitchTab", "BM_Bag_ReloadAfterReply", "BM_Equipment_SwitchTab",
                             "BM_Equipment_ReloadAfterReply", "BM_MagicItems_SwitchTab",
                             "BM_MagicItems_ReloadAfterReply"}) {
        if (!bench::ratioUnder(reporter.cpu, name, "BM_Bag_Standing", kPerStandingFrame)) status = 1;
    }
    std::error_code ignored;
    fs::remove_all(g_root, ignored);
    return status;
}
