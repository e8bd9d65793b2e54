// The stand-in world's books with many heroes kept: a query (a command that
// changes nothing), a paid command (the hero's row written and flushed) and a
// sign-in (a hero read from the store), each on a world whose store keeps
// 10,000 heroes against the same on a store of one, measured in the same run;
// the store's start with each; and what the process holds (RSS) once each
// store is open and once heroes are signed in. A command costs what it
// touches, so each ratio stays near 1: the pass mark is 2.
//
// And what folding the store's log into its file costs a paid command: the
// world as the run program keeps it (the log folded every 256 changes and,
// as the run program's clock does, every second) against the same store
// never folded until it closes, in real time (a fold waits for the disk) and
// in CPU time. The pass mark is 1.5.
//
// The stores are written once, before the runs, through the store's own
// writer (one transaction), by a child process, so what the parent holds is
// only what the worlds themselves hold.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchMedians.h"
#include "BenchView.h"
#include "standin/StandInGameServer.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldState.h"
#include "standin/world/WorldStore.h"
#include "tests/support/game/WorldCommand.h"

namespace bench = marmot::bench;

namespace {

constexpr int kMany = 10000;
constexpr double kMark = 2.0;
constexpr double kFoldMark = 1.5;
// Heroes signed in for the memory figures.
constexpr int kSignedIn = 1000;
// A standing clock: a query changes nothing, not even where the world last
// looked at the hero.
constexpr long long kNow = 1717200000LL + 11 * 3600;
const char* const kNobody = "nobody";

std::string g_root;

std::string tokenOf(int player)
{
    char text[40];
    std::snprintf(text, sizeof text, "1%031d", player);
    return text;
}

std::string accountOf(int player)
{
    return "player" + std::to_string(player);
}

// The process's resident memory, in MB.
double residentMb()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    long long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A command on a connection driven in process, answered as a connection
// would carry it out.
size_t answer(standin::StandInWorld& world, int connection, const std::string& line)
{
    return world.gameServer().answer(marmot::test::worldCommand(connection, line)).size();
}

void signIn(standin::StandInWorld& world, int connection, const std::string& account, const std::string& token)
{
    answer(world, connection,
           "{\"Command\":\"PlatformLogin\",\"Account\":\"" + account + "\",\"Password\":\"" + token + "\"}");
}

standin::StandInWorld::Settings settings()
{
    standin::StandInWorld::Settings made;
    if (!standin::StandInWorld::settingsFromBundle(bench::stagedBundle(), made)) {
        std::fprintf(stderr, "world_store_bench: no bundle at %s\n", bench::stagedBundle().c_str());
        std::exit(2);
    }
    return made;
}

// A store of `heroes` heroes, each as the world's own hero creation makes
// one (his start kit, in the lineup), with a purse for every purchase, and an
// account without a hero.
bool writeStore(const std::string& path, int heroes)
{
    standin::StandInWorld maker(settings());
    if (!maker.start()) return false;
    maker.withState([](standin::WorldState& state) { state.account("demo")->token = tokenOf(0); });
    signIn(maker, 1, "demo", tokenOf(0));
    answer(maker, 1, "1 CreateCharacter 样板 10901");
    standin::WorldCharacter made;
    if (!maker.withState([&made](standin::WorldState& state) {
            if (state.characters.empty()) return false;
            made = state.characters.begin()->second;
            return true;
        }))
        return false;

    standin::WorldState state = standin::WorldState::demo();
    state.accounts.clear();
    for (int i = 0; i < heroes; ++i) {
        const long long id = 1000000 + i;
        state.accounts.push_back({accountOf(i), "", tokenOf(i), false, id});
        standin::WorldCharacter& hero = state.characters[id];
        hero = made;
        hero.id = id;
        hero.name = "hero" + std::to_string(i);
        hero.dollar = 1 << 29;
        hero.coin = 1 << 29;
    }
    state.accounts.push_back({kNobody, "", tokenOf(heroes), false, 0});
    state.nextId = 2000000;
    standin::WorldStore store(path, nullptr);
    return store.open(state) == standin::WorldStore::Opened::Fresh;
}

// A world on a store, as the run program keeps one, its clock standing; or
// one whose store folds its log into the file only when it closes.
struct Kept {
    std::string path;
    int heroes = 0;
    std::unique_ptr<standin::StandInWorld> world;
    bool folds = true;

