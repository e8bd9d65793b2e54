// The stand-in world's game commands as a signed-in connection sends them,
// through the world's own dispatch (standin::StandInGameServer::answer: the prelude,
// the command's script, and the failure answer when one throws), in process.
// The world runs from this build's bundle; its demo account is signed in on
// connection 1 with a new hero, and each input starts from that state again.
//
// The input is text, one command a line without its sequence number
// ("EquipMagic 1000005 1000010 2"); the target numbers the lines. At most 64
// lines an input. A fault is a crash, undefined behaviour, a leak, a
// command the world answers with no frame at all (every command but the
// world's clock lever is answered, a refusal too), or a reply that throws
// anything but an argument the readers refuse (standin::CommandArgumentError): the
// world answers that with its error reply too, but it means a value that
// was not checked where it was read.
//
// With MARMOT_FUZZ_SEED_DIR set, the first run writes seeds there when the
// folder is empty: for every verb the world answers, one input that sends it
// with the arguments its screens send (ids the hero holds: a companion, a
// piece, a magic item, a mount, an item, a spirit stone) and a few others.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "standin/world/StandInWorld.h"
#include "standin/world/WorldAccounts.h"
#include "standin/world/WorldStore.h"

namespace {

using standin::StandInGameServer;
using standin::StandInWorld;
using standin::WorldState;

standin::StandInWorld* world = nullptr;
standin::WorldState* signedIn = nullptr;
constexpr int kConnection = 1;
constexpr size_t kMostLines = 64;

std::vector<standin::StandInGameServer::Step> send(const std::string& line, int sequence, std::string* verb = nullptr)
{
    standin::StandInGameServer::Command command;
    command.connection = kConnection;
    command.magic = 10000;
    // The login is JSON, without a sequence number.
    command.line = line.compare(0, 1, "{") == 0 ? line : std::to_string(sequence) + " " + line;
    command.declaredLength = static_cast<int>(command.line.size());
    command.verb = standin::StandInGameServer::verbOf(command.line);
    if (verb) *verb = command.verb;
    return world->gameServer().answer(command);
}

// The ids the seeds name: what the signed-in hero holds.
struct Held {
    std::string companion = "0";
    std::string piece = "0";
    std::string magic = "0";
    std::string horse = "0";
    std::string item = "0";
    std::string stone = "0";
    std::string level = "0";
};

Held heldBy(const standin::WorldState& state)
{
    Held held;
    for (const auto& entry : state.characters) {
        const auto& hero = entry.second;
        for (const auto& c : hero.companions)
            if (!c.isMain) held.companion = std::to_string(c.id);
        if (!hero.equipment.empty()) held.piece = std::to_string(hero.equipment.front().id);
        if (!hero.magic.empty()) held.magic = std::to_string(hero.magic.back().id);
        if (!hero.horses.empty()) held.horse = std::to_string(hero.horses.front().id);
        if (!hero.items.empty()) held.item = std::to_string(hero.items.front().id);
        if (!hero.spiritStones.empty()) held.stone = std::to_string(hero.spiritStones.front().id);
        held.level = std::to_string(hero.currentLevelId);
    }
    return held;
}

void writeSeeds(const std::string& folder)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error) || !std::filesystem::is_empty(folder, error)) return;
    const Held h = heldBy(*signedIn);
    const std::vector<std::string> arguments = {
        "",
        h.companion,
        h.companion + " true",
        h.companion + " " + h.piece,
        h.companion + " " + h.magic + " 2",
        h.companion + " " + h.horse,
        h.piece + " 1",
        h.magic + " " + h.magic,
        h.item + " 2",
        h.horse + " 1 true",
        "false " + h.horse,
        h.stone,
        h.companion + ":0:1," + h.stone + ":1:1",
        h.level,
        "1 true null",
        "1 2 1",
        "0",
        "2",
    };
    int n = 0;
    for (const std::string& verb : world->gameServer().verbs()) {
        if (verb == "PlatformLogin") continue;
        std::string input;
        for (const std::string& words : arguments) input += verb + (words.empty() ? "" : " " + words) + "\n";
        std::ofstream(folder + "/verb-" + std::to_string(++n), std::ios::binary) << input;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Passwords hashed at the lowest cost: every run makes worlds and
    // accounts, and the hash's cost is not what is fuzzed here.
    standin::setWorldPasswordCost(1);
    standin::StandInWorld::Settings settings;
    // The build's staged bundle, or the one MARMOT_FUZZ_BUNDLE names.
    const char* named = std::getenv("MARMOT_FUZZ_BUNDLE");
    const std::string bundle = named != nullptr && *named != '\0' ? named : MARMOT_STAGED_RES;
    if (!standin::StandInWorld::settingsFromBundle(bundle, settings)) {
        std::fprintf(stderr, "world_commands: no bundle at %s\n", bundle.c_str());
        std::abort();
    }
    // The levers too: what they do is fuzzed with the rest.
    settings.levers = true;
    world = new standin::StandInWorld(settings);
    if (!world->start()) {
        std::fprintf(stderr, "world_commands: the world did not start\n");
        std::abort();
    }
    // Stopped when the run ends by its time limit: its servers' threads end
    // and its files' folder goes, before the leak check at exit.
    std::atexit([] {
        delete world;
        world = nullptr;
    });
    const std::string token = "0123456789abcdef0123456789abcdef";
    world->withState([&](standin::WorldState& state) { state.account("demo")->token = token; });
    send("{\"Command\":\"PlatformLogin\",\"Account\":\"demo\",\"Password\":\"" + token + "\"}", 0);
    send("CreateCharacter 青云 10901", 1);
    signedIn = new standin::WorldState(world->withState([](standin::WorldState& state) { return state; }));
    if (heldBy(*signedIn).companion == "0") {
        std::fprintf(stderr, "world_commands: no hero signed in\n");
        std::abort();
    }
    if (const char* folder = std::getenv("MARMOT_FUZZ_SEED_DIR")) writeSeeds(folder);
    // The world's own failure answer refuses a command whose reply threw;
    // here only an argument refused where it was read may throw.
    world->gameServer().setFailureAnswer([](const standin::StandInGameServer::Command& command, const std::string& what) {
        try {
            throw;
        } catch (const standin::CommandArgumentError&) {
            return std::vector<standin::StandInGameServer::Step>{standin::StandInGameServer::Step::makeReply(1001)};
        } catch (...) {
            std::fprintf(stderr, "world_commands: \"%s\" threw: %s\n", command.line.c_str(), what.c_str());
            __builtin_trap();
        }
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Books of the input's own: nothing an earlier input kept is found. The
    // writer refuses what a reply made out of its ranges: a fault.
    world->startAgainIn(standin::WorldStore::inMemory([](const std::string& line) {
                            if (line.find(" refuses a change: ") == std::string::npos) return;
                            std::fprintf(stderr, "world_commands: %s\n", line.c_str());
                            std::abort();
                        }),
                        *signedIn);
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t from = 0;
    for (size_t lines = 0; from < text.size() && lines < kMostLines; ++lines) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(from, end - from);
        from = end + 1;
        if (line.empty() || line[0] == ' ') continue;
        std::string verb;
        const std::vector<standin::StandInGameServer::Step> steps = send(line, static_cast<int>(lines) + 2, &verb);
        // No command meets silence: a refusal is answered too. The clock's
        // lever answers nothing, and a verb the world does not know is not
        // answered by it.
        if (steps.empty() && verb != "WorldMoveClock" && world->gameServer().answers(verb)) {
            std::fprintf(stderr, "world_commands: no answer to \"%s\"\n", line.c_str());
            __builtin_trap();
        }
    }
    return 0;
}
