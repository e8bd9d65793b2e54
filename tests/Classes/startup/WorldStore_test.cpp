// The world's store: every field it keeps comes back as it was written; a
// document damaged or written by a newer world is set aside, said in one line
// of the log, and the world starts fresh; and the run program's world, killed
// outright in the middle of a stream of commands, comes back with every
// command it had answered.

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
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

#include "Classes/main/protocol/Morvane.pb.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Waits.h"
#include "standin/world/WorldAccounts.h"
#include "standin/world/WorldRanges.h"
#include "standin/world/WorldState.h"
#include "standin/world/WorldStore.h"
#include "standin/world/WorldStoreFields.h"
#include "tests/Classes/startup/WorldProcess.h"

namespace {

namespace fs = std::filesystem;
using marmot::test::Folder;
using marmot::test::commandFrame;
using marmot::test::intAt;
using marmot::test::kGeneralErrorFrame;
using marmot::test::kHeroMadeFrame;
using marmot::test::kLoginFrame;
using marmot::test::kToken;
using marmot::test::WireLine;
using marmot::test::WorldProcess;
using standin::WorldState;
using standin::WorldStore;
using standin::WorldStoreNames;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The first line where two documents differ, with its neighbours; "" when
// they are the same.
std::string firstDifference(const std::string& a, const std::string& b)
{
    std::vector<std::string> lines[2];
    for (int i = 0; i < 2; ++i) {
        std::istringstream text(i == 0 ? a : b);
        for (std::string line; std::getline(text, line);) lines[i].push_back(line);
    }
    for (size_t i = 0; i < std::max(lines[0].size(), lines[1].size()); ++i) {
        const std::string left = i < lines[0].size() ? lines[0][i] : "(end)";
        const std::string right = i < lines[1].size() ? lines[1][i] : "(end)";
        if (left == right) continue;
        std::string around;
        for (size_t j = i >= 3 ? i - 3 : 0; j < i; ++j) around += lines[0][j] + "\n";
        return "line " + std::to_string(i + 1) + ", after\n" + around + "written: " + left + "\nread back: " + right;
    }
    return "";
}

// A record's numbers brought into the ranges of the world's table, which the
// store asks (WorldRanges.h): each one out of its range moves in by its
// remainder, so the numbers stay apart.
template <class Record>
struct IntoRange {
    const Record& record;

    template <class... T>
    void operator()(const standin::WorldStoreNames&, T&... fields)
    {
        (into(fields), ...);
    }
    template <class T>
    void into(T&)
    {
    }
    void into(int& field) { field = static_cast<int>(moved(field, standin::worldBoundOf(record, &field))); }
    void into(long long& field) { field = moved(field, standin::worldBoundOf(record, &field)); }
    template <class T, size_t N>
    void into(T (&list)[N])
    {
        for (T& element : list) into(element);
    }
    void into(std::vector<int>& list)
    {
        for (int& element : list) into(element);
    }
    void into(std::vector<long long>& list)
    {
        for (long long& element : list) into(element);
    }
    template <class K>
    void into(std::map<K, int>& map)
    {
        for (auto& entry : map) entry.second = static_cast<int>(moved(entry.second, standin::worldBoundOf(record, &map)));
    }
    static long long moved(long long value, const standin::WorldBound& bound)
    {
        if (bound.holds(value)) return value;
        return bound.least + value % (bound.most - bound.least + 1);
    }
};

// Every field of a record, the kept and the left out alike, set to a value of
// its own that no default holds: numbers counted up (past 2^32 for the wide
// ones), texts with quotes, escapes and Chinese, two entries in every list
// and map, every flag turned over.
class Filler {
public:
    template <class... T>
    void operator()(const standin::WorldStoreNames&, T&... fields)
    {
        (fill(fields), ...);
    }