    bool start(const std::shared_ptr<const standin::WorldTables>& tables)
    {
        standin::WorldState state = standin::WorldState::demo();
        state.shipped = tables;
        std::unique_ptr<standin::WorldStore> store(new standin::WorldStore(path, nullptr));
        if (store->open(state) != standin::WorldStore::Opened::Continued) return false;
        if (!folds) store->foldAfter(0);
        state.clock.set(kNow);
        world.reset(new standin::StandInWorld(settings(), state));
        world->keepIn(std::move(store));
        return world->start();
    }
};

Kept g_one;
Kept g_many;
Kept g_unfolded;

// Signs a hero in on `connection` for the length of a benchmark, and lets
// him go at its end (the connection then plays an account without a hero).
struct Played {
    Kept& kept;
    int connection;
    Played(Kept& k, int c, int player) : kept(k), connection(c)
    {
        signIn(*kept.world, connection, accountOf(player), tokenOf(player));
    }
    ~Played() { signIn(*kept.world, connection, kNobody, tokenOf(kept.heroes)); }
};

void query(benchmark::State& state, Kept& kept)
{
    Played played(kept, 100, 0);
    int sequence = 1;
    for (auto _ : state) benchmark::DoNotOptimize(answer(*kept.world, 100, std::to_string(++sequence) + " GetSaleList"));
}

void paid(benchmark::State& state, Kept& kept)
{
    Played played(kept, 101, 0);
    int sequence = 1;
    // The run program's clock: every second, what waits is folded in.
    auto nextSecond = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(answer(*kept.world, 101, std::to_string(++sequence) + " Buy 40125 1"));
        if (kept.folds && std::chrono::steady_clock::now() >= nextSecond) {
            kept.world->passTime();
            nextSecond += std::chrono::seconds(1);
        }
    }
}

// A hero read from the store at each sign-in: the connection plays an
// account without a hero in between, so the last is let go.
void signIns(benchmark::State& state, Kept& kept)
{
    int player = 0;
    for (auto _ : state) {
        player = (player + 7919) % kept.heroes;
        signIn(*kept.world, 102, accountOf(player), tokenOf(player));
        signIn(*kept.world, 102, kNobody, tokenOf(kept.heroes));
    }
}

// The store opened and its shared records read, as at a world's start, on a
// copy no world holds.
void startUp(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        standin::WorldState world = standin::WorldState::demo();
        standin::WorldStore store(path, nullptr);
        if (store.open(world) != standin::WorldStore::Opened::Continued) state.SkipWithError("the store did not open");
    }
}

void BM_Query_OneHero(benchmark::State& state) { query(state, g_one); }
void BM_Query_ManyHeroes(benchmark::State& state) { query(state, g_many); }
void BM_Paid_OneHero(benchmark::State& state) { paid(state, g_one); }
void BM_Paid_ManyHeroes(benchmark::State& state) { paid(state, g_many); }
void BM_Paid_OneHeroUnfolded(benchmark::State& state) { paid(state, g_unfolded); }
void BM_SignIn_OneHero(benchmark::State& state) { signIns(state, g_one); }
void BM_SignIn_ManyHeroes(benchmark::State& state) { signIns(state, g_many); }
void BM_StartUp_OneHero(benchmark::State& state) { startUp(state, g_root + "/one-start.store"); }
void BM_StartUp_ManyHeroes(benchmark::State& state) { startUp(state, g_root + "/many-start.store"); }

}  // namespace

