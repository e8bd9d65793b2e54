#include "standin/StandInGameServer.h"

#include <google/protobuf/message_lite.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace standin {

namespace {

// A command line longer than this is taken as a broken client.
constexpr int kMaxCommandLength = 64 << 20;
// The client's reader refuses a frame whose body is longer than this.
constexpr int kMaxReplyBodyLength = 16 << 20;

void putInt(std::string& out, int value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

int getInt(const std::string& in, size_t offset)
{
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(in[offset + static_cast<size_t>(i)]);
    return static_cast<int>(bits);
}

bool isNumber(const std::string& token)
{
    if (token.empty()) return false;
    size_t start = token[0] == '-' ? 1 : 0;
    if (start == token.size()) return false;
    return std::all_of(token.begin() + static_cast<long>(start), token.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string StandInGameServer::verbOf(const std::string& line)
{
    if (!line.empty() && line[0] == '{') {
        const std::string key = "\"Command\":\"";
        const size_t at = line.find(key);
        if (at == std::string::npos) return std::string();
        const size_t start = at + key.size();
        const size_t end = line.find('"', start);
        return end == std::string::npos ? std::string() : line.substr(start, end - start);
    }
    const size_t space = line.find(' ');
    const std::string first = line.substr(0, space);
    if (!isNumber(first)) return first;
    if (space == std::string::npos) return std::string();
    const size_t next = line.find(' ', space + 1);
    return line.substr(space + 1, next == std::string::npos ? std::string::npos : next - space - 1);
}

namespace {

bool sendAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        sent += static_cast<size_t>(count);
    }
    return true;
}

}  // namespace

StandInGameServer::Step StandInGameServer::Step::makeReply(int typeId, const google::protobuf::MessageLite& message,
                                                       int sequence)
{
    // Partial: a test may send a body that lacks required fields on purpose.
    return makeReply(typeId, message.SerializePartialAsString(), sequence);
}

StandInGameServer::Step StandInGameServer::Step::makeReply(int typeId, std::string body, int sequence)
{
    Step step;
    step.kind = StepKind::Reply;
    step.reply.typeId = typeId;
    step.reply.sequence = sequence;
    step.reply.body = std::move(body);
    return step;
}

StandInGameServer::Step StandInGameServer::Step::makeRaw(std::string bytes)
{
    Step step;
    step.kind = StepKind::Raw;
    step.raw = std::move(bytes);
    return step;
}

StandInGameServer::Step StandInGameServer::Step::makeClose()
{
    Step step;
    step.kind = StepKind::Close;
    return step;
}

StandInGameServer::Step StandInGameServer::Step::makeReset()
{
    Step step;
    step.kind = StepKind::Reset;
    return step;
}

std::string StandInGameServer::frameHeader(int typeId, int bodyLength, int sequence)
{
    std::string header;
    putInt(header, 0);
    putInt(header, typeId);
    putInt(header, bodyLength);
    putInt(header, sequence);
    putInt(header, 0);
    return header;
}

std::string StandInGameServer::frame(int typeId, const std::string& body, int sequence)
{
    return frameHeader(typeId, static_cast<int>(body.size()), sequence) + body;
}

StandInGameServer::StandInGameServer(int port)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0) throw std::runtime_error("stand-in server: socket failed");
    const int yes = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 || ::listen(m_listen, 16) < 0) {
        ::close(m_listen);
        throw std::runtime_error("stand-in server: bind/listen failed");
    }
    socklen_t size = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) < 0) {
        ::close(m_listen);
        throw std::runtime_error("stand-in server: pipe failed");
    }
    m_wakeRead = pipeEnds[0];
    m_wakeWrite = pipeEnds[1];
    m_thread = std::thread([this] { run(); });
}

StandInGameServer::~StandInGameServer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    wake();
    if (m_thread.joinable()) m_thread.join();
    for (auto& connection : m_connections) {
        if (connection->fd >= 0) ::close(connection->fd);
    }
    ::close(m_listen);
    ::close(m_wakeRead);
    ::close(m_wakeWrite);
}

void StandInGameServer::wake()
{
    const char byte = 1;
    // A full pipe already means a pending wake-up.
    [[maybe_unused]] const ssize_t ignored = ::write(m_wakeWrite, &byte, 1);
}

void StandInGameServer::onCommand(const std::string& verb, std::vector<Step> steps)
{
    onCommand(verb, [steps](const Command&) { return steps; });
}

void StandInGameServer::onCommand(const std::string& verb, Responder responder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_responders[verb] = std::move(responder);
}

