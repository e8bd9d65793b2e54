// The stand-in world's game commands as a signed-in connection sends them,
// through the world's own dispatch (standin::StandInGameServer::answer: the prelude,
// the command's script, and the failure answer when one throws), in process.
// The world runs from this build's bundle; its demo account is signed in on
// connection 1 with a new hero, and each input starts from that state again,
// or, for an input whose first byte is "!", from the same hero grown: level
// 60, VIP 10, a purse of ingots and silver, full pools, a ghost in his
// temple, a mount beaten there to capture, a spare magic item to feed, a
// level about to be reached and a top-up waiting on the top-up goods list.
//
// The input is text, one command a line without its sequence number
// ("EquipMagic 1000005 1000010 2"); the target numbers the lines. A line
// that starts with "{" is a login as the client sends it (JSON, no number);
// a line "~<seconds>" moves the world's clock that far ahead (at most a
// year: a day's end, the pools, the events), as a running world's time
// would. At most 64 lines an input. A fault is a crash, undefined
// behaviour, a leak, a command the world answers with no frame at all
// (every command but the world's clock lever is answered, a refusal too),
// or a reply that throws anything but an argument the readers refuse
// (standin::CommandArgumentError): the world answers that with its error
// reply too, but it means a value that was not checked where it was read.
//
// With MARMOT_FUZZ_SEED_DIR set, the first run writes seeds there when the
// folder is empty: for every verb the world answers, one input that sends it
// with the arguments its screens send (the forms of the world's id table
// filled with ids the hero holds: a companion, a piece, a magic item, a
// mount, an item, a spirit stone, a mail; rows of the tables and players of
// the world where it names those) and a few others, from the new hero and
// from the grown one; and inputs that sign in again by a line and that end
// a day.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "standin/world/StandInWorld.h"
#include "standin/world/WorldAccounts.h"
#include "standin/world/WorldIds.h"
#include "standin/world/WorldReplies.h"
#include "standin/world/WorldStore.h"

