#pragma once

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "standin/Recorded.h"

namespace google {
namespace protobuf {
class MessageLite;
}
}  // namespace google

namespace standin {

struct GameLink;

// A stand-in game server on 127.0.0.1 (ephemeral port), on a Boost.Asio
// loop. It reads the client's real framing (8-byte header: 10000 and the
// line length, then the line: CommandFrames), answers with scripted replies
// in the real reply framing (20-byte header, protobuf body), records the
// command lines where a test asks (record()), and can close, reset, stall or
// send garbage on cue. One loop thread serves every connection: reads and
// writes never block it, so a client that stops reading holds up nobody but
// itself; all socket work happens there, the calls below only queue work
// for it.
//
// What one client can hold is bounded (Bounds): the connections open at once
// (one more is closed at once), a command's line (a header that declares a
// longer one closes its connection before the line is read), its answers
// not yet taken (past the bound it is closed: the others are answered
// meanwhile), and silence (none between commands for long, part of a frame,
// or an answer not taken for a minute). Where its owner signs players in
// (Bounds::signIn), a connection that has not signed in within that time is
// closed, and at the bound of connections the oldest that has not signed in
// makes room for the new one. Each of these closings, and what cannot be
// had (a descriptor, memory), is a line in the log (those of a crowd
// counted in a line a second).
class StandInGameServer {
public:
    // One server frame.
    struct Reply {
        int typeId = 0;
        int sequence = 0;
        std::string body;
    };

    enum class StepKind { Reply, Raw, Close, Reset };

    // One thing the server does to the current connection.
    struct Step {
        StepKind kind = StepKind::Reply;
        Reply reply;
        std::string raw;

        static Step makeReply(int typeId, const google::protobuf::MessageLite& message, int sequence = 0);
        static Step makeReply(int typeId, std::string body = std::string(), int sequence = 0);
        static Step makeRaw(std::string bytes);
        static Step makeClose();
        static Step makeReset();
    };

    // A command as it arrived.
    struct Command {
        int connection = 0;      // 1-based index of the connection it came on
        int magic = 0;           // first header integer (10000 from a sound client)
        int declaredLength = 0;  // second header integer
        std::string line;        // the line itself
        std::string frame;       // every byte of the frame, header included
        std::string verb;        // "PlatformLogin" for the login JSON, else the word after the number
    };

    // Computes the steps answering a command; used for scripted flows.
    using Responder = std::function<std::vector<Step>(const Command&)>;
    // Told of every command as it arrives (on the server thread).
    using CommandListener = std::function<void(const Command&)>;
    // Told once a command has been answered (its replies written, or none),
    // with the client's port and what its connection has carried by then
    // (on the server thread).
    struct Carried;
    using AnswerListener = std::function<void(const Command&, int clientPort, const Carried&)>;

    // What one client can hold of the server.
    struct Bounds {
        size_t connections = 1024;    // open at once
        size_t line = 64 * 1024;      // a command's line (the client's longest is a few hundred bytes)
        size_t unread = 1 << 20;      // answers written and not yet taken by the client
        std::chrono::milliseconds idle{30 * 60 * 1000};  // no command at all (a player on one screen)
        std::chrono::milliseconds stuck{60 * 1000};      // part of a frame in, or an answer not taken
        // From its opening to its sign-in (signedIn()); 0: every connection
        // counts as signed in from the start (a scripted server). Taken by
        // the connections opened after it is set.
        std::chrono::milliseconds signIn{0};
    };

    // Listens on 127.0.0.1:`port`; 0 picks a free port (see port()).
    // Throws std::runtime_error when the port cannot be had.
    explicit StandInGameServer(int port = 0);
    StandInGameServer(int port, const Bounds& bounds);
    ~StandInGameServer();

    StandInGameServer(const StandInGameServer&) = delete;
    StandInGameServer& operator=(const StandInGameServer&) = delete;

    int port() const { return m_port; }
    const char* host() const { return "127.0.0.1"; }

    // Changes what one client can hold; taken by the next frame, answer
    // and wait.
    void setBounds(const Bounds& bounds);
    Bounds bounds() const;
    // Where a script that throws without a failure answer, and a connection
    // closed by a bound, are told (on the loop's thread), each line cut to
    // the log's bound; stderr when none is set.
    void setLog(std::function<void(const std::string&)> log);

    // Scripts: every command with this verb is answered with these steps.
    void onCommand(const std::string& verb, std::vector<Step> steps);
    void onCommand(const std::string& verb, Responder responder);
    // Steps run on every new connection right after it is accepted.
    void onConnect(std::vector<Step> steps);
    // Whether a script answers commands with this verb.
    bool answers(const std::string& verb) const;
    // The script that answers commands with this verb (empty when none), so
    // a test can put its own in front of it and hand back to it.
    Responder responder(const std::string& verb) const;
    // Every verb a script answers, in order.
    std::vector<std::string> verbs() const;
    void clearScripts();
    void setCommandListener(CommandListener listener);
    void setAnswerListener(AnswerListener listener);
    // Steps carried out on a command's connection before its script answers
    // it (on the server thread), whatever its verb: what a world has to tell
    // a player before any answer.
    void setPrelude(Responder prelude);
    // What answers a command whose script (or the prelude) throws, told the
    // command and what was thrown (on the server thread, inside the handler
    // of the throw, which `throw;` throws again): a world's error reply. The server goes on either way; without one, the command gets no
    // answer and the throw is told on stderr.
    using FailureAnswer = std::function<std::vector<Step>(const Command&, const std::string& what)>;
    void setFailureAnswer(FailureAnswer answer);
    // The steps the prelude and the script give a command, as a connection
    // would carry them out (a throw answered by the failure answer), without
    // recording or writing anything: a command line driven in process (the
    // fuzz target of the world's commands). `command.connection` names the
    // connection it stands for.
    std::vector<Step> answer(const Command& command);

