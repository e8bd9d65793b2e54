#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (ephemeral port), on Boost.Asio and
// Boost.Beast: one event loop thread serves every connection, Beast's parser
// reads the requests. One request per connection ("Connection: close"); the
// requests are answered by the handler one at a time, in the order they came
// whole, and a connection opened ahead of need and left unused holds up
// nobody behind it. A handler whose answer takes work off the loop (a
// password's hash) answers later (StandInHttpServer::later()): its
// connection waits for it while the others are answered.
//
// What one client can hold is bounded (Bounds): the connections open at once
// (past them the oldest connection that has sent nothing makes room for the
// new one; with none such, the new one is closed at once; a line in the
// log either way, a line a second at most), a request's line and
// headers (431), its body (413), and the time a connection may stay silent
// while its request is incomplete or its answer is not taken; a request
// Beast cannot read (bare line feeds among them) is answered 400 at once.
// What cannot be had (a descriptor, memory) refuses that connection and the
// server goes on.
//
// The replies a test asks for misbehave on the connection's own socket:
// Beast writes the head, the body goes out as the reply says (whole, in
// blocks a timer apart, up to a stall, or with no Content-Length and the
// connection's end as its end), and stop() cuts whatever is under way.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "standin/Recorded.h"

namespace standin {

struct HttpExchange;

struct StandInHttpRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

struct StandInHttpReply {
    int status = 200;
    std::string body;
    std::vector<std::string> headers;  // extra lines such as "Location: /x"
    // When set, the reply waits until releaseHeldReplies() or stop(), and
    // the requests behind it wait their turn.
    bool hold = false;
    // When set, no Content-Length: the body runs until the connection closes.
    bool unannounced = false;
    // More than 1: the body goes out in that many separate writes, 20 ms
    // apart, so the client receives it in several blocks.
    int blocks = 1;
    // More than 0: the body's first `stallAfter` bytes go out at once, the
    // rest once releaseHeldReplies() is called (never, when stop() is): a
    // server that stalls in the middle of a page.
    size_t stallAfter = 0;
    // Set by a handler that took StandInHttpServer::later(): the reply it
    // gives there is the one sent (whole: it neither holds nor stalls), and
    // this one is not.
    bool later = false;
};

class StandInHttpServer {
public:
    using Handler = std::function<StandInHttpReply(const StandInHttpRequest&)>;

    // What one client can hold of the server.
    struct Bounds {
        size_t connections = 1024;       // open at once
        size_t head = 8 * 1024;          // the request line and headers
        size_t body = 64 * 1024;         // a request's body
        std::chrono::milliseconds silence{60000};  // no byte of a request, or of its answer taken, for this long
    };

    // Serves at most `maxRequests` connections over its life.
    explicit StandInHttpServer(Handler handler, int maxRequests = 1000);
    ~StandInHttpServer();
    StandInHttpServer(const StandInHttpServer&) = delete;
    StandInHttpServer& operator=(const StandInHttpServer&) = delete;

    // On an ephemeral port, or on `port` (a server started again where one
    // stopped, as a server that was down comes back).
    bool start(int port = 0);
    // Closes every connection, whatever it is doing, and the port.
    void stop();
    int port() const { return m_port; }
    std::string baseUrl() const;

    // A handler's way to answer later, from any thread, once: taken inside
    // the handler, which returns a reply with `later` set. Given after the
    // connection or the server has ended, the reply goes nowhere. Taken
    // outside a handler, it is never heard.
    using Later = std::function<void(StandInHttpReply)>;
    Later later();

    // Set before start().
    void setBounds(const Bounds& bounds) { m_bounds = bounds; }
    const Bounds& bounds() const { return m_bounds; }

    // Where a handler that throws and a connection closed by a bound are
    // told (on the server's thread), each line cut to the log's bound;
    // stderr when none is set. Set it before start().
    void setLog(std::function<void(const std::string&)> log) { m_log = std::move(log); }

    // The reply to one whole request as a connection's bytes bring it,
    // read by the same parser under the same bounds and answered as a
    // connection's would be, but in process and unrecorded: the fuzz
    // targets of the services. 400 when the bytes hold no whole request. A
    // reply given later is waited for.
    StandInHttpReply answer(const std::string& bytes);

    // The requests answered since record() (nothing is kept before).
    void record(RecordBounds bounds = RecordBounds());
    std::vector<StandInHttpRequest> requests() const;
    // How many requests it has answered (counted whether recorded or not).
    size_t requestCount() const;
    void releaseHeldReplies();

    // A port on 127.0.0.1 that nothing listens on (bound, then closed).
    static int unusedPort();

private:
    struct Loop;
    friend struct Loop;
    friend struct HttpExchange;

    // The handler's reply; a handler that throws fails its own request
    // (500, logged), never the server.
    StandInHttpReply handled(const StandInHttpRequest& request);
    void log(const std::string& line) const;

    Handler m_handler;
    std::function<void(const std::string&)> m_log;
    int m_maxRequests;
    Bounds m_bounds;
    int m_port = 0;
    std::unique_ptr<Loop> m_loop;
    mutable std::mutex m_mutex;
    bool m_released = false;
    size_t m_answered = 0;
    Recorded<StandInHttpRequest> m_requests;
};

}  // namespace standin
