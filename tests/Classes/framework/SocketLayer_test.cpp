#include "Classes/framework/IPAddress.h"
#include "Classes/framework/MutualExclusion.h"
#include "Classes/framework/SocketAddress.h"
#include "Classes/framework/SocketException.h"
#include "Classes/framework/TCPClientSocket.h"
#include "Classes/framework/ThreadException.h"

#include "standin/StandInGameServer.h"
#include "tests/support/Waits.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using standin::StandInGameServer;

namespace {

// The conversion to const char* yields null for a code outside the table, and building a
// std::string from null is undefined, so null becomes a visible word.
std::string text(const SocketException& e)
{
    const char* t = e;
    return t ? t : "(null)";
}

// A numeric address needs no name lookup, so the connecting tests do not depend on the machine's
// resolver.
IPAddress loopback()
{
    IPAddress address;
    address.SetHostName("127.0.0.1", false);
    return address;
}

}  // namespace

TEST(SocketException, TextsOfTheTable)
{
    struct Case {
        SocketException::ErrorCodes code;
        int number;
        const char* expected;
    };
    // The last row has no fixed text because its digits depend on the platform's ECONNRESET; the
    // text is built and compared after the loop. Error number 0 leaves the errno part out
    // altogether.
    const Case cases[] = {
        {SocketException::errBadHostName, 0, "Specified Host Name is Invalid\n"},
        {SocketException::errBadDescriptor, 0, "Bad Socket Descriptor\n"},
        {SocketException::errNotConnected, 0, "Illegal operation on an unconnected Socket\n"},
        {SocketException::errOptionNotSupported, 0, "This options is unsupported at the specified Code Level\n"},
        {SocketException::errUnknown, 0, "An unknown error occured\n"},
        {SocketException::errUnknown, ECONNRESET, nullptr},
    };
    for (const Case& c : cases) {
        SocketException e(c.code, c.number);
        EXPECT_EQ(e.code(), c.code);
        if (c.expected) {
            EXPECT_EQ(text(e), c.expected);
        }
    }
    // The number is printed as eight hex digits: on Linux ECONNRESET is 104, which gives
    // 0x00000068.
    char expected[80];
    std::snprintf(expected, sizeof expected, "An unknown error occured (errno = 0x%08x)\n", ECONNRESET);
    EXPECT_EQ(text(SocketException(SocketException::errUnknown, ECONNRESET)), expected);

    // A number outside the table converts to a null pointer, not to the "unknown error" text, so
    // code that prints an exception has to expect null.
    EXPECT_EQ(static_cast<const char*>(SocketException(static_cast<SocketException::ErrorCodes>(36))), nullptr);
    SocketException original(SocketException::errDNSError);
    SocketException copy = original;
    EXPECT_EQ(text(copy), "DNS Error - Try again later\n");
    // The copy must hold a text buffer of its own. If both shared one, the copy's text would
    // dangle once the original was destroyed.
    EXPECT_NE(static_cast<const char*>(copy), static_cast<const char*>(original));
}

// The error-checking kind reports misuse by raising, where a plain mutex would deadlock or behave
// unpredictably. The recursive kind accepts a second lock by its owner.
TEST(ThreadException, MutexErrorsOfTheTable)
{
    MutualExclusion checking(MutualExclusion::MutExErrorCheck);
    checking.Lock();
    try {
        checking.Lock();
        FAIL() << "second lock by the same thread must raise";
    } catch (const ThreadException& e) {
        EXPECT_EQ(e.code(), ThreadException::errMutexAlreadyLocked);
        EXPECT_STREQ(static_cast<const char*>(e),
                     "Error Checking MutEx - Calling Thread has already locked this MutEx\n");
    }
    // The lock is still held by the main thread while this thread runs, because join comes before
    // the final Unlock. That makes the thread a non-owner for both of its checks.
    std::thread other([&] {
        try {
            checking.Unlock();
            // ADD_FAILURE records the failure without leaving the lambda, so the TryLock check
            // still runs.
            ADD_FAILURE() << "unlock by a non-owner must raise";
        } catch (const ThreadException& e) {
            EXPECT_EQ(e.code(), ThreadException::errMutexNotOwner);
        }
        // The refused unlock must have left the mutex locked. A busy mutex is an ordinary answer
        // for TryLock: it returns false and does not raise.
        EXPECT_FALSE(checking.TryLock());
    });
    other.join();
    checking.Unlock();

    MutualExclusion recursive(MutualExclusion::MutExRecursive);
    recursive.Lock();
    EXPECT_NO_THROW(recursive.Lock());
    // Each Lock of a recursive mutex needs its own Unlock, hence two here.
    recursive.Unlock();
    recursive.Unlock();
}