namespace {

using standin::StandInGameServer;
using standin::StandInWorld;
using standin::WorldState;

standin::StandInWorld* world = nullptr;
standin::WorldState* signedIn = nullptr;
standin::WorldState* grown = nullptr;
constexpr int kConnection = 1;
constexpr size_t kMostLines = 64;
constexpr long long kMostClockMove = 366LL * 86400;
const std::string kToken = "0123456789abcdef0123456789abcdef";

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

// The ids the seeds name, by the words of the id table's forms: what the
// signed-in hero holds, in the state each word asks.
std::map<std::string, std::string> heldBy(const standin::WorldState& state)
{
    std::map<std::string, std::string> held;
    for (const char* word : {"companion", "free-companion", "lineup-companion", "piece", "free-piece", "magic",
                             "free-magic", "mount", "free-mount", "item", "stone", "mail"})
        held[word] = "0";
    for (const auto& entry : state.characters) {
        const standin::WorldCharacter& hero = entry.second;
        for (const auto& c : hero.companions) {
            if (c.isMain) continue;
            held["companion"] = std::to_string(c.id);
            if (c.position > 0) held["lineup-companion"] = std::to_string(c.id);
            else held["free-companion"] = std::to_string(c.id);
        }
        for (const auto& piece : hero.equipment) {
            held["piece"] = std::to_string(piece.id);
            if (piece.wearer == 0) held["free-piece"] = std::to_string(piece.id);
        }
        // The last magic item is raised with another, unworn, fed to it.
        if (!hero.magic.empty()) held["magic"] = std::to_string(hero.magic.back().id);
        for (const auto& magic : hero.magic)
            if (magic.wearer == 0 && magic.id != hero.magic.back().id) held["free-magic"] = std::to_string(magic.id);
        for (const auto& horse : hero.horses) {
            held["mount"] = std::to_string(horse.id);
            if (horse.rider == 0) held["free-mount"] = std::to_string(horse.id);
        }
        if (!hero.items.empty()) held["item"] = std::to_string(hero.items.front().id);
        if (!hero.spiritStones.empty()) held["stone"] = std::to_string(hero.spiritStones.front().id);
        held["level"] = std::to_string(hero.currentLevelId);
        held["name"] = hero.name;
    }
    for (const auto& mail : state.social.mailbox)
        if (mail.attachment) held["mail"] = std::to_string(mail.id);
    return held;
}

std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// A form of the id table filled with what the hero holds: each record word
// its id, a list one element, "a|b" the first, "*" a 1, "..." nothing more.
std::string filled(const std::string& form, const std::map<std::string, std::string>& held)
{
    std::string line;
    for (std::string word : wordsOf(form)) {
        if (word == "...") continue;
        if (word.size() > 4 && word.compare(word.size() - 4, 4, ",...") == 0) word.resize(word.size() - 4);
        std::string out;
        const std::string choice = word.substr(0, word.find('|'));
        size_t from = 0;
        while (from <= choice.size()) {
            const size_t colon = choice.find(':', from);
            const std::string part = choice.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
            const auto found = held.find(part);
            out += part == "*" ? "1" : found != held.end() ? found->second : part;
            if (colon == std::string::npos) break;
            out += ":";
            from = colon + 1;
        }
        line += " " + out;
    }
    return line;
}

// The arguments the screens send with the commands whose arguments name
// rows of the tables or other players, on the demo world.
std::vector<std::string> screenLines(const standin::WorldState& state, const std::map<std::string, std::string>& held)
{
    std::string rival = "0";
    std::string rivalName = "0";
    for (const auto& player : state.arena.ladder) {
        rival = std::to_string(player.id);
        rivalName = player.name;
        if (player.real) break;
    }
    const std::string level = held.at("level");
    return {
        "AttackLevel " + level,
        "AttackLevel 50001",
        "SweepLevel " + level,
        "SweepLevel " + level + " 10",
        "BuyAttackLevelTimes " + level,
        "CoolDownSweepLevel",
        "EatPeach 1",
        "CombineBudda 1 false",
        "CombineBudda 1 true",
        "TakeTianYuanAward 1",
        "TakeLevelAchievementAward 0",
        "TakeNewcomerAward 1",
        "TakeTopUpAward 0",
        "TakeConsumptionAward 0",
        "TakeCollectionAward 0",
        "BuyVIPShopItem 1",
        "TakeTreasureAwards 0",
        "Buy 40006 1",
        "Buy 40125 1",
        "BuySaleItem 1 1",
        "ConvertArenaPoints 1",
        "RetrieveFirstAchievedArenaAward 0",
        "RetrieveFirstAchievedArenaAward 27",
        "ChooseBuff 1",
        "AttackLiudao 1",
        "AttackLiudao 3",
        "MakeAlchemist 1",
        "RecruitNpc 1 true",
        "RecruitNpc 3 false",
        "RecruitNpcInBatch 2",
        "FinishUserGuide 11",
        "CaptureDefeatedHorse 1",
        "CaptureDefeatedHorse 2",
        "CaptureHorseEvent 1",
        "CaptureHorseEvent 2",
        "BaoMing 1",
        "XianWangStatus 1",
        "History 1",
        "Last 1",
        "XiaZhu 1 " + rival,
        "AttackArena " + rival,
        "OneAttackArena " + rival,
        "AddFriend " + rival,
        "ViewTeam " + rival,
        "DeleteFriend 7001",
        "SendMail " + rivalName + " 给" + rivalName + "留言(55级) 你好",
        "SendMail " + held.at("name") + " 给自己留言 记下",
        "KickGhost 7002",
        "AttackLundao 1 0",
        "SummonGhostLord false",
        "SummonGhostLord true",
        "GetLordList",
        "FightGhostLord 0 0",
        "CompleteBattleTempleTask 0",
        "CompleteNormalTempleTask",
        "CompleteAutoTempleTask 0",
        "SetAssistant 1 " + held.at("free-companion"),
        "ShareGame 1",
        "NewTopUpGoodList",
        "Speak 你好",
        "ChangeName 白云",
        "UseActivationCode WELCOME",
        "WorldSetRankedPhase 2",
    };
}

void writeSeeds(const std::string& folder)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error) || !std::filesystem::is_empty(folder, error)) return;
    int n = 0;
    auto write = [&](const std::string& input) {
        std::ofstream(folder + "/seed-" + std::to_string(++n), std::ios::binary) << input;
    };
    for (const bool old : {false, true}) {
        const standin::WorldState& state = old ? *grown : *signedIn;
        const std::map<std::string, std::string> held = heldBy(state);
        const std::string start = old ? "!" : "";
        // Every verb without arguments, with a few figures, and in each
        // form of the id table.
        for (const std::string& verb : world->gameServer().verbs()) {
            if (verb == "PlatformLogin") continue;
            std::string input = start;
            for (const char* words : {"", "0", "2", "1 2 1", "1 true null"})
                input += verb + (*words != '\0' ? " " + std::string(words) : std::string()) + "\n";
            for (const standin::WorldIdCommand& command : standin::worldIdCommands())
                if (verb == command.verb)
                    for (const char* form : command.forms) input += verb + filled(form, held) + "\n";
            write(input);
        }
        // The screens' arguments, each line an input of its own, and all
        // of them in one.
        std::string all = start;
        for (const std::string& line : screenLines(state, held)) {
            write(start + line + "\n");
            all += line + "\n";
        }
        write(all);
        // A day's end and a week's, with the commands whose counts they
        // start again.
        write(start + "~86400\nGetLevelRecords\nTodayPeachStatus\nBuyStamina\n~604800\nGetTempleRanks\n");
        // The login by a line: the hero's own, again, and a wrong token.
        write(start + "{\"Command\":\"PlatformLogin\",\"Account\":\"demo\",\"Password\":\"" + kToken +
              "\"}\nGetFriends\n");
        write(start + "{\"Command\":\"PlatformLogin\",\"Account\":\"demo\",\"Password\":\"0\"}\nGetFriends\n");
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
    world->withState([&](standin::WorldState& state) { state.account("demo")->token = kToken; });
    send("{\"Command\":\"PlatformLogin\",\"Account\":\"demo\",\"Password\":\"" + kToken + "\"}", 0);
    send("CreateCharacter 青云 10901", 1);
    signedIn = new standin::WorldState(world->withState([](standin::WorldState& state) { return state; }));
    if (heldBy(*signedIn)["companion"] == "0") {
        std::fprintf(stderr, "world_commands: no hero signed in\n");
        std::abort();
    }
    // The same hero grown: what the gates of the later screens ask, a
    // purse the prices take from, what his temple holds for him, a level
    // about to be reached, and a top-up the top-up goods list credits.
    grown = new standin::WorldState(*signedIn);
    grown->topUpOnGoodsList = 1000;
    for (auto& entry : grown->characters) {
        standin::WorldCharacter& hero = entry.second;
        hero.level = 60;
        for (auto& companion : hero.companions)
            if (companion.isMain) companion.level = 60;
        hero.vip = 10;
        hero.dollar = 1000000;
        hero.coin = 10000000;
        hero.stamina = 200;
        hero.qi = 60;
        hero.godStamina = 60;
        hero.merit = 100000;
        hero.arenaPoints = 100000;
        hero.guideStep = 11;
        hero.ghosts.inTemple.push_back({7002, "苏晚晴"});
        // A magic item of his kind that nobody wears, to feed another.
        if (!hero.magic.empty()) {
            standin::WorldMagic spare = hero.magic.front();
            spare.id = grown->nextId++;
            spare.wearer = 0;
            spare.level = 1;
            spare.exp = 0;
            hero.magic.push_back(spare);
        }
        // A battle's experience carries him to the next level.
        hero.exp = std::max(0, standin::worldNextLevelExp(grown->tables(), hero) - 1);
        if (!grown->startKit.horseTypes.empty()) {
            hero.templeBeatenHorse = grown->startKit.horseTypes.front();
            hero.templeEncounter = grown->startKit.horseTypes.back();
        }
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
                        size > 0 && data[0] == '!' ? *grown : *signedIn);
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t from = size > 0 && data[0] == '!' ? 1 : 0;
    for (size_t lines = 0; from < text.size() && lines < kMostLines; ++lines) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(from, end - from);
        from = end + 1;
        if (line.empty() || line[0] == ' ') continue;
        if (line[0] == '~') {
            // The world's time running on, as a running world's does.
            long long seconds = 0;
            for (size_t i = 1; i < line.size() && i < 12 && line[i] >= '0' && line[i] <= '9'; ++i)
                seconds = seconds * 10 + (line[i] - '0');
            if (seconds > 0 && seconds <= kMostClockMove)
                world->withState([seconds](standin::WorldState& state) { state.clock.shift(seconds); });
            continue;
        }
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