bool StandInGameServer::answers(const std::string& verb) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_responders.count(verb) > 0;
}

StandInGameServer::Responder StandInGameServer::responder(const std::string& verb) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_responders.find(verb);
    return found != m_responders.end() ? found->second : Responder();
}

std::vector<std::string> StandInGameServer::verbs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> out;
    for (const auto& entry : m_responders) out.push_back(entry.first);
    return out;
}

void StandInGameServer::onConnect(std::vector<Step> steps)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_onConnect = std::move(steps);
}

void StandInGameServer::clearScripts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_responders.clear();
    m_onConnect.clear();
}

void StandInGameServer::setCommandListener(CommandListener listener)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listener = std::move(listener);
}

void StandInGameServer::setAnswerListener(AnswerListener listener)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answerListener = std::move(listener);
}

void StandInGameServer::send(Step step)
{
    sendTo(0, std::move(step));
}

void StandInGameServer::sendTo(int connection, Step step)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.emplace_back(connection, std::move(step));
    }
    wake();
}

void StandInGameServer::setPrelude(Responder prelude)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_prelude = std::move(prelude);
}

void StandInGameServer::setFailureAnswer(FailureAnswer answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failure = std::move(answer);
}

std::vector<StandInGameServer::Step> StandInGameServer::stepsOf(const Responder& responder, const Command& command)
{
    // A script that throws fails its own command, never the server: the
    // connections and every other command go on. The failure answer is
    // called inside the handler, so it may look at the exception itself.
    FailureAnswer failure;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        failure = m_failure;
    }
    const auto failed = [&](const std::string& what) -> std::vector<Step> {
        if (!failure) {
            std::fprintf(stderr, "stand-in game server: \"%s\" failed: %s\n", command.line.substr(0, 200).c_str(),
                         what.c_str());
            return {};
        }
        try {
            return failure(command, what);
        } catch (...) {
            std::fprintf(stderr, "stand-in game server: the failure answer of \"%s\" failed too\n",
                         command.line.substr(0, 200).c_str());
            return {};
        }
    };
    try {
        return responder(command);
    } catch (const std::exception& error) {
        return failed(error.what());
    } catch (...) {
        return failed("an exception of no known kind");
    }
}

std::vector<StandInGameServer::Step> StandInGameServer::answer(const Command& command)
{
    Responder responder;
    Responder prelude;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_responders.find(command.verb);
        if (found != m_responders.end()) responder = found->second;
        prelude = m_prelude;
    }
    std::vector<Step> steps;
    if (prelude) steps = stepsOf(prelude, command);
    if (responder) {
        for (Step& step : stepsOf(responder, command)) steps.push_back(std::move(step));
    }
    return steps;
}

void StandInGameServer::push(int typeId, const google::protobuf::MessageLite& message, int sequence)
{
    send(Step::makeReply(typeId, message, sequence));
}

void StandInGameServer::push(int typeId, std::string body, int sequence)
{
    send(Step::makeReply(typeId, std::move(body), sequence));
}

void StandInGameServer::pushRaw(std::string bytes)
{
    send(Step::makeRaw(std::move(bytes)));
}

void StandInGameServer::closeConnection()
{
    send(Step::makeClose());
}

void StandInGameServer::resetConnection()
{
    send(Step::makeReset());
}

void StandInGameServer::sendGarbage(size_t count, uint32_t seed)
{
    std::string bytes;
    bytes.reserve(count);
    uint32_t state = seed ? seed : 1;
    for (size_t i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes.push_back(static_cast<char>(state & 0xFF));
    }
    pushRaw(std::move(bytes));
}

void StandInGameServer::setStalled(bool stalled)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stalled = stalled;
    }
    wake();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, kSureWait, [&] { return m_stalledSeen == stalled; });
}

std::vector<StandInGameServer::Command> StandInGameServer::commands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

std::vector<std::string> StandInGameServer::commandLines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> lines;
    for (const Command& command : m_commands) lines.push_back(command.line);
    return lines;
}

int StandInGameServer::connectionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connectionCount;
}

int StandInGameServer::openConnectionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_openConnections;
}

bool StandInGameServer::connectionOpen(int connection) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_openIndexes.count(connection) > 0;
}

bool StandInGameServer::waitForCommands(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_commands.size() >= count; });
}

bool StandInGameServer::waitForConnections(int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_connectionCount >= count; });
}

bool StandInGameServer::waitIdle(std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_queue.empty() && m_inFlight == 0 && !m_answering; });
}

