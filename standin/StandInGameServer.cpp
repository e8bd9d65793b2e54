/*
 * Plays a scripted TCP game server on one loop thread: a connection's bytes are cut into commands,
 * the verb of a command picks a responder, and the steps it returns become frames, raw bytes, a
 * close or a reset. Connections belong to Loop and are worked on by its thread; other threads post
 * work to it, or change the scripts, the step queue and the counters under m_mutex. The wait
 * methods sleep on m_changed, which the loop signals as it moves on. Scripts, listeners and the
 * log are called with the mutex released, since they may call back into the server.
 */
#include "standin/StandInGameServer.h"

#include <google/protobuf/message_lite.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include <boost/asio.hpp>

#include "standin/CommandFrames.h"
#include "standin/LogLine.h"
#include "standin/ServerListener.h"

namespace standin {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// The client's reader refuses a frame whose body is longer than this.
constexpr int kMaxReplyBodyLength = 16 << 20;
// What one read takes of a connection's bytes.
constexpr size_t kReadBytes = 64 * 1024;
// Commands of one connection answered before the others get a turn.
constexpr int kCommandsPerTurn = 32;
// Closed connections whose carried figures are still told (carried()).
constexpr size_t kClosedCarried = 4096;


// Least significant byte first: 258 becomes the bytes 02 01 00 00. The unsigned copy keeps the
// shifts well defined for negative values, and -1 becomes four FF bytes.
void putInt(std::string& out, int value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

// The reverse of putInt(), from the highest byte down. The cast to unsigned char matters: a plain
// char of FF could widen to -1 and set all higher bits. Four bytes must be present at the offset.
int getInt(const std::string& in, size_t offset)
{
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(in[offset + static_cast<size_t>(i)]);
    return static_cast<int>(bits);
}

// Digits with at most one leading minus; an empty token and a lone "-" are no numbers.
bool isNumber(const std::string& token)
{
    if (token.empty()) return false;
    size_t start = token[0] == '-' ? 1 : 0;
    if (start == token.size()) return false;
    return std::all_of(token.begin() + static_cast<long>(start), token.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// A line that begins with a brace gives the value of its "Command" key, matched as exact text, so
// a space after the colon yields an empty verb. Any other line gives its first word, or the second
// if the first is a number: "17 Login x" gives "Login", and "17" alone gives nothing.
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
    // Exactly one space is expected after the number: with two, the next space is found at once
    // and the verb is empty.
    return line.substr(space + 1, next == std::string::npos ? std::string::npos : next - space - 1);
}


// The message is serialized here, so the caller may change or destroy it once the step is made.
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

// Five ints make 20 bytes: the type is at offset 4, the body length at 8 and the sequence at 12.
// Loop::write() reads the length back from offset 8, so the layout must change in both places.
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

// The declared length is that of the body alone, without the 20 header bytes.
std::string StandInGameServer::frame(int typeId, const std::string& body, int sequence)
{
    return frameHeader(typeId, static_cast<int>(body.size()), sequence) + body;
}

// One connection of the game line, on the loop's thread.
struct GameLink : std::enable_shared_from_this<GameLink> {
    GameLink(asio::io_context& io, tcp::socket socket) : socket(std::move(socket)), silence(io) {}

    tcp::socket socket;
    asio::steady_timer silence;
    int index = 0;
    int peerPort = 0;
    CommandFrames frames;
    // While this or `cutting` is set, something is already due to go on with the link, and
    // waitForBytes() starts nothing more.
    bool waiting = false;  // a wait for its bytes is pending
    bool cutting = false;  // frames taken are being answered, a turn at a time
    // The answers written and not yet taken by the system: `out`, of which
    // the first `sending` are being written.
    std::deque<std::string> out;
    // The pending write points into these first strings, so they must stay in place until it
    // completes. Zero means that no write is pending.
    size_t sending = 0;
    // The summed size of the strings in `out`, held against the unread bound.
    size_t unread = 0;
    // Told the server as closed; the socket ends once `out` is written.
    bool ending = false;
    // Keeps what end() was asked for until flush() has nothing left to write and calls drop() with
    // it.
    bool resetAtEnd = false;
    // Set by drop(). Handlers that were pending then still run later, and return on seeing it.
    bool closed = false;
    // A player's (StandInGameServer::signedIn), or still to sign in by
    // `signInBy`.
    bool signedIn = true;
    std::chrono::steady_clock::time_point signInBy{};
    // The reply stream as the client's reader will cut it into frames.
    unsigned char header[20] = {};
    // Stays between 0 and 19 from one write to the next, since a write of raw bytes may stop
    // inside a header.
    size_t headerHave = 0;
    int64_t bodyLeft = -1;  // -1 while a header is being read
};

// The part of the server that runs on the loop thread. A link enters through accepted() and then
// circles through waitForBytes(), readSome() and cut() until end() or drop(). Pending handlers
// hold it by shared_ptr, so it can outlive its place in `links`.
struct StandInGameServer::Loop {
    explicit Loop(StandInGameServer& server)
        : server(server), listener(io), buffer(kReadBytes), notSignedIn(io, [&server](size_t count) {
              return "closed " + std::to_string(count) + (count == 1 ? " connection that" : " connections that") +
                     " had not signed in within " + spokenTime(server.bounds().signIn);
          })
    {
    }

    void accepted(tcp::socket socket);
    void waitForBytes(const std::shared_ptr<GameLink>& link);
    void readSome(const std::shared_ptr<GameLink>& link);
    void cut(const std::shared_ptr<GameLink>& link);
    void handleCommand(const std::shared_ptr<GameLink>& link, Command command);
    void carryOut(const std::shared_ptr<GameLink>& link, const Step& step);
    void write(const std::shared_ptr<GameLink>& link, const std::string& bytes);
    void flush(const std::shared_ptr<GameLink>& link);
    void armSilence(const std::shared_ptr<GameLink>& link);
    // Told the server as closed now; the socket ends after what is written.
    void end(const std::shared_ptr<GameLink>& link, bool reset);
    // The server's books say it is closed (once).
    void tellEnded(const std::shared_ptr<GameLink>& link);
    void drop(const std::shared_ptr<GameLink>& link, bool reset);
    void drain();
    void takeStall();
    void closeAll();
    // At the bound: the oldest connection that has not signed in goes.
    bool makeRoom();
    void signedIn(int index);
    std::shared_ptr<GameLink> newest();
    std::shared_ptr<GameLink> byIndex(int index);
    std::string named(const GameLink& link) const
    {
        return "connection " + std::to_string(link.index) + " (port " + std::to_string(link.peerPort) + ")";
    }

    StandInGameServer& server;
    // Declared before the listener and the links, so it is destroyed after them: their sockets and
    // timers need it.
    asio::io_context io;
    ServerListener listener;
    // Every connection read from, one buffer: an idle connection holds none.
    std::vector<char> buffer;
    std::vector<std::shared_ptr<GameLink>> links;  // open, oldest first
    // The connections closed for not signing in, told a line a second.
    ServerTally notSignedIn;
    std::thread thread;
};

void StandInGameServer::Loop::accepted(tcp::socket socket)
{
    auto link = std::make_shared<GameLink>(io, std::move(socket));
    boost::system::error_code error;
    // readSome() reads without knowing whether bytes are there. On a blocking socket one quiet
    // client would stop the loop for everybody.
    link->socket.non_blocking(true, error);
    link->socket.set_option(tcp::no_delay(true), error);
    // If the peer is already gone, the call sets the error and the port is 0.
    link->peerPort = link->socket.remote_endpoint(error).port();
    const std::chrono::milliseconds signIn = server.bounds().signIn;
    // A sign-in time of zero or less turns the rule off: the link counts as signed in from the
    // start.
    link->signedIn = signIn.count() <= 0;
    link->signInBy = std::chrono::steady_clock::now() + signIn;
    std::vector<Step> greeting;
    {
        std::lock_guard<std::mutex> lock(server.m_mutex);
        // The count is raised before it is used, which leaves 0 free to mean the newest connection
        // in sendTo().
        link->index = ++server.m_connectionCount;
        ++server.m_openConnections;
        server.m_openIndexes.insert(link->index);
        greeting = server.m_onConnect;
        // A client port may come back after its earlier connection closed, so the figures under it
        // start afresh.
        Carried& carried = server.m_carried[link->peerPort];
        carried = Carried();
        carried.accepted = true;
        carried.open = true;
    }
    links.push_back(link);
    server.m_changed.notify_all();
    // Runs after the lock is released, because write() and tellEnded() take the mutex themselves.
    // A greeting may close the link, and the two calls that follow check for that.
    for (const Step& step : greeting) carryOut(link, step);
    armSilence(link);
    waitForBytes(link);
}

void StandInGameServer::Loop::waitForBytes(const std::shared_ptr<GameLink>& link)
{
    // Keeps a single reader for each link. A pending wait or a posted turn of cut() comes back
    // here by itself, so a second call can return.
    if (link->waiting || link->cutting || link->ending || link->closed) return;
    {
        std::lock_guard<std::mutex> lock(server.m_mutex);
        // Stalled, it reads nothing; takeStall() reads again.
        if (server.m_stalledSeen) return;
    }
    readSome(link);
}

void StandInGameServer::Loop::readSome(const std::shared_ptr<GameLink>& link)
{
    // Read at once, and waited for only once none is left: the loop is told
    // of bytes by their coming, so bytes that came while nothing waited for
    // them would not be told again.
    boost::system::error_code error;
    const size_t count = link->socket.read_some(asio::buffer(buffer), error);
    if (error == asio::error::would_block || error == asio::error::try_again || error == asio::error::interrupted) {
        link->waiting = true;
        link->socket.async_wait(tcp::socket::wait_read, [this, link](const boost::system::error_code& waited) {
            link->waiting = false;
            // Closing the socket completes this wait with an error, and there is nothing left to
            // read for.
            if (waited || link->ending || link->closed) return;
            // Goes through waitForBytes() and not straight to reading, so a stall that began
            // during the wait is noticed first.
            waitForBytes(link);
        });
        return;
    }
    if (error == asio::error::eof) {
        // The client is done sending; what it was answered still goes out.
        end(link, false);
        return;
    }
    if (error) {
        drop(link, false);
        return;
    }
    link->frames.add(buffer.data(), count);
    armSilence(link);
    // Closes the circle: cut() answers the whole commands and, once it has run out of them, calls
    // waitForBytes(), which reads again until the socket would block.
    cut(link);
}

void StandInGameServer::Loop::cut(const std::shared_ptr<GameLink>& link)
{
    const size_t most = server.bounds().line;
    // With 70 whole commands at hand, the turns take 32, 32 and 6, and the last one finds no more
    // and goes back to waiting.
    for (int turn = 0; turn < kCommandsPerTurn; ++turn) {
        // Asked before each command, since the answers to the one before may have ended the link.
        if (link->ending || link->closed) return;
        CommandFrames::Frame frame;
        const CommandFrames::Cut cut = link->frames.next(most, frame);
        if (cut == CommandFrames::Cut::More) {
            // Must be cleared first, as waitForBytes() returns at once while it is set.
            link->cutting = false;
            waitForBytes(link);
            return;
        }
        if (cut == CommandFrames::Cut::TooLong) {
            // A declared length can be negative. It is then printed as it is, because the cast to
            // size_t would turn it into a huge number.
            server.log(named(*link) + " declared a command line of " + (link->frames.refusedLength() < 0 ? std::to_string(link->frames.refusedLength())
                                                        : groupedDigits(static_cast<size_t>(link->frames.refusedLength()))) +
                       " bytes, past the bound of " + groupedDigits(most) + ": closed unread");
            drop(link, false);
            return;
        }
        Command command;
        command.connection = link->index;
        command.magic = frame.magic;
        command.declaredLength = frame.declaredLength;
        command.line = std::move(frame.line);
        // The recorded frame is put together from its parts: two little-endian ints, then the
        // line, 8 bytes more than the line alone.
        putInt(command.frame, frame.magic);
        putInt(command.frame, frame.declaredLength);
        command.frame += command.line;
        command.verb = verbOf(command.line);
        handleCommand(link, std::move(command));
    }
    // A burst of commands is answered a turn at a time, so every other
    // connection is answered between its turns.
    link->cutting = true;
    asio::post(io, [this, link] {
        // The link may have been dropped between the post and this turn.
        if (!link->closed) cut(link);
    });
}

void StandInGameServer::Loop::handleCommand(const std::shared_ptr<GameLink>& link, Command command)
{
    Responder responder;
    Responder prelude;
    CommandListener listener;
    {
        // The functions are copied under the lock and called after it. Replacing a script
        // meanwhile does not disturb the command in hand.
        std::lock_guard<std::mutex> lock(server.m_mutex);
        server.m_commands.add(command);
        ++server.m_commandCount;
        // Set under the same lock as the count, so a thread that sees the command counted in
        // waitForCommands() and then calls waitIdle() also waits for its answers.
        server.m_answering = true;
        const auto found = server.m_responders.find(command.verb);
        // While stalled, a command is still recorded, counted and told to the listener, but both
        // functions stay empty and nothing is answered.
        if (found != server.m_responders.end() && !server.m_stalled) responder = found->second;
        if (!server.m_stalled) prelude = server.m_prelude;
        listener = server.m_listener;
    }
    server.m_changed.notify_all();
    if (listener) listener(command);
    if (prelude) {
        for (const Step& step : server.stepsOf(prelude, command)) {
            // An earlier step may have closed the link; the rest of the steps are then dropped.
            if (link->ending) break;
            carryOut(link, step);
        }
    }
    if (responder) {
        // The responder is called even when the prelude has ended the link, but none of its steps
        // is carried out.
        for (const Step& step : server.stepsOf(responder, command)) {
            if (link->ending) break;
            carryOut(link, step);
        }
    }
    AnswerListener answered;
    Carried carried;
    {
        std::lock_guard<std::mutex> lock(server.m_mutex);
        server.m_answering = false;
        ++server.m_carried[link->peerPort].commandsHandled;
        answered = server.m_answerListener;
        // Copied under the lock, so the listener gets the figures as they stood right after this
        // command.
        carried = server.m_carried[link->peerPort];
    }
    server.m_changed.notify_all();
    if (answered) answered(command, link->peerPort, carried);
}

void StandInGameServer::Loop::carryOut(const std::shared_ptr<GameLink>& link, const Step& step)
{
    // The link is null when the step was meant for a connection that is no longer open, or when
    // none is open at all. Such a step is dropped.
    if (!link || link->ending) return;
    switch (step.kind) {
    case StepKind::Reply: write(link, frame(step.reply.typeId, step.reply.body, step.reply.sequence)); break;
    case StepKind::Raw: write(link, step.raw); break;
    case StepKind::Close: end(link, false); break;
    case StepKind::Reset: end(link, true); break;
    }
}

// Follows the bytes as the client will cut them, to count the frames they complete, then queues
// them. The position is kept in the link because a step may stop anywhere. A frame of 25 bytes
// sent as 10 and 15 leaves headerHave at 10 and counts nothing the first time; the second write
// fills the header, sets bodyLeft to 5, uses it up and counts one frame.
void StandInGameServer::Loop::write(const std::shared_ptr<GameLink>& link, const std::string& bytes)
{
    if (link->ending || bytes.empty()) return;
    GameLink& c = *link;
    uint64_t frames = 0;
    bool framed = true;
    for (size_t at = 0; at < bytes.size() && framed;) {
        if (c.bodyLeft < 0) {
            // Takes what the header still lacks or what the bytes still hold, whichever is less.
            const size_t take = std::min(sizeof c.header - c.headerHave, bytes.size() - at);
            std::memcpy(c.header + c.headerHave, bytes.data() + at, take);
            c.headerHave += take;
            at += take;
            if (c.headerHave < sizeof c.header) break;
            c.headerHave = 0;
            const int length = getInt(std::string(reinterpret_cast<const char*>(c.header) + 8, 4), 0);
            // Past such a length no further frame can be told apart, so the loop stops. The bytes
            // are still queued and sent.
            if (length < 0 || length > kMaxReplyBodyLength) {
                framed = false;
                break;
            }
            c.bodyLeft = length;
        } else {
            const size_t take = std::min(static_cast<size_t>(c.bodyLeft), bytes.size() - at);
            c.bodyLeft -= static_cast<int64_t>(take);
            at += take;
        }
        // Stands after both branches so that a frame with an empty body counts as soon as its
        // header is complete.
        if (c.bodyLeft == 0) {
            ++frames;
            c.bodyLeft = -1;
        }
    }
    {
        std::lock_guard<std::mutex> lock(server.m_mutex);
        Carried& carried = server.m_carried[c.peerPort];
        carried.framesWritten += frames;
        // Once false it stays false for the connection, even if later writes can be followed
        // again.
        carried.framed = carried.framed && framed;
    }
    c.out.push_back(bytes);
    c.unread += bytes.size();
    const size_t most = server.bounds().unread;
    // Compared after the new bytes are added, so a single answer larger than the bound is enough
    // to close the link.
    if (c.unread > most) {
        server.log(named(c) + " has not taken " + groupedDigits(c.unread) + " bytes of its answers, past the bound of " +
                   groupedDigits(most) + ": closed");
        drop(link, false);
        return;
    }
    flush(link);
}

void StandInGameServer::Loop::flush(const std::shared_ptr<GameLink>& link)
{
    // One write at a time, since overlapping writes could mix their bytes. Answers queued
    // meanwhile are taken up when the completion handler calls flush() again.
    if (link->closed || link->sending > 0) return;
    if (link->out.empty()) {
        // This is where a link closed by end() really goes: all its answers are written and
        // nothing is pending.
        if (link->ending) drop(link, link->resetAtEnd);
        return;
    }
    std::vector<asio::const_buffer> pieces;
    // These buffers only point at the strings. Appending to a deque leaves references to its
    // elements valid, so more answers can be queued during the write.
    for (const std::string& piece : link->out) pieces.push_back(asio::buffer(piece));
    link->sending = link->out.size();
    asio::async_write(link->socket, pieces, [this, link](const boost::system::error_code& error, size_t) {
        const size_t sent = link->sending;
        link->sending = 0;
        // drop() has set `unread` to zero by now, and subtracting from it would wrap around.
        if (link->closed) return;
        if (error) {
            drop(link, false);
            return;
        }
        // Only the strings that were part of this write are removed; those added since stay at the
        // back.
        for (size_t i = 0; i < sent; ++i) {
            link->unread -= link->out.front().size();
            link->out.pop_front();
        }
        // A completed write is a sign of life, so the time allowed for silence starts again.
        armSilence(link);
        flush(link);
    });
}

void StandInGameServer::Loop::armSilence(const std::shared_ptr<GameLink>& link)
{
    if (link->closed) return;
    const Bounds bounds = server.bounds();
    // Answers not yet written or a half-received command put the link under the `stuck` time;
    // otherwise the `idle` time applies.
    const bool stuck = !link->out.empty() || link->frames.begun();
    link->silence.expires_after(stuck ? bounds.stuck : bounds.idle);
    // Whatever it sends, a connection that has not signed in goes at its time.
    if (!link->signedIn && link->signInBy < link->silence.expiry()) link->silence.expires_at(link->signInBy);
    // Setting a new expiry cancels the wait set before, whose handler then returns on its error.
    // So one wait counts at a time, however often this is called.
    link->silence.async_wait([this, link](const boost::system::error_code& error) {
        // A wait that ran out as it was set again is no silence.
        if (error || link->closed || link->silence.expiry() > std::chrono::steady_clock::now()) return;
        // Comes before the stall check, so a stall does not lengthen the time for signing in.
        if (!link->signedIn && link->signInBy <= std::chrono::steady_clock::now()) {
            notSignedIn.count();
            drop(link, false);
            return;
        }
        bool stalled;
        {
            std::lock_guard<std::mutex> lock(server.m_mutex);
            stalled = server.m_stalledSeen;
        }
        // A stalled server is silent itself: nobody is closed for it.
        if (stalled) {
            // The link gets a whole new span, not just the rest of the old one.
            armSilence(link);
            return;
        }
        // Read again, as setBounds() may have changed them since the timer was set; the message
        // tells the present values.
        const Bounds now = server.bounds();
        if (!link->out.empty()) {
            server.log(named(*link) + " took none of its answers for " + spokenTime(now.stuck) + ": closed");
        } else if (link->frames.begun()) {
            server.log(named(*link) + " sent part of a command and nothing for " +
                       spokenTime(now.stuck) + ": closed");
        } else {
            server.log(named(*link) + " sent no command for " + spokenTime(now.idle) + ": closed");
        }
        drop(link, false);
    });
}

void StandInGameServer::Loop::tellEnded(const std::shared_ptr<GameLink>& link)
{
    // end() and drop() both come here, and drop() may follow end() for the same link. The flag
    // keeps the counters from being lowered twice.
    if (link->ending) return;
    link->ending = true;
    {
        std::lock_guard<std::mutex> lock(server.m_mutex);
        --server.m_openConnections;
        server.m_openIndexes.erase(link->index);
        server.m_carried[link->peerPort].open = false;
        server.m_closedPorts.push_back(link->peerPort);
        // What closed connections carried is let go of past a bound.
        while (server.m_closedPorts.size() > kClosedCarried) {
            const auto found = server.m_carried.find(server.m_closedPorts.front());
            // The same port may belong to a newer connection that is still open, and the figures
            // of that one must stay. The 4097th closed port pushes out the oldest.
            if (found != server.m_carried.end() && !found->second.open) server.m_carried.erase(found);
            server.m_closedPorts.pop_front();
        }
    }
    server.m_changed.notify_all();
}

// Takes the link off the books at once but lets its queued answers go out. The `ending` flag and
// resetAtEnd must both be set before flush(), which closes the socket on the spot if nothing is
// queued.
void StandInGameServer::Loop::end(const std::shared_ptr<GameLink>& link, bool reset)
{
    if (link->ending) return;
    tellEnded(link);
    link->resetAtEnd = reset;
    flush(link);
}

// Closes at once, and answers still queued are lost. It can be called after end() or on its own,
// and a second call does nothing.
void StandInGameServer::Loop::drop(const std::shared_ptr<GameLink>& link, bool reset)
{
    if (link->closed) return;
    tellEnded(link);
    // Set before the socket and the timer are cancelled, so their handlers find it when they run.
    link->closed = true;
    boost::system::error_code ignored;
    if (reset) {
        // Closing with a zero linger time sends a reset instead of a FIN.
        link->socket.set_option(asio::socket_base::linger(true, 0), ignored);
    } else {
        link->socket.shutdown(tcp::socket::shutdown_both, ignored);
    }
    link->socket.close(ignored);
    link->silence.cancel();
    // What a pending write still points at goes with the link.
    link->unread = 0;
    link->frames = CommandFrames();
    // Callers that walk `links` must work on a copy or stop after this call, and must not pass a
    // reference to the list's own element, which this line removes.
    links.erase(std::remove(links.begin(), links.end(), link), links.end());
    listener.closed();
}

std::shared_ptr<GameLink> StandInGameServer::Loop::newest()
{
    // A link that is ending may still be in the list while its last answers go out; steps are no
    // longer given to it.
    for (auto it = links.rbegin(); it != links.rend(); ++it)
        if (!(*it)->ending) return *it;
    return nullptr;
}

std::shared_ptr<GameLink> StandInGameServer::Loop::byIndex(int index)
{
    for (const auto& link : links)
        if (link->index == index && !link->ending) return link;
    return nullptr;
}

void StandInGameServer::Loop::drain()
{
    std::deque<std::pair<int, Step>> steps;
    {
        std::lock_guard<std::mutex> lock(server.m_mutex);
        // Cleared under the same lock as the swap: a step queued after it finds the flag down and
        // posts another drain, so none is left lying.
        server.m_wakePosted = false;
        steps.swap(server.m_queue);
        // The queue is empty from here on, and this count keeps waitIdle() from returning before
        // the steps are carried out.
        server.m_inFlight = steps.size();
    }
    // The target is looked up for each step in turn. After a close sent to connection 0, the next
    // step for 0 goes to the newest connection still open.
    for (const auto& step : steps) carryOut(step.first == 0 ? newest() : byIndex(step.first), step.second);
    {
        std::lock_guard<std::mutex> lock(server.m_mutex);
        server.m_inFlight = 0;
    }
    server.m_changed.notify_all();
}

void StandInGameServer::Loop::takeStall()
{
    bool stalled;
    {
        std::lock_guard<std::mutex> lock(server.m_mutex);
        // m_stalled is what was asked for, and this is what the loop has taken over. setStalled()
        // waits for the two to agree.
        server.m_stalledSeen = server.m_stalled;
        stalled = server.m_stalled;
    }
    server.m_changed.notify_all();
    if (stalled) return;
    // Reading can drop links and so change the list, hence the copy.
    const std::vector<std::shared_ptr<GameLink>> all = links;
    for (const auto& link : all) waitForBytes(link);
}

bool StandInGameServer::Loop::makeRoom()
{
    // The list runs from oldest to newest, so the first match has waited longest. If all have
    // signed in, nobody is closed and the answer is false.
    for (const auto& link : links) {
        if (link->signedIn || link->ending) continue;
        // Held apart from the list it leaves.
        const std::shared_ptr<GameLink> going = link;
        drop(going, false);
        return true;
    }
    return false;
}

void StandInGameServer::Loop::signedIn(int index)
{
    const std::shared_ptr<GameLink> link = byIndex(index);
    // The connection may have closed before this posted call ran, and a repeated sign-in changes
    // nothing.
    if (!link || link->signedIn) return;
    link->signedIn = true;
    // The timer may still be set to the sign-in time; this moves it to the usual one.
    armSilence(link);
}

void StandInGameServer::Loop::closeAll()
{
    // The listener goes first, so no new connection joins while the others are dropped.
    listener.close();
    notSignedIn.cancel();
    // drop() removes each link from `links`, so the walk needs its own copy.
    const std::vector<std::shared_ptr<GameLink>> all = links;
    for (const auto& link : all) drop(link, false);
}

StandInGameServer::StandInGameServer(int port) : StandInGameServer(port, Bounds()) {}

StandInGameServer::StandInGameServer(int port, const Bounds& bounds)
    : m_bounds(bounds), m_commands([](const Command& command) {
          // Tells the record what a command weighs: the struct and its three strings. The line
          // counts twice, as `frame` holds it again.
          return sizeof command + command.line.size() + command.frame.size() + command.verb.size();
      })
{
    // Held locally until the port is open. If the constructor throws, the loop is freed and no
    // thread has been started.
    std::unique_ptr<Loop> loop(new Loop(*this));
    Loop& l = *loop;
    ServerListener::Settings settings;
    settings.port = port;
    settings.connections = bounds.connections;
    settings.log = [this](const std::string& line) { log(line); };
    // The reference is to the Loop object itself, which stays where it is when its unique_ptr is
    // moved into m_loop below.
    settings.accepted = [&l](tcp::socket socket) { l.accepted(std::move(socket)); };
    settings.makeRoom = [&l] { return l.makeRoom(); };
    settings.roomWords = "had not signed in";
    l.notSignedIn.setLog([this](const std::string& line) { log(line); });
    if (!l.listener.open(settings)) throw std::runtime_error("stand-in server: bind/listen failed");
    m_port = l.listener.port();
    m_loop = std::move(loop);
    // Started last: what runs on this thread may use m_loop and m_port, which must be set by then.
    m_loop->thread = std::thread([this, &l] { runServerLoop(l.io, [this](const std::string& line) { log(line); }); });
}

StandInGameServer::~StandInGameServer()
{
    Loop& loop = *m_loop;
    // The thread has to be done before the loop is freed, and both before the other members go,
    // since the handlers use the mutex, the scripts and the counters.
    stopServerLoop(loop.io, loop.thread, [&loop] { loop.closeAll(); });
    m_loop.reset();
}

void StandInGameServer::wake()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // One posted drain serves all steps queued before it runs: three quick sends lead to one
        // drain that carries out three steps.
        if (m_wakePosted) return;
        m_wakePosted = true;
    }
    Loop& loop = *m_loop;
    asio::post(loop.io, [&loop] { loop.drain(); });
}

// The bounds are read where they are used: a new line bound counts from the next turn of cut(), a
// new unread bound from the next write. A timer already running keeps its time, and the moment to
// sign in by is fixed when a connection is accepted.
void StandInGameServer::setBounds(const Bounds& bounds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bounds = bounds;
}

StandInGameServer::Bounds StandInGameServer::bounds() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bounds;
}

