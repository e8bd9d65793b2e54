// Who signs in to the world: a sign-in token is new in every run of the
// world, even one that continues a kept store, and signs in only the account
// it was handed to; a second sign-in to an account tells the connection that
// played it ("AnotherOnline") and closes it; a guest whose world lost the
// books that held him is told so and plays again from the guest's button; a
// guest whose row the world's store had to set aside is told why, and kept.
// Its doors: a password is checked and five wrong ones hold the account; a
// registration takes names and passwords by the screen's rule and a guest
// only with his password; the channel check hands out channel users'
// accounts only; and the client's account popup shows a wrong password as
// wrong.

#include "tests/Classes/startup/StartupFixture.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <json/json.h>

#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/main/Validation.h"
#include "Classes/ui/GameLogin/LoginAccountLayer.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "standin/JsonText.h"
#include "standin/world/WorldStore.h"
#include "tests/Classes/startup/KeptWorldStart.h"
#include "tests/Classes/startup/StoreRows.h"
#include "tests/Classes/startup/WorldProcess.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Waits.h"
#include "extensions/GUI/MMEditBox/MMEditBox.h"

namespace startuptest {

namespace {

namespace fs = std::filesystem;
namespace P = Vx::Protocol;

using marmot::test::Folder;
using marmot::test::commandFrame;
using marmot::test::http;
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
        first = http(world.portAfter("services at http://127.0.0.1:"), "GET", channelSignIn + "1_alice").second;
        ASSERT_EQ(first.size(), 32u) << first;
        GameLine line(world.portAfter("listening on 127.0.0.1:"));
        ASSERT_TRUE(line.open());
        line.login("1_alice", first);
        ASSERT_TRUE(line.waitFor(kLoginFrame));
        line.send("1 CreateCharacter 守夜人 10901");
        ASSERT_TRUE(line.waitFor(kHeroMadeFrame));
    }

    WorldProcess world(argv);
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    ASSERT_NE(world.said().find("(continued: "), std::string::npos) << world.said();
    const std::string second = http(world.portAfter("services at http://127.0.0.1:"), "GET", channelSignIn + "1_bob").second;
    ASSERT_EQ(second.size(), 32u) << second;
    EXPECT_NE(second, first) << "the world started again handed out its first run's token";
    const int port = world.portAfter("listening on 127.0.0.1:");

    // Bob's own token: his account, with no hero yet.
    GameLine bob(port);
    bob.login("1_bob", second);
    ASSERT_TRUE(bob.waitFor(kLoginFrame));
    EXPECT_FALSE(loginOf(bob).has_errormessage()) << loginOf(bob).errormessage();
    EXPECT_EQ(loginOf(bob).character().id(), 0) << "bob signed in to " << loginOf(bob).character().name();

    // Alice's token named with bob: refused, in the login screen's words.
    GameLine mixed(port);
    mixed.login("1_bob", first);
    ASSERT_TRUE(mixed.waitFor(kLoginFrame));
    EXPECT_EQ(loginOf(mixed).errormessage(), kRefusedWords);
    EXPECT_FALSE(loginOf(mixed).has_character()) << "signed in to " << loginOf(mixed).character().name();

    // And with alice, her hero.
    GameLine alice(port);
    alice.login("1_alice", first);
    ASSERT_TRUE(alice.waitFor(kLoginFrame));
    EXPECT_FALSE(loginOf(alice).has_errormessage());
    EXPECT_EQ(loginOf(alice).character().name(), "守夜人");
}

// The run program's world behind its doors: the account service and the
// channel check as the client speaks to them, and the game server their
// tokens sign in at.
class WorldDoorsTest : public ::testing::Test {
protected:
    // The client's timestamp of every call: its seconds (07) rotate the
    // passwords.
    static constexpr const char* kStamp = "20260101120007";

