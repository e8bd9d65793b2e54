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
#include <climits>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <json/json.h>

#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/main/Validation.h"
#include "Classes/ui/GameLogin/LoginAccountLayer.h"
#include "Classes/ui/GameLogin/LoginRegistLayer.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "standin/JsonText.h"
#include "standin/LogLine.h"
#include "standin/world/WorldStore.h"
#include "tests/Classes/startup/KeptWorldStart.h"
#include "tests/Classes/startup/StoreRows.h"
#include "tests/Classes/startup/WorldProcess.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Waits.h"
#include "tests/support/game/WorldCommand.h"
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
constexpr int kGeneralErrorFrame = 1001;
constexpr int kGetMailsFrame = 23;
constexpr int kCharacterUpdateFrame = 8;
const char* const kCannotNowWords = "当前无法进行此操作";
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

// The words of the last error reply on the line ("" when none came).
std::string refusalOf(const GameLine& line)
{
    P::GeneralError error;
    error.ParseFromString(line.last(kGeneralErrorFrame));
    return error.message();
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
        // One world at a time: a kept store is held by the one before.
        m_world.reset();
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
    // A game connection signed in as a new guest of the world (with a hero
    // named `hero` when one is given).
    std::unique_ptr<GameLine> signedInGuest(const std::string& hero = "")
    {
        const Json::Value guest = newGuest();
        auto line = std::make_unique<GameLine>(gamePort());
        if (guest.size() != 3u) return line;
        line->login(guest[0].asString(), guest[2].asString());
        EXPECT_TRUE(line->waitFor(kLoginFrame));
        EXPECT_FALSE(loginOf(*line).has_errormessage()) << loginOf(*line).errormessage();
        if (!hero.empty()) {
            line->send("1 CreateCharacter " + hero + " 10901");
            EXPECT_TRUE(line->waitFor(kHeroMadeFrame));
        }
        return line;
    }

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
    ASSERT_NO_FATAL_FAILURE(start({"--demo-password", "Secret99", "--levers"}));
    for (const char* wrong : {"demo1234", "secret99", "Secret98", "Secret99 "}) EXPECT_EQ(signIn("demo", wrong), "2") << wrong;
    // The right one ends the row.
    ASSERT_EQ(signIn("demo", "Secret99").size(), 32u);
    for (const char* wrong : {"demo1234", "", "少侠", "Secret9", "Secret999"}) EXPECT_EQ(signIn("demo", wrong), "2") << wrong;
    EXPECT_EQ(signIn("demo", "Secret99"), "5");

    const auto lever = signedInGuest();
    lever->send("2 WorldMoveClock 61");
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

// The run program's log after sign-ins of every kind holds no credential:
// no password as typed or as sent, no guest's password, no token handed out
// or tried (a game login's "Password"), and no password of a binding's
// "oklStr"; a line the log's bound cuts is masked before it is cut. The
// logins are still told, their tokens by their length.
TEST_F(WorldDoorsTest, NoCredentialReachesTheLog)
{
    ASSERT_NO_FATAL_FAILURE(start({"--demo-password", "Secret99"}));
    std::vector<std::string> secrets = {"Secret99", rotated("Secret99"), "abc123", rotated("abc123"),
                                        "xyz789", rotated("xyz789"), "wrong123", rotated("wrong123")};
    std::vector<std::pair<std::string, std::string>> logins;  // account, token

    // Account sign-ins, right and wrong.
    const std::string demoToken = signIn("demo", "Secret99");
    ASSERT_EQ(demoToken.size(), 32u) << demoToken;
    EXPECT_EQ(signIn("demo", "wrong123"), "2");
    logins.push_back({"demo", demoToken});
    // A registration and its sign-in.
    ASSERT_EQ(registerAs("Logger01", "abc123"), "ok");
    const std::string registered = signIn("Logger01", "abc123");
    ASSERT_EQ(registered.size(), 32u) << registered;
    logins.push_back({"Logger01", registered});
    // Guests: made, signed in, one bound with his password, one tried with a
    // wrong one.
    const Json::Value guest = newGuest();
    const Json::Value bound = newGuest();
    ASSERT_EQ(guest.size(), 3u);
    ASSERT_EQ(bound.size(), 3u);
    for (const Json::Value* made : {&guest, &bound}) {
        secrets.push_back((*made)[1].asString());
        secrets.push_back((*made)[2].asString());
    }
    const std::string guestToken = guestSignIn(guest[0].asString(), guest[1].asString());
    ASSERT_EQ(guestToken.size(), 32u) << guestToken;
    logins.push_back({guest[0].asString(), guestToken});
    EXPECT_EQ(registerAs("Bound001", "xyz789", bound[0].asString() + ",wrong123"), "okn");
    EXPECT_EQ(registerAs("Bound001", "xyz789", bound[0].asString() + "," + bound[1].asString()), "okl");
    const std::string boundToken = signIn("Bound001", "xyz789");
    ASSERT_EQ(boundToken.size(), 32u) << boundToken;
    logins.push_back({"Bound001", boundToken});
    // A channel user's check.
    const std::string channelToken = channelCheck("12_abc").second;
    ASSERT_EQ(channelToken.size(), 32u) << channelToken;
    logins.push_back({"12_abc", channelToken});

    // Every token plays at the game server; a wrong one and one past the
    // log's bound are tried too.
    for (const auto& login : logins) {
        secrets.push_back(login.second);
        EXPECT_TRUE(plays(login.first, login.second)) << login.first;
    }
    const std::string tried = "98765432109876543210987654321098";
    const std::string longToken(3000, '7');
    EXPECT_FALSE(plays("demo", tried));
    EXPECT_FALSE(plays("demo", longToken));
    secrets.push_back(tried);
    secrets.push_back(longToken.substr(0, 40));

    // The last login told, everything before it is in the log.
    ASSERT_TRUE(world().waitForLine("login refused: demo", 2)) << world().said();
    const std::string& said = world().said();
    for (const std::string& secret : secrets)
        EXPECT_EQ(said.find(secret), std::string::npos) << "the log holds \"" << secret << "\":\n" << said;
    EXPECT_NE(said.find("\"Password\":\"<masked:32>\""), std::string::npos) << said;
    EXPECT_NE(said.find("\"Password\":\"<masked:3000>"), std::string::npos) << said;
}

// Every form a credential takes in a line the servers log is masked, by its
// length alone; what signs nobody in is told as it is.
TEST(WorldLogLine, MasksEveryCredentialByItsLengthAlone)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"Command":"PlatformLogin","Account":"guest-abc","Password":"2144587819","Time":"1"})",
         R"({"Command":"PlatformLogin","Account":"guest-abc","Password":"<masked:10>","Time":"1"})"},
        // A line quoted inside another, and one escaped inside a JSON text.
        {R"("{"Password":"12345"}" failed: no)", R"("{"Password":"<masked:5>"}" failed: no)"},
        {R"({\"Password\":\"1234\",\"a\":1})", R"({\"Password\":\"<masked:4>\",\"a\":1})"},
        // A value with an escaped quote, a bare one, and one cut short.
        {R"({"password" : "ab\"cd", "x":1})", R"({"password" : "<masked:6>", "x":1})"},
        {R"({"token": 12345, "a":1})", R"({"token": <masked:5>, "a":1})"},
        {R"({"Password":"2144587)", R"({"Password":"<masked:7>)"},
        // A binding's guest and his password; a query's and a form's.
        {R"({"uuid":"Bound01","oklStr":"guest-1,pw123456"})", R"({"uuid":"Bound01","oklStr":"<masked:16>"})"},
        {"request GET /p?username=al&logintime=1&sign=abcdef failed: x",
         "request GET /p?username=al&logintime=1&sign=<masked:6> failed: x"},
        {"user=al&password=pw1234&user_token=99", "user=al&password=<masked:6>&user_token=<masked:2>"},
        // Masked once, it stays as it is when logged again.
        {R"({"Password":"<masked:32>"})", R"({"Password":"<masked:32>"})"},
        // Nothing to mask.
        {"login guest-abc: with a hero", "login guest-abc: with a hero"},
        {"the world's clock moved 61 s", "the world's clock moved 61 s"},
        {"1 UseActivationCode passcode", "1 UseActivationCode passcode"},
    };
    for (const auto& c : cases) EXPECT_EQ(standin::maskedCredentials(c.first), c.second) << c.first;
    // Masked before it is cut: the bound shows none of a long token.
    const std::string cut = standin::logLine(R"({"Account":"a","Password":")" + std::string(5000, '7') + "\"}", 64);
    EXPECT_EQ(cut.find("777"), std::string::npos) << cut;
}

