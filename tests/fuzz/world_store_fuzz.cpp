// The stand-in world's store, read as the run program's world reads it
// (standin::WorldStore::open on a file, then each row when it is named: the
// JSON, the records and their ranges), and what it lets in played on: each
// hero signed in and sent every command the world answers, twice (no
// arguments; a companion he holds), so the values the store let in reach
// the replies that index and add with them. A row refused is set aside and
// its account refused at the login: that is an ordinary end. What the world
// then writes the writer must take (a value out of its range that a reply
// made from values in range is a fault) and must read back.
//
// The first byte says what the rest is: bit 0 set, the whole file as it lies
// on the disk (a document of the previous version is moved in); bits 0 and
// 1 set, the body of a document of the previous version, whose first line
// (its version, the body's length and CRC-32) the target writes itself, so
// that what the fuzzer changes passes the line and reaches the move-in;
// clear, the body of one row of a store holding the demo world with a
// hero, which the second byte picks: 0 the hero's, 1 his account's, 2 and
// on the shared records' (in the order of their keys).
//
// The accounts it signs in are named before the world takes the file (the
// world holds it locked): a database's by its rows, a document's by its
// body.
//
// The bundle the world's tables come from is the build's staged one, or the
// folder MARMOT_FUZZ_BUNDLE names (a build configured with
// -DMARMOT_FUZZ_BUNDLE_GIVEN=ON stages none for this target).
//
// With MARMOT_FUZZ_SEED_DIR set, the first run writes seeds there when the
// folder is empty: every row of the demo world after its hero was made and
// played a few commands, and the same world as a document of the previous
// version, as it is and with every figure at the least and at the most of
// its range, each as a whole file and as a body.

#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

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

StandInWorld::Settings settings;
std::shared_ptr<const standin::WorldTables> tables;
StandInWorld* world = nullptr;
std::string folder;
std::string base;                     // the store every row input starts from
std::vector<std::string> sharedKeys;  // its shared records' keys, in order

// The rows of a store file, straight through SQLite.
class Raw {
public:
    explicit Raw(const std::string& path) { sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr); }
    ~Raw() { sqlite3_close(m_db); }
    // The first column of every row `sql` gives, `text` bound to its one
    // parameter when it has one.
    std::vector<std::string> column(const std::string& sql, const std::string* text = nullptr)
    {
        std::vector<std::string> values;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return values;
        if (text) sqlite3_bind_text(statement, 1, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* bytes = sqlite3_column_text(statement, 0);
            values.emplace_back(bytes ? reinterpret_cast<const char*>(bytes) : "",
                                static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
        }
        sqlite3_finalize(statement);
        return values;
    }

private:
    sqlite3* m_db = nullptr;
};

// The row a second byte picks: its UPDATE, the body bound to it.
std::string rowUpdate(uint8_t pick)
{
    const size_t which = pick % (2 + sharedKeys.size());
    if (which == 0) return "UPDATE heroes SET body = ? WHERE id = (SELECT max(id) FROM heroes)";
    if (which == 1) return "UPDATE accounts SET body = ? WHERE name = 'demo'";
    return "UPDATE shared SET body = ? WHERE key = '" + sharedKeys[which - 2] + "'";
}

// Runs a command's reply as the game server would on its connection.
void play(const standin::StandInGameServer::Command& made)
{
    standin::StandInGameServer::Responder reply = world->gameServer().responder(made.verb);
    if (reply) reply(made);
}

// The accounts of the file at `path`, the first eight, read before the world
// takes it: a database's rows, or a document's accounts; none for anything
// else.
std::vector<std::string> accountsIn(const std::string& path)
{
    std::vector<std::string> names = Raw(path).column("SELECT name FROM accounts ORDER BY id LIMIT 8");
    if (!names.empty()) return names;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line.compare(0, 19, "standin-world-store") != 0) return names;
    Json::CharReaderBuilder builder;
    Json::Value root;
    std::string error;
    try {
        if (!Json::parseFromStream(builder, in, &root, &error) || !root.isObject()) return names;
    } catch (const std::exception&) {
        return names;
    }
    const Json::Value& accounts = root["accounts"];
    for (Json::ArrayIndex i = 0; accounts.isArray() && i < accounts.size() && names.size() < 8; ++i)
        if (accounts[i].isObject() && accounts[i]["name"].isString()) names.push_back(accounts[i]["name"].asString());
    return names;
}