    void start(const std::vector<std::string>& extra = {})
    {
        const std::string resources = marmot::test::stagedResourceDir();
        std::vector<std::string> argv = {fs::path(resources).parent_path() / "tools/standin-server/standin-server",
                                         "--port", "0", "--bundle", resources};
        argv.insert(argv.end(), extra.begin(), extra.end());
        m_world.reset(new WorldProcess(argv));
        ASSERT_TRUE(m_world->waitForLine("listening on")) << m_world->said();
        m_servicePort = m_world->portAfter("services at http://127.0.0.1:");
        m_service.reset(new marmot::test::AccountService(m_servicePort, resources));
    }
    int gamePort() const { return m_world->portAfter("listening on 127.0.0.1:"); }
    // A password as the client sends it: rotated by the call's timestamp.
    static std::string rotated(const std::string& password)
    {
        return Validation::encrypt(password.c_str(), Validation::shiftFor(kStamp));
    }
    std::string call(const char* urlType, const Json::Value& content) const
    {
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        return m_service->call(urlType, Json::writeString(writer, content), kStamp);
    }
    std::string signIn(const std::string& name, const std::string& password) const
    {
        Json::Value content(Json::objectValue);
        content["uuid"] = name;
        content["password"] = rotated(password);
        return call("login", content);
    }
    std::string registerAs(const std::string& name, const std::string& password, const std::string& guest = "") const
    {
        Json::Value content(Json::objectValue);
        content["uuid"] = name;
        content["password"] = rotated(password);
        content["oklStr"] = guest;
        return call("register", content);
    }
    std::string guestSignIn(const std::string& name, const std::string& password) const
    {
        Json::Value content(Json::objectValue);
        content["uuid"] = name;
        content["password"] = password;
        return call("onekey", content);
    }
    // A new guest: [name, password, token].
    Json::Value newGuest() const
    {
        Json::Value triple;
        standin::readJson(call("onegen", Json::Value(Json::objectValue)), triple);
        return triple;
    }
    std::pair<int, std::string> channelCheck(const std::string& escapedId) const
    {
        return http(m_servicePort, "GET", "/achieve-kq-master/asset/cavlo/loginios?userId=" + escapedId);
    }
    // Whether the game server lets `token` play `account`.
    bool plays(const std::string& account, const std::string& token) const
    {
        GameLine line(gamePort());
        line.login(account, token);
        return line.waitFor(kLoginFrame) && !loginOf(line).has_errormessage();
    }
    // A letter the client's request carries as one byte through both
    // scramblings (it and its XOR with the key are letters or digits), so
    // that 900,000 of it fit one request; as a password, once rotated.
    char oneByteLetter(bool asPassword) const
    {
        for (char c : std::string("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
            const char sent = asPassword ? rotated(std::string(1, c))[0] : c;
            if (std::isalnum(static_cast<unsigned char>(sent)) &&
                std::isalnum(static_cast<unsigned char>(sent ^ m_service->key())))
                return c;
        }
        return 'a';
    }
    WorldProcess& world() { return *m_world; }

private:
    std::unique_ptr<WorldProcess> m_world;
    std::unique_ptr<marmot::test::AccountService> m_service;
    int m_servicePort = 0;
};

// No wrong password gets a token; five in a row hold the account's sign-ins
// for a minute on the world's clock, the right password too, answered as
// the sign-in screens read a failure to try again later; then the right one
// signs in. The demo's password is the run's setting.
TEST_F(WorldDoorsTest, WrongPasswordsGetNoTokenAndFiveInARowHoldTheAccountAMinute)
{
    ASSERT_NO_FATAL_FAILURE(start({"--demo-password", "Secret99"}));
    for (const char* wrong : {"demo1234", "secret99", "Secret98", "Secret99 "}) EXPECT_EQ(signIn("demo", wrong), "2") << wrong;
    // The right one ends the row.
    ASSERT_EQ(signIn("demo", "Secret99").size(), 32u);
    for (const char* wrong : {"demo1234", "", "少侠", "Secret9", "Secret999"}) EXPECT_EQ(signIn("demo", wrong), "2") << wrong;
    EXPECT_EQ(signIn("demo", "Secret99"), "5");

    GameLine lever(gamePort());
    lever.send("1 WorldMoveClock 61");
    ASSERT_TRUE(world().waitForLine("the world's clock moved 61 s")) << world().said();
    const std::string token = signIn("demo", "Secret99");
    ASSERT_EQ(token.size(), 32u) << token;
    EXPECT_TRUE(plays("demo", token));
}

// Names and passwords outside the registration screen's rule (6 to 16
// letters or digits) are refused in its words ("1" the name, "2" the
// password) and nothing is made; a name taken is refused ("3"); an account
// made by the rule signs in with its own password only.
TEST_F(WorldDoorsTest, RegistrationTakesNamesAndPasswordsByTheScreensRuleOnly)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case {
        const char* what;
        std::string name;
        std::string password;
    };
    const std::vector<Case> outside = {
        {"a space", "ab cdef", "ab cdef"},
        {"a control character", "abc\x01" "def", "abc\x01" "def"},
        {"a line feed", "abc\ndef", "abc\ndef"},
        {"other letters", "少侠少侠少侠", "少侠少侠少侠"},
        {"JSON", "\"},{\"a\":1", "\"},{\"a\":1"},
        {"empty", "", ""},
        {"5 characters", "abcd5", "abcd5"},
        {"17 characters", std::string(17, 'a'), std::string(17, 'a')},
        {"4,000 characters", std::string(4000, 'a'), std::string(4000, 'a')},
        {"900,000 characters", std::string(900000, oneByteLetter(false)), std::string(900000, oneByteLetter(true))},
    };
    int n = 0;
    for (const Case& c : outside) {
        SCOPED_TRACE(c.what);
        // A request past the service's body bound is refused at the door
        // (413, no answer to read) before the rule is asked.
        const std::string refused = c.name.size() > 64 * 1024 ? "" : "1";
        EXPECT_EQ(registerAs(c.name, "abc123"), refused);
        const std::string name = "player" + std::to_string(++n);
        EXPECT_EQ(registerAs(name, c.password), refused.empty() ? "" : "2");
        EXPECT_EQ(signIn(name, "abc123"), "2") << "an account was made";
    }
    EXPECT_EQ(registerAs("Hero2024Hero2024", "abc123"), "ok");
    EXPECT_EQ(registerAs("Hero2024Hero2024", "xyz789"), "3");
    EXPECT_EQ(signIn("Hero2024Hero2024", "xyz789"), "2");
    EXPECT_EQ(signIn("Hero2024Hero2024", "abc123").size(), 32u);
}

