// What one client can hold of the run program's world, and what the world
// keeps: through the real standin-server, a client that stops reading is
// closed while the players beside it are answered; idle connections take no
// thread each and nothing they held stays once they close; a request or a
// command past its bound is refused at once, neither kept nor logged whole;
// a request the parser or the JSON reader cannot take is refused, never left
// unanswered or answered 500; and a connection the world cannot take for
// want of a descriptor is refused while the world lives on.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "standin/LogLine.h"
#include "standin/StandInAppService.h"
#include "standin/StandInPublisherService.h"
#include "standin/world/StandInWorld.h"
#include "tests/Classes/startup/WorldProcess.h"
#include "tests/support/game/ServiceScrambling.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Waits.h"

// Named apart: the folder's files compile together.
namespace worldservers {
namespace {

namespace fs = std::filesystem;

using marmot::test::commandFrame;
using marmot::test::kHeroMadeFrame;
using marmot::test::kLoginFrame;
using marmot::test::connectTo;
using marmot::test::intAt;
using marmot::test::WireLine;
using marmot::test::WorldProcess;
using Clock = std::chrono::steady_clock;

const char* const kChannelSignIn = "/achieve-kq-master/asset/cavlo/loginios?userId=";

// Built with the sanitizers (PRESET=asan), the world holds freed memory
// back on purpose (AddressSanitizer's quarantine) and its checks need
// descriptors of their own (UndefinedBehaviorSanitizer opens a pipe to
// check an object's type): its memory figure and a world without a
// descriptor left say nothing of the world itself there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

std::string program()
{
    return fs::path(marmot::test::stagedResourceDir()).parent_path() / "tools/standin-server/standin-server";
}

std::vector<std::string> worldArgs(std::vector<std::string> more = {})
{
    std::vector<std::string> argv = {program(), "--port", "0", "--bundle", marmot::test::stagedResourceDir()};
    argv.insert(argv.end(), more.begin(), more.end());
    return argv;
}

// A figure of /proc/<pid>/status ("VmRSS", in kB; "Threads").
long statusFigure(pid_t pid, const std::string& name)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, name.size() + 1, name + ":") == 0) return std::atol(line.c_str() + name.size() + 1);
    return -1;
}

// Reads what comes until `done` holds, the peer ends the connection, or `end`.
template <typename Done>
void readUntil(int fd, std::string& into, Clock::time_point end, Done done)
{
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return;
        char bytes[65536];
        const ssize_t n = ::read(fd, bytes, sizeof bytes);
        if (n <= 0) return;
        into.append(bytes, static_cast<size_t>(n));
    }
}

// The bytes `request` is answered with, to the connection's end (or the
// fault wait); what the server answered before it closed is kept even when
// the rest of the request could not be written.
std::string answerTo(int port, const std::string& request)
{
    const int fd = connectTo(port);
    if (fd < 0) return "(no connection)";
    for (size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    std::string answer;
    readUntil(fd, answer, Clock::now() + marmot::test::kFaultWait, [] { return false; });
    ::close(fd);
    return answer;
}

int statusOf(const std::string& answer)
{
    return answer.compare(0, 9, "HTTP/1.1 ") == 0 ? std::atoi(answer.c_str() + 9) : 0;
}

std::string bodyOf(const std::string& answer)
{
    const size_t head = answer.find("\r\n\r\n");
    return head == std::string::npos ? std::string() : answer.substr(head + 4);
}

std::string post(const std::string& path, const std::string& body)
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A game connection speaking the client's framing.
class GameLine : public WireLine {
public:
    using WireLine::WireLine;
    bool send(const std::string& line)
    {
        const std::string frame = commandFrame(line);
        return ::send(m_fd, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size());
    }
    // Reads until a frame of `typeId` comes (true), or `end` passes or the
    // connection ends (false).
    bool waitFor(int typeId, Clock::time_point end)
    {
        const size_t before = m_types.size();
        readFrames(end, [&] {
            for (size_t i = before; i < m_types.size(); ++i)
                if (m_types[i] == typeId) return true;
            return false;
        });
        for (size_t i = before; i < m_types.size(); ++i)
            if (m_types[i] == typeId) return true;
        return false;
    }
    // Reads until a frame more than `count` has come (true).
    bool waitForFrames(size_t count, Clock::time_point end)
    {
        readFrames(end, [&] { return m_types.size() > count; });
        return m_types.size() > count;
    }
    size_t frames() const { return m_types.size(); }
    // Signs in as the channel user `user` (a channel id of the first
    // channel) and makes his hero, named `user`.
    bool signIn(int servicePort, const std::string& user)
    {
        const std::string id = "1_" + user;
        const std::string token = bodyOf(answerTo(servicePort, "GET " + std::string(kChannelSignIn) + id +
                                                                   " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        const auto end = Clock::now() + marmot::test::kFaultWait;
        return token.size() == 32 &&
               send("{\"Command\":\"PlatformLogin\",\"Account\":\"" + id + "\",\"Password\":\"" + token + "\"}") &&
               waitFor(kLoginFrame, end) && send("1 CreateCharacter " + user + " 10901") && waitFor(kHeroMadeFrame, end);
    }
    int fd() const { return m_fd; }

private:
    template <typename Done>
    void readFrames(Clock::time_point end, Done done)
    {
        readUntil(m_fd, m_pending, end, [&] {
            while (m_pending.size() >= 20 && m_pending.size() >= 20 + static_cast<size_t>(intAt(m_pending, 8))) {
                m_types.push_back(intAt(m_pending, 4));
                m_pending.erase(0, 20 + static_cast<size_t>(intAt(m_pending, 8)));
            }
            return done();
        });
    }

    std::string m_pending;
    std::vector<int> m_types;
};

// A connection to 127.0.0.1:`port` begun and not waited for.
int connectPending(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return fd;
}

// The test's own descriptors go up to what the system allows it.
void raiseOpenFiles()
{
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    files.rlim_cur = files.rlim_max;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &files), 0);
    ASSERT_GE(files.rlim_cur, 2200u) << "the test needs 2,200 descriptors";
}

}  // namespace

