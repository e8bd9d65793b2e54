// The world's doors under a crowd, through the real standin-server: idle
// connections that never sign in keep no newcomer out (they make room for
// him, and a game connection that has not signed in goes at its time), and
// a flood of wrong passwords keeps neither a right sign-in nor a playing
// hero waiting, as the password checks run off the loops that answer them.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <json/json.h>

#include "Classes/main/Validation.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/JsonText.h"
#include "standin/world/StandInWorld.h"
#include "tests/Classes/startup/WorldProcess.h"
#include "tests/support/game/ServiceScrambling.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Waits.h"

// Named apart: the folder's files compile together.
namespace worldcrowd {
namespace {

namespace fs = std::filesystem;

using marmot::test::AccountService;
using marmot::test::commandFrame;
using marmot::test::connectTo;
using marmot::test::http;
using marmot::test::intAt;
using marmot::test::kFaultWait;
using marmot::test::kHeroMadeFrame;
using marmot::test::kLoginFrame;
using marmot::test::WorldProcess;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Built with the sanitizers, the world holds freed memory back on purpose:
// its memory figure says nothing of the world itself there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The client's timestamp of every call: its seconds rotate the passwords.
const char* const kStamp = "20260101120007";

std::vector<std::string> worldArgs(std::vector<std::string> more = {})
{
    const std::string resources = marmot::test::stagedResourceDir();
    std::vector<std::string> argv = {fs::path(resources).parent_path() / "tools/standin-server/standin-server",
                                     "--port", "0", "--bundle", resources};
    argv.insert(argv.end(), more.begin(), more.end());
    return argv;
}

long residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6);
    return -1;
}

long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

std::string compact(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

// A game connection in the client's framing, read with a deadline.
class Line {
public:
    explicit Line(int port) : m_fd(connectTo(port)) {}
    ~Line()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    bool send(const std::string& line)
    {
        const std::string frame = commandFrame(line);
        return m_fd >= 0 && ::send(m_fd, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size());
    }
    bool login(const std::string& account, const std::string& token)
    {
        return send("{\"Command\":\"PlatformLogin\",\"Account\":\"" + account + "\",\"Password\":\"" + token + "\"}");
    }
    // The body of the next frame of `typeId`; false once `end` passed or the
    // connection ended first.
    bool next(int typeId, Clock::time_point end, std::string* body = nullptr)
    {
        for (;;) {
            while (m_pending.size() >= 20 && m_pending.size() >= 20 + static_cast<size_t>(intAt(m_pending, 8))) {
                const size_t length = static_cast<size_t>(intAt(m_pending, 8));
                const int type = intAt(m_pending, 4);
                if (type == typeId && body != nullptr) *body = m_pending.substr(20, length);
                m_pending.erase(0, 20 + length);
                if (type == typeId) return true;
            }
            if (!readSome(end)) return false;
        }
    }
    // Whether the world ends the connection before `end` (what it sends
    // before is let go of).
    bool endedBy(Clock::time_point end)
    {
        while (readSome(end)) m_pending.clear();
        return m_ended;
    }
    // A channel user's sign-in, and his hero made.
    bool play(int servicePort, const std::string& user)
    {
        const std::string id = "1_" + user;
        const auto token = http(servicePort, "GET", "/achieve-kq-master/asset/cavlo/loginios?userId=" + id);
        const auto end = Clock::now() + kFaultWait;
        return token.second.size() == 32 && login(id, token.second) && next(kLoginFrame, end) &&
               send("1 CreateCharacter " + user + " 10901") && next(kHeroMadeFrame, end);
    }
    // The time a query of the hero takes to be answered (its first frame);
    // -1 when none came within the fault wait.
    long long queryMs()
    {
        const auto asked = Clock::now();
        if (!send("-1 GetRanks")) return -1;
        const auto end = asked + kFaultWait;
        while (m_pending.size() < 20) {
            if (!readSome(end)) return -1;
        }
        const long long took = msSince(asked);
        // The whole answer is read before the next query.
        while (m_pending.size() < 20 + static_cast<size_t>(intAt(m_pending, 8))) {
            if (!readSome(end)) return -1;
        }
        m_pending.erase(0, 20 + static_cast<size_t>(intAt(m_pending, 8)));
        return took;
    }

private:
    bool readSome(Clock::time_point end)
    {
        if (m_ended || m_fd < 0) return false;
        const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
        pollfd ready{m_fd, POLLIN, 0};
        if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0) return false;
        char bytes[65536];
        const ssize_t n = ::read(m_fd, bytes, sizeof bytes);
        if (n <= 0) {
            m_ended = true;
            return false;
        }
        m_pending.append(bytes, static_cast<size_t>(n));
        return true;
    }

    int m_fd = -1;
    bool m_ended = false;
    std::string m_pending;
};