// The levers ("World…" commands) of a world started without them are
// refused, each in words and one line of the log, and move nothing, even
// for a signed-in hero; a world started with them refuses them to a
// connection that has not signed in. A move of the clock outside 1 s to 366
// days is refused and logged as refused; only a move made says it moved.
TEST_F(WorldDoorsTest, LeversAreTheTestsAndTheRunCommandsOnly)
{
    struct Lever {
        const char* line;
        const char* verb;
    };
    const std::vector<Lever> levers = {
        {"WorldMoveClock 61", "WorldMoveClock"},
        {"WorldSetHeroLevel 30", "WorldSetHeroLevel"},
        {"WorldSetRankedPhase 3", "WorldSetRankedPhase"},
    };
    // Holds the demo account: five wrong passwords, a minute on the world's
    // clock. Whether the clock moved shows in whether it is still held.
    const auto hold = [this] {
        for (int i = 0; i < 5; ++i) EXPECT_EQ(signIn("demo", "wrong123"), "2");
        EXPECT_EQ(signIn("demo", "Secret99"), "5");
    };
    // The hero's record as the last update told it (0 when none came).
    const auto heroLevel = [](const GameLine& line) {
        P::UpdateCharacterProperty update;
        update.ParseFromString(line.last(kCharacterUpdateFrame));
        return update.character().level();
    };

    // A world started without them: a signed-in hero's levers are refused.
    ASSERT_NO_FATAL_FAILURE(start({"--demo-password", "Secret99"}));
    hold();
    {
        const auto hero = signedInGuest("守门人");
        int n = 1;
        for (const Lever& lever : levers) {
            SCOPED_TRACE(lever.line);
            const size_t before = hero->count(kGeneralErrorFrame);
            const size_t updates = hero->count(kCharacterUpdateFrame);
            hero->send(std::to_string(++n) + " " + lever.line);
            ASSERT_TRUE(hero->waitFor(kGeneralErrorFrame, before)) << world().said();
            EXPECT_EQ(hero->count(kCharacterUpdateFrame), updates) << "the hero's record changed";
            EXPECT_EQ(refusalOf(*hero), kCannotNowWords);
            const std::string told = std::string(lever.verb) + " refused: this world was started without its levers";
            ASSERT_TRUE(world().waitForLine(told)) << world().said();
            EXPECT_EQ(world().count(told), 1u);
        }
        EXPECT_EQ(world().count("the world's clock moved"), 0u) << world().said();
        EXPECT_EQ(world().count("ranked phase"), 0u) << world().said();
        EXPECT_EQ(signIn("demo", "Secret99"), "5") << "the clock moved";
    }

    // A world started with them: a connection that has not signed in, or
    // whose sign-in was refused, moves nothing.
    ASSERT_NO_FATAL_FAILURE(start({"--demo-password", "Secret99", "--levers"}));
    hold();
    {
        GameLine stranger(gamePort());
        GameLine refused(gamePort());
        refused.login("demo", "98765432109876543210987654321098");
        ASSERT_TRUE(refused.waitFor(kLoginFrame));
        int n = 1;
        for (GameLine* line : {&stranger, &refused})
            for (const Lever& lever : levers) {
                SCOPED_TRACE(lever.line);
                const size_t before = line->count(kGeneralErrorFrame);
                line->send(std::to_string(++n) + " " + lever.line);
                ASSERT_TRUE(line->waitFor(kGeneralErrorFrame, before)) << world().said();
                EXPECT_EQ(refusalOf(*line), kCannotNowWords);
            }
        ASSERT_TRUE(world().waitForLine("has not signed in", 6)) << world().said();
        EXPECT_EQ(world().count("the world's clock moved"), 0u) << world().said();
        EXPECT_EQ(signIn("demo", "Secret99"), "5") << "the clock moved";

        // A signed-in hero: a move out of its range is refused and told as
        // such; then a minute's move ends the hold, and the hero rises.
        const auto hero = signedInGuest("开门人");
        for (const char* move : {"-100000", "0", "99999999999"}) {
            SCOPED_TRACE(move);
            const size_t before = hero->count(kGeneralErrorFrame);
            hero->send(std::to_string(++n) + " WorldMoveClock " + move);
            ASSERT_TRUE(hero->waitFor(kGeneralErrorFrame, before)) << world().said();
            ASSERT_TRUE(world().waitForLine(std::string("the world's clock was not moved: ") + move + " s"))
                << world().said();
        }
        EXPECT_EQ(world().count("the world's clock moved"), 0u) << world().said();
        EXPECT_EQ(signIn("demo", "Secret99"), "5") << "the clock moved";
        hero->send(std::to_string(++n) + " WorldMoveClock 61");
        ASSERT_TRUE(world().waitForLine("the world's clock moved 61 s")) << world().said();
        EXPECT_EQ(signIn("demo", "Secret99").size(), 32u);
        const size_t updates = hero->count(kCharacterUpdateFrame);
        hero->send(std::to_string(++n) + " WorldSetHeroLevel 30");
        ASSERT_TRUE(hero->waitFor(kCharacterUpdateFrame, updates));
        EXPECT_EQ(heroLevel(*hero), 30);
        hero->send(std::to_string(++n) + " WorldSetRankedPhase 3");
        ASSERT_TRUE(world().waitForLine("ranked phase 3")) << world().said();
        EXPECT_EQ(world().count("has not signed in"), 6u) << "a signed-in hero's lever was refused:\n" << world().said();
    }
}