// One client sends command after command and reads none of the answers;
// three players beside it each get every answer within a second, and once
// its unread answers pass the bound the world closes it with a line in its
// log.
TEST(WorldServersTest, AClientThatStopsReadingIsClosedAndThePlayersBesideItAreAnswered)
{
    WorldProcess world(worldArgs());
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    const int gamePort = world.portAfter("listening on 127.0.0.1:");
    const int servicePort = world.portAfter("services at http://127.0.0.1:");

    std::vector<std::unique_ptr<GameLine>> players;
    for (const char* name : {"alice", "bob", "carol"}) {
        players.emplace_back(new GameLine(gamePort));
        ASSERT_TRUE(players.back()->signIn(servicePort, name)) << name;
    }
    // The sleeper signs in too, then reads nothing. Its receive buffer is
    // the system's own: one far smaller than a loopback segment drops the
    // world's segments whole, and with them the acknowledgements of the
    // sleeper's commands, whose retries then back off past the wait.
    GameLine sleeper(gamePort);
    ASSERT_TRUE(sleeper.signIn(servicePort, "dave"));

    std::string burst;
    for (int i = 0; i < 500; ++i) burst += commandFrame("-1 GetNewcomerAwardList");
    const auto end = Clock::now() + marmot::test::kFaultWait;
    long rounds = 0;
    bool closed = false;
    // A send may take part of the burst: the rest goes first next round, so
    // the frames stay whole.
    size_t sent = 0;
    while (!closed && Clock::now() < end) {
        const ssize_t took = ::send(sleeper.fd(), burst.data() + sent, burst.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (took > 0) sent = (sent + static_cast<size_t>(took)) % burst.size();
        closed = took < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
        world.drain();
        // Every round, each player asks and is answered within a second.
        for (size_t p = 0; p < players.size(); ++p) {
            const auto asked = Clock::now();
            const size_t before = players[p]->frames();
            ASSERT_TRUE(players[p]->send("-1 GetRanks"));
            ASSERT_TRUE(players[p]->waitForFrames(before, asked + std::chrono::seconds(1)))
                << "player " << p << " waited more than a second in round " << rounds;
        }
        ++rounds;
        world.drain();
        closed = closed || world.count("has not taken") > 0;
    }
    EXPECT_TRUE(world.waitForLine("has not taken")) << "rounds: " << rounds;
    // The players play on.
    for (auto& player : players) {
        const size_t before = player->frames();
        ASSERT_TRUE(player->send("-1 GetRanks"));
        EXPECT_TRUE(player->waitForFrames(before, Clock::now() + std::chrono::seconds(1)));
    }
}

// A thousand idle connections on each of the game line and the services
// take no thread each (the world answers beside them), three hundred
// requests of a megabyte are refused at their head, and a thousand of 60 KB
// are answered and not kept; once they close, the world's memory is back
// within 20 MB of where it started.
TEST(WorldServersTest, IdleConnectionsAndLargeRequestsLeaveNothingBehind)
{
    raiseOpenFiles();
    if (HasFatalFailure()) return;
    WorldProcess world(worldArgs());
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    const int gamePort = world.portAfter("listening on 127.0.0.1:");
    const int servicePort = world.portAfter("services at http://127.0.0.1:");
    GameLine player(gamePort);
    ASSERT_TRUE(player.signIn(servicePort, "alice"));
    const long startKb = statusFigure(world.pid(), "VmRSS");
    ASSERT_GT(startKb, 0);

    std::vector<int> idle;
    for (int i = 0; i < 1000; ++i) {
        for (int port : {gamePort, servicePort}) {
            idle.push_back(connectTo(port));
            ASSERT_GE(idle.back(), 0) << "connection " << idle.size();
        }
    }
    // Answered beside them, by no more threads than the world started with.
    const std::string token = bodyOf(answerTo(servicePort, "GET " + std::string(kChannelSignIn) +
                                                             "1_bob HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_EQ(token.size(), 32u) << token;
    const size_t before = player.frames();
    ASSERT_TRUE(player.send("-1 GetRanks"));
    EXPECT_TRUE(player.waitForFrames(before, Clock::now() + marmot::test::kFaultWait));
    EXPECT_LT(statusFigure(world.pid(), "Threads"), 16);
    world.drain();

    const std::string megabyte(1 << 20, 'x');
    const std::string large = post("/achieve-kq-master/api/open/opabc/ping", megabyte);
    for (int i = 0; i < 300; ++i) {
        const std::string answer = answerTo(servicePort, large);
        ASSERT_EQ(statusOf(answer), 413) << "request " << i << ": " << answer.substr(0, 200);
    }
    // Within the bounds, answered and kept nowhere.
    const std::string within = post("/achieve-kq-master/api/open/opabc/ping", std::string(60 * 1024, 'x'));
    for (int i = 0; i < 1000; ++i) {
        const std::string answer = answerTo(servicePort, within);
        ASSERT_EQ(statusOf(answer), 200) << "request " << i << ": " << answer.substr(0, 200);
    }
    for (int fd : idle) ::close(fd);
    world.drain();
    if (kSanitized) return;
    long nowKb = 0;
    EXPECT_TRUE(marmot::test::waitUntil([&] {
        nowKb = statusFigure(world.pid(), "VmRSS");
        return nowKb <= startKb + 20 * 1024;
    })) << "RSS " << startKb << " kB at the start, " << nowKb << " kB after";
}

// Command lines of 8, 32 and 60 MB are refused at their header, unread: the
// world keeps none of them and its log tells each in one short line.
TEST(WorldServersTest, ALongCommandIsRefusedUnreadAndToldShort)
{
    WorldProcess world(worldArgs());
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    const int gamePort = world.portAfter("listening on 127.0.0.1:");
    const long startKb = statusFigure(world.pid(), "VmRSS");
    const size_t saidBefore = world.said().size();
    for (int megabytes : {8, 32, 60}) {
        const std::string line = "-1 Chat " + std::string(static_cast<size_t>(megabytes) << 20, 'x');
        const std::string frame = commandFrame(line);
        const std::string answer = answerTo(gamePort, frame);
        EXPECT_TRUE(answer.empty()) << megabytes << " MB: answered";
        const std::string told = "declared a command line of " + standin::groupedDigits(line.size()) + " bytes";
        EXPECT_TRUE(world.waitForLine(told)) << world.said().substr(saidBefore, 2000);
    }
    world.drain();
    EXPECT_LT(world.said().size() - saidBefore, 4096u) << "the log wrote the commands";
    if (!kSanitized) {
        EXPECT_LE(statusFigure(world.pid(), "VmRSS"), startKb + 20 * 1024);
    }
}

// Bare line feeds are answered at once; a body the JSON reader cannot take
// (arrays nested past its limit) is the service's refusal as the client
// reads it, never a 500.
TEST(WorldServersTest, RequestsTheServicesCannotReadAreRefusedAtOnce)
{
    WorldProcess world(worldArgs({"--publisher"}));
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    const int servicePort = world.portAfter("services at http://127.0.0.1:");
    const int publisherPort = world.portAfter("publisher service at http://127.0.0.1:");
    ASSERT_GT(publisherPort, 0) << world.said();

    const std::string bare = answerTo(servicePort, "GET " + std::string(kChannelSignIn) + "x HTTP/1.1\nHost: 127.0.0.1\n\n");
    EXPECT_TRUE(statusOf(bare) == 400 || statusOf(bare) == 200) << bare;

    standin::StandInWorld::Settings settings;
    ASSERT_TRUE(standin::StandInWorld::settingsFromBundle(marmot::test::stagedResourceDir(), settings));
    const standin::StandInAppService app(settings.service);
    const standin::StandInPublisherService publisher(
        standin::StandInPublisherService::fromConfigFile(marmot::test::stagedResourceDir() + "/game.cfg"));
    auto nested = [](int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); };
    struct Case {
        const char* what;
        int port;
        std::string request;
        int status;
        std::string body;  // empty: any
    };
    const std::vector<Case> cases = {
        {"an app service body of 2,000 nested arrays", servicePort,
         post("/achieve-kq-master/api/open/" + settings.service.openTag + "abc/ping", marmot::test::urlEncode(app.scrambleReply(nested(2000)))), 200,
         "crytoerror"},
        {"a publisher call of 20,000 nested arrays", publisherPort, post("/sdkapi/login/dologin", publisher.codedReply(nested(20000))),
         200, ""},
    };
    for (const Case& c : cases) {
        const std::string answer = answerTo(c.port, c.request);
        EXPECT_EQ(statusOf(answer), c.status) << c.what << ": " << answer.substr(0, 300);
        if (!c.body.empty()) {
            EXPECT_EQ(bodyOf(answer), c.body) << c.what;
        }
    }
    world.drain();
    EXPECT_EQ(world.said().find("failed:"), std::string::npos) << world.said();
}

// With few descriptors to spare, the connections past them are refused (the
// world says so) and the world lives on: once they close, a player plays.
TEST(WorldServersTest, AConnectionNoDescriptorIsLeftForIsRefusedAndTheWorldLivesOn)
{
    if (kSanitized) GTEST_SKIP() << "the sanitizers' own checks need the descriptors this test takes away";
    WorldProcess world(worldArgs(), 0, 64);
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    const int gamePort = world.portAfter("listening on 127.0.0.1:");
    const int servicePort = world.portAfter("services at http://127.0.0.1:");
    // Opened without waiting: a server that takes none leaves them pending.
    std::vector<int> many;
    for (int i = 0; i < 100; ++i) many.push_back(connectPending(gamePort));
    // The refused ones are closed by the world, not left waiting.
    size_t ended = 0;
    EXPECT_TRUE(marmot::test::waitUntil([&] {
        ended = 0;
        for (int fd : many) {
            pollfd ready{fd, POLLIN, 0};
            char byte;
            if (::poll(&ready, 1, 0) != 1) continue;
            const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) ++ended;
        }
        return ended > 0;
    }));
    EXPECT_TRUE(world.waitForLine("no descriptor left")) << world.said();
    // Once they close, a player gets in: the world frees their descriptors
    // as it sees them end, so he may be refused until it has.
    for (int fd : many) ::close(fd);
    int tries = 0;
    EXPECT_TRUE(marmot::test::waitUntil([&] {
        GameLine player(gamePort);
        return player.signIn(servicePort, "player" + std::to_string(++tries));
    })) << tries << " tries";
    int status = 0;
    EXPECT_TRUE(world.end(SIGTERM, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// Connections taken one at a time, each answered, up to the last
// descriptor: having taken it, the world is told "none left" with nothing
// waiting, which is no failure to accept. Each connection past it is
// refused for the want of a descriptor, and the log says that of each,
// the second in the line that tells the rest of its second.
TEST(WorldServersTest, EachConnectionPastTheLastDescriptorIsRefusedAndTheLogSaysWhy)
{
    if (kSanitized) GTEST_SKIP() << "the sanitizers' own checks need the descriptors this test takes away";
    WorldProcess world(worldArgs(), 0, 64);
    ASSERT_TRUE(world.waitForLine("listening on")) << world.said();
    const int gamePort = world.portAfter("listening on 127.0.0.1:");
    std::vector<std::unique_ptr<GameLine>> held;
    // Held, a connection is answered (a refusal: it has no hero); refused,
    // it is closed unanswered.
    auto refused = [&] {
        held.push_back(std::make_unique<GameLine>(gamePort));
        GameLine& line = *held.back();
        return !(line.send("1 GetNewcomerAwardList") &&
                 line.waitForFrames(0, Clock::now() + marmot::test::kFaultWait));
    };
    while (held.size() < 100 && !refused()) {
    }
    ASSERT_LT(held.size(), 100u) << "64 descriptors held 100 connections";
    EXPECT_TRUE(refused()) << "a second connection past the last descriptor was held";
    EXPECT_TRUE(world.waitForLine("no descriptor left", 2)) << world.said();
    EXPECT_EQ(world.count("cannot accept"), 0u) << world.said();
    held.clear();
    int status = 0;
    EXPECT_TRUE(world.end(SIGTERM, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(world.count("cannot accept"), 0u) << world.said();
}

}  // namespace worldservers