// A guest's name is none an account bears (not even one of the old
// counter's form, registered before him), and his account is turned into a
// registered one only with his own password: otherwise "okn", and he plays
// on as before.
TEST_F(WorldDoorsTest, AGuestIsBoundOnlyWithHisPasswordAndHisNameIsNoOnesElse)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(registerAs("guest1000", "abc123"), "ok");
    const Json::Value guest = newGuest();
    ASSERT_EQ(guest.size(), 3u) << guest;
    const std::string name = guest[0].asString();
    const std::string password = guest[1].asString();
    EXPECT_NE(name, "guest1000");
    EXPECT_TRUE(plays(name, guest[2].asString())) << "the new guest cannot play";

    for (const std::string& pair : {name + ",wrong123", name + ",", name, "," + password})
        EXPECT_EQ(registerAs("Taker01", "abc123", pair), "okn") << pair;
    EXPECT_EQ(signIn("Taker01", "abc123"), "2");
    const std::string token = guestSignIn(name, password);
    ASSERT_EQ(token.size(), 32u) << token;
    EXPECT_TRUE(plays(name, token));

    EXPECT_EQ(registerAs("Bound01", "abc123", name + "," + password), "okl");
    EXPECT_EQ(guestSignIn(name, password), "2");
    EXPECT_EQ(signIn("Bound01", "abc123").size(), 32u);
}