// A move the clock's end of range stops short is logged as the move it
// made, and one it cannot make at all as not made: a clock at the far end
// of its range, driven in process, as the run program cannot bring it there.
TEST(WorldLevers, AClockMoveTheClocksEndStopsIsLoggedAsItWasMade)
{
    standin::StandInWorld::Settings settings;
    ASSERT_TRUE(standin::StandInWorld::settingsFromBundle(marmot::test::stagedResourceDir(), settings));
    settings.levers = true;
    standin::StandInWorld world(settings);
    std::vector<std::string> log;
    std::mutex logged;
    world.setLog([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(logged);
        log.push_back(line);
    });
    ASSERT_TRUE(world.start());
    const std::string token = "0123456789abcdef0123456789abcdef";
    const long long end = world.withState([&](standin::WorldState& state) {
        state.account("demo")->token = token;
        state.clock.set(LLONG_MAX / 2);
        const long long latest = state.now();
        state.clock.set(latest - 100);
        return latest;
    });
    standin::StandInGameServer& server = world.gameServer();
    server.answer(marmot::test::worldCommand(
        1, R"({"Command":"PlatformLogin","Account":"demo","Password":")" + token + "\"}"));

    EXPECT_TRUE(server.answer(marmot::test::worldCommand(1, "2 WorldMoveClock 86400")).empty());
    EXPECT_EQ(world.withState([](standin::WorldState& state) { return state.now(); }), end);
    EXPECT_EQ(server.answer(marmot::test::worldCommand(1, "3 WorldMoveClock 86400")).size(), 1u) << "not refused";
    std::lock_guard<std::mutex> lock(logged);
    std::vector<std::string> clock;
    for (const std::string& line : log)
        if (line.find("clock") != std::string::npos) clock.push_back(line);
    EXPECT_EQ(clock, (std::vector<std::string>{"the world's clock moved 100 s of the 86400 s asked: it reaches no further",
                                               "the world's clock was not moved: it reaches no further"}));
}

