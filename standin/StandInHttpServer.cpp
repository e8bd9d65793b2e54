#include "standin/StandInHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <list>
#include <set>
#include <sstream>
#include <thread>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "standin/LogLine.h"
#include "standin/ServerListener.h"

namespace standin {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

using Parser = http::request_parser<http::string_body>;

constexpr auto kBlockPause = std::chrono::milliseconds(20);
// How long a refused request's rest is read and let go of.
constexpr auto kLinger = std::chrono::seconds(2);
// What is read of a refused request that announced no length.
constexpr uint64_t kLingerBytes = 64 * 1024;

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

StandInHttpRequest requestOf(const http::request<http::string_body>& message)
{
    StandInHttpRequest request;
    request.method = std::string(message.method_string());
    request.path = std::string(message.target());
    for (const auto& field : message) request.headers[lower(std::string(field.name_string()))] = std::string(field.value());
    request.body = message.body();
    return request;
}

// The reply's status line and headers, written by Beast.
std::string headOf(const StandInHttpReply& reply)
{
    http::response<http::empty_body> head;
    head.version(11);
    head.result(reply.status >= 100 && reply.status <= 999 ? static_cast<unsigned>(reply.status) : 500u);
    if (!reply.unannounced) head.set(http::field::content_length, std::to_string(reply.body.size()));
    head.set(http::field::connection, "close");
    for (const std::string& line : reply.headers) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos || trimmed(line.substr(0, colon)).empty()) continue;
        head.insert(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    }
    std::ostringstream out;
    out << head.base();
    return out.str();
}

// A request the parser refused, answered at once: what the bound or the
// fault was.
StandInHttpReply refusalOf(const beast::error_code& error)
{
    if (error == http::error::header_limit || error == http::error::buffer_overflow)
        return StandInHttpReply{431, "request head too large", {}, false};
    if (error == http::error::body_limit) return StandInHttpReply{413, "request body too large", {}, false};
    return StandInHttpReply{400, "bad request: " + error.message(), {}, false};
}

// A reply given later to a request answered in process (answer()).
struct InProcessLater {
    std::mutex mutex;
    std::condition_variable given;
    bool done = false;
    StandInHttpReply reply;
};
thread_local std::shared_ptr<InProcessLater> t_inProcess;

std::unique_ptr<Parser> newParser(const StandInHttpServer::Bounds& bounds)
{
    std::unique_ptr<Parser> parser(new Parser());
    parser->header_limit(static_cast<uint32_t>(std::min<size_t>(bounds.head, UINT32_MAX)));
    parser->body_limit(bounds.body);
    parser->eager(true);
    return parser;
}

}  // namespace

// One connection: its request read by Beast's parser, then its reply
// written as the reply says; the connection ends with the reply.
struct HttpExchange : std::enable_shared_from_this<HttpExchange> {
    HttpExchange(StandInHttpServer::Loop& loop, tcp::socket socket);

    void begin();
    void readMore();
    void read(const beast::error_code& error);
    void refuse(const StandInHttpReply& reply);
    void write(std::string bytes);
    void writeMore();
    // After the writes queued so far, the connection ends.
    void endAfterWrites();
    void close();
    // After a refusal: the rest of what the client sends is read and let go
    // of for a moment, so the refusal reaches it rather than a reset.
    void linger();
    void lingerMore();
    void armSilence();

    StandInHttpServer::Loop& loop;
    tcp::socket socket;
    asio::steady_timer silence;
    asio::steady_timer pause;
    // Made when its first bytes come: an idle connection holds no buffer.
    std::unique_ptr<beast::flat_buffer> buffer;
    std::unique_ptr<Parser> parser;
    bool continued = false;
    StandInHttpRequest request;
    // A reply that holds the turn: held whole, stalled at `rest`, or in blocks.
    StandInHttpReply reply;
    bool held = false;
    bool stalled = false;
    std::string rest;
    std::vector<std::string> blocks;
    std::deque<std::string> out;
    bool writing = false;
    bool ending = false;
    bool lingering = false;
    uint64_t lingerLeft = 0;  // bytes still to come of a refused request's body
    bool closed = false;
    // Its handler answers later (StandInHttpServer::later()).
    bool awaitingLater = false;
    // Among the loop's unused connections (none of its bytes read yet).
    bool unused = false;
    std::list<std::shared_ptr<HttpExchange>>::iterator unusedAt;
    std::unique_ptr<std::array<char, 4096>> scratch;
};