    void fill(bool& field) { field = !field; }
    void fill(int& field) { field = 100000 + static_cast<int>(++m_next); }
    // Past 2^32, within the times the store takes (up to the year 9999).
    void fill(long long& field) { field = (1LL << 36) + ++m_next; }
    void fill(std::string& field) { field = "名\"字\\\n" + std::to_string(++m_next); }
    void fill(standin::WorldClock& clock) { clock.restore({true, (1LL << 33) + ++m_next, -(++m_next)}); }
    void fill(std::shared_ptr<const standin::WorldTables>&) {}
    // Lists keep at least a new record's length (the store refuses shorter).
    void fill(std::vector<bool>& list)
    {
        const size_t length = std::max<size_t>(3, list.size());
        list.clear();
        for (size_t i = 0; i < length; ++i) list.push_back(i % 2 == 0);
    }
    template <class T>
    void fill(std::vector<T>& list)
    {
        list.assign(std::max<size_t>(2, list.size()), T{});
        for (T& element : list) fill(element);
    }
    template <class T, size_t N>
    void fill(T (&list)[N])
    {
        for (T& element : list) fill(element);
    }
    template <class A, class B>
    void fill(std::pair<A, B>& pair)
    {
        fill(pair.first);
        fill(pair.second);
    }
    template <class K, class V>
    void fill(std::map<K, V>& map)
    {
        map.clear();
        for (int i = 0; i < 2; ++i) {
            K key{};
            fill(key);
            fill(map[key]);
        }
    }
    template <class T>
    auto fill(T& record) -> decltype(worldStoreFields(*this, record), void())
    {
        fillFields(record);
    }
    template <class T>
    void fillFields(T& record)
    {
        worldStoreFields(*this, record);
        IntoRange<T> within{record};
        worldStoreFields(within, record);
    }
    // What goes out as the wire's enumerations holds one of their values, as
    // the store asks: each one no new record holds.
    void fill(standin::WorldMagic& magic)
    {
        fillFields(magic);
        magic.part = 2;
    }
    void fill(standin::WorldMail& mail)
    {
        fillFields(mail);
        mail.type = 3;
        mail.status = 1;
    }
    void fill(standin::WorldChatLine& line)
    {
        fillFields(line);
        line.channel = 4;
    }
    void fill(standin::WorldRanked& ranked)
    {
        fillFields(ranked);
        ranked.phase = 2;
    }
    // A climb's offers name buffs (kinds 0 to 3), as the store asks.
    void fill(standin::WorldTower& tower)
    {
        fillFields(tower);
        const int kinds[3] = {1, 3, 0};  // none the default offer holds in its place
        for (int i = 0; i < 3; ++i) tower.offer[i] = kinds[i];
    }

private:
    long long m_next = 0;
};

// Whatever a record of the world holds comes back from its document: a field
// the reader skipped, misread or took under another's key would keep the
// fresh world's value and show in the second document. What each start sets
// afresh (the run's settings, its connections) stays the reader's own.
TEST(WorldStoreTest, EveryKeptFieldComesBackAsItWasWritten)
{
    standin::WorldState written = standin::WorldState::demo();
    Filler filler;
    filler.fill(written);
    const std::string text = standin::worldStoreText(written);

    standin::WorldState read = standin::WorldState::demo();
    read.offerGuideSkip = true;
    read.startKit.level = 33;
    std::string error;
    ASSERT_TRUE(standin::readWorldStoreText(text, read, &error)) << error;
    EXPECT_EQ(firstDifference(text, standin::worldStoreText(read)), "");
    EXPECT_NE(text, standin::worldStoreText(standin::WorldState::demo()));

    EXPECT_TRUE(read.offerGuideSkip);
    EXPECT_EQ(read.startKit.level, 33);
    EXPECT_TRUE(read.sessions.empty());
    EXPECT_EQ(read.servers.size(), standin::WorldState::demo().servers.size());
    EXPECT_EQ(text.find("\"sessions\""), std::string::npos);
    EXPECT_EQ(text.find("\"startKit\""), std::string::npos);
    // A standing clock stands where it stood; the marks of a running one
    // let it run on from the real time.
    EXPECT_EQ(read.clock.now(), written.clock.now());
}

// A document is set aside, never deleted, for every way it can be wrong; the
// log says so in one line, the world starts from the state it was given, and
// its first change makes a new document.
TEST(WorldStoreTest, ADamagedOrNewerDocumentIsSetAsideAndTheWorldStartsFresh)
{
    Folder folder("world-store-refused");
    const fs::path path = folder.path / "standin-world.store";
    standin::WorldState played = standin::WorldState::demo();
    played.nextId = 4242;
    played.accounts.push_back({"guest1000", "secret", "token", true, 1000});
    {
        standin::WorldStore store(path.string(), nullptr);
        ASSERT_TRUE(store.keep(played));
    }
    const std::string whole = readFile(path);
    const size_t bodyAt = whole.find('\n') + 1;
    const std::string body = whole.substr(bodyAt);
    // A header that tells the truth about `body`, with its version.
    auto document = [](const std::string& body, int version) {
        const auto sum = static_cast<unsigned>(crc32(0L, reinterpret_cast<const Bytef*>(body.data()),
                                                    static_cast<uInt>(body.size())));
        char header[96];
        std::snprintf(header, sizeof header, "standin-world-store %d %zu %08x\n", version, body.size(), sum);
        return header + body;
    };
    std::string flipped = whole;
    flipped[flipped.find("4242")] = '5';
    std::string wrongKind = body;
    wrongKind.replace(wrongKind.find("4242"), 4, "\"many\"");
    // Whole documents whose values no reply could use: each would overflow
    // or index past a list later, in the middle of a game.
    auto withHero = [&](const std::function<void(standin::WorldState&, standin::WorldCharacter&)>& spoil) {
        standin::WorldState state = played;
        standin::WorldCharacter& hero = state.characters[1000];
        hero.id = 1000;
        spoil(state, hero);
        return document(standin::worldStoreText(state), 1);
    };

    struct Case {
        const char* what;
        std::string bytes;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"cut short in its body", whole.substr(0, bodyAt + body.size() / 2), "is damaged (it holds"},
        {"a byte changed", flipped, "is damaged (its checksum does not match)"},
        {"empty", "", "is damaged (it is not a store of this world)"},
        {"another file", "{\"accounts\": []}\n", "is damaged (it is not a store of this world)"},
        {"a body that is not JSON", document("{\"nextId\": ", 1), "is damaged (it is not JSON"},
        {"a field of the wrong kind", document(wrongKind, 1), "is damaged (nextId is not a whole number)"},
        {"written by a newer world", document(body, standin::kWorldStoreVersion + 1),
         "was written by a newer world (version 2, this world reads up to 1)"},
        {"nested past the JSON reader's limit", document(std::string(100000, '[') + std::string(100000, ']'), 1),
         "is damaged (it cannot be read ("},
        {"a negative bowl level", withHero([](standin::WorldState&, auto& hero) { hero.events.bowlLevel = -1; }),
         "is damaged (characters[1000].events.bowlLevel is not a raise of the bowl from 0 to 7)"},
        {"a list shorter than its table",
         withHero([](standin::WorldState&, auto& hero) { hero.events.vipShopBought.resize(3); }),
         "is damaged (characters[1000].events.vipShopBought is not a list of at least 8)"},
        {"a climb's offer naming no buff", withHero([](standin::WorldState&, auto& hero) { hero.tower.offer[1] = 9; }),
         "is damaged (characters[1000].tower.offer[1] is not a buff's kind from 0 to 3)"},
        {"ingots at the 32-bit limit", withHero([](standin::WorldState&, auto& hero) { hero.dollar = 2147483647; }),
         "is damaged (characters[1000].dollar is not a figure from 0 to 2^30)"},
        {"a magic item worn in part 16", withHero([](standin::WorldState&, auto& hero) {
             hero.magic.push_back({});
             hero.magic.back().part = 16;
         }),
         "is damaged (characters[1000].magic[0].part is not a magic item's part from 0 to 3)"},
        {"a number past 2^53", withHero([](standin::WorldState&, auto& hero) { hero.staminaSince = (1LL << 62); }),
         "is damaged (characters[0][1].staminaSince is not a whole number within 2^53)"},
        {"a clock near the 64-bit limit",
         withHero([](standin::WorldState& state, auto&) { state.clock.restore({true, (1LL << 53) - 1, 0}); }),
         "is damaged (clock.at is not a time from the epoch to the year 9999)"},
        {"an event's end before the epoch",
         withHero([](standin::WorldState& state, auto&) { state.bowlEvent.endsAt = -(1LL << 40); }),
         "is damaged (bowlEvent.endsAt is not a time from the epoch to the year 9999)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(folder.path)) fs::remove(entry.path());
        writeFile(path, c.bytes);
        std::vector<std::string> log;
        standin::WorldStore store(path.string(), [&log](const std::string& line) { log.push_back(line); });
        standin::WorldState state = standin::WorldState::demo();
        // The fresh world as it was made: a second demo world made later
        // could read the wall clock a second on.
        const std::string fresh = standin::worldStoreText(state);
        ASSERT_EQ(store.open(state), standin::WorldStore::Opened::SetAside);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(path.string() + " " + c.said), std::string::npos) << log[0];
        EXPECT_NE(log[0].find("kept aside as " + store.setAside() + "; the world starts fresh"), std::string::npos)
            << log[0];
        EXPECT_EQ(readFile(store.setAside()), c.bytes);
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(standin::worldStoreText(state), fresh);
        ASSERT_TRUE(store.keep(state));
        EXPECT_TRUE(fs::exists(path));
        EXPECT_EQ(readFile(store.setAside()), c.bytes);
    }