bool StandInGameServer::idle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.empty() && m_inFlight == 0 && !m_answering;
}

bool StandInGameServer::stalled() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stalled;
}

StandInGameServer::Carried StandInGameServer::carried(int clientPort) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_carried.find(clientPort);
    return found == m_carried.end() ? Carried() : found->second;
}

StandInGameServer::Connection* StandInGameServer::newest()
{
    for (auto it = m_connections.rbegin(); it != m_connections.rend(); ++it) {
        if ((*it)->fd >= 0) return it->get();
    }
    return nullptr;
}

StandInGameServer::Connection* StandInGameServer::byIndex(int index)
{
    for (auto& connection : m_connections)
        if (connection->index == index && connection->fd >= 0) return connection.get();
    return nullptr;
}

void StandInGameServer::run()
{
    std::vector<pollfd> fds;
    for (;;) {
        bool stalled;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop) return;
            stalled = m_stalled;
            m_stalledSeen = stalled;
        }
        m_changed.notify_all();
        fds.clear();
        fds.push_back({m_wakeRead, POLLIN, 0});
        fds.push_back({m_listen, POLLIN, 0});
        for (auto& connection : m_connections) {
            fds.push_back({connection->fd, static_cast<short>(stalled ? 0 : POLLIN), 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;

        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (::read(m_wakeRead, drain, sizeof drain) > 0) {
            }
        }

        std::deque<std::pair<int, Step>> steps;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop) return;
            steps.swap(m_queue);
            m_inFlight = steps.size();
        }
        for (const auto& step : steps) carryOut(step.first == 0 ? newest() : byIndex(step.first), step.second);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_inFlight = 0;
        }
        m_changed.notify_all();

        if (fds[1].revents & POLLIN) acceptOne();

        // Connections accepted above are not in `fds` yet; they are polled next round.
        const size_t polled = fds.size() - 2;
        for (size_t i = 0; i < polled && i < m_connections.size(); ++i) {
            Connection& connection = *m_connections[i];
            if (connection.fd < 0 || connection.fd != fds[i + 2].fd) continue;
            if (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) {
                if (!readFrom(connection)) drop(connection, false);
            }
        }
        m_connections.erase(std::remove_if(m_connections.begin(), m_connections.end(),
                                           [](const std::unique_ptr<Connection>& c) { return c->fd < 0; }),
                            m_connections.end());
    }
}

void StandInGameServer::acceptOne()
{
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    const int fd = ::accept4(m_listen, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
    if (fd < 0) return;
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    connection->peerPort = ntohs(peer.sin_port);
    std::vector<Step> greeting;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        connection->index = ++m_connectionCount;
        ++m_openConnections;
        m_openIndexes.insert(connection->index);
        greeting = m_onConnect;
        Carried& carried = m_carried[connection->peerPort];
        carried = Carried();
        carried.accepted = true;
        carried.open = true;
    }
    m_connections.push_back(std::move(connection));
    m_changed.notify_all();
    Connection* added = m_connections.back().get();
    for (const Step& step : greeting) carryOut(added->fd >= 0 ? added : nullptr, step);
}

bool StandInGameServer::readFrom(Connection& connection)
{
    char buffer[64 * 1024];
    const ssize_t count = ::recv(connection.fd, buffer, sizeof buffer, 0);
    if (count < 0 && errno == EINTR) return true;
    if (count <= 0) return false;
    connection.pending.append(buffer, static_cast<size_t>(count));
    while (connection.pending.size() >= 8) {
        const int magic = getInt(connection.pending, 0);
        const int length = getInt(connection.pending, 4);
        if (length < 0 || length > kMaxCommandLength) return false;
        const size_t total = 8 + static_cast<size_t>(length);
        if (connection.pending.size() < total) break;
        Command command;
        command.connection = connection.index;
        command.magic = magic;
        command.declaredLength = length;
        command.frame = connection.pending.substr(0, total);
        command.line = connection.pending.substr(8, static_cast<size_t>(length));
        command.verb = verbOf(command.line);
        connection.pending.erase(0, total);
        handleCommand(connection, std::move(command));
        if (connection.fd < 0) return true;
    }
    return true;
}

