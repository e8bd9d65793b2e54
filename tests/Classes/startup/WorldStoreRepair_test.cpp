// The run program's world on a store with one damaged page (tools/standin-
// server as the test's child, on the raw wire): whatever single page but the
// first is overwritten while the world is stopped, the next world repairs
// the store and goes on. The accounts whose rows (or whose heroes' rows)
// lay on the page are refused in the frozen words; every other account signs
// in as the client does and plays; a newcomer registers and makes a hero; the
// shared records not on the page keep their values; the log says the damage
// in one line, and the damaged file is kept aside.

#include <gtest/gtest.h>

#include <json/json.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Classes/main/protocol/Morvane.pb.h"
#include "tests/Classes/startup/StoreRows.h"
#include "tests/Classes/startup/WorldProcess.h"
#include "tests/support/TestPaths.h"

// Its own names: the folder's tests are compiled a few to one object.
namespace {
namespace damagedpage {

namespace fs = std::filesystem;
using marmot::test::AccountService;
using marmot::test::Folder;
using marmot::test::GameLine;
using marmot::test::http;
using marmot::test::kHeroMadeFrame;
using marmot::test::kLoginFrame;
using marmot::test::WorldProcess;

constexpr int kSendMailFrame = 22;
const char* const kFrozenWords = "您的账号已被冻结，如有疑问请联系客服";
// The client's timestamp of every account call.
const char* const kStamp = "20260101120007";

std::vector<std::string> worldOn(const fs::path& store)
{
    const std::string resources = marmot::test::stagedResourceDir();
    const std::string program = fs::path(resources).parent_path() / "tools/standin-server/standin-server";
    return {program, "--port", "0", "--bundle", resources, "--store", store.string()};
}

std::string compact(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

// An account the test made over the wire, and how it signs in.
struct Player {
    std::string name;
    std::string password;  // a guest's; "" for a channel user
    long long row = 0;
    long long hero = 0;
    std::string heroName;
};

// The world's doors as the client knocks: a channel check or a guest's
// sign-in for a token, then the game login with it.
class Doors {
public:
    explicit Doors(const WorldProcess& world)
        : m_service(world.portAfter("services at http://127.0.0.1:")),
          m_game(world.portAfter("listening on 127.0.0.1:")),
          m_accounts(m_service, marmot::test::stagedResourceDir())
    {
    }
    std::string token(const Player& player) const
    {
        if (player.password.empty())
            return http(m_service, "GET", "/achieve-kq-master/asset/cavlo/loginios?userId=" + player.name).second;
        Json::Value content(Json::objectValue);
        content["uuid"] = player.name;
        content["password"] = player.password;
        return m_accounts.call("onekey", compact(content), kStamp);
    }
    // A new guest: his name and password, and his token.
    Player newGuest(std::string& token) const
    {
        Json::Value triple;
        Json::Reader().parse(m_accounts.call("onegen", "{}", kStamp), triple);
        Player guest;
        if (!triple.isArray() || triple.size() != 3) return guest;
        guest.name = triple[0].asString();
        guest.password = triple[1].asString();
        token = triple[2].asString();
        return guest;
    }
    // The game login's answer on `line`.
    bool login(GameLine& line, const std::string& name, const std::string& token, Vx::Protocol::Login& login) const
    {
        Json::Value request(Json::objectValue);
        request["Command"] = "PlatformLogin";
        request["Account"] = name;
        request["Password"] = token;
        std::string body;
        return line.send(compact(request)) && line.next(kLoginFrame, body) && login.ParseFromString(body);
    }
    int game() const { return m_game; }

private:
    int m_service;
    int m_game;
    AccountService m_accounts;
};

// ---- The store's pages, read from its file as the database lays them out ----

uint64_t varint(const std::string& page, size_t& at)
{
    uint64_t value = 0;
    for (int i = 0; i < 9 && at < page.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(page[at++]);
        if (i == 8) return (value << 8) | byte;
        value = (value << 7) | (byte & 0x7f);
        if ((byte & 0x80) == 0) break;
    }
    return value;
}

uint32_t bigEndian(const std::string& bytes, size_t at)
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

class Pages {
public:
    explicit Pages(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        m_size = (static_cast<unsigned char>(m_bytes[16]) << 8) | static_cast<unsigned char>(m_bytes[17]);
        if (m_size == 1) m_size = 65536;
    }
    size_t count() const { return m_bytes.size() / m_size; }
    size_t size() const { return m_size; }
    std::string page(size_t number) const { return m_bytes.substr((number - 1) * m_size, m_size); }

    // The row ids a table's page holds, or holds beneath it; with the
    // overflow pages each row's payload runs on, by page.
    void rows(size_t number, std::set<long long>& ids, std::map<size_t, long long>* overflow = nullptr) const
    {
        const std::string bytes = page(number);
        const size_t base = number == 1 ? 100 : 0;
        const int kind = static_cast<unsigned char>(bytes[base]);
        const size_t cells = (static_cast<unsigned char>(bytes[base + 3]) << 8) | static_cast<unsigned char>(bytes[base + 4]);
        const size_t pointers = base + (kind == 0x05 ? 12 : 8);
        for (size_t i = 0; i < cells; ++i) {
            size_t at = (static_cast<unsigned char>(bytes[pointers + 2 * i]) << 8) |
                        static_cast<unsigned char>(bytes[pointers + 2 * i + 1]);
            if (kind == 0x05) {
                rows(bigEndian(bytes, at), ids, overflow);
                continue;
            }
            if (kind != 0x0d) return;
            const uint64_t payload = varint(bytes, at);
            const long long id = static_cast<long long>(varint(bytes, at));
            ids.insert(id);
            const uint64_t usable = m_size, most = usable - 35, least = (usable - 12) * 32 / 255 - 23;
            if (payload <= most || overflow == nullptr) continue;
            const uint64_t spill = least + (payload - least) % (usable - 4);
            const uint64_t local = spill <= most ? spill : least;
            for (uint32_t next = bigEndian(bytes, at + local); next != 0 && next <= count(); next = bigEndian(page(next), 0))
                (*overflow)[next] = id;
        }
        if (kind == 0x05) rows(bigEndian(bytes, base + 8), ids, overflow);
    }

private:
    std::string m_bytes;
    size_t m_size = 4096;
};

// What lay on each page of the store: its owner and kind as the database's
// page statistics tell them, and the rows of a table it held.
struct PageOf {
    std::string owner;  // a table's or index's name; "" for a free page
    std::string kind;   // "leaf", "internal", "overflow"
    std::set<long long> rows;
};

std::map<size_t, PageOf> pagesOf(const fs::path& store)
{
    const Pages pages(store);
    std::map<size_t, PageOf> out;
    const std::string listing = marmot::test::storeValue(
        store, "SELECT group_concat(pageno || ' ' || name || ' ' || pagetype, ',') FROM dbstat");
    std::istringstream entries(listing);
    for (std::string entry; std::getline(entries, entry, ',');) {
        std::istringstream words(entry);
        size_t number = 0;
        PageOf page;
        words >> number >> page.owner >> page.kind;
        out[number] = page;
    }
    for (const char* table : {"accounts", "heroes", "shared", "meta"}) {
        std::map<size_t, long long> overflow;
        std::set<long long> all;
        const size_t root = std::stoul(marmot::test::storeValue(
            store, std::string("SELECT rootpage FROM sqlite_master WHERE name = '") + table + "'"));
        pages.rows(root, all, &overflow);
        for (auto& entry : out) {
            if (entry.second.owner != table) continue;
            // An inner page holds no row: those beneath it are read again.
            if (entry.second.kind == "internal") continue;
            if (entry.second.kind == "overflow") {
                if (overflow.count(entry.first)) entry.second.rows.insert(overflow[entry.first]);
            } else {
                pages.rows(entry.first, entry.second.rows);
            }
        }
    }
    for (size_t number = 1; number <= pages.count(); ++number) out[number];
    return out;
}

// ---- The test ----

// A store made over its own wire (channel users and guests, most with a
// hero), then every page but the first overwritten with random bytes in
// turn, the world stopped.
TEST(WorldStoreRepairTest, ADamagedPageCostsWhatItHeld)
{
    Folder folder("world-store-pages");
    const fs::path made = folder.path / "made.store";
    std::vector<Player> players;
    {
        WorldProcess world(worldOn(made));
        ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
        const Doors doors(world);
        for (int i = 0; i < 36; ++i) {
            Player player;
            std::string token;
            if (i % 9 == 4) {
                player = doors.newGuest(token);
                ASSERT_FALSE(player.name.empty());
            } else {
                player.name = "1_player" + std::to_string(i);
                token = doors.token(player);
                ASSERT_EQ(token.size(), 32u) << token;
            }
            players.push_back(player);
            if (i % 7 == 6) continue;  // no hero yet
            players.back().heroName = "hero" + std::to_string(i);
            GameLine line(doors.game());
            Vx::Protocol::Login login;
            ASSERT_TRUE(doors.login(line, player.name, token, login));
            ASSERT_TRUE(line.send("1 CreateCharacter " + players.back().heroName + " 10901"));
            std::string body;
            ASSERT_TRUE(line.next(kHeroMadeFrame, body)) << player.name;
        }
        ASSERT_TRUE(world.end(SIGTERM));
    }
    // Some heroes as a long game leaves them, their rows past a page (the
    // goals they took), so that rows run on overflow pages.
    ASSERT_EQ(marmot::test::onStore(made, "WITH RECURSIVE goal(id) AS (SELECT 1000001 UNION ALL SELECT id + 1 FROM goal"
                                          " WHERE id < 1000400) UPDATE heroes SET body = json_set(body, '$.goalsTaken',"
                                          " json((SELECT json_group_array(id) FROM goal))) WHERE id IN (SELECT id FROM heroes"
                                          " ORDER BY id LIMIT 10)"),
              "");
    for (Player& player : players) {
        player.row = std::stoll(marmot::test::storeValue(made, "SELECT id FROM accounts WHERE name = '" + player.name + "'"));
        const std::string hero = marmot::test::storeValue(
            made, "SELECT json_extract(body, '$.characterId') FROM accounts WHERE name = '" + player.name + "'");
        player.hero = hero == "NULL" ? 0 : std::stoll(hero);
    }
    const std::map<size_t, PageOf> pages = pagesOf(made);
    const size_t pageSize = Pages(made).size();
    // The shared records as an undamaged start leaves them.
    const fs::path control = folder.path / "control.store";
    fs::copy_file(made, control);
    {
        WorldProcess world(worldOn(control));
        ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
        ASSERT_TRUE(world.end(SIGTERM));
    }
    auto sharedOf = [](const fs::path& store) {
        std::map<std::string, std::string> records;
        const std::string keys = marmot::test::storeValue(
            store, "SELECT group_concat(key, ',') FROM shared WHERE aside IS NULL");
        std::istringstream in(keys);
        for (std::string key; std::getline(in, key, ',');)
            records[key] = marmot::test::storeValue(store, "SELECT body FROM shared WHERE aside IS NULL AND key = '" + key + "'");
        return records;
    };
    const std::map<std::string, std::string> kept = sharedOf(control);
    ASSERT_GT(kept.size(), 10u);

    std::set<std::string> kinds;
    for (const auto& entry : pages) kinds.insert(entry.second.owner + " " + entry.second.kind);
    // Each page on a world of its own, a few side by side.
    auto check = [&](size_t number, const PageOf& page) {
        SCOPED_TRACE("page " + std::to_string(number) + " (" + (page.owner.empty() ? "free" : page.owner + " " + page.kind) + ")");
        const fs::path dir = folder.path / ("page" + std::to_string(number));
        fs::create_directory(dir);
        const fs::path store = dir / "standin-world.store";
        fs::copy_file(made, store);
        {
            std::mt19937 random(static_cast<unsigned>(number));
            std::string noise(pageSize, '\0');
            for (char& c : noise) c = static_cast<char>(random() & 0xff);
            std::fstream file(store, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(static_cast<std::streamoff>((number - 1) * pageSize));
            file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
        }
        // What the page held: the accounts refused for it, and the names
        // of its heroes, which stay taken.
        std::set<std::string> refused;
        std::string lostHero;
        for (const Player& player : players) {
            if (page.owner == "accounts" && page.rows.count(player.row)) refused.insert(player.name);
            if (page.owner == "heroes" && player.hero != 0 && page.rows.count(player.hero)) {
                refused.insert(player.name);
                lostHero = player.heroName;
            }
        }
        std::set<std::string> lostShared;
        if (page.owner == "shared")
            for (long long row : page.rows)
                lostShared.insert(marmot::test::storeValue(made, "SELECT key FROM shared WHERE id = " + std::to_string(row)));

        // A start alone, for the shared records (what a start reads is
        // repaired at start).
        std::string said;
        if (page.owner == "shared" || page.owner == "meta" || page.owner == "sqlite_autoindex_meta_1" ||
            page.owner == "shared_key") {
            WorldProcess world(worldOn(store));
            ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
            ASSERT_TRUE(world.end(SIGTERM));
            said = world.said();
            const std::map<std::string, std::string> now = sharedOf(store);
            for (const auto& record : kept) {
                if (lostShared.count(record.first)) continue;
                auto found = now.find(record.first);
                ASSERT_NE(found, now.end()) << record.first << "\n" << said;
                if (record.first != "nextId") {
                    EXPECT_EQ(found->second, record.second) << record.first << "\n" << said;
                }
            }
        }

        WorldProcess world(worldOn(store));
        ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
        const Doors doors(world);
        for (const Player& player : players) {
            SCOPED_TRACE(player.name);
            const std::string token = doors.token(player);
            ASSERT_EQ(token.size(), 32u) << token << "\n" << world.said();
            GameLine line(doors.game());
            Vx::Protocol::Login login;
            ASSERT_TRUE(doors.login(line, player.name, token, login)) << world.said();
            if (refused.count(player.name)) {
                EXPECT_EQ(login.errormessage(), kFrozenWords);
                EXPECT_FALSE(login.has_character()) << "offered a new hero in place of the one lost";
                continue;
            }
            ASSERT_FALSE(login.has_errormessage()) << login.errormessage() << "\n" << world.said();
            std::string body;
            if (player.hero == 0) {
                EXPECT_EQ(login.character().id(), 0);
                continue;
            }
            EXPECT_EQ(login.character().id(), player.hero);
            ASSERT_TRUE(line.send("2 SendMail 江临风 信 hello"));
            EXPECT_TRUE(line.next(kSendMailFrame, body)) << world.said();
        }
        // A newcomer registers and makes a hero.
        std::string token;
        const Player newcomer = doors.newGuest(token);
        ASSERT_FALSE(newcomer.name.empty()) << world.said();
        GameLine line(doors.game());
        Vx::Protocol::Login login;
        ASSERT_TRUE(doors.login(line, newcomer.name, token, login));
        EXPECT_FALSE(login.has_errormessage()) << login.errormessage();
        std::string body;
        Vx::Protocol::CreateCharacterResult made;
        if (!lostHero.empty()) {
            ASSERT_TRUE(line.send("1 CreateCharacter " + lostHero + " 10901"));
            ASSERT_TRUE(line.next(kHeroMadeFrame, body) && made.ParseFromString(body)) << world.said();
            EXPECT_EQ(made.error(), Vx::Protocol::CREATE_ACCOUNT_ERROR_NAME_EXISTS) << "a lost hero's name was taken";
        }
        ASSERT_TRUE(line.send("2 CreateCharacter newcomer" + std::to_string(number) + " 10901"));
        ASSERT_TRUE(line.next(kHeroMadeFrame, body) && made.ParseFromString(body)) << world.said();
        EXPECT_FALSE(made.has_error()) << made.error();

        int status = -1;
        ASSERT_TRUE(world.end(SIGTERM, &status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << world.said();
        said += world.said();
        auto count = [&said](const std::string& text) {
            size_t n = 0;
            for (size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + 1)) ++n;
            return n;
        };
        const std::string named = "world: the world's store " + store.string() + " was damaged (";
        const size_t repaired = count(named);
        const size_t at = said.find(named);
        std::printf("page %zu (%s): %s\n", number, page.owner.empty() ? "free" : (page.owner + " " + page.kind).c_str(),
                    at == std::string::npos ? "nothing said"
                                            : said.substr(at + named.size() - 9, said.find('\n', at) - at - named.size() + 9).c_str());
        if (page.kind == "overflow") {
            // The last page of a row's run is read as far as the row
            // reaches, and nothing in the database's check looks beyond: a
            // row read as damaged text is set aside alone, in its own line.
            EXPECT_EQ(repaired + count(" cannot be read (it is not JSON"), 1u) << said;
        } else {
            // A free page holds nothing the database reads.
            EXPECT_EQ(repaired, page.owner.empty() ? 0u : 1u) << said;
        }
        EXPECT_EQ(count(" is damaged ("), 0u) << said;
        EXPECT_EQ(count("cannot be written"), 0u) << said;
        size_t asides = 0;
        for (const auto& file : fs::directory_iterator(dir))
            if (file.path().filename().string().rfind("standin-world.store.damaged-", 0) == 0) ++asides;
        EXPECT_EQ(asides, repaired);
        if (!HasFailure()) fs::remove_all(dir);
    };
    std::atomic<size_t> taken{0};
    std::vector<const std::pair<const size_t, PageOf>*> order;
    for (const auto& entry : pages)
        if (entry.first != 1) order.push_back(&entry);
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&] {
            for (size_t at = taken++; at < order.size(); at = taken++) check(order[at]->first, order[at]->second);
        });
    for (std::thread& worker : workers) worker.join();
    // The store had a page of every kind worth damaging.
    for (const char* kind : {"accounts leaf", "heroes leaf", "heroes overflow", "shared leaf", "meta leaf",
                             "sqlite_autoindex_accounts_1 leaf", "accounts_token leaf", "heroes_name leaf"})
        EXPECT_EQ(kinds.count(kind), 1u) << kind;
}

}  // namespace damagedpage
}  // namespace