    // What is not a file at all (a pipe, a folder) is set aside as well,
    // never waited on: reading a pipe would block the start for ever.
    for (const char* what : {"pipe", "folder"}) {
        SCOPED_TRACE(what);
        for (const auto& entry : fs::directory_iterator(folder.path)) fs::remove_all(entry.path());
        if (std::string(what) == "pipe") ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        else fs::create_directory(path);
        std::vector<std::string> log;
        standin::WorldStore store(path.string(), [&log](const std::string& line) { log.push_back(line); });
        standin::WorldState state = standin::WorldState::demo();
        ASSERT_EQ(store.open(state), standin::WorldStore::Opened::SetAside);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(path.string() + " is damaged (it is not a regular file); kept aside as " +
                              store.setAside()),
                  std::string::npos)
            << log[0];
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(fs::status(store.setAside()).type(),
                  std::string(what) == "pipe" ? fs::file_type::fifo : fs::file_type::directory);
        ASSERT_TRUE(store.keep(state));
        EXPECT_TRUE(fs::is_regular_file(path));
    }
    for (const auto& entry : fs::directory_iterator(folder.path)) fs::remove_all(entry.path());

    // The whole document is read back, and a second world refuses nothing.
    writeFile(path, whole);
    std::vector<std::string> log;
    standin::WorldStore store(path.string(), [&log](const std::string& line) { log.push_back(line); });
    standin::WorldState state = standin::WorldState::demo();
    ASSERT_EQ(store.open(state), standin::WorldStore::Opened::Continued);
    EXPECT_EQ(state.nextId, 4242);
    ASSERT_NE(state.account("guest1000"), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"the world is kept in " + path.string() + " (continued: 2 accounts, 0 heroes)"}));
}

