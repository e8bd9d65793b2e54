// An all-state login into the player model: the login reply, the companion
// list of 200 companions (templates, evolution rows, lineup rebuild) and the
// all-info reply that sorts every list, through the character controller's
// handlers; against the same bodies only parsed from the wire, measured in
// the same run. Items and mails join when their records exist.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchMedians.h"
#include "BenchView.h"
#include "Classes/framework/utils/TemplateLookup.h"
#include "Classes/main/Msg.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMAutoreleasePool.h"

namespace bench = marmot::bench;

namespace {

// This stays below kTypes, so i % kTypes never wraps and each companion gets a template of its
// own: types 10001 to 10200 out of the 10001 to 10300 written. The count check after the model run
// compares against the same constant.
constexpr int kCompanions = 200;
constexpr int kTypes = 300;
// The model's work may cost this many times the wire parse of the same bodies
// (about 50 on the shared machine: templates, records and lists are made per
// companion); the mark leaves it twice that.
constexpr double kTarget = 100.0;

// Set once in main, before writeTables builds its paths from it; main removes the whole tree at
// the end.
std::string g_root;

// Companion templates and evolution rows in a throw-away bundle.
void writeTables()
{
    // The 15 column names must stay in step with the values joined in the loop below, which are
    // matched to them by position alone.
    std::string npcs = "id,name,code,description,quality,baseAttack,baseDefense,baseMagic,baseHp,geniusMagicType,"
                       "relationName1,karma1DemandTypeInt,karma1DemandId,arcaneTalentId1,gradeNeedStr1\n";
    for (int i = 0; i < kTypes; ++i) {
        const int id = 10001 + i;
        // The three escaped bytes are a full-width comma in UTF-8, so the list of ids stays one
        // CSV field where an ASCII comma would split it. The literal is broken after them because
        // a hex escape would otherwise swallow the digits of 10004.
        npcs += std::to_string(id) + ",companion" + std::to_string(id) + ",friend" + std::to_string(i) + ",text," +
                std::to_string(i % 6) + ",100,80,60,900,20001,link,1,10002:10003\xEF\xBC\x8C" "10004,601,7:40001:1\n";
    }
    bench::writeFile(g_root + "/res/config/XNpc.csv", npcs);
    std::string evolution = "id,consumeMerit,buffAttack,buffDefense,buffHp,buffMagic,drugNum\n";
    // Rows exist for levels 1 to 9. The companions' evolve level is i % 10, so every tenth one is
    // at level 0 and has no row here.
    for (int level = 1; level < 10; ++level) evolution += std::to_string(level) + ",100,10,10,10,10,1\n";
    bench::writeFile(g_root + "/res/config/XNpcEvolution.csv", evolution);
}

struct Bodies {
    std::string login;
    std::string companions;
    std::string allInfo;
};

const Bodies& bodies()
{
    // Built on the first call and shared afterwards, so both benchmarks read identical bytes. Each
    // fetches the reference before its timed loop, which keeps the building out of the
    // measurement.
    static const Bodies made = [] {
        Bodies out;
        Vx::Protocol::Login login;
        login.set_label(0);
        Vx::Protocol::CharacterInfo* character = login.mutable_character();
        character->set_id(100000000001LL);
        character->set_name("player");
        character->set_level(60);
        character->set_battlepower(250000);
        character->set_horseinterferecount(1);
        character->set_horsegeniusinterferecount(1);
        for (int i = 0; i < 20; ++i) character->add_activityopening(i % 2 == 0);
        login.set_needshowguide(false);
        out.login = login.SerializeAsString();

        Vx::Protocol::AllNpc all;
        for (int i = 0; i < kCompanions; ++i) {
            Vx::Protocol::Npc* npc = all.add_npclist();
            npc->set_id(100000000000LL + i);
            npc->set_typeid_(10001 + i % kTypes);
            // Companions 0 to 7 take positions 1 to 8; from i = 8 on the position is 0.
            npc->set_position(i < 8 ? i + 1 : 0);
            npc->set_attack(1500 + i);
            npc->set_defense(900 + i);
            npc->set_magic(700 + i);
            npc->set_maxhp(12000 + i);
            npc->set_level(1 + i % 120);
            npc->set_npcclass(i % 5);
            npc->set_ismain(i == 0);
            npc->set_relation(i % 64);
            npc->set_battlepower(25000 + i * 13);
            npc->set_potential(i % 7);
            npc->set_evolvelevel(i % 10);
            npc->set_inxiulian(false);
            npc->set_inhufa(i % 4 == 0);
            npc->set_activatedmifaindex(i % 3);
        }
        out.companions = all.SerializeAsString();
        // No field is set here, so the login and companion bodies carry practically all of the
        // wire baseline's work.
        out.allInfo = Vx::Protocol::AllInfo().SerializeAsString();
        return out;
    }();
    return made;
}

// Wraps a body as a named message that the caller must release. The bytes go into a buffer of
// their own, apart from the shared strings, and the length is passed explicitly because serialised
// protobuf data may contain zero bytes.
Msg* message(const char* name, const std::string& body)
{
    auto* msg = new Msg();
    msg->setName(name);
    char* copy = new char[body.size() + 1];
    std::memcpy(copy, body.data(), body.size());
    msg->setBody(copy, static_cast<int>(body.size()));
    return msg;
}

void BM_AllStateLogin_WireOnly(benchmark::State& state)
{
    const Bodies& b = bodies();
    for (auto _ : state) {
        // Fresh objects in each pass make the baseline pay for allocating and destroying the
        // records, not just for decoding.
        Vx::Protocol::Login login;
        Vx::Protocol::AllNpc companions;
        Vx::Protocol::AllInfo info;
        bool ok = login.ParseFromArray(b.login.data(), static_cast<int>(b.login.size()));
        // The parse stands left of && so that it runs even if an earlier one failed; the other way
        // round it would be skipped and the baseline would look too fast.
        ok = companions.ParseFromArray(b.companions.data(), static_cast<int>(b.companions.size())) && ok;
        ok = info.ParseFromArray(b.allInfo.data(), static_cast<int>(b.allInfo.size())) && ok;
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * kCompanions);
}

void BM_AllStateLogin_IntoModel(benchmark::State& state)
{
    const Bodies& b = bodies();
    CharacterController* controller = CharacterController::create();
    // The loop pops the autorelease pool in every pass, so the controller needs this reference to
    // last until the release at the end.
    controller->retain();
    controller->unsubscribeAll();  // called directly, as the pump would
    Msg* login = message("CharacterLogin", b.login);
    Msg* companions = message("AllNpc", b.companions);
    Msg* info = message("CharacterAllInfo", b.allInfo);
    for (auto _ : state) {
        // The same three messages are replayed in each pass, so from the second pass on the login
        // meets a model that is already filled. The list must be replaced, not extended: three
        // passes have to leave 200 companions, not 600.
        controller->login(login);
        controller->allNpc(companions);
        controller->allInfo(info);
        // Draining the pool inside the loop charges the freeing of temporary objects to the login
        // that made them and stops them piling up over the iterations.
        marmot::MMPoolManager::sharedPoolManager()->pop();
    }
    // Handlers that dropped the companions would look fast, so a wrong count turns the run into an
    // error.
    if (PersonManager::shareManager()->getMe()->getNpcList()->count() != kCompanions) {
        state.SkipWithError("the companions did not reach the model");
    }
    login->release();
    companions->release();
    info->release();
    controller->release();
    state.SetItemsProcessed(state.iterations() * kCompanions);
}

}  // namespace

