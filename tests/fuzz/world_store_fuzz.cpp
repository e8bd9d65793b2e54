// The stand-in world's store document, read as the run program's world reads
// it at start-up (standin::WorldStore::open on a file: the header, the checksum, the
// JSON, the records and their ranges), and a document it accepts played on:
// each hero signed in and sent every command the world answers, twice (no
// arguments; a companion he holds), so the values the store let in reach
// the replies that index and add with them. What the world then writes must
// read back. A document refused is set aside: that is an ordinary end.
//
// The first byte says what the rest is: bit 0 set, the whole file as it lies
// on the disk; clear, the document's body, under a header made here that
// tells its truth (so the fuzzer works on the JSON itself).
//
// The bundle the world's tables come from is the build's staged one, or the
// folder MARMOT_FUZZ_BUNDLE names (a build configured with
// -DMARMOT_FUZZ_BUNDLE_GIVEN=ON stages none for this target).
//
// With MARMOT_FUZZ_SEED_DIR set, the first run writes seeds there when the
// folder is empty: the demo world's body as it stands, after its hero was
// made and played a few commands, and that world with every figure at the
// least and at the most of its range.

#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "standin/StandInGameServer.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldAccounts.h"
#include "standin/world/WorldState.h"
#include "standin/world/WorldStore.h"
#include "tests/support/game/WorldAtTheEnds.h"
#include "tests/support/game/WorldCommand.h"