void StandInGameServer::setLog(std::function<void(const std::string&)> log)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log = std::move(log);
}

// Must be called without m_mutex held, as it locks the mutex itself. The function is copied out
// first, so a log function may call the server.
void StandInGameServer::log(const std::string& line)
{
    std::function<void(const std::string&)> told;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        told = m_log;
    }
    if (told) {
        told(logLine(line));
    } else {
        std::fprintf(stderr, "stand-in game server: %s\n", logLine(line).c_str());
    }
}

// Commands handled from now on go unanswered as soon as the flag is set; reading stops once the
// loop has run takeStall(). This waits for that, at most kSureWait. Call it from outside the loop
// thread: there the posted call could not run until the wait had timed out.
void StandInGameServer::setStalled(bool stalled)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stalled = stalled;
    }
    Loop& loop = *m_loop;
    asio::post(loop.io, [&loop] { loop.takeStall(); });
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, kSureWait, [&] { return m_stalledSeen == stalled; });
}

void StandInGameServer::record(RecordBounds bounds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_commands.start(bounds);
}

std::vector<StandInGameServer::Command> StandInGameServer::commands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands.entries();
}

std::vector<std::string> StandInGameServer::commandLines() const
{
    std::vector<std::string> lines;
    // commands() returns a copy made under the lock, so the loop may go on recording during this
    // walk.
    for (const Command& command : commands()) lines.push_back(command.line);
    return lines;
}