// A guest whose sign-ins five wrong passwords hold (a stranger trying his
// name) and who then binds his account is refused in the hold's answer,
// which the registration screen shows as its failure words and which keeps
// his stored password ("5", not "okn", the answer that makes the client
// forget it); a wrong password is still "okn". After the hold he binds.
TEST_F(WorldDoorsTest, AHeldGuestsBindingIsRefusedInWordsThatKeepHisPassword)
{
    ASSERT_NO_FATAL_FAILURE(start({"--levers"}));
    const auto lever = signedInGuest();
    const Json::Value guest = newGuest();
    ASSERT_EQ(guest.size(), 3u);
    const std::string name = guest[0].asString();
    const std::string password = guest[1].asString();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(guestSignIn(name, "wrongwrongwrong1"), "2");
    ASSERT_EQ(guestSignIn(name, password), "5");

    EXPECT_EQ(registerAs("Bound002", "abc123", name + "," + password), "5");
    EXPECT_EQ(registerAs("Bound002", "abc123", name + ",wrong123"), "5");
    EXPECT_EQ(signIn("Bound002", "abc123"), "2") << "an account was made";

    lever->send("2 WorldMoveClock 61");
    ASSERT_TRUE(world().waitForLine("the world's clock moved 61 s")) << world().said();
    EXPECT_EQ(registerAs("Bound002", "abc123", name + ",wrong123"), "okn");
    EXPECT_EQ(registerAs("Bound002", "abc123", name + "," + password), "okl");
    EXPECT_EQ(signIn("Bound002", "abc123").size(), 32u);
}

