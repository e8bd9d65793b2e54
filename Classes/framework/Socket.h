#pragma once

#include "Classes/framework/IPAddress.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class SocketSession;
class TCPClientSocket;

// The one TCP connection to the game server: connects (on the connect
// thread), frames and writes the client's text commands (main thread), and
// runs one reader thread per connection that queues every server frame for
// the main thread under its message name.
//
// The reader shares ownership of its connection, and close() joins it, so a
// reader never outlives the socket object it reads from. Everything the
// connection tells the game goes through the session it was made with.
class Socket {
public:
    // `session` must outlive the socket and its reader.
    explicit Socket(SocketSession& session);
    ~Socket();

    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Host and port from the session (the chosen server or its defaults).
    // Main thread; login() calls it itself when it has not been called.
    void chooseServer();

    // Connect thread: connects with one silent retry, makes the connection
    // current and starts its reader. True when both worked. A socket retired
    // meanwhile gives up at once and reports nothing.
    bool login();
    // Main thread: frames and writes one command; `raw` sends the text alone,
    // `background` the sequence value 0 instead of the session's.
    void send(const std::string& text, bool raw, bool background);
    // Ends the connection and its reader thread.
    void close();

    // The owner gives the socket up: a connect still running must not leave a
    // connection behind, and must not report its outcome.
    void retire();
    bool isRetired() const { return m_retired.load(); }
    bool hasConnection();
    // Whether the reader of the latest connection is still reading.
    bool readerRunning();

    const std::string& host() const { return m_host; }
    int port() const { return m_port; }

    // Values shared by every connection of the process: the count of
    // consecutive connection failures (forgotten once a connection has
    // answered a command written after its first reply, or has delivered
    // frames for 30 s, or by clearFailures at a new sign-in).
    static int reconnectCount();
    static void clearFailures();
    static void resetForTests();
    // Steady clock in milliseconds behind the 30 s and the frame stall;
    // tests script it.
    static void setClockForTests(int64_t (*clock)());

    // What the current connection has carried: the login reads whether its
    // connection still brings anything (GameManager::loginTimeout), and a
    // test waits on it until its stand-in server and the client have caught
    // up with each other instead of guessing how long a reply takes.
    struct Traffic {
        int localPort = 0;           // 0 before the first connection
        int remotePort = 0;
        uint64_t framesWritten = 0;  // whole command frames written
        uint64_t framesRead = 0;     // server frames read and handed to the session
        uint64_t bytesRead = 0;      // bytes read off the connection
        // Bytes of the frames that carry the player's state (as the session
        // names them: SocketSession::carriesPlayerState), header and body,
        // counted as they come: what a login still brings of him.
        uint64_t stateBytesRead = 0;
        // Waits of a frame begun for its missing bytes that ended with none
        // (each about kFrameStallSliceMillis).
        uint64_t idleWithinFrame = 0;
        bool reading = false;        // its reader still reads
        int attempts = 0;            // connection attempts under way (see below)
    };
    static Traffic traffic();

    // A frame that has begun and then brings no byte for this long (on the
    // clock above) is a break: the connection is closed and what it read of
    // the frame dropped. See docs/running.md for the figure.
    static constexpr int64_t kFrameStallMillis = 3000;
    // How often the reader looks at the clock while it waits for them.
    static constexpr int kFrameStallSliceMillis = 100;
    // A connect the server does not answer (on the clock above) is given up
    // after this long, and at once when the socket is retired; the attempt
    // then tries once more.
    static constexpr int64_t kConnectMillis = 30000;
    // The owner of a connection attempt (its connect thread) marks it from
    // before the thread starts until the attempt's outcome has been posted.
    static void attemptStarted();
    static void attemptReported();

    // The outgoing frame for a command, as send() writes it; `sequence` is the
    // session's value for ordinary commands.
    static std::string frameFor(const std::string& text, bool raw, bool background, int sequence);

private:
    struct ReaderContext;
    static void recive(std::shared_ptr<ReaderContext> context);
    bool connectionHealthy();
    void reportWriteFailure(const std::shared_ptr<TCPClientSocket>& connection, const char* text);

    SocketSession& m_session;
    std::mutex m_lock;  // guards the connection and the reader between the two threads
    std::shared_ptr<TCPClientSocket> m_connection;
    IPAddress m_address;
    std::thread m_reader;
    std::shared_ptr<ReaderContext> m_readerContext;
    std::atomic<bool> m_retired{false};
    bool m_serverChosen = false;
    std::string m_host;
    int m_port = 0;
    // Taken on the main thread so the threads never ask the file services.
    std::string m_writablePath;
};

// Text helpers of the connection unit.
bool isIPV4IP(const std::string& text);
bool isIPV6IP(const std::string& text);