std::string rotated(const std::string& password)
{
    return Validation::encrypt(password.c_str(), Validation::shiftFor(kStamp));
}

std::string call(const AccountService& service, const char* urlType, const Json::Value& content)
{
    return service.call(urlType, compact(content), kStamp);
}

std::string signIn(const AccountService& service, const std::string& name, const std::string& password)
{
    Json::Value content(Json::objectValue);
    content["uuid"] = name;
    content["password"] = rotated(password);
    return call(service, "login", content);
}

std::string registerAs(const AccountService& service, const std::string& name, const std::string& password)
{
    Json::Value content(Json::objectValue);
    content["uuid"] = name;
    content["password"] = rotated(password);
    content["oklStr"] = "";
    return call(service, "register", content);
}

// The test's own descriptors go up to what the system allows it.
void raiseOpenFiles(rlim_t needed)
{
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    files.rlim_cur = files.rlim_max;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &files), 0);
    ASSERT_GE(files.rlim_cur, needed) << "the test needs " << needed << " descriptors";
}

}  // namespace

// 1,100 idle connections to the game line and 1,100 to the services, from
// one client, sending nothing: past each server's 1,024, those that had
// not signed in (sent nothing) make room. A newcomer's guest is made and
// his game login answered within 2 s more than with nobody in the way (the
// password's hash is the most of it, and a loaded machine's own), a
// playing hero is answered beside
// them, the log tells the room made in a line a second, and once the crowd
// has gone the world's memory is back within 20 MB of where it was.
TEST(WorldCrowdTest, AnIdleCrowdMakesRoomForANewcomer)
{
    raiseOpenFiles(2400);
    if (HasFatalFailure()) return;
    WorldProcess world(worldArgs());
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    const int gamePort = world.portAfter("listening on 127.0.0.1:");
    const int servicePort = world.portAfter("services at http://127.0.0.1:");
    const AccountService service(servicePort, marmot::test::stagedResourceDir());
    Line alice(gamePort);
    ASSERT_TRUE(alice.play(servicePort, "alice"));
    // A newcomer: his guest made, and his game login answered (its time in
    // ms; -1 when either failed). Logged in, he holds his connection.
    std::vector<std::unique_ptr<Line>> newcomers;
    const auto newcomer = [&]() -> long long {
        const auto came = Clock::now();
        Json::Value guest;
        if (!standin::readJson(call(service, "onegen", Json::Value(Json::objectValue)), guest) || !guest.isArray() ||
            guest.size() != 3)
            return -1;
        newcomers.emplace_back(new Line(gamePort));
        std::string body;
        Vx::Protocol::Login login;
        if (!newcomers.back()->login(guest[0].asString(), guest[2].asString()) ||
            !newcomers.back()->next(kLoginFrame, Clock::now() + kFaultWait, &body) || !login.ParseFromString(body) ||
            login.has_errormessage())
            return -1;
        return msSince(came);
    };
    // What the machine takes for a newcomer (a password's hash the most of
    // it) with nobody in the way.
    long long quiet = 0;
    for (int i = 0; i < 2; ++i) {
        const long long took = newcomer();
        ASSERT_GE(took, 0) << "a newcomer was refused with nobody in the way";
        quiet = std::max(quiet, took);
    }
    const long startKb = residentKb(world.pid());
    ASSERT_GT(startKb, 0);

    std::vector<int> crowd;
    for (int i = 0; i < 1100; ++i) {
        for (int port : {gamePort, servicePort}) {
            crowd.push_back(connectTo(port));
            ASSERT_GE(crowd.back(), 0) << "connection " << crowd.size();
        }
    }

    const long long took = newcomer();
    EXPECT_GE(took, 0) << "the newcomer was refused";
    EXPECT_LE(took, quiet + 2000) << "the newcomer's guest and login took " << took << " ms, " << quiet
                                  << " ms with nobody in the way";
    const long long query = alice.queryMs();
    EXPECT_TRUE(query >= 0 && query <= 2000) << "the playing hero's query took " << query << " ms";

    EXPECT_TRUE(world.waitForLine("that had not signed in, to make room for new ones")) << world.said();
    EXPECT_TRUE(world.waitForLine("that had sent nothing, to make room for new ones")) << world.said();
    world.drain();
    // A line a second at most: 76 and more connections made room on each server.
    EXPECT_LE(world.count("to make room for new ones"), 8u) << world.said();

    for (int fd : crowd) ::close(fd);
    world.drain();
    if (kSanitized) return;
    long nowKb = 0;
    EXPECT_TRUE(marmot::test::waitUntil([&] {
        nowKb = residentKb(world.pid());
        return nowKb <= startKb + 20 * 1024;
    })) << "RSS " << startKb << " kB at the start, " << nowKb << " kB after";
}