    // Immediate steps on the newest open connection (queued in order).
    void send(Step step);
    // A step for the connection with this 1-based index, queued in order with
    // the others; dropped when that connection is closed by then.
    void sendTo(int connection, Step step);
    void push(int typeId, const google::protobuf::MessageLite& message, int sequence = 0);
    void push(int typeId, std::string body = std::string(), int sequence = 0);
    void pushRaw(std::string bytes);
    void closeConnection();
    void resetConnection();
    // `count` deterministic pseudo-random bytes.
    void sendGarbage(size_t count, uint32_t seed = 1);
    // While stalled the server neither reads nor answers; queued steps still
    // run. Returns once the server thread has taken the change.
    void setStalled(bool stalled);

    // Recording: nothing is kept until a test asks (record()), then the
    // newest commands within the bounds.
    void record(RecordBounds bounds = RecordBounds());
    std::vector<Command> commands() const;
    std::vector<std::string> commandLines() const;
    int connectionCount() const;
    int openConnectionCount() const;
    // Whether the connection with this 1-based index is open (as far as the
    // server has seen).
    bool connectionOpen(int connection) const;
    // The connection with this 1-based index has signed in: it is a
    // player's, no longer closed for not signing in nor to make room (taken
    // on the loop, after the command being answered; none such: nothing).
    void signedIn(int connection);
    // Waits for something sure to come: true once the condition holds, false
    // only after a wait that a fault alone reaches (the tests' own bound,
    // tests/support/Waits.h, is as long; the servers include nothing of the
    // tests).
    static constexpr std::chrono::milliseconds kSureWait{30000};
    // Counts every command, recorded or not.
    bool waitForCommands(size_t count, std::chrono::milliseconds timeout = kSureWait) const;
    bool waitForConnections(int count, std::chrono::milliseconds timeout = kSureWait) const;
    // Waits until every queued step has been carried out and no command is
    // being answered.
    bool waitIdle(std::chrono::milliseconds timeout = kSureWait) const;

    // What the connection from the client's 127.0.0.1:`clientPort` has
    // carried so far, as this server saw it. The frames it wrote are counted
    // by their own headers (so raw steps count the whole frames they hold);
    // once a header states a length no client reads, `framed` is false.
    struct Carried {
        bool accepted = false;          // false: no such connection accepted (yet)
        bool open = false;
        uint64_t commandsHandled = 0;   // read, recorded and answered
        uint64_t framesWritten = 0;
        bool framed = true;
    };
    Carried carried(int clientPort) const;
    // Whether it neither reads nor answers now (setStalled).
    bool stalled() const;
    // True while no step is queued or being carried out and no command is
    // being answered.
    bool idle() const;

    // The verb of a command line: "PlatformLogin" for the login JSON, else
    // the word after the sequence number.
    static std::string verbOf(const std::string& line);

    // The reply framing, for tests that build frames by hand.
    static std::string frame(int typeId, const std::string& body, int sequence = 0);
    static std::string frameHeader(int typeId, int bodyLength, int sequence = 0);

private:
    struct Loop;
    friend struct Loop;
    friend struct GameLink;

    // What `responder` answers, or the failure answer when it throws.
    std::vector<Step> stepsOf(const Responder& responder, const Command& command);
    void wake();
    void log(const std::string& line);

    int m_port = 0;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    Bounds m_bounds;
    std::function<void(const std::string&)> m_log;
    bool m_stalled = false;
    bool m_stalledSeen = false;  // the loop's view, for setStalled to wait on
    // Queued steps with the connection they are for (0: the newest).
    std::deque<std::pair<int, Step>> m_queue;
    bool m_wakePosted = false;
    size_t m_inFlight = 0;
    bool m_answering = false;  // a command is being answered
    std::map<int, Carried> m_carried;  // by the client's port; closed ones are let go of past a bound
    std::deque<int> m_closedPorts;     // the closed ones of m_carried, oldest first
    std::map<std::string, Responder> m_responders;
    std::vector<Step> m_onConnect;
    CommandListener m_listener;
    Responder m_prelude;
    FailureAnswer m_failure;
    AnswerListener m_answerListener;
    Recorded<Command> m_commands;
    size_t m_commandCount = 0;
    int m_connectionCount = 0;
    int m_openConnections = 0;
    std::set<int> m_openIndexes;

    std::unique_ptr<Loop> m_loop;
};

// The words of a game command line after its sequence number and verb
// ("<sequence> Verb <arguments...>").
std::vector<std::string> commandArguments(const std::string& line);

// An argument of a command line that is no number, or a number out of the
// range it is read in. Thrown by the argument readers; the server answers
// the command with its failure answer (setFailureAnswer).
class CommandArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// A word of a command line read as a whole decimal number ("-" allowed)
// within [least, most]; throws CommandArgumentError for anything else
// ("12x", "", "1e3", a number past the bounds).
long long commandNumber(const std::string& word, long long least = LLONG_MIN, long long most = LLONG_MAX);

}  // namespace standin
