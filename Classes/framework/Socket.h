#pragma once

#include "Classes/framework/IPAddress.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class TCPClientSocket;

// The one TCP connection to the game server: connects (on the connect
// thread), frames and writes the client's text commands (main thread), and
// runs one reader thread per connection that queues every server frame for
// the main thread under its message name.
//
// The reader shares ownership of its connection, and close() joins it, so a
// reader never outlives the socket object it reads from.
class Socket {
public:
    Socket();
    ~Socket();

    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Host and port from the chosen server ("s1") or the session defaults.
    // Main thread; login() calls it itself when it has not been called.
    void chooseServer();

    // Connect thread: connects with one silent retry, makes the connection
    // current and starts its reader. True when both worked.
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

    // Values shared by every connection of the process.
    static int reconnectCount();
    static void resetForTests();

    // The outgoing frame for a command, as send() writes it.
    static std::string frameFor(const std::string& text, bool raw, bool background);

private:
    struct ReaderContext;
    static void recive(std::shared_ptr<ReaderContext> context);
    void reportWriteFailure(const std::shared_ptr<TCPClientSocket>& connection, const char* text);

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