bool StandInGameServer::waitForCommands(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counts all commands handled since the server was made, not just those since record().
    return m_changed.wait_for(lock, timeout, [&] { return m_commandCount >= count; });
}

void StandInGameServer::onCommand(const std::string& verb, std::vector<Step> steps)
{
    // The steps are kept in the function and copied out anew for each command of this verb.
    onCommand(verb, [steps](const Command&) { return steps; });
}

void StandInGameServer::onCommand(const std::string& verb, Responder responder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces an earlier script of the same verb.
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
    // An empty function stands for a verb without a script; test it before calling.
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
    // Used for connections accepted from now on; those already open get nothing.
    m_onConnect = std::move(steps);
}

// Clears the responders and the greeting only. The prelude, the failure answer and the listeners
// stay.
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
        // Steps are carried out in the order they were queued. The lock ends before wake(), which
        // takes the same mutex.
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
            log("\"" + logLine(command.line, 200) + "\" failed: " + what);
            return {};
        }
        try {
            return failure(command, what);
        } catch (...) {
            log("the failure answer of \"" + logLine(command.line, 200) + "\" failed too");
            // An empty list means that the command gets no answer; the connection stays open.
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

// Gives the steps for a command in the order handleCommand() uses, prelude first, without a
// connection. Nothing is recorded or counted, no listener is told, and a stall is not looked at.
// The scripts run on the calling thread, perhaps while the loop runs them too.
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
    // A zero state would stay zero through every shift and xor, so seed 0 is replaced by 1. The
    // same seed gives the same bytes again: seed 1 leads to the state 0x42021, and the first byte
    // is 0x21.
    uint32_t state = seed ? seed : 1;
    for (size_t i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes.push_back(static_cast<char>(state & 0xFF));
    }
    pushRaw(std::move(bytes));
}

