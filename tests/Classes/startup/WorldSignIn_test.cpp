// Who signs in to the world: a sign-in token is new in every run of the
// world, even one that continues a kept store, and signs in only the account
// it was handed to; a second sign-in to an account tells the connection that
// played it ("AnotherOnline") and closes it; a guest whose world lost the
// books that held him is told so and plays again from the guest's button; a
// guest whose row the world's store had to set aside is told why, and kept.

#include "tests/Classes/startup/StartupFixture.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "standin/world/WorldStore.h"
#include "tests/Classes/startup/KeptWorldStart.h"
#include "tests/Classes/startup/StoreRows.h"
#include "tests/Classes/startup/WorldProcess.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Waits.h"

namespace startuptest {

namespace {

namespace fs = std::filesystem;
namespace P = Vx::Protocol;

using marmot::test::Folder;
using marmot::test::commandFrame;
using marmot::test::connectTo;
using marmot::test::intAt;
using marmot::test::WireLine;
using marmot::test::WorldProcess;

constexpr int kLoginFrame = 1;
constexpr int kHeroMadeFrame = 16;
constexpr int kAnotherOnlineFrame = 1002;
const char* const kRefusedWords = "账号或密码错误，请重新输入";

// A game connection speaking the client's framing; it keeps every frame the
// server wrote.
class GameLine : public WireLine {
public:
    using WireLine::WireLine;
    void send(const std::string& line)
    {
        const std::string frame = commandFrame(line);
        ASSERT_EQ(::write(m_fd, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    }
    void login(const std::string& account, const std::string& token)
    {
        send("{\"Command\":\"PlatformLogin\",\"Account\":\"" + account + "\",\"Password\":\"" + token + "\"}");
    }
    // Reads until a frame of `typeId` beyond the first `seen` has come; false
    // after the fault wait or once the server ended the connection.
    bool waitFor(int typeId, size_t seen = 0)
    {
        return readUntil([&] { return count(typeId) > seen; });
    }
    // Reads until the server ends the connection; false after the fault wait.
    bool waitForEnd()
    {
        readUntil([] { return false; });
        return m_ended;
    }
    // Reads until more than `before` frames have come.
    bool waitForMore(size_t before)
    {
        return readUntil([&] { return m_frames.size() > before; });
    }
    size_t frames() const { return m_frames.size(); }
    size_t count(int typeId) const
    {
        size_t n = 0;
        for (const auto& frame : m_frames) n += frame.first == typeId ? 1 : 0;
        return n;
    }
    // The body of the last frame of `typeId` ("" when none came).
    std::string last(int typeId) const
    {
        for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it)
            if (it->first == typeId) return it->second;
        return std::string();
    }

private:
    template <typename Done>
    bool readUntil(Done done)
    {
        const auto end = std::chrono::steady_clock::now() + marmot::test::kFaultWait;
        while (!done()) {
            if (m_ended) return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd ready{m_fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
            char bytes[65536];
            const ssize_t n = ::read(m_fd, bytes, sizeof bytes);
            if (n <= 0) {
                m_ended = true;
                return done();
            }
            m_pending.append(bytes, static_cast<size_t>(n));
            while (m_pending.size() >= 20 && m_pending.size() >= 20 + static_cast<size_t>(intAt(m_pending, 8))) {
                const size_t length = static_cast<size_t>(intAt(m_pending, 8));
                m_frames.emplace_back(intAt(m_pending, 4), m_pending.substr(20, length));
                m_pending.erase(0, 20 + length);
            }
        }
        return true;
    }

    bool m_ended = false;
    std::string m_pending;
    std::vector<std::pair<int, std::string>> m_frames;
};

// The body of a plain GET on 127.0.0.1:`port` ("" when none came).
std::string httpGet(int port, const std::string& path)
{
    const int fd = connectTo(port);
    if (fd < 0) return std::string();
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    std::string answer;
    if (::write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
        const auto end = std::chrono::steady_clock::now() + marmot::test::kFaultWait;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd ready{fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
            char bytes[4096];
            const ssize_t n = ::read(fd, bytes, sizeof bytes);
            if (n <= 0) break;
            answer.append(bytes, static_cast<size_t>(n));
            const size_t head = answer.find("\r\n\r\n");
            const size_t lengthAt = answer.find("Content-Length: ");
            if (head != std::string::npos && lengthAt != std::string::npos && lengthAt < head &&
                answer.size() >= head + 4 + std::stoul(answer.substr(lengthAt + 16)))
                break;
        }
    }
    ::close(fd);
    const size_t head = answer.find("\r\n\r\n");
    return head == std::string::npos ? std::string() : answer.substr(head + 4);
}

P::Login loginOf(const GameLine& line)
{
    P::Login login;
    login.ParseFromString(line.last(kLoginFrame));
    return login;
}

}  // namespace

// The run program's world, started twice on one store (as the run command
// starts it on its data folder): the second run hands out no token the
// first handed out, and a token signs in only the account it was handed to:
// named with another account, it is refused in the login screen's words.
TEST(WorldSignInTest, TokensOfAWorldStartedAgainAreNewAndSignInOnlyTheirAccount)
{
    const Folder scratch("world-sign-in");
    const fs::path& folder = scratch.path;
    const std::string resources = marmot::test::stagedResourceDir();
    const std::string program = fs::path(resources).parent_path() / "tools/standin-server/standin-server";
    const std::vector<std::string> argv = {program, "--port", "0", "--bundle", resources, "--store",
                                           (folder / "standin-world.store").string()};
    const std::string channelSignIn = "/achieve-kq-master/asset/cavlo/loginios?userId=";
    std::string first;
    {
        WorldProcess world(argv);
        ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
        first = httpGet(world.portAfter("services at http://127.0.0.1:"), channelSignIn + "alice");
        ASSERT_EQ(first.size(), 32u) << first;
        GameLine line(world.portAfter("listening on 127.0.0.1:"));
        ASSERT_TRUE(line.open());
        line.login("alice", first);
        ASSERT_TRUE(line.waitFor(kLoginFrame));
        line.send("1 CreateCharacter 守夜人 10901");
        ASSERT_TRUE(line.waitFor(kHeroMadeFrame));
    }

    WorldProcess world(argv);
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    ASSERT_NE(world.said().find("(continued: "), std::string::npos) << world.said();
    const std::string second = httpGet(world.portAfter("services at http://127.0.0.1:"), channelSignIn + "bob");
    ASSERT_EQ(second.size(), 32u) << second;
    EXPECT_NE(second, first) << "the world started again handed out its first run's token";
    const int port = world.portAfter("listening on 127.0.0.1:");

    // Bob's own token: his account, with no hero yet.
    GameLine bob(port);
    bob.login("bob", second);
    ASSERT_TRUE(bob.waitFor(kLoginFrame));
    EXPECT_FALSE(loginOf(bob).has_errormessage()) << loginOf(bob).errormessage();
    EXPECT_EQ(loginOf(bob).character().id(), 0) << "bob signed in to " << loginOf(bob).character().name();

    // Alice's token named with bob: refused, in the login screen's words.
    GameLine mixed(port);
    mixed.login("bob", first);
    ASSERT_TRUE(mixed.waitFor(kLoginFrame));
    EXPECT_EQ(loginOf(mixed).errormessage(), kRefusedWords);
    EXPECT_FALSE(loginOf(mixed).has_character()) << "signed in to " << loginOf(mixed).character().name();

    // And with alice, her hero.
    GameLine alice(port);
    alice.login("alice", first);
    ASSERT_TRUE(alice.waitFor(kLoginFrame));
    EXPECT_FALSE(loginOf(alice).has_errormessage());
    EXPECT_EQ(loginOf(alice).character().name(), "守夜人");
}

class WorldSignInClientTest : public StartupTest {
protected:
    // A world kept in the data folder's store, in place of the fixture's
    // fresh one.
    void startKeptWorld()
    {
        marmot::test::startKeptWorld(world, files, m_log);
    }
    // Frames of 1/30 s until `done`, the toasts that show noted (and taken
    // away, so that the next one shows as new); false after `limit` frames.
    template <typename Done>
    bool play(Done done, int limit = 600)
    {
        return runUntil(
            [&] {
                MMToast* toast = Singleton<MMToast>::getInstance();
                if (toast->getParent() != nullptr) {
                    m_toasts.push_back(toast->getText());
                    toast->complete();
                }
                return done();
            },
            limit);
    }
    // In the game as a guest whose hero the world made past the guide.
    void playAsGuest()
    {
        scriptReturningPlayer(nullptr);
        tapGuest();
        ASSERT_TRUE(play([&] { return game() != nullptr && game()->getCurPanel() != nullptr; }, 900))
            << "the guest did not get into the game";
    }
    MessageBox* box() { return findNode<MessageBox>(harness->director()->getRunningScene()); }
    static std::string words(const char* key) { return WordController::GetInstance()->GetWordByKey(key); }
    void signInWithRowSetAside(const std::string& table);