struct StandInHttpServer::Loop {
    // What a reply given later reaches the loop through, while it runs.
    struct Gate {
        std::mutex mutex;
        Loop* loop = nullptr;
    };

    explicit Loop(StandInHttpServer& server) : server(server), listener(io), gate(std::make_shared<Gate>())
    {
        gate->loop = this;
    }

    void serveNext();
    void given(const std::shared_ptr<HttpExchange>& exchange, const StandInHttpReply& reply);
    void used(HttpExchange& exchange);
    // At the bound: the oldest connection that has sent nothing goes.
    bool makeRoom();
    void answer(const std::shared_ptr<HttpExchange>& exchange);
    void send(const std::shared_ptr<HttpExchange>& exchange, const StandInHttpReply& reply);
    void nextBlock(const std::shared_ptr<HttpExchange>& exchange);
    void release();
    void closeAll();
    bool released() const
    {
        std::lock_guard<std::mutex> lock(server.m_mutex);
        return server.m_released;
    }

    StandInHttpServer& server;
    asio::io_context io;
    ServerListener listener;
    std::thread thread;
    std::set<std::shared_ptr<HttpExchange>> open;
    // Whole requests waiting for their turn, in the order they came whole.
    std::deque<std::shared_ptr<HttpExchange>> waiting;
    // The reply that holds the turn (held, stalled or in blocks).
    std::shared_ptr<HttpExchange> turn;
    // The connection whose request the handler is answering.
    std::shared_ptr<HttpExchange> current;
    std::shared_ptr<Gate> gate;
    // The connections none of whose bytes were read yet, oldest first.
    std::list<std::shared_ptr<HttpExchange>> unused;
};

HttpExchange::HttpExchange(StandInHttpServer::Loop& loop, tcp::socket socket)
    : loop(loop), socket(std::move(socket)), silence(loop.io), pause(loop.io)
{
}

void HttpExchange::armSilence()
{
    silence.expires_after(loop.server.bounds().silence);
    silence.async_wait([self = shared_from_this()](const beast::error_code& error) {
        // A wait that ran out as it was set again is no silence.
        if (error || self->closed || self->silence.expiry() > std::chrono::steady_clock::now()) return;
        // A connection opened ahead of need and never used (as browsers
        // open them) is closed without a word; one stuck halfway is told.
        const std::string silent = self->writing ? "took none of its answer" : self->parser ? "sent part of a request" : "";
        if (!silent.empty())
            self->loop.server.log("a client " + silent + " and nothing for " +
                                  spokenTime(self->loop.server.bounds().silence) + ": its connection is closed");
        self->close();
    });
}

void HttpExchange::begin()
{
    armSilence();
    // Nothing is allocated for the request until its first bytes come.
    socket.async_wait(tcp::socket::wait_read, [self = shared_from_this()](const beast::error_code& error) {
        if (error || self->closed) return;
        self->readMore();
    });
}

void HttpExchange::readMore()
{
    if (unused) loop.used(*this);
    if (!parser) {
        const StandInHttpServer::Bounds& bounds = loop.server.bounds();
        parser = newParser(bounds);
        buffer.reset(new beast::flat_buffer(std::max<size_t>(bounds.head, 4096) + 4096));
    }
    http::async_read_some(socket, *buffer, *parser,
                          [self = shared_from_this()](const beast::error_code& error, size_t) { self->read(error); });
}

void HttpExchange::read(const beast::error_code& error)
{
    if (closed) return;
    if (error == asio::error::operation_aborted) return;
    if (error == http::error::end_of_stream || error == asio::error::eof || error == asio::error::connection_reset) {
        close();
        return;
    }
    if (error && error != http::error::need_more) {
        // The rest of a body announced is read and let go of, no more.
        const boost::optional<uint64_t> declared =
            parser->is_header_done() ? parser->content_length() : boost::optional<uint64_t>();
        const size_t buffered = buffer->size();
        lingerLeft = !declared ? kLingerBytes : *declared > buffered ? *declared - buffered : 0;
        refuse(refusalOf(error));
        return;
    }
    armSilence();
    if (parser->is_done()) {
        // Waiting its turn is no silence (a wait that ran out just now sees it).
        silence.expires_at(asio::steady_timer::time_point::max());
        request = requestOf(parser->get());
        parser.reset();
        buffer.reset();
        loop.waiting.push_back(shared_from_this());
        loop.serveNext();
        return;
    }
    // A client that asks before it sends its body is told to go on.
    if (parser->is_header_done() && !continued) {
        continued = true;
        const auto expect = parser->get().find(http::field::expect);
        if (expect != parser->get().end() && lower(std::string(expect->value())) == "100-continue")
            write("HTTP/1.1 100 Continue\r\n\r\n");
    }
    readMore();
}