BENCHMARK(BM_AllStateLogin_WireOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllStateLogin_IntoModel)->Unit(benchmark::kMicrosecond);

// Exits with 2 if the temporary directory can't be made, 1 for unknown arguments or a missed mark,
// and 0 otherwise.
int main(int argc, char** argv)
{
    // mkdtemp overwrites the X's in place, so this has to be a writable array.
    char pattern[] = "/tmp/player-model-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) return 2;
    g_root = made;
    ::setenv("MARMOT_RESOURCE_DIR", (g_root + "/res").c_str(), 1);
    ::setenv("MARMOT_DATA_DIR", (g_root + "/data").c_str(), 1);
    writeTables();
    PersonManager::shareManager()->initNpc(nullptr, nullptr);
    PersonManager::shareManager()->initHuashenData(nullptr, nullptr);
    // The bundle holds no magic item table, so this finder answers for any id with a fixed power
    // of 40.
    TemplateLookup::setFinder(TemplateLookup::MagicItem, [](const std::string& id, int, TemplateRecord& out) {
        out.typeId = id;
        out.baseBattlePower = "40";
        return true;
    });

    bench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nPer all-state login of %d companions:\n", kCompanions);
    bench::printMedians("CPU", reporter.cpu);
    const auto wire = reporter.cpu.find("BM_AllStateLogin_WireOnly");
    const auto model = reporter.cpu.find("BM_AllStateLogin_IntoModel");
    int status = 0;
    // A filter on the command line can leave out either benchmark; then there is no ratio to judge
    // and the status stays 0.
    if (wire != reporter.cpu.end() && model != reporter.cpu.end()) {
        // With medians of 40 for the wire and 2,000 for the model the ratio is 50.0 and passes;
        // 4,400 would give 110.0 and fail.
        const double ratio = bench::spreadOf(model->second).median / bench::spreadOf(wire->second).median;
        const bool pass = ratio <= kTarget;
        std::printf("into the model / wire parse only = %.1f (pass mark %.0f: %s)\n", ratio, kTarget,
                    pass ? "PASS" : "FAIL");
        status = pass ? 0 : 1;
    }
    std::error_code ignored;
    // The error_code overload keeps a failed clean-up from throwing, so it can't alter the result.
    std::filesystem::remove_all(g_root, ignored);
    return status;
}
