#include "Classes/framework/Socket.h"

#include "Classes/framework/IPAddress.h"
#include "Classes/framework/IncomingFrameReader.h"
#include "Classes/framework/Maths.h"
#include "Classes/framework/SocketException.h"
#include "Classes/framework/SocketSession.h"
#include "Classes/framework/TCPClientSocket.h"

#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace {

// The current connection: the one most recently made by login(). A reader
// whose connection is no longer current stops without a word.
std::atomic<TCPClientSocket*> s_globalSocket{nullptr};
// Consecutive connection failures; forgotten once a connection has proved
// healthy (ReaderContext::healthy).
std::atomic<int> s_reconnectCount{0};
std::atomic<bool> s_stateIsIPV6{false};

constexpr int kMaxReconnects = 6;
// A connection that has delivered frames for this long ends a run of failures,
// as one that answered a command of the player's does (see healthy()).
constexpr int64_t kHealthyMillis = 30000;

int64_t steadyMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::atomic<int64_t (*)()> s_clock{steadyMillis};

// The current connection's traffic; counted only for the connection it names.
std::mutex s_trafficLock;
Socket::Traffic s_traffic;
const TCPClientSocket* s_trafficConnection = nullptr;

void countTraffic(const TCPClientSocket* connection, uint64_t Socket::Traffic::*counter, uint64_t amount = 1)
{
    std::lock_guard<std::mutex> lock(s_trafficLock);
    if (connection == s_trafficConnection) s_traffic.*counter += amount;
}

int receive(TCPClientSocket* connection, void* buffer, int length)
{
    const int count = connection->RecvData(buffer, length, 0);
    countTraffic(connection, &Socket::Traffic::bytesRead, static_cast<uint64_t>(count));
    return count;
}

// A read once a frame has begun: the server writes a frame whole, so bytes
// that stop coming inside one for Socket::kFrameStallMillis mean a link
// that has stalled, not a server with nothing to say. Each call waits anew:
// the bound is on silence, so a slow body that keeps coming is read whole.
int receiveWithinFrame(TCPClientSocket* connection, void* buffer, int length)
{
    const int64_t since = s_clock.load()();
    while (!connection->WaitReadable(Socket::kFrameStallSliceMillis)) {
        // Closed meanwhile: the read reports it.
        if (s_globalSocket.load() != connection) break;
        countTraffic(connection, &Socket::Traffic::idleWithinFrame);
        if (s_clock.load()() - since >= Socket::kFrameStallMillis) {
            SocketException stalled(SocketException::errUnknown);
            stalled.SetString(("Frame cut off: no byte for " + itostr(Socket::kFrameStallMillis / 1000) +
                               " s inside a frame\n")
                                  .c_str());
            throw stalled;
        }
    }
    return receive(connection, buffer, length);
}

const char* const kSocketRecordFile = " socketException.txt";
const char* const kConnectRecordFile = " connectSocketException.txt";

// One diagnostics line: day, two blanks, h:m:s, a blank, prefix and text.
void appendRecord(const std::string& folder, const char* file, const char* prefix, const char* text)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    FILE* out = std::fopen((folder + file).c_str(), "a");
    if (out == nullptr) return;
    std::fprintf(out, "%d  %d:%d:%d %s%s\n", local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, prefix,
                 text ? text : "");
    std::fclose(out);
}

// Clears the marker only if it still names this connection; true when it did,
// so that of a failing write and a failing read only one reports.
bool releaseCurrent(TCPClientSocket* connection)
{
    TCPClientSocket* expected = connection;
    return s_globalSocket.compare_exchange_strong(expected, nullptr);
}

// The failure path of a connection that broke while it was current.
void connectionBroke(SocketSession& session, bool wasHealthy, const std::string& folder, const char* text)
{
    appendRecord(folder, kSocketRecordFile, "SocketException : ", text);
    session.connectionLost();
    if (wasHealthy) s_reconnectCount = 0;
    const int count = ++s_reconnectCount;
    session.postEvent(count <= kMaxReconnects ? "reconnect" : "netError");
}

}  // namespace