// An older world kept its accounts' passwords in the clear and its channel
// users as plain accounts. Read, a password is hashed (the next document
// holds the hash, never the clear password) and still signs in, and a
// channel user's account is a channel user's again.
TEST(WorldStoreTest, AnOlderWorldsClearPasswordsAreKeptHashed)
{
    Folder folder("world-store-older-accounts");
    const fs::path path = folder.path / "standin-world.store";
    standin::WorldState older = standin::WorldState::demo();
    older.accounts.push_back({"guest1000", "Clear4242", "token", true, 0});
    older.accounts.push_back({"1_player", "", "token2", false, 0});
    {
        standin::WorldStore store(path.string(), nullptr);
        ASSERT_TRUE(store.keep(older));
    }
    standin::WorldStore store(path.string(), nullptr);
    standin::WorldState state = standin::WorldState::demo();
    ASSERT_EQ(store.open(state), standin::WorldStore::Opened::Continued);
    ASSERT_NE(state.account("guest1000"), nullptr);
    EXPECT_TRUE(standin::worldPasswordMatches(state.account("guest1000")->password, "Clear4242"));
    ASSERT_NE(state.account("1_player"), nullptr);
    EXPECT_TRUE(state.account("1_player")->channel);
    ASSERT_TRUE(store.keep(state));
    EXPECT_EQ(readFile(path).find("Clear4242"), std::string::npos);
}