int StandInGameServer::connectionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Connections accepted so far, closed ones included.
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
    // Turns false as soon as a close is decided, while the last answers may still be on their way
    // out.
    return m_openIndexes.count(connection) > 0;
}

void StandInGameServer::signedIn(int connection)
{
    Loop& loop = *m_loop;
    // Posted, because the link and its timer belong to the loop thread. The change takes effect a
    // little after this returns.
    asio::post(loop.io, [&loop, connection] { loop.signedIn(connection); });
}

bool StandInGameServer::waitForConnections(int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_connectionCount >= count; });
}

bool StandInGameServer::waitIdle(std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Covers steps not yet taken, steps being carried out and a command being answered. It does
    // not cover commands still unread in a socket, nor answers queued but not yet written.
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
    // Default figures are returned for a port never seen, and also for a closed one already let go
    // of.
    return found == m_carried.end() ? Carried() : found->second;
}


std::vector<std::string> commandArguments(const std::string& line)
{
    std::istringstream words(line);
    std::string skipped;
    // Drops the number and the verb: "17 Move 3 4" gives "3" and "4". A line without the leading
    // number would lose its first argument here. Runs of blanks count as one separator.
    words >> skipped >> skipped;
    std::vector<std::string> out;
    for (std::string word; words >> word;) out.push_back(word);
    return out;
}

// Reads a decimal number and throws CommandArgumentError for anything else, or for a value outside
// `least` to `most`, both ends allowed.
long long commandNumber(const std::string& word, long long least, long long most)
{
    const bool negative = !word.empty() && word[0] == '-';
    const size_t first = negative ? 1 : 0;
    // Catches an empty word, a lone "-" and more than 19 digits. Leading zeros count as digits.
    // The limit keeps the sum below from overflowing.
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
    // The magnitude 9223372036854775808 does not fit a long long, so it cannot be cast and then
    // negated; its negative is LLONG_MIN and is named directly.
    const long long value = negative ? (magnitude == limit ? LLONG_MIN : -static_cast<long long>(magnitude))
                                     : static_cast<long long>(magnitude);
    if (value < least || value > most) throw CommandArgumentError("out of range: " + word);
    return value;
}

}  // namespace standin
