#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (ephemeral port) for tests: one
// request per connection, answered by a handler one request at a time;
// connections are read side by side, so one a client opened ahead of need
// and left unused holds up none behind it.
// The loop serves at most a fixed number of requests and stops cleanly.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace standin {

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
    // When set, the reply waits until releaseHeldReplies() or stop().
    bool hold = false;
    // When set, no Content-Length: the body runs until the connection closes.
    bool unannounced = false;
    // More than 1: the body goes out in that many separate writes, a short
    // pause between them, so the client receives it in several blocks.
    int blocks = 1;
    // More than 0: the body's first `stallAfter` bytes go out at once, the
    // rest once releaseHeldReplies() is called (never, when stop() is): a
    // server that stalls in the middle of a page.
    size_t stallAfter = 0;
};

class StandInHttpServer {
public:
    using Handler = std::function<StandInHttpReply(const StandInHttpRequest&)>;

    explicit StandInHttpServer(Handler handler, int maxRequests = 1000);
    ~StandInHttpServer();
    StandInHttpServer(const StandInHttpServer&) = delete;
    StandInHttpServer& operator=(const StandInHttpServer&) = delete;

    // On an ephemeral port, or on `port` (a server started again where one
    // stopped, as a server that was down comes back).
    bool start(int port = 0);
    void stop();
    int port() const { return m_port; }
    std::string baseUrl() const;

    // Where a handler that throws is told (on the server's threads); stderr
    // when none is set. Set it before start().
    void setLog(std::function<void(const std::string&)> log) { m_log = std::move(log); }

    // The reply to one whole request as a connection's bytes bring it (head,
    // then the body of its Content-Length), answered as a connection's would
    // be but in process and unrecorded: the fuzz targets of the services.
    StandInHttpReply answer(const std::string& bytes);

    std::vector<StandInHttpRequest> requests() const;
    size_t requestCount() const;
    void releaseHeldReplies();

    // A port on 127.0.0.1 that nothing listens on (bound, then closed).
    static int unusedPort();

private:
    void serve();
    void handleConnection(int fd);
    // The request of a connection's bytes, its head ending at `headerEnd`.
    static StandInHttpRequest parse(const std::string& data, size_t headerEnd, size_t contentLength);
    // The handler's reply; a handler that throws fails its own request
    // (500, logged), never the server.
    StandInHttpReply handled(const StandInHttpRequest& request);

    Handler m_handler;
    std::function<void(const std::string&)> m_log;
    int m_maxRequests;
    int m_listenFd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    // Held while a request is answered.
    std::mutex m_turn;
    std::condition_variable m_release;
    bool m_released = false;
    std::vector<StandInHttpRequest> m_requests;
};

}  // namespace standin