struct Socket::ReaderContext {
    SocketSession* session = nullptr;
    std::shared_ptr<TCPClientSocket> connection;
    std::string writablePath;
    std::atomic<bool> finished{false};
    int64_t madeAt = 0;                 // clock time the connection was made
    std::atomic<uint64_t> framesRead{0};  // complete frames read
    // Frames read when the first command after a reply was written; 0 while
    // none has been.
    std::atomic<uint64_t> readWhenAsked{0};
    std::atomic<bool> answered{false};

    // A command written once the server had answered (the login's reply came),
    // then a frame after it: the session is the player's again and plays, so a
    // run of failures ends. A login reply alone does not end it: a server that
    // answers the login and then breaks every session is still asked again
    // ever more slowly. Delivering frames for long enough ends it too.
    bool healthy() const
    {
        return answered.load() || (framesRead.load() > 0 && s_clock.load()() - madeAt >= kHealthyMillis);
    }
    // A command goes out on this connection (the login's is raw); called
    // before it is written, so the reader knows of it before any answer can
    // come: a frame read after this answers it.
    void commandGoingOut()
    {
        const uint64_t readBefore = framesRead.load();
        if (readBefore == 0 || readWhenAsked.load() != 0) return;
        readWhenAsked = readBefore;
    }
    void frameRead()
    {
        const uint64_t read = ++framesRead;
        const uint64_t asked = readWhenAsked.load();
        if (asked != 0 && read > asked) answered = true;
    }
};

bool isIPV4IP(const std::string& text)
{
    int digits = 0;
    int dots = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (++digits > 3) return false;
        } else if (c == '.') {
            if (digits == 0) return false;
            if (++dots > 3) return false;
            digits = 0;
        } else {
            return false;
        }
    }
    return dots == 3;
}

bool isIPV6IP(const std::string& text)
{
    try {
        IPAddress address;
        address.SetHostName(text.c_str(), true);
        std::printf("isIPV6IP GetAddressString => %s \r\n", address.GetAddressString());
        return true;
    } catch (const SocketException&) {
        return false;
    }
}

Socket::Socket(SocketSession& session)
    : m_session(session), m_writablePath(marmot::MMFileUtils::sharedFileUtils()->getWritablePath())
{
}

Socket::~Socket()
{
    close();
}

int Socket::reconnectCount()
{
    return s_reconnectCount.load();
}

void Socket::clearFailures()
{
    s_reconnectCount = 0;
}

void Socket::setClockForTests(int64_t (*clock)())
{
    s_clock = clock ? clock : steadyMillis;
}

Socket::Traffic Socket::traffic()
{
    std::lock_guard<std::mutex> lock(s_trafficLock);
    return s_traffic;
}

void Socket::attemptStarted()
{
    std::lock_guard<std::mutex> lock(s_trafficLock);
    ++s_traffic.attempts;
}

void Socket::attemptReported()
{
    std::lock_guard<std::mutex> lock(s_trafficLock);
    if (s_traffic.attempts > 0) --s_traffic.attempts;
}

void Socket::resetForTests()
{
    {
        std::lock_guard<std::mutex> lock(s_trafficLock);
        s_traffic = Traffic();
        s_trafficConnection = nullptr;
    }
    s_globalSocket = nullptr;
    s_reconnectCount = 0;
    s_stateIsIPV6 = false;
    s_clock = steadyMillis;
}

void Socket::chooseServer()
{
    m_serverChosen = true;
    m_session.chooseServer(m_host, m_port);
}

bool Socket::hasConnection()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_connection != nullptr;
}

bool Socket::readerRunning()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_readerContext && !m_readerContext->finished.load();
}

void Socket::retire()
{
    m_retired = true;
}

