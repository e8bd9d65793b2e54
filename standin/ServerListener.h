#pragma once
// The accepting side of the stand-in servers, on a Boost.Asio loop: it
// listens on 127.0.0.1 and hands each connection to its server, within a
// bound of connections open at once. At the bound, a connection that has
// not yet shown itself a player's (the server says which: makeRoom) is
// closed to make room for the new one; with none such, or when a
// connection cannot be had (no descriptor left: EMFILE, ENFILE; no memory),
// the new one is refused (closed at once). Each is a line in the log, never
// more than a line a second of each kind; the server goes on. Kept apart from the servers' headers, which
// include nothing of Asio. All of it runs on the loop's thread but open().

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

namespace standin {

// Runs `io` until it is stopped. What a handler throws (no memory for a
// connection's buffer, say) is told and the loop goes on: it ends that
// piece of work, never the server.
void runServerLoop(boost::asio::io_context& io, const std::function<void(const std::string&)>& log);
// Has the loop's thread run `closeAll` and stop, and waits for it.
void stopServerLoop(boost::asio::io_context& io, std::thread& thread, const std::function<void()>& closeAll);

// Counts like events and tells them in a line a second at most: the first
// at once, the others of its second in one line when it ends. On the loop.
class ServerTally {
public:
    // `line` makes the line of `count` events.
    ServerTally(boost::asio::io_context& io, std::function<std::string(size_t count)> line);
    void setLog(std::function<void(const std::string&)> log) { m_log = std::move(log); }
    void count();
    void cancel() { m_later.cancel(); }

private:
    void tellNow();

    boost::asio::steady_timer m_later;
    std::function<std::string(size_t)> m_line;
    std::function<void(const std::string&)> m_log;
    size_t m_untold = 0;
    std::chrono::steady_clock::time_point m_toldAt{};
};

class ServerListener {
public:
    struct Settings {
        int port = 0;              // 0: a free port
        size_t connections = 1024; // open at once
        size_t lifetime = 0;       // accepted over its life; 0: no end
        std::function<void(const std::string&)> log;
        // Takes a connection (counted open until closed() is called).
        std::function<void(boost::asio::ip::tcp::socket)> accepted;
        // At the bound: closes the connection that may make room (calling
        // closed() before it returns) and says true, or says false when
        // every open one is a player's. None: the new one is refused.
        std::function<bool()> makeRoom;
        // What the connections closed to make room had not done, as the log
        // tells them ("had not signed in").
        std::string roomWords = "were idle";
    };

    explicit ServerListener(boost::asio::io_context& io);
    ~ServerListener();
    ServerListener(const ServerListener&) = delete;
    ServerListener& operator=(const ServerListener&) = delete;

    // Binds and listens (on the caller's thread, before the loop runs);
    // false when the port cannot be had.
    bool open(const Settings& settings);
    int port() const { return m_port; }
    // A connection it handed over has ended.
    void closed();
    size_t openConnections() const { return m_open; }
    // Stops accepting and lets the port go.
    void close();

private:
    void accept();
    void acceptSome();
    enum class Refusal {
        Refused,        // the connection waiting was accepted and closed
        NoneWaiting,    // no connection waits: nothing to refuse
        Failed,         // no spare descriptor, or none even with it let go
    };
    // Refuses the connection waiting when no descriptor is left: the spare
    // one is let go for the moment it takes.
    Refusal refuseWithSpare();
    void tell(const std::string& why);
    void tellNow();
    void pause();

    boost::asio::io_context& m_io;
    boost::asio::ip::tcp::acceptor m_acceptor;
    boost::asio::steady_timer m_pause;
    // Tells the refusals of the last second that no later one told.
    boost::asio::steady_timer m_tellLater;
    Settings m_settings;
    int m_port = 0;
    int m_spare = -1;
    size_t m_open = 0;
    size_t m_accepted = 0;
    // What was refused since the last line told it.
    size_t m_untold = 0;
    std::string m_lastWhy;
    std::chrono::steady_clock::time_point m_toldAt{};
    // The connections closed to make room, told apart from the refusals.
    ServerTally m_room;
};

}  // namespace standin