TEST(IPAddress, DefaultsAndResolution)
{
    IPAddress address;
    EXPECT_EQ(address.GetAddressFamily(), AF_INET);
    EXPECT_EQ(address.Get_in_addr_length(), 4);
    EXPECT_EQ(address.GetHostName(), "localhost");
    EXPECT_STREQ(address.GetAddressString(), "127.0.0.1");

    address.SetHostName("127.0.0.2", false);
    EXPECT_STREQ(address.GetAddressString(), "127.0.0.2");
    EXPECT_FALSE(address.IsHostNameStale());

    in6_addr six{};
    inet_pton(AF_INET6, "::1", &six);
    // Assigning a raw address changes family and length together, from 4 to 16 bytes. The stored
    // host name no longer belongs to the address, so it counts as stale until it is looked up
    // again.
    address = six;
    EXPECT_EQ(address.GetAddressFamily(), AF_INET6);
    EXPECT_EQ(address.Get_in_addr_length(), 16);
    EXPECT_TRUE(address.IsHostNameStale());
    EXPECT_STREQ(address.GetAddressString(), "::1");

    try {
        IPAddress bad;
        // The .invalid top-level domain is reserved and never resolves, so this fails on any
        // network.
        bad.SetHostName("no-such-host.invalid", false);
        FAIL() << "resolving an unknown host must raise";
    } catch (const SocketException& e) {
        // Without a resolver at hand the failure may be reported as temporary.
        EXPECT_TRUE(e.code() == SocketException::errBadHostName || e.code() == SocketException::errDNSError)
            << text(e);
        if (e.code() == SocketException::errBadHostName) {
            EXPECT_EQ(text(e), "Specified Host Name is Invalid\n");
        }
    }
}

TEST(SocketAddress, SizesAndPortByteOrder)
{
    SocketAddress v4;
    v4.SetIPAddress(loopback());
    // The two bytes differ so that a missing byte swap shows: network order stores 0x12 first,
    // while an unswapped little-endian port would begin with 0x34. GetPortNumber has to swap back.
    v4.SetPortNumber(0x1234);
    EXPECT_EQ(v4.SizeOf(), 16u);
    const auto* raw = reinterpret_cast<const sockaddr_in*>(static_cast<sockaddr*>(v4));
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&raw->sin_port)[0], 0x12);
    int port = 0;
    v4.GetPortNumber(port);
    EXPECT_EQ(port, 0x1234);

    IPAddress six;
    const unsigned char any[16] = {};
    // The flag marks the bytes as an IPv6 address, which moves the size from the 16 bytes of
    // sockaddr_in to the 28 of sockaddr_in6.
    six.SetAddress(any, true);
    SocketAddress v6;
    v6.SetIPAddress(six);
    EXPECT_EQ(v6.SizeOf(), 28u);
}

TEST(TCPClientSocket, ConnectsSendsAndSeesThePeerClose)
{
    standin::StandInGameServer server;
    server.record();
    IPAddress address = loopback();
    TCPClientSocket socket(address, server.port());
    EXPECT_TRUE(socket.isConnected());
    EXPECT_EQ(socket.remotePort(), server.port());
    // The kernel can complete a connect before the server has accepted it, so the test waits
    // before it uses the server's end.
    ASSERT_TRUE(server.waitForConnections(1));

    // A frame written in two pieces arrives as one command.
    const unsigned char header[8] = {0x10, 0x27, 0, 0, 3, 0, 0, 0};
    // The header is two little-endian 32-bit numbers: 0x2710, which is 10000, and the body length
    // 3. The body goes out in a separate call.
    EXPECT_EQ(socket.SendData(header, 8, 0), 8);
    EXPECT_EQ(socket.SendData("abc", 3, 0), 3);
    ASSERT_TRUE(server.waitForCommands(1));
    EXPECT_EQ(server.commandLines().at(0), "abc");

    server.push(7, std::string("xy"), 1);
    // Room for 20 bytes of frame header and the 2 bytes "xy". TCP may deliver them in pieces, so
    // the loop adds up partial reads until all 22 are there.
    char buffer[22];
    int have = 0;
    while (have < 22) have += socket.RecvData(buffer + have, 22 - have, 0);
    EXPECT_EQ(std::string(buffer + 20, 2), "xy");

    server.closeConnection();
    try {
        // recv reports an orderly close as 0 bytes. RecvData turns that into an exception; with a
        // plain 0, a read loop like the one above would spin forever.
        socket.RecvData(buffer, 1, 0);
        FAIL() << "a closed peer must raise, not return 0";
    } catch (const SocketException& e) {
        EXPECT_EQ(e.code(), SocketException::errNotConnected);
    }
}