bool Socket::login()
{
    if (!m_serverChosen) chooseServer();
    if (m_port < 1 || m_port > 65535) {
        marmot::MMLog("Socket: no connection to %s: port %d is outside 1-65535", m_host.c_str(), m_port);
        return false;
    }
    s_stateIsIPV6 = isIPV4IP(m_host) ? false : isIPV6IP(m_host);

    std::shared_ptr<TCPClientSocket> connection;
    for (int attempt = 1; attempt <= 2 && !connection; ++attempt) {
        close();
        // A server that takes no connection is given kConnectMillis on the
        // connection's clock; an attempt its owner gave up ends at once.
        const int64_t started = s_clock.load()();
        const auto giveUp = [this, started] {
            return m_retired.load() || s_clock.load()() - started >= kConnectMillis;
        };
        try {
            m_address.SetHostName(m_host.c_str(), s_stateIsIPV6);
            connection = std::make_shared<TCPClientSocket>(m_address, m_port, giveUp);
        } catch (const SocketException& exception) {
            // Given up by its owner: it tells nobody anything.
            if (m_retired) return false;
            if (attempt == 2) {
                m_session.postEvent("netError");
                appendRecord(m_writablePath, kConnectRecordFile, "connect SocketException : ", exception);
                return false;
            }
        } catch (...) {
            return false;
        }
    }

    std::lock_guard<std::mutex> lock(m_lock);
    if (m_retired) {
        connection->closeSocket();
        return false;
    }
    m_connection = connection;
    s_globalSocket = connection.get();
    {
        Traffic traffic;
        try {
            IPAddress address;
            connection->GetSockName(address, traffic.localPort);
            connection->GetPeerName(address, traffic.remotePort);
        } catch (const SocketException&) {
        }
        traffic.reading = true;
        std::lock_guard<std::mutex> trafficLock(s_trafficLock);
        traffic.attempts = s_traffic.attempts;
        s_traffic = traffic;
        s_trafficConnection = connection.get();
    }
    auto context = std::make_shared<ReaderContext>();
    context->session = &m_session;
    context->connection = connection;
    context->writablePath = m_writablePath;
    context->madeAt = s_clock.load()();
    m_readerContext = context;
    try {
        m_reader = std::thread(&Socket::recive, std::move(context));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

std::string Socket::frameFor(const std::string& text, bool raw, bool background, int sequence)
{
    std::string line;
    if (raw) {
        line = text;
    } else {
        line = itostr(background ? 0 : sequence) + " " + text;
    }
    std::string frame(8, '\0');
    Maths::int2bytes(10000, reinterpret_cast<unsigned char*>(&frame[0]));
    Maths::int2bytes(static_cast<int>(line.size()), reinterpret_cast<unsigned char*>(&frame[4]));
    return frame + line;
}

bool Socket::connectionHealthy()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_readerContext && m_readerContext->healthy();
}

void Socket::send(const std::string& text, bool raw, bool background)
{
    // The server may rely on never seeing this text.
    if (text.find("HTTP") != std::string::npos) {
        m_session.commandDropped();
        return;
    }
    std::shared_ptr<TCPClientSocket> connection;
    std::shared_ptr<ReaderContext> context;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        connection = m_connection;
        context = m_readerContext;
    }
    if (!connection) return;

    const std::string frame = frameFor(text, raw, background, m_session.sequenceValue());
    // Marked before the write: marked after it, a quick answer could be read
    // first and not count.
    if (!raw && context && context->connection == connection) context->commandGoingOut();
    size_t sent = 0;
    try {
        // The system may take a frame in parts: write until all of it is out.
        while (sent < frame.size()) {
            try {
                sent += static_cast<size_t>(
                    connection->SendData(frame.data() + sent, static_cast<int>(frame.size() - sent), 0));
            } catch (const SocketException& exception) {
                if (exception.code() != SocketException::errInterrupted) throw;
            }
        }
        countTraffic(connection.get(), &Traffic::framesWritten);
    } catch (const SocketException& exception) {
        reportWriteFailure(connection, exception);
    } catch (...) {
        reportWriteFailure(connection, "Write failed\n");
    }
}