// The channel check hands a token only to a channel user's id, the form the
// client's glue sends (the channel type, "_", the service's id); a game
// account's name, a guest's, or any other text gets none, and makes nothing.
TEST_F(WorldDoorsTest, AChannelCheckHandsOutOnlyChannelUsersAccounts)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const Json::Value guest = newGuest();
    ASSERT_EQ(guest.size(), 3u) << guest;
    const std::vector<std::pair<std::string, const char*>> refused = {
        {"demo", "the demo's game account"},
        {guest[0].asString(), "a guest"},
        {"a+b", "a space"},
        {"..%2F..%2Fetc", "a path"},
        {"1_" + std::string(4998, 'a'), "5,000 characters"},
        {"12_" + std::string(33, 'a'), "a service id of 33 characters"},
        {"12_", "no service id"},
        {"_abc", "no channel type"},
        {"12_a%0Ab", "a line feed"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.second);
        const auto answer = channelCheck(c.first);
        EXPECT_EQ(answer.first, 200);
        EXPECT_EQ(answer.second, "2");
    }
    const std::string token = channelCheck("12_abc").second;
    ASSERT_EQ(token.size(), 32u) << token;
    EXPECT_TRUE(plays("12_abc", token));
    EXPECT_FALSE(plays("demo", token));
}

// A data folder of the previous version (648efd4), as that world kept it:
// one document (its first line the version, the body's length and CRC-32)
// whose accounts are the name, the password, the last token, the guest flag
// and the hero. That world kept no password of a registered account (its
// registration dropped it, its sign-in took any), and one a guest was bound
// to kept the guest's; a guest kept his own in the clear.
static void writePreviousVersionStore(const fs::path& path)
{
    const std::string body = R"({
 "accounts": [
  {"name": "walker01", "password": "", "token": "", "guest": false, "characterId": 5001},
  {"name": "bound0001", "password": "k3j4h5g6f7d8", "token": "", "guest": false, "characterId": 0},
  {"name": "guest5003", "password": "a1b2c3d4e5f6", "token": "", "guest": true, "characterId": 0}
 ],
 "characters": [
  [5001, {"id": 5001, "name": "旧行者", "heroTypeId": 10901, "level": 7, "coin": 4321,
          "companions": [{"id": 5002, "typeId": 10901, "level": 7, "position": 1, "isMain": true, "quality": 6,
                          "potential": 0, "evolveLevel": 0}]}]
 ],
 "nextId": 6000
}
)";
    std::ofstream(path, std::ios::binary) << standin::worldStoreDocument(body);
}