void HttpExchange::refuse(const StandInHttpReply& refusal)
{
    parser.reset();
    buffer.reset();
    lingering = true;
    write(headOf(refusal) + refusal.body);
    endAfterWrites();
}

void HttpExchange::linger()
{
    if (closed || scratch) return;
    if (lingerLeft == 0) {
        close();
        return;
    }
    beast::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_send, ignored);
    scratch.reset(new std::array<char, 4096>());
    silence.expires_after(kLinger);
    silence.async_wait([self = shared_from_this()](const beast::error_code& error) {
        if (!error) self->close();
    });
    lingerMore();
}

void HttpExchange::lingerMore()
{
    socket.async_read_some(asio::buffer(*scratch), [self = shared_from_this()](const beast::error_code& error, size_t count) {
        if (self->closed) return;
        self->lingerLeft -= std::min<uint64_t>(count, self->lingerLeft);
        if (error || self->lingerLeft == 0) {
            self->close();
            return;
        }
        self->lingerMore();
    });
}

void HttpExchange::write(std::string bytes)
{
    if (closed) return;
    out.push_back(std::move(bytes));
    writeMore();
}

void HttpExchange::endAfterWrites()
{
    ending = true;
    writeMore();
}

void HttpExchange::writeMore()
{
    if (closed || writing) return;
    if (out.empty()) {
        if (ending && lingering) {
            linger();
        } else if (ending) {
            close();
        }
        return;
    }
    writing = true;
    armSilence();
    asio::async_write(socket, asio::buffer(out.front()),
                      [self = shared_from_this()](const beast::error_code& error, size_t) {
                          self->writing = false;
                          if (self->closed) return;
                          if (error) {
                              self->close();
                              return;
                          }
                          self->out.pop_front();
                          if (self->out.empty()) self->silence.expires_at(asio::steady_timer::time_point::max());
                          self->writeMore();
                      });
}

void HttpExchange::close()
{
    if (closed) return;
    closed = true;
    // Held while the loop lets go of it.
    const std::shared_ptr<HttpExchange> self = shared_from_this();
    beast::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    silence.cancel();
    pause.cancel();
    // What a pending read or write still points at goes with the exchange.
    if (unused) loop.used(*this);
    loop.open.erase(self);
    loop.listener.closed();
    if (loop.turn.get() == this) {
        // A reply that held the turn ends with its connection.
        loop.turn.reset();
        asio::post(loop.io, [&loop = loop] { loop.serveNext(); });
    }
}

void StandInHttpServer::Loop::serveNext()
{
    while (!turn && !waiting.empty()) {
        std::shared_ptr<HttpExchange> next = waiting.front();
        waiting.pop_front();
        answer(next);
    }
}

void StandInHttpServer::Loop::used(HttpExchange& exchange)
{
    unused.erase(exchange.unusedAt);
    exchange.unused = false;
}

bool StandInHttpServer::Loop::makeRoom()
{
    for (auto it = unused.begin(); it != unused.end(); ++it) {
        // Bytes that came and are not read yet are a request begun.
        boost::system::error_code error;
        if ((*it)->socket.available(error) > 0 || error) continue;
        const std::shared_ptr<HttpExchange> exchange = *it;
        exchange->close();
        return true;
    }
    return false;
}

void StandInHttpServer::Loop::given(const std::shared_ptr<HttpExchange>& exchange, const StandInHttpReply& reply)
{
    if (exchange->closed || !exchange->awaitingLater) return;
    exchange->awaitingLater = false;
    exchange->write(headOf(reply) + reply.body);
    exchange->endAfterWrites();
}