void StandInGameServer::handleCommand(Connection& connection, Command command)
{
    Responder responder;
    Responder prelude;
    CommandListener listener;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_commands.push_back(command);
        m_answering = true;
        const auto found = m_responders.find(command.verb);
        if (found != m_responders.end() && !m_stalled) responder = found->second;
        if (!m_stalled) prelude = m_prelude;
        listener = m_listener;
    }
    m_changed.notify_all();
    if (listener) listener(command);
    if (prelude) {
        for (const Step& step : stepsOf(prelude, command)) {
            if (connection.fd < 0) break;
            carryOut(&connection, step);
        }
    }
    if (responder) {
        for (const Step& step : stepsOf(responder, command)) {
            if (connection.fd < 0) break;
            carryOut(&connection, step);
        }
    }
    AnswerListener answered;
    Carried carried;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answering = false;
        ++m_carried[connection.peerPort].commandsHandled;
        answered = m_answerListener;
        carried = m_carried[connection.peerPort];
    }
    m_changed.notify_all();
    if (answered) answered(command, connection.peerPort, carried);
}

bool StandInGameServer::write(Connection& connection, const std::string& bytes)
{
    if (!sendAll(connection.fd, bytes)) return false;
    uint64_t frames = 0;
    bool framed = true;
    for (size_t at = 0; at < bytes.size() && framed;) {
        if (connection.bodyLeft < 0) {
            const size_t take = std::min(sizeof connection.header - connection.headerHave, bytes.size() - at);
            std::memcpy(connection.header + connection.headerHave, bytes.data() + at, take);
            connection.headerHave += take;
            at += take;
            if (connection.headerHave < sizeof connection.header) break;
            connection.headerHave = 0;
            const int length = getInt(std::string(reinterpret_cast<const char*>(connection.header) + 8, 4), 0);
            if (length < 0 || length > kMaxReplyBodyLength) {
                framed = false;
                break;
            }
            connection.bodyLeft = length;
        } else {
            const size_t take = std::min(static_cast<size_t>(connection.bodyLeft), bytes.size() - at);
            connection.bodyLeft -= static_cast<int64_t>(take);
            at += take;
        }
        if (connection.bodyLeft == 0) {
            ++frames;
            connection.bodyLeft = -1;
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Carried& carried = m_carried[connection.peerPort];
        carried.framesWritten += frames;
        carried.framed = carried.framed && framed;
    }
    return true;
}

void StandInGameServer::carryOut(Connection* connection, const Step& step)
{
    if (connection == nullptr || connection->fd < 0) return;
    switch (step.kind) {
    case StepKind::Reply:
        if (!write(*connection, frame(step.reply.typeId, step.reply.body, step.reply.sequence))) {
            drop(*connection, false);
        }
        break;
    case StepKind::Raw:
        if (!write(*connection, step.raw)) drop(*connection, false);
        break;
    case StepKind::Close: drop(*connection, false); break;
    case StepKind::Reset: drop(*connection, true); break;
    }
}

void StandInGameServer::drop(Connection& connection, bool reset)
{
    if (connection.fd < 0) return;
    if (reset) {
        // Closing with a zero linger time sends a reset instead of a FIN.
        linger option{1, 0};
        ::setsockopt(connection.fd, SOL_SOCKET, SO_LINGER, &option, sizeof option);
    } else {
        ::shutdown(connection.fd, SHUT_RDWR);
    }
    ::close(connection.fd);
    connection.fd = -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_openConnections;
        m_openIndexes.erase(connection.index);
        m_carried[connection.peerPort].open = false;
    }
    m_changed.notify_all();
}

std::vector<std::string> commandArguments(const std::string& line)
{
    std::istringstream words(line);
    std::string skipped;
    words >> skipped >> skipped;
    std::vector<std::string> out;
    for (std::string word; words >> word;) out.push_back(word);
    return out;
}

long long commandNumber(const std::string& word, long long least, long long most)
{
    const bool negative = !word.empty() && word[0] == '-';
    const size_t first = negative ? 1 : 0;
    if (first == word.size() || word.size() - first > 19) {
        throw CommandArgumentError("not a number of 64 bits: \"" + word + "\"");
    }
    unsigned long long magnitude = 0;
    for (size_t i = first; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') throw CommandArgumentError("not a number: \"" + word + "\"");
        magnitude = magnitude * 10 + static_cast<unsigned>(word[i] - '0');
    }
    // Nineteen digits stay below 2^64; the sign's range is checked before the cast.
    const unsigned long long limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
    if (magnitude > limit) throw CommandArgumentError("out of range: " + word);
    const long long value = negative ? (magnitude == limit ? LLONG_MIN : -static_cast<long long>(magnitude))
                                     : static_cast<long long>(magnitude);
    if (value < least || value > most) throw CommandArgumentError("out of range: " + word);
    return value;
}

}  // namespace standin
