// The run program's world on its store, from outside (tools/standin-server as
// the test's child, on the raw wire): killed outright in a stream of
// purchases it keeps every one it answered; a full disk refuses in the busy
// words and undoes; a second world refuses a store another holds, by any
// name; a row that cannot be read costs its own account, told in words at
// the login, while the others play on; the previous version's document plays
// on; a store past the previous version's size bound starts; and whatever is
// not a file at the store's path is left as it is, the world not started.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/WorldState.h"
#include "standin/world/WorldStore.h"
#include "tests/Classes/startup/StoreRows.h"
#include "tests/Classes/startup/WorldProcess.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Waits.h"

namespace {

namespace fs = std::filesystem;
using marmot::test::commandFrame;
using marmot::test::Folder;
using marmot::test::intAt;
using marmot::test::kGeneralErrorFrame;
using marmot::test::kHeroMadeFrame;
using marmot::test::kLoginFrame;
using marmot::test::kToken;
using marmot::test::onStore;
using marmot::test::storeValue;
using marmot::test::WireLine;
using marmot::test::WorldProcess;
using standin::WorldStore;

// A game connection speaking the client's framing, counting the frames of
// each type.
class CountingGameLine : public WireLine {
public:
    using WireLine::WireLine;
    void send(const std::string& line)
    {
        const std::string frame = commandFrame(line);
        ASSERT_EQ(::write(m_fd, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    }
    // Reads frames until `count` of type `typeId` have come; false after the
    // fault wait or once the connection ended.
    bool waitForFrames(int typeId, int count)
    {
        return waitForFrames([&] { return framesOf(typeId) >= count; });
    }
    bool waitForFrames(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + marmot::test::kFaultWait;
        while (!done()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd ready{m_fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
            char bytes[65536];
            const ssize_t n = ::read(m_fd, bytes, sizeof bytes);
            if (n <= 0) return false;
            m_pending.append(bytes, static_cast<size_t>(n));
            while (m_pending.size() >= 20 && m_pending.size() >= 20 + static_cast<size_t>(intAt(m_pending, 8))) {
                ++m_frames[intAt(m_pending, 4)];
                m_lastBody[intAt(m_pending, 4)] = m_pending.substr(20, static_cast<size_t>(intAt(m_pending, 8)));
                m_pending.erase(0, 20 + static_cast<size_t>(intAt(m_pending, 8)));
            }
        }
        return true;
    }
    int framesOf(int typeId) { return m_frames[typeId]; }
    // The body of the last frame of a type ("" before one came).
    std::string lastBody(int typeId) { return m_lastBody[typeId]; }

private:
    std::string m_pending;
    std::map<int, int> m_frames;
    std::map<int, std::string> m_lastBody;
};

constexpr int kSendMailFrame = 22;
constexpr int kItemBuyFrame = 62;
const char* const kSecondToken = "98765432109876543210987654321098";
const char* const kThirdToken = "11112222333344445555666677778888";

// The game port the world's first line names.
int gamePortOf(const std::string& said)
{
    const std::string key = "listening on 127.0.0.1:";
    const size_t at = said.find(key);
    return at == std::string::npos ? 0 : std::atoi(said.c_str() + at + key.size());
}

// The run program on a store, its game port picked freely.
std::vector<std::string> worldOn(const fs::path& store)
{
    const std::string resources = marmot::test::stagedResourceDir();
    const std::string program = fs::path(resources).parent_path() / "tools/standin-server/standin-server";
    return {program, "--port", "0", "--bundle", resources, "--store", store.string()};
}

std::string loginOf(const std::string& account, const std::string& token)
{
    return "{\"Command\":\"PlatformLogin\",\"Account\":\"" + account + "\",\"Password\":\"" + token + "\"}";
}

// A store that holds the demo account with a known token, and the accounts
// "second" and "third" with theirs, written as the run program's world
// leaves it.
void seedAccounts(const fs::path& path)
{
    standin::WorldState seed = standin::WorldState::demo();
    seed.account("demo")->token = kToken;
    seed.accounts.push_back({"second", "", kSecondToken, false, 0});
    seed.accounts.push_back({"third", "", kThirdToken, false, 0});
    WorldStore store(path.string(), nullptr);
    ASSERT_EQ(store.open(seed), WorldStore::Opened::Fresh);
}

// Signs `account` in on a connection of its own and makes its hero.
void makeHero(WorldProcess& world, const std::string& account, const std::string& token, const std::string& name)
{
    CountingGameLine line(gamePortOf(world.said()));
    ASSERT_TRUE(line.open());
    line.send(loginOf(account, token));
    ASSERT_TRUE(line.waitForFrames(kLoginFrame, 1));
    line.send("1 CreateCharacter " + name + " 10901");
    ASSERT_TRUE(line.waitForFrames(kHeroMadeFrame, 1));
}

// The demo hero as the store keeps him, read through the store's own road.
standin::WorldCharacter keptDemoHero(const fs::path& path, std::string& why)
{
    WorldStore store(path.string(), [&why](const std::string& line) { why = line; });
    standin::WorldState state = standin::WorldState::demo();
    if (store.open(state) != WorldStore::Opened::Continued) return {};
    standin::WorldAccount* demo = state.account("demo");
    standin::WorldCharacter* hero = demo ? state.hero(demo->characterId) : nullptr;
    return hero ? *hero : standin::WorldCharacter();
}

int piecesOf(const standin::WorldCharacter& hero, long long typeId)
{
    int pieces = 0;
    for (const standin::WorldItem& item : hero.items)
        if (item.typeId == typeId) pieces += item.count;
    return pieces;
}

// The run program's world, killed with SIGKILL once the client has read the
// k-th answer of a stream of purchases written ahead of the answers: it dies
// while it works on the commands behind, in its writes among them.
// Restarted from the same file, its hero holds every purchase it answered
// (the client's count and the world's own "answered" lines), and at most the
// one it was working on besides. The file is never refused.
TEST(WorldStoreRunTest, AWorldKilledInAStreamOfPurchasesKeepsEveryPurchaseItAnswered)
{
    Folder folder("world-store-killed");
    const fs::path path = folder.path / "standin-world.store";
    seedAccounts(path);
    const std::vector<std::string> argv = worldOn(path);
    {
        WorldProcess world(argv);
        ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
        makeHero(world, "demo", kToken, "守夜人");
        ASSERT_TRUE(world.end(SIGTERM));
    }
    // Ingots for every purchase of the stream.
    ASSERT_EQ(onStore(path, "UPDATE heroes SET body = json_set(body, '$.dollar', 1000000, '$.coin', 1000000)"), "");
    std::string why;
    const int before = piecesOf(keptDemoHero(path, why), 40125);
    const int kills[] = {1, 2, 3, 5, 8, 13, 21, 34};
    constexpr int kStream = 40;
    int expected = before;
    for (int round = 0; round < static_cast<int>(std::size(kills)); ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        WorldProcess world(argv);
        ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
        EXPECT_EQ(world.count("the world is kept in " + path.string() + " (continued: "), 1u) << world.said();
        CountingGameLine line(gamePortOf(world.said()));
        ASSERT_TRUE(line.open());
        line.send(loginOf("demo", kToken));
        ASSERT_TRUE(line.waitForFrames(kLoginFrame, 1));
        ASSERT_TRUE(world.waitForLine("answered:", 1)) << world.said();
        for (int i = 0; i < kStream; ++i) line.send(std::to_string(i + 2) + " Buy 40125 1");
        ASSERT_TRUE(line.waitForFrames(kItemBuyFrame, kills[round]));
        ASSERT_TRUE(world.end(SIGKILL));
        // What reached the client before the connection broke.
        line.waitForFrames(kItemBuyFrame, kStream + 1);
        const int read = line.framesOf(kItemBuyFrame);
        const int answered = static_cast<int>(world.count("answered:") - 1);

        const int kept = piecesOf(keptDemoHero(path, why), 40125) - expected;
        std::printf("kill %d: after the client read %d answers; the world had answered %d; %d kept\n", round + 1,
                    read, answered, kept);
        EXPECT_GE(kept, read) << "an answered purchase was lost; " << why;
        EXPECT_LE(kept, answered + 1) << "more than the command in flight was kept";
        expected += kept;
        for (const auto& entry : fs::directory_iterator(folder.path))
            EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos) << entry.path();
    }

    // The last world comes back with its hero, and ends cleanly on SIGTERM.
    WorldProcess world(argv);
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    CountingGameLine line(gamePortOf(world.said()));
    ASSERT_TRUE(line.open());
    line.send(loginOf("demo", kToken));
    ASSERT_TRUE(world.waitForLine("world: login demo: with a hero")) << world.said();
    int status = -1;
    ASSERT_TRUE(world.end(SIGTERM, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << world.said();
    EXPECT_EQ(piecesOf(keptDemoHero(path, why), 40125), expected) << why;
}

// The mails the kept world's hero sent, in order.
std::vector<std::string> keptMails(const fs::path& path, std::string& why)
{
    WorldStore store(path.string(), [&why](const std::string& line) { why = line; });
    standin::WorldState state = standin::WorldState::demo();
    std::vector<std::string> mails;
    if (store.open(state) != WorldStore::Opened::Continued) return mails;
    for (const auto& sent : state.social.sent) mails.push_back(sent.second.content);
    return mails;
}

// The run program under a file-size limit (what a full disk does to its
// writes): mails are answered while the store can take them; the first
// that would grow it past the limit is refused in the client's busy words,
// and so is every one after, the world goes on (SIGXFSZ does not end it)
// and says why once. A restart finds exactly the mails answered, and the
// next is kept once the store can be written.
TEST(WorldStoreRunTest, AChangeTheStoreCannotKeepIsUndoneAndRefused)
{
    Folder folder("world-store-full");
    const fs::path path = folder.path / "standin-world.store";
    seedAccounts(path);
    {
        WorldProcess world(worldOn(path));
        ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
        makeHero(world, "demo", kToken, "守夜人");
        ASSERT_TRUE(world.end(SIGTERM));
    }
    const auto stored = fs::file_size(path);
    WorldProcess world(worldOn(path), stored + 3000);
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    CountingGameLine line(gamePortOf(world.said()));
    ASSERT_TRUE(line.open());
    line.send(loginOf("demo", kToken));
    ASSERT_TRUE(line.waitForFrames(kLoginFrame, 1));

    // One at a time, each answer read before the next is sent.
    std::vector<std::string> answered;
    int refused = 0;
    for (int i = 0; i < 200 && refused < 3; ++i) {
        // As long as the composer lets a mail be (64 bytes).
        const std::string mail = "m" + std::to_string(i + 1) + "-" + std::string(56, 'x');
        const int before = line.framesOf(kSendMailFrame) + line.framesOf(kGeneralErrorFrame);
        line.send(std::to_string(i + 2) + " SendMail 江临风 信 " + mail);
        ASSERT_TRUE(line.waitForFrames(
            [&] { return line.framesOf(kSendMailFrame) + line.framesOf(kGeneralErrorFrame) > before; }))
            << world.said();
        if (line.framesOf(kGeneralErrorFrame) > refused) {
            ++refused;
            Vx::Protocol::GeneralError error;
            ASSERT_TRUE(error.ParseFromString(line.lastBody(kGeneralErrorFrame)));
            EXPECT_EQ(error.message(), "服务器繁忙，请稍后再试");
            continue;
        }
        ASSERT_EQ(refused, 0) << "a mail was answered after one was refused, on a store that cannot grow";
        answered.push_back(mail);
    }
    ASSERT_FALSE(answered.empty()) << world.said();
    ASSERT_EQ(refused, 3) << world.said();
    ASSERT_TRUE(world.waitForLine("refused, not kept: ", 3)) << world.said();
    // Why, once for each stretch of failing writes: on a slow machine
    // another change that still fits (the mails undone) can be written
    // between two refusals, and the next failure starts a stretch of its own.
    // (A fold of the log into the file that fails meanwhile says so in a
    // line of its own.)
    const size_t stretches = 1 + world.count(" is written again");
    EXPECT_EQ(world.count("cannot be written: "), stretches) << world.said();
    EXPECT_EQ(world.count("(File too large); changes are refused until it can"), stretches) << world.said();
    EXPECT_EQ(world.count("refused, not kept: "), 3u) << world.said();
    int status = -1;
    ASSERT_TRUE(world.end(SIGTERM, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the world did not live through the refusals: "
                                                               << world.said();

    // What the restarted world holds is what was answered, no more, no less.
    std::string why;
    EXPECT_EQ(keptMails(path, why), answered) << why;
    WorldProcess again(worldOn(path));
    ASSERT_TRUE(again.waitForLine("listening on")) << again.said();
    CountingGameLine next(gamePortOf(again.said()));
    ASSERT_TRUE(next.open());
    next.send(loginOf("demo", kToken));
    ASSERT_TRUE(next.waitForFrames(kLoginFrame, 1));
    next.send("2 SendMail 江临风 信 after");
    ASSERT_TRUE(next.waitForFrames(kSendMailFrame, 1));
    EXPECT_EQ(next.framesOf(kGeneralErrorFrame), 0);
    ASSERT_TRUE(again.end(SIGTERM));
    answered.push_back("after");
    EXPECT_EQ(keptMails(path, why), answered) << why;
}

// Two run programs on one store (two runs of the run command on one data
// folder, or a store reached by another name): the second says in one line
// which store and which world hold it and ends with status 1 without
// listening, whatever name it reaches the file by; the first plays on. A
// store named by a symbolic link keeps its target as the store.
TEST(WorldStoreRunTest, ASecondWorldOnAStoreRefusesToStartByAnyName)
{
    Folder folder("world-store-second");
    const fs::path path = folder.path / "standin-world.store";
    const fs::path symbolic = folder.path / "by-link.store";
    const fs::path hard = folder.path / "by-hard-link.store";
    seedAccounts(path);
    fs::create_symlink(path, symbolic);
    fs::create_hard_link(path, hard);
    WorldProcess first(worldOn(symbolic));
    ASSERT_TRUE(first.waitForLine("listening on")) << first.said();

    for (const fs::path& name : {path, symbolic, hard}) {
        SCOPED_TRACE(name.filename().string());
        WorldProcess second(worldOn(name));
        int status = -1;
        ASSERT_TRUE(second.waitForEnd(status)) << second.said();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << second.said();
        EXPECT_EQ(second.count("world: the world's store " + name.string() + " is held by another world (process " +
                               std::to_string(first.pid()) + "); this world does not start"),
                  1u)
            << second.said();
        EXPECT_EQ(second.count("listening on"), 0u) << second.said();
    }

    makeHero(first, "demo", kToken, "守夜人");
    int status = -1;
    ASSERT_TRUE(first.end(SIGTERM, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << first.said();
    EXPECT_TRUE(fs::is_symlink(symbolic)) << "the link was replaced by a file";
    EXPECT_EQ(fs::read_symlink(symbolic), path);
    EXPECT_EQ(storeValue(path, "SELECT name FROM heroes"), "守夜人");
    EXPECT_EQ(fs::hard_link_count(path), 2u);
}

// One bad record costs one account: a hero's row out of its range and an
// account's row that is not JSON, beside good ones. The good account plays
// on; the two are refused at their login in words ("BlockAccount" of the
// client's word table), never offered a new hero; the log says each once;
// their rows are kept, marked.
TEST(WorldStoreRunTest, ARowThatCannotBeReadCostsOnlyItsAccount)
{
    Folder folder("world-store-bad-row");
    const fs::path path = folder.path / "standin-world.store";
    seedAccounts(path);
    {
        WorldProcess world(worldOn(path));
        ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
        makeHero(world, "demo", kToken, "守夜人");
        makeHero(world, "second", kSecondToken, "过客");
        ASSERT_TRUE(world.end(SIGTERM));
    }
    const std::string secondHero = storeValue(path, "SELECT id FROM heroes WHERE name = '过客'");
    ASSERT_EQ(onStore(path, "UPDATE heroes SET body = json_set(body, '$.dollar', 2147483647) WHERE id = " + secondHero),
              "");
    ASSERT_EQ(onStore(path, "UPDATE accounts SET body = '{\"name\": ' WHERE name = 'third'"), "");

    WorldProcess world(worldOn(path));
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    for (const auto& refused : {std::make_pair("second", kSecondToken), std::make_pair("third", kThirdToken)}) {
        SCOPED_TRACE(refused.first);
        CountingGameLine line(gamePortOf(world.said()));
        ASSERT_TRUE(line.open());
        line.send(loginOf(refused.first, refused.second));
        ASSERT_TRUE(line.waitForFrames(kLoginFrame, 1));
        Vx::Protocol::Login login;
        ASSERT_TRUE(login.ParseFromString(line.lastBody(kLoginFrame)));
        EXPECT_EQ(login.errormessage(), "您的账号已被冻结，如有疑问请联系客服");
        EXPECT_FALSE(login.has_character()) << "offered a new hero in place of the one kept aside";
    }
    CountingGameLine line(gamePortOf(world.said()));
    ASSERT_TRUE(line.open());
    line.send(loginOf("demo", kToken));
    ASSERT_TRUE(world.waitForLine("world: login demo: with a hero")) << world.said();
    line.send("2 SendMail 江临风 信 hello");
    ASSERT_TRUE(line.waitForFrames(kSendMailFrame, 1));
    EXPECT_EQ(line.framesOf(kGeneralErrorFrame), 0);
    ASSERT_TRUE(world.end(SIGTERM));
    EXPECT_EQ(world.count("hero " + secondHero + " cannot be read (dollar is not a figure from 0 to 2^30); his row is kept aside"),
              1u)
        << world.said();
    EXPECT_EQ(world.count("the account third cannot be read (it is not JSON"), 1u) << world.said();
    EXPECT_EQ(world.count("kept aside"), 2u) << world.said();
    EXPECT_EQ(storeValue(path, "SELECT count(*) FROM heroes WHERE aside IS NOT NULL"), "1");
    EXPECT_EQ(storeValue(path, "SELECT count(*) FROM accounts WHERE aside IS NOT NULL"), "1");
    EXPECT_EQ(storeValue(path, "SELECT count(*) FROM heroes"), "2");
}

// A data folder of the previous version plays on: the run program finds its
// document, moves it into a database in one line, keeps it aside, and its
// hero signs in with all he had; the next start continues the database.
TEST(WorldStoreRunTest, ADocumentOfThePreviousVersionPlaysOn)
{
    Folder folder("world-store-previous");
    const fs::path path = folder.path / "standin-world.store";
    const fs::path made = folder.path / "made.store";
    seedAccounts(made);
    {
        WorldProcess world(worldOn(made));
        ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
        makeHero(world, "demo", kToken, "守夜人");
        ASSERT_TRUE(world.end(SIGTERM));
    }
    ASSERT_EQ(onStore(made, "UPDATE heroes SET body = json_set(body, '$.coin', 4321)"), "");
    // The world as the previous version's document held it.
    {
        WorldStore store(made.string(), nullptr);
        standin::WorldState state = standin::WorldState::demo();
        ASSERT_EQ(store.open(state), WorldStore::Opened::Continued);
        for (const char* name : {"demo", "second", "third"}) ASSERT_NE(state.account(name), nullptr);
        ASSERT_NE(state.hero(state.account("demo")->characterId), nullptr);
        std::ofstream(path, std::ios::binary) << standin::worldStoreDocument(standin::worldStoreText(state));
    }

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "moved in" : "continued");
        WorldProcess world(worldOn(path));
        ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
        EXPECT_EQ(world.count("world: the world's store " + path.string() +
                              " held a document of the previous version: moved into a database (3 accounts, 1 heroes),"
                              " the document kept aside as "),
                  start == 0 ? 1u : 0u)
            << world.said();
        EXPECT_EQ(world.count("world: the world is kept in " + path.string() + " (continued: 3 accounts, 1 heroes)"),
                  start == 0 ? 0u : 1u)
            << world.said();
        CountingGameLine line(gamePortOf(world.said()));
        ASSERT_TRUE(line.open());
        line.send(loginOf("demo", kToken));
        ASSERT_TRUE(world.waitForLine("world: login demo: with a hero")) << world.said();
        ASSERT_TRUE(world.end(SIGTERM));
        std::string why;
        const standin::WorldCharacter hero = keptDemoHero(path, why);
        EXPECT_EQ(hero.name, "守夜人") << why;
        EXPECT_EQ(hero.coin, 4321) << why;
    }
}

// A store grown past the 256 MB the previous version read at most (here one
// large row kept aside, written straight into it) starts and plays.
TEST(WorldStoreRunTest, AStorePastThePreviousBoundStarts)
{
    Folder folder("world-store-large");
    const fs::path path = folder.path / "standin-world.store";
    seedAccounts(path);
    ASSERT_EQ(onStore(path, "PRAGMA journal_mode=DELETE; INSERT INTO heroes(id, name, body, aside) "
                            "VALUES(999999, 'large', zeroblob(270 * 1024 * 1024), 'grown by the test')"),
              "");
    ASSERT_GT(fs::file_size(path), 256u << 20);
    WorldProcess world(worldOn(path));
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    EXPECT_EQ(world.count("world: the world is kept in " + path.string() + " (continued: 3 accounts, 1 heroes)"), 1u)
        << world.said();
    makeHero(world, "demo", kToken, "守夜人");
    ASSERT_TRUE(world.end(SIGTERM));
    EXPECT_EQ(storeValue(path, "SELECT count(*) FROM heroes"), "2");
}

// What is not a file at the store's path is nobody's store: a folder, a pipe,
// the system's null device, a link to nothing. The world says so in one line
// and ends with status 1 before it listens; the path is left as it was.
TEST(WorldStoreRunTest, WhatIsNotAFileAtTheStorePathIsLeftAsItIs)
{
    Folder folder("world-store-not-a-file");
    const fs::path path = folder.path / "standin-world.store";
    struct Case {
        const char* what;
        std::function<fs::path()> make;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"a folder", [&] { fs::create_directory(path); fs::create_directory(path / "inside"); return path; },
         " is a folder, not a file; left as it is; the world does not start"},
        {"a pipe", [&] { ::mkfifo(path.c_str(), 0644); return path; },
         " is a pipe, not a file; left as it is; the world does not start"},
        {"the null device", [] { return fs::path("/dev/null"); },
         " is a device, not a file; left as it is; the world does not start"},
        {"a link to nothing", [&] { fs::create_symlink(folder.path / "gone" / "store", path); return path; },
         " is a symbolic link to " + (folder.path / "gone" / "store").string() + ", which does not exist; left as it is; the world does not start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(folder.path)) fs::remove_all(entry.path());
        const fs::path store = c.make();
        auto listing = [&] {
            std::set<std::string> names;
            for (const auto& entry : fs::recursive_directory_iterator(folder.path))
                names.insert(entry.path().string() + ":" + std::to_string(static_cast<int>(entry.symlink_status().type())));
            return names;
        };
        const std::set<std::string> before = listing();
        WorldProcess world(worldOn(store));
        int status = -1;
        ASSERT_TRUE(world.waitForEnd(status)) << world.said();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << world.said();
        EXPECT_EQ(world.count("world: the world's store " + store.string() + c.said), 1u) << world.said();
        EXPECT_EQ(world.count("world: "), 1u) << world.said();
        EXPECT_EQ(world.count("listening on"), 0u) << world.said();
        EXPECT_EQ(listing(), before);
        EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
    }
}

}  // namespace