// ---- The run program's world, killed outright ----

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

// The game port the world's first line names.
int gamePortOf(const std::string& said)
{
    const std::string key = "listening on 127.0.0.1:";
    const size_t at = said.find(key);
    return at == std::string::npos ? 0 : std::atoi(said.c_str() + at + key.size());
}

// The mails the kept world's hero sent, in order.
std::vector<std::string> keptMails(const fs::path& path, std::string& why)
{
    standin::WorldStore store(path.string(), [&why](const std::string& line) { why = line; });
    standin::WorldState state = standin::WorldState::demo();
    std::vector<std::string> mails;
    if (store.open(state) != standin::WorldStore::Opened::Continued) return mails;
    for (const auto& sent : state.social.sent) mails.push_back(sent.second.content);
    return mails;
}

// The run program's world with a store, killed with SIGKILL once the client
// has read the k-th answer of a stream of mails written ahead of the answers:
// it dies while it works on the commands behind, in its writes among them.
// Restarted from the same file, its books hold every mail it answered (the
// client's count and the world's own "answered" lines), in order, and at
// most the one mail it was working on besides. The file is never refused.
TEST(WorldStoreTest, AWorldKilledInTheMiddleOfAStreamKeepsEveryCommandItAnswered)
{
    Folder folder("world-store-killed");
    const fs::path path = folder.path / "standin-world.store";
    // The demo account with a known sign-in token, as it was left.
    const std::vector<std::string> argv = marmot::test::runProgramOnDemoStore(path);
    ASSERT_FALSE(argv.empty());
    const std::string login = marmot::test::demoLogin();
    const int kills[] = {1, 2, 3, 5, 8, 13, 21, 34};
    constexpr int kStream = 40;
    std::vector<std::string> expected;
    for (int round = 0; round < static_cast<int>(std::size(kills)); ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        WorldProcess world(argv);
        ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
        EXPECT_EQ(world.count("the world is kept in " + path.string() + " (continued: "), 1u) << world.said();
        CountingGameLine line(gamePortOf(world.said()));
        ASSERT_TRUE(line.open());
        line.send(login);
        ASSERT_TRUE(line.waitForFrames(kLoginFrame, 1));
        if (round == 0) {
            line.send("1 CreateCharacter 守夜人 10901");
            ASSERT_TRUE(line.waitForFrames(kHeroMadeFrame, 1));
        }
        const size_t answeredBefore = round == 0 ? 2 : 1;
        ASSERT_TRUE(world.waitForLine("answered:", answeredBefore)) << world.said();
        std::vector<std::string> stream;
        std::string burst;
        for (int i = 0; i < kStream; ++i) {
            stream.push_back("r" + std::to_string(round + 1) + "-m" + std::to_string(i + 1));
            line.send(std::to_string(i + 2) + " SendMail 江临风 信 " + stream.back());
        }
        ASSERT_TRUE(line.waitForFrames(kSendMailFrame, kills[round]));
        ASSERT_TRUE(world.end(SIGKILL));
        // What reached the client before the connection broke.
        line.waitForFrames(kSendMailFrame, kStream + 1);
        const int read = line.framesOf(kSendMailFrame);
        const int answered = static_cast<int>(world.count("answered:") - answeredBefore);

        // A document begun and not yet renamed: the kill came in a write.
        const bool inAWrite = fs::exists(path.string() + ".new");
        std::string why;
        const std::vector<std::string> mails = keptMails(path, why);
        ASSERT_GE(mails.size(), expected.size()) << why;
        const int kept = static_cast<int>(mails.size() - expected.size());
        std::printf("kill %d: after the client read %d answers; the world had answered %d; %d kept%s\n", round + 1,
                    read, answered, kept, inAWrite ? "; killed in a write" : "");
        EXPECT_GE(kept, read) << "an answered mail was lost";
        EXPECT_LE(kept, answered + 1) << "more than the command in flight was kept";
        for (int i = 0; i < kept && i < kStream; ++i) expected.push_back(stream[static_cast<size_t>(i)]);
        EXPECT_EQ(mails, expected);
        EXPECT_TRUE(fs::exists(path));
        for (const auto& entry : fs::directory_iterator(folder.path))
            EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos) << entry.path();
    }

    // The last world comes back with its hero, and ends cleanly on SIGTERM.
    WorldProcess world(argv);
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    CountingGameLine line(gamePortOf(world.said()));
    ASSERT_TRUE(line.open());
    line.send(login);
    ASSERT_TRUE(world.waitForLine("world: login demo: with a hero")) << world.said();
    int status = -1;
    ASSERT_TRUE(world.end(SIGTERM, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << world.said();
    std::string why;
    EXPECT_EQ(keptMails(path, why), expected) << why;
}

// ---- One world per store, and nothing answered that is not kept ----

// The run program on a store, its game port picked freely.
std::vector<std::string> worldOn(const fs::path& store)
{
    const std::string resources = marmot::test::stagedResourceDir();
    const std::string program = fs::path(resources).parent_path() / "tools/standin-server/standin-server";
    return {program, "--port", "0", "--bundle", resources, "--store", store.string()};
}

std::string demoLogin()
{
    return std::string("{\"Command\":\"PlatformLogin\",\"Account\":\"demo\",\"Password\":\"") + kToken + "\"}";
}

// A store that holds the demo account with a known token, written as the
// run program's world leaves it.
void seedDemo(const fs::path& path)
{
    standin::WorldState seed = standin::WorldState::demo();
    seed.account("demo")->token = kToken;
    standin::WorldStore store(path.string(), nullptr);
    ASSERT_TRUE(store.keep(seed));
}

// A store is held by the world that opened it while it lives: a second one
// is refused in one line that names the store and the holder, writes
// nothing, and the store is free again once the first has gone.
TEST(WorldStoreTest, AStoreIsHeldByOneWorldAtATime)
{
    Folder folder("world-store-held");
    const fs::path path = folder.path / "standin-world.store";
    std::vector<std::string> log;
    const auto logTo = [&log](const std::string& line) { log.push_back(line); };
    standin::WorldState played = standin::WorldState::demo();
    played.nextId = 5151;
    {
        standin::WorldStore first(path.string(), nullptr);
        standin::WorldState state = standin::WorldState::demo();
        ASSERT_EQ(first.open(state), standin::WorldStore::Opened::Fresh);
        ASSERT_TRUE(first.keep(played));

        standin::WorldStore second(path.string(), logTo);
        standin::WorldState other = standin::WorldState::demo();
        ASSERT_EQ(second.open(other), standin::WorldStore::Opened::Held);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].rfind("the world's store " + path.string() + " is held by another world (process " +
                                   std::to_string(::getpid()) + ", since ",
                               0),
                  0u)
            << log[0];
        EXPECT_NE(log[0].find(" UTC); this world does not start"), std::string::npos) << log[0];
        EXPECT_EQ(second.holder().rfind("process " + std::to_string(::getpid()), 0), 0u) << second.holder();
        other.nextId = 1;
        EXPECT_FALSE(second.keep(other));
        standin::WorldStore third(path.string(), nullptr);
        EXPECT_FALSE(third.keep(other)) << "a store kept without open() is held all the same";
    }
    standin::WorldStore after(path.string(), logTo);
    standin::WorldState state = standin::WorldState::demo();
    ASSERT_EQ(after.open(state), standin::WorldStore::Opened::Continued);
    EXPECT_EQ(state.nextId, 5151);
}