void StandInHttpServer::Loop::answer(const std::shared_ptr<HttpExchange>& exchange)
{
    {
        std::lock_guard<std::mutex> lock(server.m_mutex);
        server.m_requests.add(exchange->request);
        ++server.m_answered;
    }
    current = exchange;
    const StandInHttpReply reply = server.handled(exchange->request);
    current.reset();
    exchange->request = StandInHttpRequest();
    // Its answer comes through the loop once given; waiting for it is no
    // silence (the work it waits for always ends).
    if (reply.later) {
        exchange->awaitingLater = true;
        return;
    }
    if (reply.hold && !released()) {
        exchange->reply = reply;
        exchange->held = true;
        turn = exchange;
        return;
    }
    send(exchange, reply);
}

void StandInHttpServer::Loop::send(const std::shared_ptr<HttpExchange>& exchange, const StandInHttpReply& reply)
{
    const std::string head = headOf(reply);
    if (reply.stallAfter > 0 && reply.stallAfter < reply.body.size()) {
        exchange->write(head + reply.body.substr(0, reply.stallAfter));
        if (released()) {
            exchange->write(reply.body.substr(reply.stallAfter));
            exchange->endAfterWrites();
            return;
        }
        exchange->rest = reply.body.substr(reply.stallAfter);
        exchange->stalled = true;
        turn = exchange;
        return;
    }
    if (reply.blocks <= 1 || reply.body.size() < 2) {
        exchange->write(head + reply.body);
        exchange->endAfterWrites();
        return;
    }
    exchange->write(head);
    const size_t count = std::min(static_cast<size_t>(reply.blocks), reply.body.size());
    const size_t step = (reply.body.size() + count - 1) / count;
    for (size_t at = 0; at < reply.body.size(); at += step) exchange->blocks.push_back(reply.body.substr(at, step));
    std::reverse(exchange->blocks.begin(), exchange->blocks.end());
    turn = exchange;
    nextBlock(exchange);
}

void StandInHttpServer::Loop::nextBlock(const std::shared_ptr<HttpExchange>& exchange)
{
    // A pause on the loop's clock keeps the writes apart on the wire.
    exchange->pause.expires_after(kBlockPause);
    exchange->pause.async_wait([this, exchange](const beast::error_code& error) {
        if (error || exchange->closed) return;
        exchange->write(std::move(exchange->blocks.back()));
        exchange->blocks.pop_back();
        if (!exchange->blocks.empty()) {
            nextBlock(exchange);
            return;
        }
        exchange->endAfterWrites();
        if (turn == exchange) turn.reset();
        serveNext();
    });
}

void StandInHttpServer::Loop::release()
{
    if (!turn) return;
    std::shared_ptr<HttpExchange> exchange = turn;
    if (exchange->held) {
        exchange->held = false;
        turn.reset();
        send(exchange, exchange->reply);
        exchange->reply = StandInHttpReply();
    } else if (exchange->stalled) {
        exchange->stalled = false;
        turn.reset();
        exchange->write(std::move(exchange->rest));
        exchange->endAfterWrites();
    }
    serveNext();
}

void StandInHttpServer::Loop::closeAll()
{
    {
        // A reply given from now on goes nowhere.
        std::lock_guard<std::mutex> lock(gate->mutex);
        gate->loop = nullptr;
    }
    listener.close();
    waiting.clear();
    turn.reset();
    current.reset();
    const std::set<std::shared_ptr<HttpExchange>> all = open;
    for (const auto& exchange : all) exchange->close();
}

StandInHttpServer::StandInHttpServer(Handler handler, int maxRequests)
    : m_handler(std::move(handler)),
      m_maxRequests(maxRequests),
      m_requests([](const StandInHttpRequest& request) {
          size_t bytes = sizeof request + request.method.size() + request.path.size() + request.body.size();
          for (const auto& header : request.headers) bytes += header.first.size() + header.second.size() + 64;
          return bytes;
      })
{
}

StandInHttpServer::~StandInHttpServer()
{
    stop();
}