namespace {

using standin::StandInGameServer;
using standin::StandInWorld;
using standin::WorldState;
using standin::WorldStore;

// The world's days on a clock of the fuzzer's own, so an input replays alike.
constexpr long long kRealTime = 1717200000LL + 11 * 3600;

standin::StandInWorld* world = nullptr;
std::shared_ptr<const standin::WorldTables> tables;
std::string folder;

std::string withHeader(const std::string& body)
{
    const unsigned sum = static_cast<unsigned>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    char header[96];
    std::snprintf(header, sizeof header, "standin-world-store %d %zu %08x\n", standin::kWorldStoreVersion,
                  body.size(), sum);
    return header + body;
}

// Runs a command's reply as the game server would on its connection.
void play(const standin::StandInGameServer::Command& made)
{
    standin::StandInGameServer::Responder reply = world->gameServer().responder(made.verb);
    if (reply) reply(made);
}

// Signs every hero of the state in and plays every command on him.
void playEveryHero()
{
    struct Player {
        std::string account;
        std::string token;
        std::string ids;
    };
    std::vector<Player> players = world->withState([](standin::WorldState& state) {
        std::vector<Player> found;
        for (standin::WorldAccount& account : state.accounts) {
            auto hero = state.characters.find(account.characterId);
            if (hero == state.characters.end() || found.size() >= 2) continue;
            if (account.token.empty()) account.token = "fuzz-token-" + std::to_string(found.size() + 1);
            const standin::WorldCharacter& held = hero->second;
            // A companion he holds, then small numbers: what the commands'
            // own arguments do is another target's (world_commands); here
            // the store's values are what varies.
            std::string ids;
            ids += " " + std::to_string(held.companions.empty() ? 0 : held.companions.front().id);
            ids += " 1 1";
            found.push_back({account.name, account.token, ids});
        }
        return found;
    });
    const std::vector<std::string> verbs = world->gameServer().verbs();
    for (size_t i = 0; i < players.size(); ++i) {
        const int connection = static_cast<int>(i) + 1;
        play(marmot::test::worldCommand(connection, "{\"Command\":\"PlatformLogin\",\"Account\":\"" + players[i].account +
                                                        "\",\"Password\":\"" + players[i].token + "\"}"));
        for (const std::string& verb : verbs) {
            if (verb == "PlatformLogin") continue;
            play(marmot::test::worldCommand(connection, "1 " + verb));
            play(marmot::test::worldCommand(connection, "2 " + verb + players[i].ids));
        }
    }
}

void writeSeeds()
{
    const char* dir = std::getenv("MARMOT_FUZZ_SEED_DIR");
    if (dir == nullptr || !std::filesystem::is_directory(dir) || !std::filesystem::is_empty(dir)) return;
    auto seed = [&](const std::string& name, const std::string& body) {
        std::ofstream(std::string(dir) + "/" + name, std::ios::binary) << std::string(1, '\0') << body;
        std::ofstream(std::string(dir) + "/" + name + "-file", std::ios::binary)
            << std::string(1, '\1') << withHeader(body);
    };
    seed("demo", world->withState([](standin::WorldState& state) { return standin::worldStoreText(state); }));
    world->withState([](standin::WorldState& state) { state.account("demo")->token = "fuzz-seed"; });
    play(marmot::test::worldCommand(1, "{\"Command\":\"PlatformLogin\",\"Account\":\"demo\",\"Password\":\"fuzz-seed\"}"));
    play(marmot::test::worldCommand(1, "1 CreateCharacter 守夜人 10901"));
    for (const char* line : {"2 SendMail 江临风 信 你好", "3 GetSaleList", "4 GetVIPShopItemList", "5 Worship"})
        play(marmot::test::worldCommand(1, line));
    seed("demo-hero", world->withState([](standin::WorldState& state) { return standin::worldStoreText(state); }));
    // The same world with every figure at one end of its range: what the
    // reader lets in at its edges.
    for (const bool most : {false, true}) {
        seed(most ? "demo-hero-at-the-most" : "demo-hero-at-the-least",
             world->withState([most](standin::WorldState& state) {
                 standin::WorldState ends = state;
                 marmot::test::WorldAtTheEnds(most).put(ends);
                 return standin::worldStoreText(ends);
             }));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Passwords hashed at the lowest cost: every run makes worlds and
    // accounts, and the hash's cost is not what is fuzzed here.
    standin::setWorldPasswordCost(1);
    // The build's staged bundle, or another build's (MARMOT_FUZZ_BUNDLE).
    const char* given = std::getenv("MARMOT_FUZZ_BUNDLE");
    const std::string bundle = given != nullptr ? given : MARMOT_STAGED_RES;
    standin::StandInWorld::Settings settings;
    if (!standin::StandInWorld::settingsFromBundle(bundle, settings)) {
        std::fprintf(stderr, "world_store: no bundle in %s\n", bundle.c_str());
        std::abort();
    }
    standin::WorldState demo = standin::WorldState::demo();
    demo.clock.followRealTime([] { return kRealTime; });
    world = new standin::StandInWorld(settings, demo);
    if (!world->start()) std::abort();
    // Stopped when the run ends by its time limit: its servers' threads end
    // and its files' folder goes, before the leak check at exit.
    std::atexit([] {
        delete world;
        world = nullptr;
    });
    tables = world->withState([](standin::WorldState& state) { return state.shipped; });
    char pattern[] = "/tmp/world-store-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string path = folder + "/standin-world.store";
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
        std::ofstream(path, std::ios::binary) << ((data[0] & 1) ? rest : withHeader(rest));
    }
    standin::WorldState state = standin::WorldState::demo();
    state.clock.followRealTime([] { return kRealTime; });
    standin::WorldStore store(path, nullptr);
    if (store.open(state) != standin::WorldStore::Opened::Continued) return 0;

    world->withState([&](standin::WorldState& live) {
        live = state;
        live.shipped = tables;
        live.sessions.clear();
    });
    playEveryHero();

    // What the world writes of what it played reads back.
    const std::string written = world->withState([](standin::WorldState& live) { return standin::worldStoreText(live); });
    standin::WorldState again = standin::WorldState::demo();
    std::string why;
    if (!standin::readWorldStoreText(written, again, &why)) {
        std::fprintf(stderr, "world_store: the world's own document is refused: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
