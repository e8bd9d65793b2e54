#include "standin/StandInHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>

namespace standin {

namespace {

const size_t kMaxRequestBytes = 1 << 20;

const char* reasonFor(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

void sendAll(int fd, const std::string& data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<size_t>(n);
    }
}

}  // namespace

StandInHttpServer::StandInHttpServer(Handler handler, int maxRequests)
    : m_handler(std::move(handler)), m_maxRequests(maxRequests)
{
}

StandInHttpServer::~StandInHttpServer()
{
    stop();
}

bool StandInHttpServer::start(int port)
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listenFd < 0) {
        return false;
    }
    int one = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(m_listenFd, 16) != 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    socklen_t len = sizeof(addr);
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_stop = false;
    m_thread = std::thread([this] { serve(); });
    return true;
}

void StandInHttpServer::stop()
{
    m_stop = true;
    releaseHeldReplies();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
    }
}

std::string StandInHttpServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::vector<StandInHttpRequest> StandInHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

size_t StandInHttpServer::requestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

void StandInHttpServer::releaseHeldReplies()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
    }
    m_release.notify_all();
}

int StandInHttpServer::unusedPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

void StandInHttpServer::serve()
{
    // Each connection is read on a thread of its own, so one that a client
    // opened ahead of need and has not used holds nobody up; the answers
    // still go one at a time (handleConnection).
    struct Connection {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::list<Connection> connections;
    int served = 0;
    while (!m_stop && served < m_maxRequests) {
        for (auto it = connections.begin(); it != connections.end();) {
            if (*it->done) {
                it->thread.join();
                it = connections.erase(it);
            } else {
                ++it;
            }
        }
        pollfd p{m_listenFd, POLLIN, 0};
        int ready = ::poll(&p, 1, 50);
        if (ready <= 0) {
            continue;
        }
        int fd = ::accept(m_listenFd, nullptr, nullptr);
        if (fd < 0) {
            continue;
        }
        served++;
        auto done = std::make_shared<std::atomic<bool>>(false);
        connections.push_back({std::thread([this, fd, done] {
                                   handleConnection(fd);
                                   ::close(fd);
                                   *done = true;
                               }),
                               done});
    }
    for (Connection& connection : connections) {
        connection.thread.join();
    }
}

StandInHttpRequest StandInHttpServer::parse(const std::string& data, size_t headerEnd, size_t contentLength)
{
    StandInHttpRequest request;
    std::string head = data.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    std::string first = head.substr(0, lineEnd);
    size_t sp1 = first.find(' ');
    size_t sp2 = first.find(' ', sp1 + 1);
    request.method = first.substr(0, sp1);
    request.path = first.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        size_t end = head.find("\r\n", pos);
        if (end == std::string::npos) {
            end = head.size();
        }
        std::string line = head.substr(pos, end - pos);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            request.headers[lower(line.substr(0, colon))] = value;
        }
        pos = end + 2;
    }
    request.body = data.substr(headerEnd + 4, contentLength);
    return request;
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
    const std::string line = "request " + request.method + " " + request.path.substr(0, 200) + " failed: " + what;
    if (m_log) {
        m_log(line);
    } else {
        std::fprintf(stderr, "stand-in HTTP server: %s\n", line.c_str());
    }
    return StandInHttpReply{500, "server error", {}, false};
}

StandInHttpReply StandInHttpServer::answer(const std::string& bytes)
{
    const size_t headerEnd = bytes.find("\r\n\r\n");
    if (headerEnd == std::string::npos) return StandInHttpReply{400, "no whole request", {}, false};
    size_t contentLength = 0;
    const std::string head = lower(bytes.substr(0, headerEnd));
    const size_t at = head.find("\r\ncontent-length:");
    if (at != std::string::npos) contentLength = std::strtoul(head.c_str() + at + 17, nullptr, 10);
    return handled(parse(bytes, headerEnd, contentLength));
}

void StandInHttpServer::handleConnection(int fd)
{
    std::string data;
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    char buf[4096];
    // Read the head, then the body of Content-Length bytes; bounded in size
    // and given up when stop() is called.
    while (!m_stop && data.size() < kMaxRequestBytes) {
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) {
            break;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) {
            continue;
        }
        ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
        if (n <= 0) {
            return;
        }
        data.append(buf, static_cast<size_t>(n));
        if (headerEnd == std::string::npos) {
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                std::string head = lower(data.substr(0, headerEnd));
                size_t at = head.find("\r\ncontent-length:");
                if (at != std::string::npos) {
                    contentLength = std::strtoul(head.c_str() + at + 17, nullptr, 10);
                }
            }
        }
    }
    if (headerEnd == std::string::npos) {
        return;
    }
    const StandInHttpRequest request = parse(data, headerEnd, contentLength);
    // One request answered at a time, in the order they came whole, as one
    // server thread would: a held reply holds the others back.
    std::lock_guard<std::mutex> turn(m_turn);
    if (m_stop) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
    }
    StandInHttpReply reply = handled(request);
    if (reply.hold) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_release.wait(lock, [this] { return m_released || m_stop.load(); });
        if (m_stop) {
            return;
        }
    }
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonFor(reply.status) + "\r\n";
    if (!reply.unannounced) out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n";
    for (const std::string& line : reply.headers) {
        out += line + "\r\n";
    }
    out += "\r\n";
    if (reply.stallAfter > 0 && reply.stallAfter < reply.body.size()) {
        sendAll(fd, out + reply.body.substr(0, reply.stallAfter));
        std::unique_lock<std::mutex> lock(m_mutex);
        m_release.wait(lock, [this] { return m_released || m_stop.load(); });
        lock.unlock();
        if (!m_stop) sendAll(fd, reply.body.substr(reply.stallAfter));
        return;
    }
    if (reply.blocks <= 1 || reply.body.size() < 2) {
        sendAll(fd, out + reply.body);
        return;
    }
    sendAll(fd, out);
    const size_t blocks = std::min(static_cast<size_t>(reply.blocks), reply.body.size());
    const size_t step = (reply.body.size() + blocks - 1) / blocks;
    for (size_t at = 0; at < reply.body.size(); at += step) {
        // A pause (on the server's own thread) keeps the writes apart on the wire.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        sendAll(fd, reply.body.substr(at, step));
    }
}

}  // namespace standin