// A game connection that has not signed in within its time (here the
// run's 1 s) is closed, whatever it sent: nothing, a login the world
// refused, a command; a player who signed in plays on. The log tells them
// in a line a second.
TEST(WorldCrowdTest, AConnectionThatDoesNotSignInIsClosedAtItsTime)
{
    WorldProcess world(worldArgs({"--sign-in-seconds", "1"}));
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    const int gamePort = world.portAfter("listening on 127.0.0.1:");
    const int servicePort = world.portAfter("services at http://127.0.0.1:");
    Line alice(gamePort);
    ASSERT_TRUE(alice.play(servicePort, "alice"));

    const auto opened = Clock::now();
    Line silent(gamePort);
    Line refused(gamePort);
    Line asking(gamePort);
    ASSERT_TRUE(refused.login("1_alice", "0123456789abcdef0123456789abcdef"));
    ASSERT_TRUE(refused.next(kLoginFrame, opened + kFaultWait)) << "the refused login was not answered";
    ASSERT_TRUE(asking.send("1 GetRanks"));
    const auto end = Clock::now() + kFaultWait;
    struct Case {
        const char* what;
        Line& line;
    };
    for (const Case& c : {Case{"sent nothing", silent}, Case{"was refused its login", refused},
                          Case{"sent a command", asking}}) {
        EXPECT_TRUE(c.line.endedBy(end)) << "a connection that " << c.what << " was not closed";
        EXPECT_GE(msSince(opened), 1000) << "a connection that " << c.what << " was closed before its time";
    }
    EXPECT_TRUE(world.waitForLine("had not signed in within 1 s")) << world.said();
    const long long query = alice.queryMs();
    EXPECT_GE(query, 0) << "the player who signed in was closed";
}

// 48 clients send wrong passwords to accounts of their own, one after the
// other; once each account has been answered, the flood goes on while the demo
// account signs in with its right password within 1 s more than the worst
// of three before the flood (its hash, and a loaded machine's own), three
// times, and a playing hero's queries are answered within 50 ms more than
// the worst of those asked before it. Meanwhile the flood's checks go on.
TEST(WorldCrowdTest, WrongPasswordsKeepNeitherARightSignInNorAPlayerWaiting)
{
    constexpr int kClients = 48;
    constexpr int kAccountsEach = 1;
    WorldProcess world(worldArgs({"--demo-password", "Secret99"}));
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    const int gamePort = world.portAfter("listening on 127.0.0.1:");
    const int servicePort = world.portAfter("services at http://127.0.0.1:");
    const AccountService service(servicePort, marmot::test::stagedResourceDir());
    Line hero(gamePort);
    ASSERT_TRUE(hero.play(servicePort, "alice"));
    const auto accountOf = [](int client, int k) { return "flood" + std::to_string(client) + "x" + std::to_string(k); };
    {
        std::vector<std::thread> making;
        std::atomic<int> made{0};
        for (int client = 0; client < kClients; ++client) {
            making.emplace_back([&, client] {
                for (int k = 0; k < kAccountsEach; ++k) made += registerAs(service, accountOf(client, k), "right123") == "ok";
            });
        }
        for (std::thread& thread : making) thread.join();
        world.drain();
        ASSERT_EQ(made, kClients * kAccountsEach) << world.said();
    }

    // What the machine itself takes for a right sign-in (its hash) and to
    // answer a query, before the flood.
    long long quietSignIn = 0;
    for (int i = 0; i < 3; ++i) {
        const auto asked = Clock::now();
        ASSERT_EQ(signIn(service, "demo", "Secret99").size(), 32u);
        quietSignIn = std::max(quietSignIn, msSince(asked));
    }
    long long quietWorst = 0;
    for (int i = 0; i < 20; ++i) {
        const long long took = hero.queryMs();
        ASSERT_GE(took, 0);
        quietWorst = std::max(quietWorst, took);
    }

    std::atomic<bool> stop{false};
    std::atomic<int> wrongAnswered{0};
    std::vector<std::atomic<int>> answeredEach(kClients);
    std::vector<std::thread> flood;
    for (int client = 0; client < kClients; ++client) {
        flood.emplace_back([&, client] {
            // An account held is left: its answers ("5") cost the world nothing.
            std::vector<bool> held(kAccountsEach, false);
            for (int n = 0; !stop && std::count(held.begin(), held.end(), false) > 0; ++n) {
                const int k = n % kAccountsEach;
                if (held[static_cast<size_t>(k)]) continue;
                const std::string answer = signIn(service, accountOf(client, k), "wrong" + std::to_string(n));
                held[static_cast<size_t>(k)] = answer == "5";
                if (answer == "2") {
                    ++wrongAnswered;
                    ++answeredEach[static_cast<size_t>(client)];
                }
            }
        });
    }
    const auto stopFlood = [&] {
        stop = true;
        for (std::thread& thread : flood) thread.join();
    };
    // The flood is under way once every account has been answered a wrong
    // password: a first try of an account goes as early as a right one.
    const bool underWay = marmot::test::waitUntil([&] {
        world.drain();
        return std::all_of(answeredEach.begin(), answeredEach.end(),
                           [](const std::atomic<int>& n) { return n >= kAccountsEach; });
    });
    if (!underWay) stopFlood();
    ASSERT_TRUE(underWay) << wrongAnswered << " wrong passwords answered";

    const int wrongBefore = wrongAnswered;
    std::vector<long long> signIns;
    std::vector<long long> queries;
    for (int round = 0; round < 3; ++round) {
        const auto asked = Clock::now();
        const std::string token = signIn(service, "demo", "Secret99");
        signIns.push_back(token.size() == 32 ? msSince(asked) : -1);
        world.drain();
        for (int i = 0; i < 10; ++i) queries.push_back(hero.queryMs());
        world.drain();
    }
    const int wrongAfter = wrongAnswered;
    const int wrongDuring = wrongAfter - wrongBefore;
    stopFlood();
    world.drain();

    for (long long took : signIns)
        EXPECT_TRUE(took >= 0 && took <= quietSignIn + 1000)
            << "a right sign-in took " << took << " ms in the flood, " << quietSignIn << " ms at worst before it; "
            << wrongDuring << " wrong passwords answered meanwhile";
    for (long long took : queries)
        EXPECT_TRUE(took >= 0 && took <= quietWorst + 50)
            << "a query took " << took << " ms in the flood, " << quietWorst << " ms at worst before it";
    // The flood's checks were worked out meanwhile, and it was not over when
    // the measures ended (five wrong answers hold an account).
    EXPECT_GE(wrongDuring, 4) << "the flood stood still";
    EXPECT_LT(wrongAfter, kClients * kAccountsEach * 5) << "the flood was over";
}