TEST(TCPClientSocket, ResetGivesCode35WithTheErrorNumber)
{
    standin::StandInGameServer server;
    IPAddress address = loopback();
    TCPClientSocket socket(address, server.port());
    ASSERT_TRUE(server.waitForConnections(1));
    server.resetConnection();
    char byte;
    try {
        socket.RecvData(&byte, 1, 0);
        FAIL();
    } catch (const SocketException& e) {
        // A reset has no code of its own, so it comes as errUnknown and only the error number
        // tells it from other unknown failures.
        EXPECT_EQ(e.code(), SocketException::errUnknown);
        EXPECT_EQ(e.errorNumber(), ECONNRESET);
        EXPECT_NE(text(e).find("(errno = 0x"), std::string::npos);
    }
}

TEST(TCPClientSocket, RefusedConnectionAndUnconnectedSocket)
{
    int port;
    {
        // The inner scope destroys the server before the connect, so the port was valid a moment
        // ago but nobody listens on it now.
        standin::StandInGameServer gone;
        port = gone.port();
    }
    IPAddress address = loopback();
    try {
        TCPClientSocket socket(address, port);
        FAIL();
    } catch (const SocketException& e) {
        EXPECT_EQ(e.code(), SocketException::errConnectionRefused);
    }

    TCPSocket unconnected(false);
    try {
        unconnected.SendData("x", 1, 0);
        FAIL();
    } catch (const SocketException& e) {
        EXPECT_EQ(e.code(), SocketException::errNotConnected);
    }
}

TEST(TCPClientSocket, CloseWakesABlockedReaderWithoutASignal)
{
    standin::StandInGameServer server;
    IPAddress address = loopback();
    TCPClientSocket socket(address, server.port());
    // Written by the reader and read only after join, so it needs no lock. If Recv returned
    // without raising, it would stay -1 and fail the check.
    int code = -1;
    std::thread reader([&] {
        char byte;
        try {
            socket.Recv(&byte, 1, 0);
        } catch (const SocketException& e) {
            code = e.code();
        }
    });
    ASSERT_TRUE(server.waitForConnections(1));
    // On Linux a bare close() does not wake a thread blocked in recv, so closeSocket has to end
    // the connection in a way that does, or the join below hangs. The reader may not have reached
    // Recv yet; that order must end in the same code.
    socket.closeSocket();
    reader.join();
    EXPECT_EQ(code, SocketException::errNotConnected);
    EXPECT_FALSE(socket.isConnected());
}

TEST(TCPClientSocket, WriteToAClosedPeerRaisesInsteadOfSignalling)
{
    standin::StandInGameServer server;
    IPAddress address = loopback();
    TCPClientSocket socket(address, server.port());
    ASSERT_TRUE(server.waitForConnections(1));
    server.closeConnection();
    ASSERT_TRUE(server.waitIdle());
    // The first write after the peer has closed can still succeed, since the kernel only queues
    // the data. The failure shows once the peer's reset is back, hence up to 100 chunks of 64 KiB.
    // A write to a broken connection normally also sends SIGPIPE, which would end the test
    // process.
    const std::string chunk(64 * 1024, 'x');
    bool raised = false;
    for (int i = 0; i < 100 && !raised; ++i) {
        try {
            socket.SendData(chunk.data(), static_cast<int>(chunk.size()), 0);
        } catch (const SocketException& e) {
            raised = true;
            // Either error may come first, depending on whether the write meets the reset itself
            // or a connection already marked broken.
            EXPECT_TRUE(e.code() == SocketException::errNotConnected || e.errorNumber() == ECONNRESET) << text(e);
        }
    }
    EXPECT_TRUE(raised);
}

TEST(StandInGameServer, StallHoldsCommandsAndGarbageIsDeterministic)
{
    standin::StandInGameServer server;
    server.record();
    server.onCommand("Ping", std::vector<standin::StandInGameServer::Step>{standin::StandInGameServer::Step::makeReply(9, "pong", 2)});
    IPAddress address = loopback();
    TCPClientSocket socket(address, server.port());
    ASSERT_TRUE(server.waitForConnections(1));
    server.setStalled(true);
    const std::string line = "-1 Ping now";
    // The explicit length 4 keeps the two zero bytes, which a plain C string would cut off. One
    // byte holds the line length, here 11, so this way of building a frame works for lines up to
    // 255 bytes.
    const std::string frame = std::string("\x10\x27\x00\x00", 4) + std::string(1, static_cast<char>(line.size())) +
                              std::string(3, '\0') + line;
    socket.SendData(frame.data(), static_cast<int>(frame.size()), 0);
    // Passing here means the wait ran out: 50 ms went by without the stalled server recording the
    // command.
    EXPECT_FALSE(server.waitForCommands(1, std::chrono::milliseconds(50)));
    server.setStalled(false);
    ASSERT_TRUE(server.waitForCommands(1));
    EXPECT_EQ(server.commands()[0].verb, "Ping");
    EXPECT_EQ(server.commands()[0].magic, 10000);

    // Held, not lost: the scripted reply follows once the stall ends.
    char reply[24];
    int have = 0;
    while (have < 24) have += socket.RecvData(reply + have, 24 - have, 0);
    EXPECT_EQ(std::string(reply, 24), standin::StandInGameServer::frame(9, "pong", 2));

    // The same count and seed must give the same bytes on another server, so a failure provoked by
    // garbage can be repeated. The reply was read to its end first because both share one stream.
    server.sendGarbage(7, 42);
    char buffer[7];
    have = 0;
    while (have < 7) have += socket.RecvData(buffer + have, 7 - have, 0);
    standin::StandInGameServer again;
    IPAddress address2 = loopback();
    TCPClientSocket second(address2, again.port());
    ASSERT_TRUE(again.waitForConnections(1));
    again.sendGarbage(7, 42);
    char same[7];
    have = 0;
    while (have < 7) have += second.RecvData(same + have, 7 - have, 0);
    EXPECT_EQ(std::string(buffer, 7), std::string(same, 7));
}

