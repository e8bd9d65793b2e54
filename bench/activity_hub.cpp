// Opening the events hub headless at 640x960 for a player with every event
// switched on: building the hub and its pages from the game's own layouts
// (staged by the build), putting it on the scene (every page's entry and
// query) and applying the replies of an entry to its eight pages (month card
// status, the accumulated top-up and spending lists of twelve tiers each,
// the collection goals of the shipped table, sixteen VIP shop offers, twelve
// exchange rules and the treasure bowl) through the controllers, beside a
// frame of the standing hub (drawing, reported for scale), measured in the
// same run as interleaved repetitions.
//
// Pass mark (the program exits 1 when it is missed): the median real time of
// opening the hub with its replies, in main-thread CPU time, under
// kOpenPerFrame times that of a frame of the standing hub, its baseline
// measured in the same run.
// Run: SDL_VIDEODRIVER=offscreen build/default/bench/bench_activity_hub
#include <benchmark/benchmark.h>

#include "BenchMedians.h"
#include "BenchView.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "Classes/framework/Singleton.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/Msg.h"
#include "Classes/main/controller/ActivityController.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/activitys/ActivityPanel.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/linux/MMDirectorCaller.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace bench = marmot::bench;
namespace fs = std::filesystem;
namespace P = Vx::Protocol;
using namespace marmot;