    std::vector<std::string> m_log;
    std::vector<std::string> m_toasts;
};

// A guest plays; his account is signed in again elsewhere (a second client
// with a token of its own). The world tells the connection he plays on that
// another sign-in took the account, and closes it: he reads the client's box
// for it and is back at the login screen, while the second connection plays.
TEST_F(WorldSignInClientTest, ASecondSignInTellsTheConnectionThatPlayedTheAccountAndClosesIt)
{
    toTheLoginScreen();
    playAsGuest();
    const std::string guest = marmot::MMUserDefault::sharedUserDefault()->getStringForKey("GuestA");
    ASSERT_FALSE(guest.empty());
    ASSERT_EQ(world->gameServer().openConnectionCount(), 1);

    const std::string token = "7777777777777777777777777777777" "7";
    world->withState([&](standin::WorldState& state) { state.account(guest)->token = token; });
    GameLine elsewhere(world->gamePort());
    ASSERT_TRUE(elsewhere.open());
    elsewhere.login(guest, token);
    ASSERT_TRUE(elsewhere.waitFor(kLoginFrame));
    EXPECT_TRUE(loginOf(elsewhere).has_character());

    ASSERT_TRUE(play([&] { return box() != nullptr; })) << "the player was not told";
    EXPECT_NE(labelReading(box(), words("LoginOtherPlCompel")), nullptr);
    EXPECT_TRUE(marmot::test::waitUntil([&] { return world->gameServer().openConnectionCount() == 1; }))
        << "the first connection was left open";
    EXPECT_TRUE(play([&] { return loginScreen() != nullptr; })) << "not back at the login screen";
    EXPECT_EQ(GameManager::shareManager()->getSocket(), nullptr);
    // The second connection plays on, told nothing.
    const size_t before = elsewhere.frames();
    elsewhere.send("1 GetMonthVipStatus");
    EXPECT_TRUE(elsewhere.waitForMore(before)) << "the second connection was not answered";
    EXPECT_EQ(elsewhere.count(kAnotherOnlineFrame), 0u);
    EXPECT_TRUE(world->withState([](standin::WorldState& state) { return state.sessions.size() == 1; }));
}

// A guest played on a kept world; the world's store was set aside (it could
// not read it) and the world started fresh, without him. His guest button
// tells him, in a line, that the old world could not be read, and forgets
// him; the next tap makes a new guest who plays.
TEST_F(WorldSignInClientTest, AGuestTheWorldNoLongerKnowsIsToldAndPlaysAgainAsANewGuest)
{
    startKeptWorld();
    toTheLoginScreen();
    playAsGuest();
    const std::string old = marmot::MMUserDefault::sharedUserDefault()->getStringForKey("GuestA");
    ASSERT_FALSE(old.empty());

    // The client closes; the store is damaged; both start again.
    resetGame();
    harness.reset();
    world.reset();
    {
        std::ofstream damaged(files.root() + "/standin-world.store", std::ios::binary | std::ios::trunc);
        damaged << "not a store";
    }
    m_log.clear();
    startKeptWorld();
    ASSERT_FALSE(m_log.empty());
    EXPECT_NE(m_log.front().find("the world starts fresh"), std::string::npos) << m_log.front();

    toTheLoginScreen();
    tapGuest();
    ASSERT_TRUE(play([&] { return !m_toasts.empty(); })) << "the player was not told";
    EXPECT_EQ(m_toasts, std::vector<std::string>{words("GuestNotInWorld")});
    EXPECT_EQ(game(), nullptr);
    EXPECT_EQ(marmot::MMUserDefault::sharedUserDefault()->getStringForKey("GuestA"), "");

    scriptReturningPlayer(nullptr);
    tapGuest();
    ASSERT_TRUE(play([&] { return game() != nullptr && game()->getCurPanel() != nullptr; }, 900))
        << "the guest's button did not let him play again";
    const std::string made = marmot::MMUserDefault::sharedUserDefault()->getStringForKey("GuestA");
    EXPECT_FALSE(made.empty());
    EXPECT_TRUE(world->withState([&](standin::WorldState& state) {
        return state.account(made) != nullptr && state.account(made)->characterId != 0;
    }));
}

// A guest played on a kept world; when it starts again, his row in
// `table` (his account's, or his hero's) cannot be read, and the store sets
// it aside. His guest button tells him in the client's own words that his
// account cannot play, offers no new hero, and keeps him: the row is kept too.
void WorldSignInClientTest::signInWithRowSetAside(const std::string& table)
{
    startKeptWorld();
    toTheLoginScreen();
    playAsGuest();
    const std::string guest = marmot::MMUserDefault::sharedUserDefault()->getStringForKey("GuestA");
    ASSERT_FALSE(guest.empty());

    resetGame();
    harness.reset();
    world.reset();
    const fs::path store = files.root() + "/standin-world.store";
    const std::string hero = marmot::test::storeValue(
        store, "SELECT json_extract(body, '$.characterId') FROM accounts WHERE name = '" + guest + "'");
    const std::string where = table == "accounts" ? "name = '" + guest + "'" : "id = " + hero;
    ASSERT_EQ(marmot::test::onStore(store, "UPDATE " + table + " SET body = '{' WHERE " + where), "");
    m_log.clear();
    startKeptWorld();

    toTheLoginScreen();
    tapGuest();
    ASSERT_TRUE(play([&] { return box() != nullptr && labelReading(box(), words("BlockAccount")) != nullptr; }))
        << "the player was not told why";
    EXPECT_EQ(game(), nullptr);
    EXPECT_EQ(main()->getChildByTag(UIMain::kHeroCreateTag), nullptr) << "a new hero was offered in his place";
    EXPECT_EQ(marmot::MMUserDefault::sharedUserDefault()->getStringForKey("GuestA"), guest) << "the guest was forgotten";
    size_t said = 0;
    for (const std::string& line : m_log) said += line.find("kept aside") != std::string::npos;
    EXPECT_EQ(said, 1u);
    world.reset();
    EXPECT_EQ(marmot::test::storeValue(store, "SELECT count(*) FROM " + table + " WHERE aside IS NOT NULL"), "1");
}

TEST_F(WorldSignInClientTest, AGuestWhoseAccountsRowIsSetAsideIsToldWhyAndKept)
{
    signInWithRowSetAside("accounts");
}

TEST_F(WorldSignInClientTest, AGuestWhoseHerosRowIsSetAsideIsToldWhyAndKept)
{
    signInWithRowSetAside("heroes");
}

}  // namespace startuptest
