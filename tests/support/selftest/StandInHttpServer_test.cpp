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

// Sends a GET of `path` and reads the answer to the server's close; empty
// when the connection was closed unanswered or nothing came in the fault time.
std::string get(int fd, const std::string& path)
{
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return "";
    std::string answer;
    const auto end = std::chrono::steady_clock::now() + marmot::test::kFaultWait;
    char buf[4096];
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
        if (n <= 0) break;
        answer.append(buf, static_cast<size_t>(n));
    }
    return answer;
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