namespace {

// Opening the hub against a frame of the standing hub (the baseline), in
// main-thread CPU time: about 70 on a busy 8-core machine, with room for more.
constexpr double kOpenPerFrame = 150.0;
constexpr int kTiers = 12;

std::string g_root;
MMScene* g_scene = nullptr;
ActivityPanel* g_standing = nullptr;
std::string g_monthCard;
std::string g_topUpList;
std::string g_spendingList;
std::string g_goals;
std::string g_vipShop;
std::string g_exchange;
std::string g_bowl;

P::Award award(int kind, int64_t typeId, int count)
{
    P::Award wire;
    wire.set_entitytype(P::EntityType(kind));
    wire.set_preview(true);
    wire.set_satisfied(true);
    wire.mutable_shadowentity()->set_typeid_(typeId);
    wire.mutable_shadowentity()->set_count(count);
    return wire;
}

template <typename List>
std::string tierList(List list)
{
    list.set_remainingseconds(86400);
    for (int i = 0; i < kTiers; ++i) {
        list.add_dollar(100 * (i + 1));
        list.add_taken(i % 3 == 0);
        P::TopUpAward* awards = list.add_awardlist();
        for (int k = 0; k < 3; ++k) {
            awards->add_entitytypelist(P::EntityType(7));
            awards->add_entityidlist(40001 + k);
            awards->add_entitycount(5 * (k + 1));
        }
    }
    return list.SerializeAsString();
}

void prepareReplies()
{
    P::MonthVipStatus card;
    card.set_vipdollarneeded(250);
    card.set_viplastdays(30);
    card.set_activated(false);
    card.set_accdollar(100);
    card.set_cantakeaward(false);
    g_monthCard = card.SerializeAsString();
    P::TopUpAwardList topUp;
    topUp.set_toppedup(600);
    g_topUpList = tierList(topUp);
    P::ConsumptionAwardList spending;
    spending.set_consumeddollar(600);
    g_spendingList = tierList(spending);
    P::CollectionAchievementStatus goals;
    for (int i = 0; i < 9; ++i) {
        goals.add_progress(i);
        goals.add_requirement(5);
        goals.add_taken(i == 0);
    }
    goals.set_remainingseconds(90061);
    g_goals = goals.SerializeAsString();
    P::GetVIPShopItems offers;
    for (int level = 0; level < 16; ++level) {
        P::VIPShopItem* offer = offers.add_itemlist();
        offer->set_viplv(level);
        offer->set_isbought(level % 3 == 0);
        offer->set_canbuy(level < 4);
        offer->set_cost(100 * (level + 1));
        *offer->mutable_awardpreview() = award(7, 40003, level + 1);
    }
    g_vipShop = offers.SerializeAsString();
    P::GetTreasureAwardsList rules;
    for (int i = 0; i < kTiers; ++i) {
        P::TreasureAwardInfo* rule = rules.add_rules();
        rule->set_index(i);
        rule->set_totaltakecount(3);
        rule->set_takencount(i % 4);
        *rule->mutable_newitems() = award(7, 40003, 1);
        *rule->add_costitems() = award(7, 40002, 1000 * (i + 1));
        *rule->add_costitems() = award(7, 40097, 2);
    }
    rules.set_remainingseconds(93784);
    g_exchange = rules.SerializeAsString();
    P::JubaopenStatus bowl;
    bowl.set_level(2);
    bowl.set_coin(100);
    bowl.set_remainingseconds(3661);
    bowl.set_maxlevel(7);
    g_bowl = bowl.SerializeAsString();
}

// A reply as the message pump posts it: the message under its name.
void deliver(const char* name, const std::string& body)
{
    auto* msg = new Msg();
    msg->setName(name);
    char* copy = new char[body.size()];
    std::memcpy(copy, body.data(), body.size());
    msg->setBody(copy, static_cast<int>(body.size()));
    MMNotificationCenter::sharedNotificationCenter()->postNotification(name, msg);
    msg->release();
}

void frame()
{
    MMDirectorCaller::sharedDirectorCaller()->doCaller();
    glFinish();
}

ActivityPanel* openHub()
{
    ActivityPanel* hub = ActivityPanel::create();
    if (hub == nullptr) return nullptr;
    hub->setPosition(MMPoint(320, 480));
    g_scene->addChild(hub);
    deliver("MonthVipStatus", g_monthCard);
    deliver("TopUpAwardList", g_topUpList);
    deliver("GetConsumptionAwardList", g_spendingList);
    deliver("CollectionAchievementStatus", g_goals);
    deliver("DataGetVIPShopItems", g_vipShop);
    deliver("DataGetTreasureAwardsList", g_exchange);
    deliver("DataJubaopenStatus", g_bowl);
    return hub;
}

bool start()
{
    static bool s_tried = false;
    static bool s_ok = false;
    if (s_tried) return s_ok;
    s_tried = true;
    char pattern[] = "/tmp/activity-hub-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) return false;
    g_root = made;
    ::setenv("MARMOT_RESOURCE_DIR", bench::stagedBundle().c_str(), 1);
    ::setenv("MARMOT_DATA_DIR", (g_root + "/data").c_str(), 1);
    if (!bench::openHeadlessView(640, 960)) return false;
    WordController::GetInstance()->loadData();
    GameManager::installLowerLayerHooks();
    registerActivityFeature();
    MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("image/ui/common/commonUI.plist");
    Singleton<ActivityManager>::getInstance()->initRechargeAward(nullptr, nullptr);
    PersonManager::shareManager()->initCollectAward(nullptr, nullptr);
    auto* me = new Person();
    for (bool& open : me->activityOpening) open = true;
    PersonManager::shareManager()->setMe(me);
    me->release();
    ActivityController::create()->retain();
    CharacterController::create()->retain();
    prepareReplies();
    g_scene = MMScene::create();
    g_scene->retain();
    MMDirector::sharedDirector()->runWithScene(g_scene);
    frame();
    g_standing = openHub();
    if (g_standing == nullptr || g_standing->getPageCount() != 8) {
        std::fprintf(stderr, "the hub opened without its eight pages\n");
        return false;
    }
    g_standing->retain();
    frame();
    s_ok = true;
    return true;
}

void BM_Hub_Standing(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no headless view or bundle");
        return;
    }
    g_standing->setVisible(true);
    for (auto _ : state) frame();
}

void BM_Hub_Open(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no headless view or bundle");
        return;
    }
    g_standing->setVisible(false);
    for (auto _ : state) {
        ActivityPanel* hub = openHub();
        state.PauseTiming();
        if (hub) hub->removeFromParentAndCleanup(true);
        MMPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
    g_standing->setVisible(true);
}

}  // namespace

BENCHMARK(BM_Hub_Standing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Hub_Open)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    bench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nThe events hub with its eight pages and the replies of an entry:\n");
    bench::printMedians("real", reporter.real);
    bench::printMedians("main-thread CPU", reporter.cpu);
    const int status = bench::ratioUnder(reporter.cpu, "BM_Hub_Open", "BM_Hub_Standing", kOpenPerFrame) ? 0 : 1;
    std::error_code ignored;
    fs::remove_all(g_root, ignored);
    return status;
}