void Socket::reportWriteFailure(const std::shared_ptr<TCPClientSocket>& connection, const char* text)
{
    // The reader of this connection will fail too; whoever clears the marker
    // first reports, the other ends quietly.
    if (!releaseCurrent(connection.get())) return;
    connection->closeSocket();
    connectionBroke(m_session, connectionHealthy(), m_writablePath, text);
}

void Socket::close()
{
    std::shared_ptr<TCPClientSocket> connection;
    std::thread reader;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        connection = std::move(m_connection);
        reader = std::move(m_reader);
    }
    if (connection) {
        // Cleared before the shutdown, so the woken reader ends without a word.
        releaseCurrent(connection.get());
        connection->closeSocket();
    }
    if (reader.joinable()) {
        if (reader.get_id() == std::this_thread::get_id()) {
            reader.detach();
        } else {
            reader.join();
        }
    }
}

void Socket::recive(std::shared_ptr<ReaderContext> context)
{
    struct FinishedMark {
        std::atomic<bool>& finished;
        ~FinishedMark() { finished = true; }
    } mark{context->finished};
    TCPClientSocket* connection = context->connection.get();
    // Declared after `mark`, so it goes first: whatever this reader posts is
    // queued before its end shows.
    struct StoppedReading {
        const TCPClientSocket* connection;
        ~StoppedReading()
        {
            std::lock_guard<std::mutex> lock(s_trafficLock);
            if (connection == s_trafficConnection) s_traffic.reading = false;
        }
    } stopped{connection};
    IncomingFrameReader reader([connection](void* buffer, int length) { return receive(connection, buffer, length); },
                               [connection](void* buffer, int length) {
                                   return receiveWithinFrame(connection, buffer, length);
                               });
    SocketSession* session = context->session;
    reader.setBytesOfType([connection, session](int typeId, int bytes) {
        if (session->carriesPlayerState(typeId))
            countTraffic(connection, &Traffic::stateBytesRead, static_cast<uint64_t>(bytes));
    });
    IncomingFrameReader::Frame frame;
    std::string failure;
    try {
        while (s_globalSocket.load() == connection) {
            const IncomingFrameReader::Status status = reader.next(frame);
            if (status == IncomingFrameReader::Status::BadLength) {
                failure = "Frame body length out of range (" + itostr(frame.bodyLength) + ")\n";
                break;
            }
            if (status == IncomingFrameReader::Status::NoMemory) {
                failure = "No memory for a frame body of " + itostr(frame.bodyLength) + " bytes\n";
                break;
            }
            if (s_globalSocket.load() != connection) return;
            if (frame.sequence < 0) {
                context->session->postEvent("removeLoading");
            } else {
                context->session->postFrame(frame.typeId, frame.body.release(), frame.bodyLength);
            }
            countTraffic(connection, &Traffic::framesRead);
            // A login elsewhere, a frozen account or a kick ends the session's reads.
            if (frame.typeId == 1002 || frame.typeId == 1003 || frame.typeId == 1005) return;
            context->frameRead();
            if (context->healthy()) s_reconnectCount = 0;
        }
    } catch (const SocketException& exception) {
        const char* text = exception;
        failure = text ? text : "Socket failure\n";
    } catch (...) {
        failure = "Reader failure\n";
    }
    if (failure.empty()) return;  // the connection stopped being current
    // Every failure of a current connection ends it through the reconnect path,
    // so the session is never left marked connected without a reader.
    if (!releaseCurrent(connection)) return;
    connection->closeSocket();
    connectionBroke(*context->session, context->healthy(), context->writablePath, failure.c_str());
}