// An account the previous version registered signs in after the move-in with
// its own password: the first sign-in with a password by the registration's
// rule is its owner's, kept (hashed) from then on, so another is refused,
// across restarts; its hero plays; its name stays its own. An account a
// guest was bound to is its owner's the same way; a guest signs in with the
// password he keeps, and with no other.
TEST_F(WorldDoorsTest, AnAccountThePreviousVersionRegisteredSignsInWithItsOwnPassword)
{
    const Folder folder("world-previous-accounts");
    const fs::path store = folder.path / "standin-world.store";
    writePreviousVersionStore(store);
    ASSERT_NO_FATAL_FAILURE(start({"--store", store.string()}));
    ASSERT_NE(world().said().find("held a document of the previous version: moved into a database (3 accounts, 1 heroes)"),
              std::string::npos)
        << world().said();
    EXPECT_EQ(registerAs("walker01", "Mine2024"), "3");
    EXPECT_EQ(signIn("walker01", "少侠"), "2") << "a password outside the rule was kept";
    const std::string first = signIn("walker01", "Mine2024");
    ASSERT_EQ(first.size(), 32u) << first;
    EXPECT_TRUE(world().waitForLine("signed in: walker01 (an older world kept no password for it: this one is kept from now on)"))
        << world().said();
    EXPECT_EQ(signIn("walker01", "Other2024"), "2");
    EXPECT_EQ(signIn("bound0001", "Own12345").size(), 32u);
    EXPECT_EQ(signIn("bound0001", "k3j4h5g6f7d8"), "2") << "the bound guest's password signs in his owner's account";
    EXPECT_EQ(guestSignIn("guest5003", "wrong1234567"), "2");
    EXPECT_EQ(guestSignIn("guest5003", "a1b2c3d4e5f6").size(), 32u);

    // Started again on its store: the passwords kept are theirs alone.
    ASSERT_TRUE(world().end(SIGTERM));
    ASSERT_NO_FATAL_FAILURE(start({"--store", store.string()}));
    EXPECT_EQ(signIn("walker01", "Other2024"), "2");
    EXPECT_EQ(signIn("bound0001", "Other2024"), "2");
    const std::string token = signIn("walker01", "Mine2024");
    ASSERT_EQ(token.size(), 32u) << token;
    GameLine line(gamePort());
    line.login("walker01", token);
    ASSERT_TRUE(line.waitFor(kLoginFrame));
    EXPECT_FALSE(loginOf(line).has_errormessage()) << loginOf(line).errormessage();
    EXPECT_EQ(loginOf(line).character().name(), "旧行者");
    EXPECT_EQ(signIn("bound0001", "Own12345").size(), 32u);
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
    // A tap in the middle of a node, as the player's finger gives it.
    void tapMiddle(marmot::MMNode* node)
    {
        ASSERT_NE(node, nullptr);
        const marmot::MMSize size = node->getContentSize();
        tapAt(node->convertToWorldSpace(marmot::MMPoint(size.width / 2, size.height / 2)));
        harness->frame(1.0 / 30);
    }
    // The login screen's account popup opened, `account` and `password`
    // typed into its boxes and its sign-in button tapped.
    void signInByTyping(const std::string& account, const std::string& password)
    {
        tap(itemFor(loginScreen(), loginScreen(), loginScreen(), "onAccount"));
        harness->frame(1.0 / 30);
        auto* popup = dynamic_cast<LoginAccountLayer*>(loginScreen()->getChildByTag(LoginPanel::kAccountView));
        ASSERT_NE(popup, nullptr);
        tapMiddle(popup->getAccountBox());
        harness->textInput(account.c_str());
        tapMiddle(popup->getPasswordBox());
        harness->textInput(password.c_str());
        tap(popup->getInfo()->getBtnByType(CommonInfo_BtnRight));
    }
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

// Through the login screen's account popup, as the player types: a wrong
// password shows the screen's words for it, not "登录成功", and signs
// nothing in; the demo's own password does.
TEST_F(WorldSignInClientTest, AWrongPasswordShowsItsWordsAndTheRightOneSignsIn)
{
    toTheLoginScreen();
    signInByTyping("demo", "wrong1234");
    ASSERT_TRUE(play([&] { return !m_toasts.empty(); })) << "no answer shown";
    EXPECT_EQ(m_toasts, std::vector<std::string>{words("AccountOrPasswordW")});
    EXPECT_FALSE(GameInfo::getInstance()->getLogined());

    auto* popup = dynamic_cast<LoginAccountLayer*>(loginScreen()->getChildByTag(LoginPanel::kAccountView));
    ASSERT_NE(popup, nullptr) << "the popup did not stay open";
    tap(popup->getInfo()->getBtnByType(CommonInfo_BtnClose));
    harness->frame(1.0 / 30);
    m_toasts.clear();
    signInByTyping("demo", "demo1234");
    ASSERT_TRUE(play([&] { return !m_toasts.empty(); })) << "no answer shown";
    EXPECT_EQ(m_toasts, std::vector<std::string>{words("LoginSuccess")});
    EXPECT_TRUE(GameInfo::getInstance()->getLogined());
}

}  // namespace startuptest