// Two run programs on one store (two runs of the run command on one data
// folder): the second says in one line which store and which world hold it
// and ends with status 1 without listening; the first plays on.
TEST(WorldStoreTest, ASecondWorldOnAStoreRefusesToStart)
{
    Folder folder("world-store-second");
    const fs::path path = folder.path / "standin-world.store";
    seedDemo(path);
    WorldProcess first(worldOn(path));
    ASSERT_TRUE(first.waitForLine("listening on")) << first.said();

    WorldProcess second(worldOn(path));
    int status = -1;
    ASSERT_TRUE(second.waitForEnd(status)) << second.said();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << second.said();
    EXPECT_EQ(second.count("world: the world's store " + path.string() + " is held by another world (process " +
                           std::to_string(first.pid()) + ", since "),
              1u)
        << second.said();
    EXPECT_EQ(second.count("listening on"), 0u) << second.said();

    CountingGameLine line(gamePortOf(first.said()));
    ASSERT_TRUE(line.open());
    line.send(demoLogin());
    ASSERT_TRUE(line.waitForFrames(kLoginFrame, 1));
    ASSERT_TRUE(first.end(SIGTERM, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << first.said();
}

// The run program under a file-size limit (what a full disk does to its
// writes): mails are answered while the store can take them; the first
// that would grow it past the limit is refused in the client's busy words,
// and so is every one after, the world goes on (SIGXFSZ does not end it)
// and says why once. A restart finds exactly the mails answered, and the
// next is kept once the store can be written.
TEST(WorldStoreTest, AChangeTheStoreCannotKeepIsUndoneAndRefused)
{
    Folder folder("world-store-full");
    const fs::path path = folder.path / "standin-world.store";
    seedDemo(path);
    {
        WorldProcess world(worldOn(path));
        ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
        CountingGameLine line(gamePortOf(world.said()));
        ASSERT_TRUE(line.open());
        line.send(demoLogin());
        ASSERT_TRUE(line.waitForFrames(kLoginFrame, 1));
        line.send("1 CreateCharacter 守夜人 10901");
        ASSERT_TRUE(line.waitForFrames(kHeroMadeFrame, 1));
        ASSERT_TRUE(world.end(SIGTERM));
    }
    const auto stored = fs::file_size(path);
    WorldProcess world(worldOn(path), stored + 3000);
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    CountingGameLine line(gamePortOf(world.said()));
    ASSERT_TRUE(line.open());
    line.send(demoLogin());
    ASSERT_TRUE(line.waitForFrames(kLoginFrame, 1));

    // One at a time, each answer read before the next is sent.
    std::vector<std::string> answered;
    int refused = 0;
    for (int i = 0; i < 40 && refused < 3; ++i) {
        const std::string mail = "m" + std::to_string(i + 1) + "-" + std::string(400, 'x');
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
    const size_t stretches = 1 + world.count(" is written again");
    EXPECT_EQ(world.count("cannot be written: "), stretches) << world.said();
    EXPECT_EQ(world.count("File too large"), stretches) << world.said();
    EXPECT_EQ(world.count("refused, not kept: "), 3u) << world.said();
    EXPECT_FALSE(fs::exists(path.string() + ".new")) << "a write begun and failed stays on the disk";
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
    next.send(demoLogin());
    ASSERT_TRUE(next.waitForFrames(kLoginFrame, 1));
    next.send("2 SendMail 江临风 信 after");
    ASSERT_TRUE(next.waitForFrames(kSendMailFrame, 1));
    EXPECT_EQ(next.framesOf(kGeneralErrorFrame), 0);
    ASSERT_TRUE(again.end(SIGTERM));
    answered.push_back("after");
    EXPECT_EQ(keptMails(path, why), answered) << why;
}

}  // namespace