// Signs the heroes of `names` in (two at most) and plays every command on
// each.
void playEveryHero(const std::vector<std::string>& names)
{
    struct Player {
        std::string account;
        std::string token;
        std::string ids;
    };
    std::vector<Player> players = world->withState([&names](WorldState& state) {
        std::vector<Player> found;
        for (const std::string& name : names) {
            standin::WorldAccount* account = state.account(name);
            if (account == nullptr || account->characterId == 0 || found.size() >= 2) continue;
            const standin::WorldCharacter* held = state.hero(account->characterId);
            if (held == nullptr) continue;
            if (account->token.empty()) account->token = "fuzz-token-" + std::to_string(found.size() + 1);
            // A companion he holds, then small numbers: what the commands'
            // own arguments do is another target's (world_commands); here
            // the store's values are what varies.
            std::string ids;
            ids += " " + std::to_string(held->companions.empty() ? 0 : held->companions.front().id);
            ids += " 1 1";
            found.push_back({account->name, account->token, ids});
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

// The demo world with a hero who played a few commands, in a store at
// `path`; the same world as the previous version's document in `documents`,
// as it is, then at the least and at the most of every range.
void writeBase(const std::string& path, std::vector<std::string>& documents)
{
    world->withState([](WorldState& state) { state.account("demo")->token = "fuzz-seed"; });
    play(marmot::test::worldCommand(1, "{\"Command\":\"PlatformLogin\",\"Account\":\"demo\",\"Password\":\"fuzz-seed\"}"));
    play(marmot::test::worldCommand(1, "1 CreateCharacter 守夜人 10901"));
    for (const char* line : {"2 SendMail 江临风 信 你好", "3 GetSaleList", "4 GetVIPShopItemList", "5 Worship"})
        play(marmot::test::worldCommand(1, line));
    WorldState played = world->withState([](WorldState& state) { return state; });
    documents.push_back(standin::worldStoreDocument(standin::worldStoreText(played)));
    // The same world with every figure at one end of its range: what the
    // reader lets in at its edges.
    for (const bool most : {false, true}) {
        WorldState ends = played;
        marmot::test::WorldAtTheEnds(most).put(ends);
        documents.push_back(standin::worldStoreDocument(standin::worldStoreText(ends)));
    }
    WorldStore store(path, nullptr);
    if (store.open(played) != WorldStore::Opened::Fresh) std::abort();
}

void writeSeeds(const std::vector<std::string>& documents)
{
    const char* dir = std::getenv("MARMOT_FUZZ_SEED_DIR");
    if (dir == nullptr || !std::filesystem::is_directory(dir) || !std::filesystem::is_empty(dir)) return;
    auto seed = [&](const std::string& name, const std::string& head, const std::string& body) {
        std::ofstream(std::string(dir) + "/" + name, std::ios::binary) << head << body;
    };
    Raw raw(base);
    seed("hero", std::string("\0\0", 2), raw.column("SELECT body FROM heroes")[0]);
    seed("account", std::string("\0\1", 2), raw.column("SELECT body FROM accounts WHERE name = 'demo'")[0]);
    for (size_t i = 0; i < sharedKeys.size(); ++i)
        seed("shared-" + sharedKeys[i], std::string(1, '\0') + std::string(1, static_cast<char>(2 + i)),
             raw.column("SELECT body FROM shared WHERE key = ?", &sharedKeys[i])[0]);
    const char* const kDocuments[] = {"document", "document-at-the-least", "document-at-the-most"};
    for (size_t i = 0; i < documents.size(); ++i) {
        seed(kDocuments[i], std::string(1, '\1'), documents[i]);
        seed(std::string(kDocuments[i]) + "-body", std::string(1, '\3'), documents[i].substr(documents[i].find('\n') + 1));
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
    if (!standin::StandInWorld::settingsFromBundle(bundle, settings)) {
        std::fprintf(stderr, "world_store: no bundle in %s\n", bundle.c_str());
        std::abort();
    }
    auto loaded = std::make_shared<standin::WorldTables>();
    std::string error;
    if (!loaded->load(bundle, &error)) {
        std::fprintf(stderr, "world_store: %s\n", error.c_str());
        std::abort();
    }
    tables = loaded;
    standin::WorldState demo = standin::WorldState::demo();
    demo.clock.followRealTime([] { return kRealTime; });
    demo.shipped = tables;
    world = new StandInWorld(settings, demo);
    if (!world->start()) std::abort();
    // Stopped when the run ends by its time limit: its servers' threads end
    // and its files' folder goes, before the leak check at exit.
    std::atexit([] {
        delete world;
        world = nullptr;
    });
    char pattern[] = "/tmp/world-store-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    base = folder + "/base.store";
    std::vector<std::string> documents;
    writeBase(base, documents);
    sharedKeys = Raw(base).column("SELECT key FROM shared ORDER BY key");
    writeSeeds(documents);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const std::string path = folder + "/input/standin-world.store";
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder + "/input", ignored);
        std::filesystem::create_directory(folder + "/input", ignored);
    }
    if ((data[0] & 3) == 3) {
        std::ofstream(path, std::ios::binary)
            << standin::worldStoreDocument(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    } else if (data[0] & 1) {
        std::ofstream(path, std::ios::binary) << std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    } else {
        std::filesystem::copy_file(base, path);
        const std::string body(reinterpret_cast<const char*>(data + 2), size - 2);
        sqlite3* db = nullptr;
        sqlite3_stmt* update = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, rowUpdate(data[1]).c_str(), -1, &update, nullptr);
        sqlite3_bind_text(update, 1, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(update) != SQLITE_DONE) std::abort();
        sqlite3_finalize(update);
        sqlite3_close(db);
    }

    // Named now: once the world holds the file, nothing else reads it.
    const std::vector<std::string> names = accountsIn(path);
    standin::WorldState state = standin::WorldState::demo();
    state.clock.followRealTime([] { return kRealTime; });
    state.shipped = tables;
    // The writer refuses what a reply made out of its ranges: a fault, as the
    // values it was made from were let in.
    std::unique_ptr<WorldStore> store(new WorldStore(path, [](const std::string& line) {
        if (line.find(" refuses a change: ") == std::string::npos) return;
        std::fprintf(stderr, "world_store: %s\n", line.c_str());
        std::abort();
    }));
    const WorldStore::Opened opened = world->startAgainIn(std::move(store), state);
    if (opened != WorldStore::Opened::Continued && opened != WorldStore::Opened::MovedIn) return 0;
    playEveryHero(names);

    // What the world holds of what it played reads back.
    const std::string written = world->withState([](WorldState& live) { return standin::worldStoreText(live); });
    standin::WorldState again = standin::WorldState::demo();
    std::string why;
    if (!standin::readWorldStoreText(written, again, &why)) {
        std::fprintf(stderr, "world_store: the world's own records are refused: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