bool StandInHttpServer::start(int port)
{
    stop();
    std::unique_ptr<Loop> loop(new Loop(*this));
    Loop& l = *loop;
    ServerListener::Settings settings;
    settings.port = port;
    settings.connections = m_bounds.connections;
    settings.lifetime = m_maxRequests > 0 ? static_cast<size_t>(m_maxRequests) : 0;
    settings.log = [this](const std::string& line) { log(line); };
    settings.accepted = [&l](tcp::socket socket) {
        auto exchange = std::make_shared<HttpExchange>(l, std::move(socket));
        l.open.insert(exchange);
        exchange->unusedAt = l.unused.insert(l.unused.end(), exchange);
        exchange->unused = true;
        exchange->begin();
    };
    settings.makeRoom = [&l] { return l.makeRoom(); };
    settings.roomWords = "had sent nothing";
    if (!l.listener.open(settings)) return false;
    m_port = l.listener.port();
    l.thread = std::thread([this, &l] { runServerLoop(l.io, [this](const std::string& line) { log(line); }); });
    m_loop = std::move(loop);
    return true;
}

void StandInHttpServer::stop()
{
    {
        // A reply stalled or held when the server stops is never finished.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_loop) m_released = true;
    }
    if (!m_loop) return;
    Loop& loop = *m_loop;
    stopServerLoop(loop.io, loop.thread, [&loop] { loop.closeAll(); });
    m_loop.reset();
}

std::string StandInHttpServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

void StandInHttpServer::record(RecordBounds bounds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.start(bounds);
}

std::vector<StandInHttpRequest> StandInHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.entries();
}

size_t StandInHttpServer::requestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answered;
}

void StandInHttpServer::releaseHeldReplies()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
    }
    if (m_loop) {
        Loop& loop = *m_loop;
        asio::post(loop.io, [&loop] { loop.release(); });
    }
}

StandInHttpServer::Later StandInHttpServer::later()
{
    // Answered in process: answer() waits for it.
    if (const std::shared_ptr<InProcessLater> slot = t_inProcess) {
        return [slot](StandInHttpReply reply) {
            {
                std::lock_guard<std::mutex> lock(slot->mutex);
                if (slot->done) return;
                slot->reply = std::move(reply);
                slot->done = true;
            }
            slot->given.notify_all();
        };
    }
    if (!m_loop || !m_loop->current) return [](StandInHttpReply) {};
    const std::shared_ptr<Loop::Gate> gate = m_loop->gate;
    const std::weak_ptr<HttpExchange> waiting = m_loop->current;
    return [gate, waiting](StandInHttpReply reply) {
        std::lock_guard<std::mutex> lock(gate->mutex);
        Loop* loop = gate->loop;
        if (loop == nullptr) return;
        asio::post(loop->io, [loop, waiting, reply = std::move(reply)] {
            if (const std::shared_ptr<HttpExchange> exchange = waiting.lock()) loop->given(exchange, reply);
        });
    };
}

int StandInHttpServer::unusedPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

void StandInHttpServer::log(const std::string& line) const
{
    if (m_log) {
        m_log(logLine(line));
    } else {
        std::fprintf(stderr, "stand-in HTTP server: %s\n", logLine(line).c_str());
    }
}

StandInHttpReply StandInHttpServer::handled(const StandInHttpRequest& request)
{
    std::string what;
    try {
        return m_handler(request);
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
        what = "an exception of no known kind";
    }
    log("request " + request.method + " " + request.path.substr(0, 200) + " failed: " + what);
    return StandInHttpReply{500, "server error", {}, false};
}

StandInHttpReply StandInHttpServer::answer(const std::string& bytes)
{
    std::unique_ptr<Parser> parser = newParser(m_bounds);
    beast::error_code error;
    size_t at = 0;
    // Fed until it is done, refuses, or takes no more of what is left.
    while (!parser->is_done() && at < bytes.size()) {
        const size_t used = parser->put(asio::buffer(bytes.data() + at, bytes.size() - at), error);
        at += used;
        if (error == http::error::need_more) error = {};
        if (error) return refusalOf(error);
        if (used == 0) break;
    }
    if (!parser->is_done()) return StandInHttpReply{400, "no whole request", {}, false};
    const auto slot = std::make_shared<InProcessLater>();
    t_inProcess = slot;
    const StandInHttpReply reply = handled(requestOf(parser->get()));
    t_inProcess.reset();
    if (!reply.later) return reply;
    std::unique_lock<std::mutex> lock(slot->mutex);
    slot->given.wait(lock, [&] { return slot->done; });
    return slot->reply;
}

}  // namespace standin
