// The tests' own HTTP server, as a web engine uses it: connections opened
// ahead of need, used late or never.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "standin/StandInHttpServer.h"
#include "tests/support/Waits.h"

using standin::StandInHttpReply;
using standin::StandInHttpRequest;
using standin::StandInHttpServer;

namespace {

int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Everything the server sends on `fd` until it closes the connection (or
// the fault wait passes, which "(still open)" ends).
std::string toTheEnd(int fd)
{
    std::string answer;
    const auto end = std::chrono::steady_clock::now() + marmot::test::kFaultWait;
    char buf[4096];
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
        if (n <= 0) return answer;
        answer.append(buf, static_cast<size_t>(n));
    }
    return answer + "(still open)";
}

// Sends a GET of `path` and reads the answer to the server's close; empty
// when the connection was closed unanswered.
std::string get(int fd, const std::string& path)
{
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return "";
    return toTheEnd(fd);
}

} // namespace

// A connection that says nothing holds up no request behind it, and is
// answered in its turn when it asks later, however long that takes.
TEST(StandInHttpServer, AConnectionOpenedAheadHoldsUpNobodyAndIsAnsweredWhenItAsks)
{
    standin::StandInHttpServer server([](const standin::StandInHttpRequest& request) {
        standin::StandInHttpReply reply;
        reply.body = "page " + request.path;
        return reply;
    });
    ASSERT_TRUE(server.start());
    server.record();
    const int ahead = connectTo(server.port());
    ASSERT_GE(ahead, 0);
    const int now = connectTo(server.port());
    ASSERT_GE(now, 0);

    const std::string first = get(now, "/now");
    EXPECT_EQ(first.rfind("HTTP/1.1 200", 0), 0u) << first;
    EXPECT_NE(first.find("page /now"), std::string::npos) << first;
    const std::string later = get(ahead, "/later");
    EXPECT_EQ(later.rfind("HTTP/1.1 200", 0), 0u) << later;
    EXPECT_NE(later.find("page /later"), std::string::npos) << later;
    ::close(now);
    ::close(ahead);

    ASSERT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(server.requests()[0].path, "/now");
    EXPECT_EQ(server.requests()[1].path, "/later");
    server.stop();
}

namespace {

std::string sent(int port, const std::string& request)
{
    const int fd = connectTo(port);
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    const std::string answer = toTheEnd(fd);
    ::close(fd);
    return answer;
}

}  // namespace

// What one client can hold is bounded: a request's head and body are refused
// at once past theirs, a connection past the open ones' bound is closed at
// once, and one that says nothing is closed after the silence's bound; the
// server answers the others meanwhile.
TEST(StandInHttpServer, WhatOneClientCanHoldIsBounded)
{
    StandInHttpServer server([](const StandInHttpRequest& request) { return StandInHttpReply{200, "page " + request.path}; });
    StandInHttpServer::Bounds bounds;
    bounds.connections = 2;
    bounds.head = 1024;
    bounds.body = 16;
    bounds.silence = std::chrono::milliseconds(300);
    server.setBounds(bounds);
    ASSERT_TRUE(server.start());
    const std::string head = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    struct Case {
        const char* what;
        std::string request;
        const char* answer;
    };
    const Case cases[] = {
        {"a head past its bound", head + "X-Long: " + std::string(2048, 'x') + "\r\n\r\n", "HTTP/1.1 431"},
        {"a body past its bound", "POST / HTTP/1.1\r\nContent-Length: 17\r\n\r\n" + std::string(17, 'b'), "HTTP/1.1 413"},
        {"a body within it", "POST /b HTTP/1.1\r\nContent-Length: 16\r\n\r\n" + std::string(16, 'b'), "HTTP/1.1 200"},
        {"no request at all", "", ""},
    };
    for (const Case& c : cases) {
        const std::string answer = sent(server.port(), c.request);
        EXPECT_EQ(answer.substr(0, std::string(c.answer).size()), c.answer) << c.what << ": " << answer.substr(0, 100);
    }
    EXPECT_EQ(server.requestCount(), 1u);

    // Two open at once that have sent nothing: a third makes the older go,
    // and the other two are answered.
    const int first = connectTo(server.port());
    const int second = connectTo(server.port());
    const int third = connectTo(server.port());
    EXPECT_EQ(toTheEnd(first), "");
    EXPECT_EQ(get(second, "/two").rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_EQ(get(third, "/three").rfind("HTTP/1.1 200", 0), 0u);
    for (int fd : {first, second, third}) ::close(fd);

    // Two whose requests are begun (on a server whose silence outlasts the
    // test): a third is closed at once, and the two are answered once whole.
    StandInHttpServer busy([](const StandInHttpRequest& request) { return StandInHttpReply{200, "page " + request.path}; });
    StandInHttpServer::Bounds two;
    two.connections = 2;
    busy.setBounds(two);
    ASSERT_TRUE(busy.start());
    const std::string begun = "GET /begun HTTP/1.1\r\n";
    const int asking = connectTo(busy.port());
    const int alsoAsking = connectTo(busy.port());
    for (int fd : {asking, alsoAsking}) ASSERT_EQ(::send(fd, begun.data(), begun.size(), MSG_NOSIGNAL), static_cast<ssize_t>(begun.size()));
    const int late = connectTo(busy.port());
    EXPECT_EQ(toTheEnd(late), "");
    const std::string rest = "Host: 127.0.0.1\r\n\r\n";
    for (int fd : {asking, alsoAsking}) {
        ASSERT_EQ(::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL), static_cast<ssize_t>(rest.size()));
        EXPECT_EQ(toTheEnd(fd).rfind("HTTP/1.1 200", 0), 0u);
    }
    for (int fd : {asking, alsoAsking, late}) ::close(fd);
}

// A reply held past the silence's bound is no silence: it is answered once
// released, as the requests behind it that waited their turn.
TEST(StandInHttpServer, AHeldReplyOutlastsTheSilenceBoundAndHoldsTheOthersBack)
{
    StandInHttpServer server([](const StandInHttpRequest& request) {
        StandInHttpReply reply{200, "page " + request.path};
        reply.hold = request.path == "/held";
        return reply;
    });
    StandInHttpServer::Bounds bounds;
    bounds.silence = std::chrono::milliseconds(100);
    server.setBounds(bounds);
    ASSERT_TRUE(server.start());
    const int held = connectTo(server.port());
    const std::string ask = "GET /held HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ::send(held, ask.data(), ask.size(), MSG_NOSIGNAL);
    ASSERT_TRUE(marmot::test::waitUntil([&] { return server.requestCount() == 1; }));
    const int behind = connectTo(server.port());
    const std::string next = "GET /behind HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ::send(behind, next.data(), next.size(), MSG_NOSIGNAL);
    // Well past the bound, neither is answered nor closed.
    pollfd both[2] = {{held, POLLIN, 0}, {behind, POLLIN, 0}};
    EXPECT_EQ(::poll(both, 2, 500), 0);
    EXPECT_EQ(server.requestCount(), 1u);
    server.releaseHeldReplies();
    EXPECT_NE(toTheEnd(held).find("page /held"), std::string::npos);
    EXPECT_NE(toTheEnd(behind).find("page /behind"), std::string::npos);
    ::close(held);
    ::close(behind);
}