// The demo account's hold ends at a start that sets its password: five
// wrong passwords hold it; the run program, started again on its store,
// sets the password and the right one signs in at once.
TEST_F(WorldDoorsTest, TheDemoAccountsHoldEndsAtAStartThatSetsItsPassword)
{
    const Folder scratch("world-demo-hold");
    const std::vector<std::string> kept = {"--demo-password", "Secret99", "--store",
                                           (scratch.path / "standin-world.store").string()};
    ASSERT_NO_FATAL_FAILURE(start(kept));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(signIn("demo", "wrong123"), "2");
    ASSERT_EQ(signIn("demo", "Secret99"), "5");
    ASSERT_TRUE(world().end(SIGTERM));

    ASSERT_NO_FATAL_FAILURE(start(kept));
    ASSERT_NE(world().said().find("(continued: "), std::string::npos) << world().said();
    const std::string token = signIn("demo", "Secret99");
    ASSERT_EQ(token.size(), 32u) << token;
    EXPECT_TRUE(plays("demo", token));
}

// The mails a new hero finds are dated by the world's clock, not a day of
// 2023: a world whose clock starts twelve hours off the real time dates
// them within minutes of its own start.
TEST_F(WorldDoorsTest, TheSeededMailsAreDatedByTheWorldsClock)
{
    const long long before = static_cast<long long>(std::time(nullptr));
    const long long timeOfDay = (before % 86400 + 12 * 3600) % 86400;
    char clockAt[16];
    std::snprintf(clockAt, sizeof clockAt, "%02lld:%02lld:%02lld", timeOfDay / 3600, timeOfDay / 60 % 60,
                  timeOfDay % 60);
    ASSERT_NO_FATAL_FAILURE(start({"--clock-at", clockAt}));
    const long long after = static_cast<long long>(std::time(nullptr));
    // The world's start on its clock: that time of the day it started.
    const long long earliest = before / 86400 * 86400 + timeOfDay;
    const long long latest = after / 86400 * 86400 + timeOfDay + (after - before);

    const auto hero = signedInGuest("读信人");
    hero->send("2 ReadMail");
    ASSERT_TRUE(hero->waitFor(kGetMailsFrame));
    P::GetMails box;
    ASSERT_TRUE(box.ParseFromString(hero->last(kGetMailsFrame)));
    ASSERT_EQ(box.maillist_size(), 3);
    for (const P::Mail& mail : box.maillist()) {
        SCOPED_TRACE(mail.subject());
        EXPECT_GE(mail.sendtime(), earliest - 3600);
        EXPECT_LE(mail.sendtime(), latest);
    }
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

// A guest played; a stranger trying his name with wrong passwords holds his
// sign-ins. He binds his account through the login screen's account popup
// as the player types: the registration screen shows its failure words
// ("RegisterF") and keeps the guest's password, so that once the hold ends
// his guest button plays him again.
TEST_F(WorldSignInClientTest, AHeldGuestWhoBindsKeepsHisPasswordAndPlaysOnceTheHoldEnds)
{
    toTheLoginScreen();
    playAsGuest();
    marmot::MMUserDefault* defaults = marmot::MMUserDefault::sharedUserDefault();
    const std::string guest = defaults->getStringForKey("GuestA");
    const std::string password = defaults->getStringForKey("GuestP");
    ASSERT_FALSE(guest.empty());
    ASSERT_FALSE(password.empty());
    // The client closes.
    resetGame();
    harness.reset();

    // The stranger: five wrong passwords over the account service's wire.
    const std::string url = world->serviceUrl();
    const int port = std::atoi(url.substr(url.rfind(':') + 1).c_str());
    const marmot::test::AccountService service(port, marmot::test::stagedResourceDir());
    Json::Value content(Json::objectValue);
    content["uuid"] = guest;
    content["password"] = "wrongwrongwrong1";
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(service.call("onekey", Json::writeString(writer, content), "20260101120007"), "2");

    // The player binds: the popup's bind button, the registration screen's
    // three boxes typed, its confirmation tapped.
    toTheLoginScreen();
    tap(itemFor(loginScreen(), loginScreen(), loginScreen(), "onAccount"));
    harness->frame(1.0 / 30);
    auto* popup = dynamic_cast<LoginAccountLayer*>(loginScreen()->getChildByTag(LoginPanel::kAccountView));
    ASSERT_NE(popup, nullptr);
    tap(popup->getInfo()->getBtnByType(CommonInfo_BtnMiddle));
    harness->frame(1.0 / 30);
    auto* regist = dynamic_cast<LoginRegistLayer*>(loginScreen()->getChildByTag(LoginPanel::kRegistView));
    ASSERT_NE(regist, nullptr);
    ASSERT_EQ(regist->getMode(), 1) << "not the binding";
    for (const auto& typed : std::vector<std::pair<int, const char*>>{{LoginRegistLayer::kAccountTag, "Bound003"},
                                                                       {LoginRegistLayer::kPasswordTag, "abc123"},
                                                                       {LoginRegistLayer::kConfirmTag, "abc123"}}) {
        tapMiddle(regist->getBox(typed.first));
        harness->textInput(typed.second);
    }
    tap(regist->getInfo()->getBtnByType(CommonInfo_BtnRight));
    ASSERT_TRUE(play([&] { return !m_toasts.empty(); })) << "no answer shown";
    EXPECT_EQ(m_toasts, std::vector<std::string>{words("RegisterF")});
    EXPECT_EQ(defaults->getStringForKey("GuestA"), guest);
    EXPECT_EQ(defaults->getStringForKey("GuestP"), password) << "the guest's password was forgotten";

    // The hold's minute passes on the world's clock: the guest plays again.
    world->withState([](standin::WorldState& state) { state.clock.shift(61); });
    tap(regist->getInfo()->getBtnByType(CommonInfo_BtnClose));
    harness->frame(1.0 / 30);
    tapGuest();
    ASSERT_TRUE(play([&] { return game() != nullptr && game()->getCurPanel() != nullptr; }, 900))
        << "the guest's button did not let him play again";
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
