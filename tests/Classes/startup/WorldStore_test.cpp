// The world's store, in process: every field it keeps comes back as it was
// written; a file that is no store of this world is set aside, said in one
// line of the log, and the world starts fresh; a row that cannot be read is
// set aside and costs its own account alone, and the writer refuses what the
// reader would; a store is held by one world at a time; a document of the
// previous version is moved in once.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "standin/world/WorldAccounts.h"
#include "standin/world/WorldRanges.h"
#include "standin/world/WorldState.h"
#include "standin/world/WorldStore.h"
#include "standin/world/WorldStoreFields.h"
#include "tests/Classes/startup/StoreRows.h"
#include "tests/Classes/startup/WorldProcess.h"

namespace {

namespace fs = std::filesystem;
using marmot::test::Folder;
using marmot::test::onStore;
using marmot::test::storeValue;
using standin::WorldState;
using standin::WorldStore;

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
    void fill(std::weak_ptr<standin::WorldBooks>&) {}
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
    template <class T>
    void fill(std::list<T>& list)
    {
        list.assign(2, T{});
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
    // A hero's name is one a screen could send: letters and digits, no
    // quote or line feed.
    void fill(standin::WorldCharacter& hero)
    {
        fillFields(hero);
        hero.name = "名字" + std::to_string(++m_next);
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
    // A hero is kept by his id.
    void fill(std::map<long long, standin::WorldCharacter>& heroes)
    {
        heroes.clear();
        for (int i = 0; i < 2; ++i) {
            standin::WorldCharacter hero;
            fill(hero);
            heroes[hero.id] = hero;
        }
    }

private:
    long long m_next = 0;
};

// Whatever a record of the world holds comes back from its rows: a field the
// store skipped, misread or took under another's key would keep the fresh
// world's value and show in the second document. What each start sets
// afresh (the run's settings, its connections) stays the reader's own.
TEST(WorldStoreTest, EveryKeptFieldComesBackAsItWasWritten)
{
    Folder folder("world-store-fields");
    const fs::path path = folder.path / "standin-world.store";
    standin::WorldState written = standin::WorldState::demo();
    Filler filler;
    filler.fill(written);
    // A password is kept hashed: one in the clear is an older world's, hashed
    // when read.
    for (standin::WorldAccount& account : written.accounts) account.password = standin::worldPasswordHash(account.password);
    {
        WorldStore store(path.string(), nullptr);
        ASSERT_EQ(store.open(written), WorldStore::Opened::Fresh);
    }
    const std::string text = standin::worldStoreText(written);

    standin::WorldState read = standin::WorldState::demo();
    read.offerGuideSkip = true;
    read.startKit.level = 33;
    WorldStore store(path.string(), nullptr);
    ASSERT_EQ(store.open(read), WorldStore::Opened::Continued);
    EXPECT_TRUE(read.accounts.empty()) << "accounts are read when named, not at start";
    EXPECT_TRUE(read.characters.empty()) << "heroes are read when named, not at start";
    for (const standin::WorldAccount& account : written.accounts) EXPECT_NE(read.account(account.name), nullptr);
    for (const auto& hero : written.characters) EXPECT_NE(read.hero(hero.first), nullptr);
    EXPECT_EQ(firstDifference(text, standin::worldStoreText(read)), "");
    EXPECT_NE(text, standin::worldStoreText(standin::WorldState::demo()));

    EXPECT_TRUE(read.offerGuideSkip);
    EXPECT_EQ(read.startKit.level, 33);
    EXPECT_TRUE(read.sessions.empty());
    EXPECT_EQ(read.servers.size(), standin::WorldState::demo().servers.size());
    EXPECT_EQ(text.find("\"sessions\""), std::string::npos);
    EXPECT_EQ(text.find("\"startKit\""), std::string::npos);
    EXPECT_EQ(text.find("\"row\""), std::string::npos);
    // A standing clock stands where it stood; the marks of a running one
    // let it run on from the real time.
    EXPECT_EQ(read.clock.now(), written.clock.now());
}

// A store that holds the demo world with three accounts, each with a hero.
void seedThree(const fs::path& path)
{
    standin::WorldState seed = standin::WorldState::demo();
    seed.accounts.clear();
    for (long long id : {5001, 5002, 5003}) {
        standin::WorldAccount account;
        account.name = "player" + std::to_string(id);
        account.characterId = id;
        seed.accounts.push_back(account);
        standin::WorldCharacter& hero = seed.characters[id];
        hero.id = id;
        hero.name = "hero" + std::to_string(id);
    }
    WorldStore store(path.string(), nullptr);
    ASSERT_EQ(store.open(seed), WorldStore::Opened::Fresh);
}

// One bad record costs one account, and the writer refuses what the reader
// would: for each way a row can be wrong, its value written straight into the
// row is set aside when read (kept, marked, said once in the log), every other
// row reads; and the same value in the world's memory is refused by the
// writer with the same reason, nothing written.
TEST(WorldStoreTest, ARowThatCannotBeReadIsSetAsideAndTheWriterRefusesItsValues)
{
    using Spoil = std::function<void(standin::WorldState&)>;
    auto hero = [](standin::WorldState& state) -> standin::WorldCharacter& { return *state.hero(5002); };
    struct Case {
        const char* what;
        const char* table;  // whose row: "heroes" (hero 5002), "accounts" (player5002), "shared"
        const char* key;    // a shared record's key
        std::string sql;    // the new body of the row
        Spoil spoil;        // the same value in memory (none where memory cannot hold it)
        const char* said;
    };
    const std::vector<Case> cases = {
        {"not JSON", "heroes", "", "'{\"id\": 5002,'", nullptr, "it is not JSON"},
        {"ingots at the 32-bit limit", "heroes", "", "json_set(body, '$.dollar', 2147483647)",
         [&](WorldState& s) { hero(s).dollar = 2147483647; }, "dollar is not a figure from 0 to 2^30"},
        {"a magic item worn in part 16", "heroes", "", "json_set(body, '$.magic', json('[{\"part\": 16}]'))",
         [&](WorldState& s) { hero(s).magic.assign(1, {}), hero(s).magic[0].part = 16; },
         "magic[0].part is not a magic item's part from 0 to 3"},
        {"a negative bowl level", "heroes", "", "json_set(body, '$.events.bowlLevel', -1)",
         [&](WorldState& s) { hero(s).events.bowlLevel = -1; },
         "events.bowlLevel is not a raise of the bowl from 0 to 7"},
        {"a list shorter than its table", "heroes", "",
         "json_set(body, '$.events.vipShopBought', json('[false, false, false]'))",
         [&](WorldState& s) { hero(s).events.vipShopBought.resize(3); },
         "events.vipShopBought is not a list of at least 8"},
        {"a climb's offer naming no buff", "heroes", "", "json_set(body, '$.tower.offer[1]', 9)",
         [&](WorldState& s) { hero(s).tower.offer[1] = 9; }, "tower.offer[1] is not a buff's kind from 0 to 3"},
        {"a number past 2^53", "heroes", "", "json_set(body, '$.staminaSince', 4611686018427387904)",
         [&](WorldState& s) { hero(s).staminaSince = 1LL << 62; }, "staminaSince is not a whole number within 2^53"},
        {"another hero's id", "heroes", "", "json_set(body, '$.id', 5003)", nullptr, "it names another hero"},
        {"an account's field of the wrong kind", "accounts", "", "json_set(body, '$.characterId', 'many')", nullptr,
         "characterId is not a whole number"},
        {"an account naming another", "accounts", "", "json_set(body, '$.name', 'player5001')", nullptr,
         "it names another account"},
        {"a clock near the 64-bit limit", "shared", "clock", "json_set(body, '$.at', 9007199254740991)",
         [](WorldState& s) { s.clock.restore({true, (1LL << 53) - 1, 0}); },
         "clock.at is not a time from the epoch to the year 9999"},
        {"an event's end before the epoch", "shared", "bowlEvent", "json_set(body, '$.endsAt', -1099511627776)",
         [](WorldState& s) { s.bowlEvent.endsAt = -(1LL << 40); }, "bowlEvent.endsAt is not a time from the epoch to the year 9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder("world-store-row");
        const fs::path path = folder.path / "standin-world.store";
        seedThree(path);
        const std::string table = c.table;
        const std::string where = table == "heroes"     ? "id = 5002"
                                  : table == "accounts" ? "name = 'player5002'"
                                                        : "key = '" + std::string(c.key) + "'";
        if (c.spoil) {
            // The writer first: the value never reaches the row.
            std::vector<std::string> log;
            WorldStore store(path.string(), [&log](const std::string& line) { log.push_back(line); });
            standin::WorldState state = standin::WorldState::demo();
            ASSERT_EQ(store.open(state), WorldStore::Opened::Continued);
            ASSERT_NE(state.hero(5002), nullptr);
            const std::string kept = standin::worldStoreText(state);
            c.spoil(state);
            log.clear();
            EXPECT_FALSE(store.keep(state));
            ASSERT_EQ(log.size(), 1u);
            // The same field, in the words of the table of ranges.
            const std::string field = std::string(c.said).substr(0, std::string(c.said).find(" is not "));
            EXPECT_NE(log[0].find(" refuses a change: "), std::string::npos) << log[0];
            EXPECT_NE(log[0].find(field + " is not "), std::string::npos) << log[0];
            store.undo(state);
            EXPECT_EQ(standin::worldStoreText(state), kept) << "the refused change is undone";
        }
        ASSERT_EQ(onStore(path, "UPDATE " + table + " SET body = " + c.sql + " WHERE " + where), "");

        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start == 0 ? "first start" : "second start");
            std::vector<std::string> log;
            WorldStore store(path.string(), [&log](const std::string& line) { log.push_back(line); });
            standin::WorldState state = standin::WorldState::demo();
            const auto fresh = state.clock.marks();
            const long long freshBowl = state.bowlEvent.endsAt;
            ASSERT_EQ(store.open(state), WorldStore::Opened::Continued);
            // A name is taken by an account the store keeps, loaded or not,
            // and by one it keeps aside: a registration or a new guest never
            // takes it.
            EXPECT_TRUE(state.accountNameTaken("player5003"));
            EXPECT_TRUE(state.accountNameTaken("player5002"));
            EXPECT_FALSE(state.accountNameTaken("player5004"));
            state.accounts.clear();
            // The other accounts play on.
            EXPECT_NE(state.account("player5001"), nullptr);
            EXPECT_NE(state.hero(5001), nullptr);
            EXPECT_NE(state.hero(5003), nullptr);
            if (table == "heroes") {
                EXPECT_NE(state.account("player5002"), nullptr);
                EXPECT_EQ(state.hero(5002), nullptr);
                EXPECT_FALSE(state.accountSetAside("player5002")) << "the account reads; his hero does not";
            } else if (table == "accounts") {
                EXPECT_EQ(state.account("player5002"), nullptr);
                EXPECT_TRUE(state.accountSetAside("player5002"));
                EXPECT_TRUE(state.nameTaken("hero5002")) << "his hero's name stays his";
            } else {
                // The shared record starts afresh.
                EXPECT_EQ(state.clock.marks().at, fresh.at);
                EXPECT_EQ(state.bowlEvent.endsAt, freshBowl);
            }
            EXPECT_FALSE(state.accountSetAside("player5001"));
            // Said once, when it is first found, beside the start's own line.
            std::vector<std::string> said;
            for (const std::string& line : log)
                if (line.find("kept aside") != std::string::npos) said.push_back(line);
            EXPECT_EQ(log.size(), start == 0 ? 2u : 1u);
            ASSERT_EQ(said.size(), start == 0 ? 1u : 0u);
            if (start == 0) EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
        }
        // Kept where it was, marked.
        EXPECT_EQ(storeValue(path, "SELECT count(*) FROM " + table + " WHERE " + where + " AND aside IS NOT NULL"), "1");
    }
}

// A change the store refuses (here: a value out of its range) is undone
// whole: the loaded hero as last written, a hero and an account never
// written taken out, the shared records as they were.
TEST(WorldStoreTest, AChangeTheStoreRefusesIsUndoneWhole)
{
    Folder folder("world-store-undo");
    const fs::path path = folder.path / "standin-world.store";
    seedThree(path);
    WorldStore store(path.string(), nullptr);
    standin::WorldState state = standin::WorldState::demo();
    ASSERT_EQ(store.open(state), WorldStore::Opened::Continued);
    ASSERT_NE(state.hero(5001), nullptr);
    const std::string kept = standin::worldStoreText(state);
    const long long nextId = state.nextId;

    state.hero(5001)->coin = 77;
    state.characters[6000].id = 6000;
    state.accounts.push_back({"newcomer", "", "", true, 6000});
    state.nextId += 5;
    state.characters[6000].dollar = 2147483647;
    EXPECT_FALSE(store.keep(state));
    store.undo(state);
    EXPECT_EQ(standin::worldStoreText(state), kept);
    EXPECT_EQ(state.nextId, nextId);
    EXPECT_EQ(state.characters.count(6000), 0u);
    EXPECT_EQ(state.account("newcomer"), nullptr);
}

// A file that is no store of this world is set aside, never deleted, for
// every way it can be wrong; the log says so in one line, and a new store
// takes its place.
TEST(WorldStoreTest, AFileThatIsNoStoreIsSetAsideAndTheWorldStartsFresh)
{
    Folder folder("world-store-refused");
    const fs::path path = folder.path / "standin-world.store";
    // The bytes of a store whose first page, past the file's header (its
    // schema), is overwritten: a damaged page elsewhere is repaired
    // (WorldStoreRepair_test.cpp), this one cannot be.
    std::string damaged;
    {
        standin::WorldState seed = standin::WorldState::demo();
        WorldStore store(path.string(), nullptr);
        ASSERT_EQ(store.open(seed), WorldStore::Opened::Fresh);
    }
    damaged = readFile(path);
    ASSERT_GE(damaged.size(), 4096u);
    for (size_t i = 100; i < 4096; ++i) damaged[i] = static_cast<char>(i * 7);
    std::string foreign;
    {
        ASSERT_EQ(onStore(folder.path / "foreign", "CREATE TABLE notes(text)"), "");
        foreign = readFile(folder.path / "foreign");
        fs::remove(folder.path / "foreign");
    }
    std::string newer;
    {
        standin::WorldState seed = standin::WorldState::demo();
        WorldStore store((folder.path / "newer").string(), nullptr);
        ASSERT_EQ(store.open(seed), WorldStore::Opened::Fresh);
    }
    ASSERT_EQ(onStore(folder.path / "newer", "UPDATE meta SET value = '3' WHERE key = 'version'"), "");
    newer = readFile(folder.path / "newer");
    fs::remove(folder.path / "newer");
    // Documents of the previous version that it refused too.
    standin::WorldState played = standin::WorldState::demo();
    played.nextId = 4242;
    const std::string body = standin::worldStoreText(played);
    const std::string whole = standin::worldStoreDocument(body);
    std::string flipped = whole;
    flipped[flipped.find("4242")] = '5';
    std::string newerDocument = whole;
    newerDocument.replace(newerDocument.find(" 1 "), 3, " 2 ");

    struct Case {
        const char* what;
        std::string bytes;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"some other file", "{\"accounts\": []}\n", "is damaged (it is not a store of this world)"},
        {"another program's database", foreign, "is damaged (it is not a store of this world)"},
        {"a database whose first page is damaged", damaged, "is damaged (it fails the database's check"},
        {"a store of a newer world", newer, "was written by a newer world (version 3, this world reads up to 2)"},
        {"a document cut short", whole.substr(0, whole.size() / 2), "is damaged (it holds"},
        {"a document with a byte changed", flipped, "is damaged (its checksum does not match)"},
        {"a document that is not JSON", standin::worldStoreDocument("{\"nextId\": "), "is damaged (it is not JSON"},
        {"a document that is no record", standin::worldStoreDocument("[]"), "is damaged (it is not a record)"},
        {"a document of a newer world", newerDocument, "was written by a newer world (a document of version 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(folder.path)) fs::remove(entry.path());
        writeFile(path, c.bytes);
        std::vector<std::string> log;
        {
            WorldStore store(path.string(), [&log](const std::string& line) { log.push_back(line); });
            standin::WorldState state = standin::WorldState::demo();
            state.nextId = 31;
            ASSERT_EQ(store.open(state), WorldStore::Opened::SetAside);
            ASSERT_EQ(log.size(), 1u) << log.back();
            EXPECT_NE(log[0].find(path.string() + " " + c.said), std::string::npos) << log[0];
            EXPECT_NE(log[0].find("kept aside as " + store.setAside() + "; the world starts fresh"), std::string::npos)
                << log[0];
            EXPECT_TRUE(readFile(store.setAside()) == c.bytes) << "what was set aside is not as it was found";
            EXPECT_EQ(state.nextId, 31);
            EXPECT_NE(state.account("demo"), nullptr);
        }
        // In its place, a store of this world with the fresh world in it.
        WorldStore again(path.string(), nullptr);
        standin::WorldState state = standin::WorldState::demo();
        ASSERT_EQ(again.open(state), WorldStore::Opened::Continued);
        EXPECT_EQ(state.nextId, 31);
    }
}

// A store is held by the world that opened it while it lives: a second one
// is refused in one line that names the store and the holder, and the store
// is free again once the first has gone.
TEST(WorldStoreTest, AStoreIsHeldByOneWorldAtATime)
{
    Folder folder("world-store-held");
    const fs::path path = folder.path / "standin-world.store";
    std::vector<std::string> log;
    const auto logTo = [&log](const std::string& line) { log.push_back(line); };
    {
        standin::WorldStore first(path.string(), nullptr);
        standin::WorldState state = standin::WorldState::demo();
        ASSERT_EQ(first.open(state), standin::WorldStore::Opened::Fresh);
        state.nextId = 5151;
        ASSERT_TRUE(first.keep(state));

        standin::WorldStore second(path.string(), logTo);
        standin::WorldState other = standin::WorldState::demo();
        ASSERT_EQ(second.open(other), standin::WorldStore::Opened::Held);
        EXPECT_EQ(log, std::vector<std::string>{"the world's store " + path.string() +
                                                " is held by another world (process " + std::to_string(::getpid()) +
                                                "); this world does not start"});
        EXPECT_EQ(second.holder(), "process " + std::to_string(::getpid()));
        other.nextId = 1;
        EXPECT_FALSE(second.keep(other));
        state.nextId = 5152;
        EXPECT_TRUE(first.keep(state)) << "the first holds the store as it did";
    }
    standin::WorldStore after(path.string(), logTo);
    standin::WorldState state = standin::WorldState::demo();
    ASSERT_EQ(after.open(state), standin::WorldStore::Opened::Continued);
    EXPECT_EQ(state.nextId, 5152);
}

// The previous version's document is moved into a database once: one line
// says so, the document is kept aside as it was, its records become rows
// (one it would refuse costs its own account, when it is read, as any row),
// and the next start continues the database. Its accounts kept passwords in
// the clear and channel users as plain accounts: loaded, a password is kept
// hashed (never in the clear again) and still signs in, and a channel user's
// account is a channel user's again.
TEST(WorldStoreTest, ADocumentOfThePreviousVersionIsMovedInOnce)
{
    Folder folder("world-store-moved");
    const fs::path path = folder.path / "standin-world.store";
    standin::WorldState played = standin::WorldState::demo();
    played.nextId = 4242;
    played.accounts.push_back({"guest1000", "secret", "token", true, 1000});
    played.accounts.push_back({"guest1001", "secret", "token2", true, 1001});
    played.accounts.push_back({"1_player", "", "token3", false, 0});
    played.characters[1000].id = 1000;
    played.characters[1000].name = "守夜人";
    played.characters[1000].coin = 4321;
    played.characters[1001].id = 1001;
    played.characters[1001].dollar = 2147483647;  // what the previous version would refuse
    const std::string document = standin::worldStoreDocument(standin::worldStoreText(played));
    writeFile(path, document);

    std::vector<std::string> log;
    {
        WorldStore store(path.string(), [&log](const std::string& line) { log.push_back(line); });
        standin::WorldState state = standin::WorldState::demo();
        ASSERT_EQ(store.open(state), WorldStore::Opened::MovedIn);
        ASSERT_EQ(log.size(), 1u) << log.back();
        EXPECT_EQ(log[0], "the world's store " + path.string() +
                              " held a document of the previous version: moved into a database (4 accounts, 2 heroes),"
                              " the document kept aside as " +
                              store.setAside());
        EXPECT_TRUE(readFile(store.setAside()) == document) << "the document kept aside is not as it was";
        EXPECT_EQ(readFile(path).rfind(std::string("SQLite format 3") + '\0', 0), 0u);
        EXPECT_EQ(state.nextId, 4242);
        standin::WorldAccount* guest = state.account("guest1000");
        ASSERT_NE(guest, nullptr);
        EXPECT_TRUE(standin::worldPasswordMatches(guest->password, "secret"));
        ASSERT_NE(state.account("1_player"), nullptr);
        EXPECT_TRUE(state.account("1_player")->channel);
        ASSERT_NE(state.hero(1000), nullptr);
        EXPECT_EQ(state.hero(1000)->coin, 4321);
        EXPECT_TRUE(state.nameTaken("守夜人"));
        log.clear();
        EXPECT_EQ(state.hero(1001), nullptr);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("hero 1001 cannot be read (dollar is not a figure from 0 to 2^30)"), std::string::npos)
            << log[0];
        ASSERT_TRUE(store.keep(state));
    }
    EXPECT_EQ(storeValue(path, "SELECT instr(body, 'secret') FROM accounts WHERE name = 'guest1000'"), "0");
    EXPECT_EQ(storeValue(path, "SELECT json_extract(body, '$.channel') FROM accounts WHERE name = '1_player'"), "1");
    log.clear();
    WorldStore store(path.string(), [&log](const std::string& line) { log.push_back(line); });
    standin::WorldState state = standin::WorldState::demo();
    ASSERT_EQ(store.open(state), WorldStore::Opened::Continued);
    EXPECT_EQ(log, std::vector<std::string>{"the world is kept in " + path.string() + " (continued: 4 accounts, 2 heroes)"});
    EXPECT_EQ(state.nextId, 4242);
    size_t asides = 0;
    for (const auto& entry : fs::directory_iterator(folder.path))
        asides += entry.path().filename().string().find(".previous-") != std::string::npos;
    EXPECT_EQ(asides, 1u);
}

}  // namespace