BENCHMARK(BM_Query_OneHero)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Query_ManyHeroes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paid_OneHero)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paid_ManyHeroes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paid_OneHeroUnfolded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SignIn_OneHero)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SignIn_ManyHeroes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartUp_OneHero)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartUp_ManyHeroes)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    char pattern[] = "/tmp/world-store-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return 2;
    g_root = pattern;
    g_one = {g_root + "/one.store", 1, nullptr};
    g_many = {g_root + "/many.store", kMany, nullptr};
    g_unfolded = {g_root + "/unfolded.store", 1, nullptr, false};
    // Written by a child: building ten thousand heroes in memory is not what
    // the worlds hold.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(writeStore(g_one.path, 1) && writeStore(g_many.path, kMany) ? 0 : 1);
    int status = -1;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "world_store_bench: the stores could not be written\n");
        return 2;
    }
    std::filesystem::copy_file(g_one.path, g_root + "/one-start.store");
    std::filesystem::copy_file(g_one.path, g_unfolded.path);
    std::filesystem::copy_file(g_many.path, g_root + "/many-start.store");

    auto tables = std::make_shared<standin::WorldTables>();
    std::string error;
    if (!tables->load(bench::stagedBundle(), &error)) {
        std::fprintf(stderr, "world_store_bench: %s\n", error.c_str());
        return 2;
    }
    const double before = residentMb();
    if (!g_one.start(tables)) return 2;
    const double one = residentMb();
    if (!g_many.start(tables)) return 2;
    const double many = residentMb();
    if (!g_unfolded.start(tables)) return 2;
    for (int i = 0; i < kSignedIn; ++i) signIn(*g_many.world, 1000 + i, accountOf(i * 37), tokenOf(i * 37));
    const double signedIn = residentMb();
    for (int i = 0; i < kSignedIn; ++i) signIn(*g_many.world, 1000 + i, kNobody, tokenOf(kMany));

    bench::MedianReporter reporter;
    if (!bench::runAndPrintMedians(argc, argv, reporter)) return 1;

    std::printf("\nWith %d heroes kept, against one (main-thread CPU):\n", kMany);
    bool pass = true;
    for (const char* what : {"Query", "Paid", "SignIn", "StartUp"}) {
        const std::string many = std::string("BM_") + what + "_ManyHeroes";
        const std::string one = std::string("BM_") + what + "_OneHero";
        pass = bench::ratioUnder(reporter.cpu, many.c_str(), one.c_str(), kMark) && pass;
    }
    // Folding the log in costs a paid command little, in the time it waits
    // for the disk and in CPU.
    std::printf("\nA paid command with the store's log folded into its file, against never folded (real time):\n");
    pass = bench::ratioUnder(reporter.real, "BM_Paid_OneHero", "BM_Paid_OneHeroUnfolded", kFoldMark) && pass;
    std::printf("The same (main-thread CPU):\n");
    pass = bench::ratioUnder(reporter.cpu, "BM_Paid_OneHero", "BM_Paid_OneHeroUnfolded", kFoldMark) && pass;
    // Heroes kept cost the memory of none: the world on ten thousand holds
    // what the world on one holds; heroes signed in are what grows.
    std::printf("\nResident memory: %.1f MB before the worlds; the world on one hero +%.1f MB; on %d heroes +%.1f MB;"
                " %d of them signed in +%.1f MB\n",
                before, one - before, kMany, many - one, kSignedIn, signedIn - many);
    const double ratio = (many - one) / (one - before);
    const bool memory = ratio < kMark;
    std::printf("the world's start on %d heroes / on one, in resident memory: %.2f (pass mark under %g: %s)\n", kMany,
                ratio, kMark, memory ? "PASS" : "FAIL");
    g_one.world.reset();
    g_many.world.reset();
    g_unfolded.world.reset();
    std::error_code ignored;
    std::filesystem::remove_all(g_root, ignored);
    return pass && memory ? 0 : 1;
}