// Twenty wrong passwords sent at once to one account are checked one after
// the other, each on the account as the one before left it: five are
// answered wrong and hold it, the rest (and then the right one) are held.
TEST(WorldCrowdTest, WrongPasswordsSentAtOnceHoldTheAccountAfterFive)
{
    WorldProcess world(worldArgs({"--demo-password", "Secret99"}));
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    const AccountService service(world.portAfter("services at http://127.0.0.1:"), marmot::test::stagedResourceDir());
    std::vector<std::string> answers(20);
    std::vector<std::thread> senders;
    for (size_t i = 0; i < answers.size(); ++i)
        senders.emplace_back([&, i] { answers[i] = signIn(service, "demo", "wrong" + std::to_string(i)); });
    for (std::thread& sender : senders) sender.join();
    EXPECT_EQ(std::count(answers.begin(), answers.end(), "2"), 5);
    EXPECT_EQ(std::count(answers.begin(), answers.end(), "5"), 15);
    EXPECT_EQ(signIn(service, "demo", "Secret99"), "5");
}

// A sign-in answered in process (as the fuzz target of the world's requests
// reads them) waits for its check off the loop: the right password gets a
// token, a wrong one the refusal.
TEST(WorldCrowdTest, ASignInAnsweredInProcessWaitsForItsCheck)
{
    standin::StandInWorld::Settings settings;
    ASSERT_TRUE(standin::StandInWorld::settingsFromBundle(marmot::test::stagedResourceDir(), settings));
    standin::StandInWorld world(settings);
    ASSERT_TRUE(world.start());
    const int key = world.appService().key();
    const auto signInBytes = [&](const std::string& password) {
        Json::Value content(Json::objectValue);
        content["uuid"] = "demo";
        content["password"] = rotated(password);
        const std::string body = marmot::test::serviceRequestBody(key, "login", compact(content));
        return "POST /achieve-kq-master/api/user/" + settings.service.userTag + "abc/" + settings.service.bundleId + "/" +
               kStamp + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\n\r\n" + body;
    };
    const auto res = [&](const std::string& password) {
        const standin::StandInHttpReply reply = world.appService().httpServer().answer(signInBytes(password));
        Json::Value answer;
        if (reply.status != 200 || !standin::readJson(marmot::test::serviceReplyText(key, reply.body), answer) ||
            !answer.isObject() || !answer["res"].isString())
            return std::string("(status ") + std::to_string(reply.status) + ")";
        return answer["res"].asString();
    };
    EXPECT_EQ(res(standin::WorldState::kDemoPassword).size(), 32u);
    EXPECT_EQ(res("wrong123"), "2");
}

}  // namespace worldcrowd