// Silence on the game line is bounded: a connection that sends part of a
// frame and nothing more, or no command at all, is closed after its bound
// with a line in the log; while the server itself is stalled nobody is
// closed for it.
TEST(StandInGameServer, ASilentConnectionIsClosedAfterItsBoundButNotWhileTheServerStalls)
{
    standin::StandInGameServer server;
    // Starts from the server's own bounds so that any field not set here keeps its value.
    standin::StandInGameServer::Bounds bounds = server.bounds();
    bounds.idle = std::chrono::milliseconds(300);
    bounds.stuck = std::chrono::milliseconds(200);
    server.setBounds(bounds);
    std::mutex mutex;
    std::vector<std::string> log;
    server.setLog([&](const std::string& line) {
        // The server may log from its own thread while the test reads the list, so both sides take
        // the mutex.
        std::lock_guard<std::mutex> lock(mutex);
        log.push_back(line);
    });
    // Whether the server closed the connection (a read sees its end) within
    // the fault wait.
    auto closedBy = [](TCPClientSocket& socket) {
        pollfd ready{socket.descriptor(), POLLIN, 0};
        // poll reports a closed connection as readable, just like one with data. The read decides:
        // an exception means closed, while a byte means the line is still open.
        if (::poll(&ready, 1, marmot::test::kFaultWaitMs) != 1) return false;
        char byte;
        try {
            socket.RecvData(&byte, 1, 0);
        } catch (const SocketException&) {
            return true;
        }
        return false;
    };

    IPAddress address = loopback();
    TCPClientSocket quiet(address, server.port());
    TCPClientSocket halfway(address, server.port());
    // The header announces 9 body bytes that never follow, which leaves this connection in the
    // middle of a frame.
    const unsigned char header[8] = {0x10, 0x27, 0, 0, 9, 0, 0, 0};
    ASSERT_EQ(halfway.SendData(header, 8, 0), 8);
    EXPECT_TRUE(closedBy(quiet));
    EXPECT_TRUE(closedBy(halfway));
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The half-sent frame runs out first, at 200 ms against 300, so its line comes first
        // although the quiet connection was opened earlier.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_NE(log[0].find("sent part of a command and nothing for 200 ms: closed"), std::string::npos) << log[0];
        EXPECT_NE(log[1].find("sent no command for 300 ms: closed"), std::string::npos) << log[1];
    }

    // Stalled, well past both bounds: still open, and its command answered
    // once the stall ends.
    server.onCommand("Ping", std::vector<standin::StandInGameServer::Step>{standin::StandInGameServer::Step::makeReply(9, "pong")});
    TCPClientSocket waiting(address, server.port());
    // The count includes the two connections already closed, so this one is the third.
    ASSERT_TRUE(server.waitForConnections(3));
    server.setStalled(true);
    const std::string line = "-1 Ping";
    const std::string frame = std::string("\x10\x27\x00\x00", 4) + std::string(1, static_cast<char>(line.size())) +
                              std::string(3, '\0') + line;
    ASSERT_EQ(waiting.SendData(frame.data(), static_cast<int>(frame.size()), 0), static_cast<int>(frame.size()));
    pollfd ready{waiting.descriptor(), POLLIN, 0};
    // 900 ms is three times the longer bound. A close would make the socket readable and poll
    // would return 1; 0 means nothing arrived and the line stayed open.
    EXPECT_EQ(::poll(&ready, 1, 900), 0);
    server.setStalled(false);
    char reply[24];
    int have = 0;
    while (have < 24) have += waiting.RecvData(reply + have, 24 - have, 0);
    EXPECT_EQ(std::string(reply, 24), standin::StandInGameServer::frame(9, "pong"));
}
