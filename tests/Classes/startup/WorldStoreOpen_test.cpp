// The run program's world on a store someone else has had in hand, from
// outside (tools/standin-server as the test's child, on the raw wire, the
// store made over that wire and spoiled with the database's own means): no
// store ends the world; a store whose tables are not this world's, or whose
// file is cut short, is set aside as it was found, in one line that names
// the damage, and the world starts fresh; after kill -9 the file stands
// alone, short of the last second, and a start that finds its log gone or
// damaged says what may be lost and goes on from the file; a store reached
// through a linked folder opens, and a second world through it is refused.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <json/json.h>
#include <sqlite3.h>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/JsonText.h"
#include "tests/Classes/startup/StoreRows.h"
#include "tests/Classes/startup/WorldProcess.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Waits.h"

namespace store_open_test {
namespace {

namespace fs = std::filesystem;
using marmot::test::Folder;
using marmot::test::GameLine;
using marmot::test::kHeroMadeFrame;
using marmot::test::kLoginFrame;
using marmot::test::onStore;
using marmot::test::storeValue;
using marmot::test::WorldProcess;

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The run program on a store, its ports picked freely.
std::vector<std::string> worldOn(const fs::path& store)
{
    const std::string resources = marmot::test::stagedResourceDir();
    const std::string program = fs::path(resources).parent_path() / "tools/standin-server/standin-server";
    return {program, "--port", "0", "--bundle", resources, "--store", store.string()};
}

struct Player {
    std::string name;
    std::string token;
};

// A guest made by the account service, as the client's first start makes
// one, and his hero made on the game server.
Player newPlayer(WorldProcess& world, const std::string& hero)
{
    Player player;
    marmot::test::AccountService service(world.portAfter("services at http://127.0.0.1:"),
                                         marmot::test::stagedResourceDir());
    Json::Value triple;
    if (!standin::readJson(service.call("onegen", "{}", "20260101120007"), triple) || !triple.isArray() ||
        triple.size() != 3)
        return player;
    GameLine line(world.portAfter("listening on 127.0.0.1:"));
    line.send("{\"Command\":\"PlatformLogin\",\"Account\":\"" + triple[0].asString() + "\",\"Password\":\"" +
              triple[2].asString() + "\"}");
    std::string body;
    if (!line.next(kLoginFrame, body)) return player;
    line.send("1 CreateCharacter " + hero + " 10901");
    if (!line.next(kHeroMadeFrame, body)) return player;
    player.name = triple[0].asString();
    player.token = triple[2].asString();
    return player;
}

// Whether a player signs in to his hero: "" when he does, else what the
// login said.
std::string signsIn(WorldProcess& world, const Player& player)
{
    GameLine line(world.portAfter("listening on 127.0.0.1:"));
    line.send("{\"Command\":\"PlatformLogin\",\"Account\":\"" + player.name + "\",\"Password\":\"" + player.token +
              "\"}");
    std::string body;
    Vx::Protocol::Login login;
    if (!line.next(kLoginFrame, body) || !login.ParseFromString(body)) return "no login answer";
    if (login.has_errormessage()) return login.errormessage();
    return login.has_character() ? "" : "no hero";
}

// A store made over the world's own wire: two players with their heroes,
// the world ended cleanly.
std::vector<Player> madeStore(const fs::path& path)
{
    WorldProcess world(worldOn(path));
    if (!world.waitForLine("listening on")) return {};
    std::vector<Player> players = {newPlayer(world, "行者甲"), newPlayer(world, "行者乙")};
    if (!world.end(SIGTERM)) return {};
    return players;
}

// The store's files beside it, by name.
std::vector<std::string> besides(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

std::string asideNamed(const fs::path& folder, const std::string& stem)
{
    for (const std::string& name : besides(folder))
        if (name.rfind(stem, 0) == 0) return (folder / name).string();
    return "";
}

// A store whose tables are not this world's (one dropped, a column gone,
// another program's database with a version row in a `meta` table of its
// own, or without one) or whose file is cut short is refused whole at
// start: one line names the damage, the file is kept aside byte for byte
// (another program's never switched to the world's log), and the world
// starts fresh on a new store, where a newcomer plays.
TEST(WorldStoreOpenTest, AStoreNotOfThisWorldIsSetAsideAsItWasFoundAndTheWorldStartsFresh)
{
    Folder folder("world-store-not-ours");
    const fs::path path = folder.path / "standin-world.store";
    const fs::path made = folder.path / "made.store";
    ASSERT_EQ(madeStore(made).size(), 2u);
    const std::string whole = bytesOf(made);
    fs::remove(made);

    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::string said;
    };
    const auto onMade = [&](const std::string& sql) {
        return [&, sql] {
            writeBytes(path, whole);
            ASSERT_EQ(onStore(path, sql), "");
        };
    };
    const std::vector<Case> cases = {
        {"accounts dropped", onMade("DROP TABLE accounts"), "is damaged (it has no table accounts)"},
        {"heroes dropped", onMade("DROP TABLE heroes"), "is damaged (it has no table heroes)"},
        {"shared dropped", onMade("DROP TABLE shared"), "is damaged (it has no table shared)"},
        {"heroes without aside", onMade("ALTER TABLE heroes DROP COLUMN aside"),
         "is damaged (its table heroes has no column aside)"},
        {"another program's database with a meta table",
         [&] {
             ASSERT_EQ(onStore(path, "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT);"
                                     "INSERT INTO meta VALUES('version', '2'); CREATE TABLE notes(text);"
                                     "INSERT INTO notes VALUES('mine')"),
                       "");
         },
         "is damaged (it is not a store of this world)"},
        {"another program's database", [&] { ASSERT_EQ(onStore(path, "CREATE TABLE notes(text)"), ""); },
         "is damaged (it is not a store of this world)"},
        {"a file whose tables were all in its log, the log gone",
         [&] {
             // As a world of the build before left its store when it was
             // killed: nothing folded into the file yet.
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
             sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
             EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT);"
                                        "INSERT INTO meta VALUES('store', 'standin-world'), ('version', '2')",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
             ASSERT_GT(fs::file_size(path.string() + "-wal"), 0u);
             fs::remove(path.string() + "-wal");
             fs::remove(path.string() + "-shm");
         },
         "is damaged (it holds no tables: its log, which held them, is missing)"},
        {"the file cut in half",
         [&] { writeBytes(path, whole.substr(0, whole.size() / 2)); },
         "is damaged (it is cut short: " + std::to_string(whole.size() / 2) + " bytes where its header counts " +
             std::to_string(whole.size() / 4096) + " pages of 4096 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(folder.path)) fs::remove(entry.path());
        ASSERT_NO_FATAL_FAILURE(c.spoil());
        const std::string spoiled = bytesOf(path);

        WorldProcess world(worldOn(path));
        // Every case is tried, whichever fails.
        const bool started = world.waitForLine("listening on");
        const std::string aside = asideNamed(folder.path, "standin-world.store.damaged-");
        if (!started || aside.empty()) {
            ADD_FAILURE() << "not started, or nothing set aside: " << world.said();
            continue;
        }
        EXPECT_EQ(world.count("world: the world's store " + path.string() + " " + c.said + "; kept aside as " + aside +
                              "; the world starts fresh"),
                  1u)
            << world.said();
        EXPECT_EQ(world.count("world: "), 1u) << world.said();
        EXPECT_TRUE(bytesOf(aside) == spoiled) << "what was set aside is not as it was found";
        const Player newcomer = newPlayer(world, "新来者");
        EXPECT_FALSE(newcomer.name.empty()) << world.said();
        EXPECT_EQ(signsIn(world, newcomer), "") << world.said();
        int status = -1;
        ASSERT_TRUE(world.end(SIGTERM, &status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << world.said();
        EXPECT_EQ(storeValue(path, "SELECT name FROM heroes"), "新来者");
    }
}

// Where the log's current run ends: its frames after the header (32 bytes)
// that bear the header's salts; what lies after them is an earlier run's,
// written over from the start when the log was folded in.
size_t endOfRun(const std::string& log)
{
    size_t at = 32;
    const size_t frame = 24 + 4096;
    while (at + frame <= log.size() && log.compare(at + 8, 8, log, 16, 8) == 0) at += frame;
    return at;
}

// After kill -9 the file alone holds every change but those of the last
// second: the world folds its log in within about a second of a change. A
// store made over the wire, left alone until the file holds its heroes, one
// more player made and the world killed at once; then the log removed, its
// header damaged, its first frame damaged or the log cut in the middle of
// what it held. Each start says in one line that the last world was cut
// off, what became of its log (kept aside when it is there) and what may be
// lost since when; it goes on from the file, never as a new store, and every
// player made before the fold plays.
TEST(WorldStoreOpenTest, AfterAKillTheFileStandsAloneAndALostLogIsSaid)
{
    Folder folder("world-store-log");
    const fs::path path = folder.path / "standin-world.store";
    const fs::path wal = path.string() + "-wal";
    std::vector<Player> players;
    std::string killedFile;
    std::string killedLog;
    // The kill lands in the second before the next fold: tried again in the
    // rare case the fold came first.
    for (int attempt = 0; attempt < 3 && killedLog.empty(); ++attempt) {
        WorldProcess world(worldOn(path));
        ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
        if (players.empty()) {
            players = {newPlayer(world, "行者甲"), newPlayer(world, "行者乙")};
            ASSERT_FALSE(players[1].name.empty()) << world.said();
        }
        ASSERT_TRUE(marmot::test::waitUntil([&] { return bytesOf(path).find("行者乙") != std::string::npos; }))
            << "the file alone never held what was kept";
        const std::string late = "行者丙" + std::to_string(attempt);
        ASSERT_FALSE(newPlayer(world, late).name.empty()) << world.said();
        ASSERT_TRUE(world.end(SIGKILL));
        if (bytesOf(path).find(late) != std::string::npos) continue;
        killedFile = bytesOf(path);
        killedLog = bytesOf(wal);
    }
    ASSERT_GT(endOfRun(killedLog), 32u + 2 * (24 + 4096)) << "the log held no change at the kill";

    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::string said;  // what the line says of the log, after its name
        bool kept;         // whether the log is kept aside
    };
    const auto spoiledLog = [&](size_t at) {
        return [&, at] {
            std::string log = killedLog;
            for (size_t i = at; i < at + 8; ++i) log[i] = static_cast<char>(~log[i]);
            writeBytes(wal, log);
        };
    };
    const std::vector<Case> cases = {
        {"log removed", [] {}, " is missing; the world goes on from what the file holds, and the changes made after ",
         false},
        {"log header damaged", spoiledLog(8), " cannot be read (its header is damaged), kept aside as ", true},
        {"log first frame damaged", spoiledLog(32 + 24 + 200), " cannot be read (its first frame is damaged), kept aside as ",
         true},
        {"log cut in the middle of what it held",
         [&] {
             // Within a frame, where no kill cuts a write (after its header,
             // or at a page of the file).
             const size_t frame = 24 + 4096;
             size_t cut = 32 + (endOfRun(killedLog) - 32) / 2 / frame * frame + 100;
             if (cut % 4096 == 0) ++cut;
             writeBytes(wal, killedLog.substr(0, cut));
         },
         " reads only up to a point (it ends in ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(folder.path)) fs::remove(entry.path());
        writeBytes(path, killedFile);
        ASSERT_NO_FATAL_FAILURE(c.spoil());
        const std::string log = bytesOf(wal);

        WorldProcess world(worldOn(path));
        ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
        EXPECT_EQ(world.count("world: the world's store " + path.string() + " was not closed by its last world (started "),
                  1u)
            << world.said();
        EXPECT_EQ(world.count("): its log " + wal.string() + c.said), 1u) << world.said();
        EXPECT_EQ(world.count(" may be lost"), 1u) << world.said();
        EXPECT_EQ(world.count("(new)"), 0u) << world.said();
        EXPECT_EQ(world.count("world: the world is kept in " + path.string() + " (continued: "), 1u) << world.said();
        const std::string aside = asideNamed(folder.path, "standin-world.store-wal.damaged-");
        EXPECT_EQ(aside.empty(), !c.kept) << world.said();
        if (c.kept) {
            EXPECT_TRUE(bytesOf(aside) == log) << "the log kept aside is not as it was found";
        }
        for (const Player& player : players) EXPECT_EQ(signsIn(world, player), "") << player.name << world.said();
        int status = -1;
        ASSERT_TRUE(world.end(SIGTERM, &status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << world.said();
        // Stopped cleanly, the next start has nothing to say of its log.
        WorldProcess again(worldOn(path));
        ASSERT_TRUE(again.waitForLine("listening on")) << again.said();
        EXPECT_EQ(again.count("world: "), 1u) << again.said();
        ASSERT_TRUE(again.end(SIGTERM));
    }
}

// A data folder moved to another disk and linked back: the store through
// the link opens and plays, a second world through the link or by the
// folder's own name is refused as held by the first, and what the first
// kept is in the folder the link names.
TEST(WorldStoreOpenTest, AStoreThroughALinkedFolderOpensAndIsHeldByOneWorld)
{
    Folder folder("world-store-linked-folder");
    fs::create_directory(folder.path / "real");
    fs::create_directory_symlink(folder.path / "real", folder.path / "data");
    const fs::path path = folder.path / "data" / "w.store";
    WorldProcess first(worldOn(path));
    ASSERT_TRUE(first.waitForLine("listening on")) << first.said();
    EXPECT_EQ(first.count("world: the world is kept in " + path.string() + " (new)"), 1u) << first.said();
    const Player player = newPlayer(first, "行者甲");
    ASSERT_FALSE(player.name.empty()) << first.said();

    for (const fs::path& name : {path, folder.path / "real" / "w.store"}) {
        SCOPED_TRACE(name.string());
        WorldProcess second(worldOn(name));
        int status = -1;
        ASSERT_TRUE(second.waitForEnd(status)) << second.said();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << second.said();
        EXPECT_EQ(second.count("world: the world's store " + name.string() + " is held by another world (process " +
                               std::to_string(first.pid()) + "); this world does not start"),
                  1u)
            << second.said();
    }
    int status = -1;
    ASSERT_TRUE(first.end(SIGTERM, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << first.said();
    EXPECT_TRUE(fs::is_symlink(folder.path / "data"));
    EXPECT_EQ(storeValue(folder.path / "real" / "w.store", "SELECT name FROM heroes"), "行者甲");
}

}  // namespace
}  // namespace store_open_test
