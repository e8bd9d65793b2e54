/*
 * Answers GET requests from the files of a folder, through a StandInHttpServer that is given
 * answer() as its handler. A request goes past the scripted failures first, then the hold flags,
 * then the method and path check, and only then is the disk read. The scripts sit in two maps
 * under m_mutex, so they can be changed while requests are being answered.
 */
#include "standin/StandInFileServer.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace standin {

namespace {

// A request path that stays below the served folder.
bool contained(const std::string& path)
{
    // Only a whole segment of "." or ".." is refused: "/a/../b" fails, while "/a..b" passes.
    if (path.empty() || path[0] != '/') return false;
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == ".." || part == ".") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

StandInFileServer::StandInFileServer(std::string root, int maxRequests) : m_root(std::move(root))
{
    m_server.reset(new StandInHttpServer([this](const StandInHttpRequest& r) { return answer(r); }, maxRequests));
}

StandInFileServer::~StandInFileServer()
{
    // The handler uses m_mutex and the two maps, which are destroyed before m_server, so the
    // server has to stop while they still exist.
    stop();
}

bool StandInFileServer::start()
{
    return m_server->start();
}

void StandInFileServer::stop()
{
    m_server->stop();
}

std::string StandInFileServer::baseUrl() const
{
    return m_server->baseUrl();
}

void StandInFileServer::put(const std::string& path, const std::string& bytes) const
{
    const std::string file = m_root + "/" + path;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void StandInFileServer::failNext(const std::string& path, int times, int status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A new call replaces what was left of an earlier one, and zero times ends the failures.
    m_failures[path] = std::make_pair(times, status);
}

void StandInFileServer::hold(const std::string& path, bool held)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held[path] = held;
}

void StandInFileServer::releaseHeld()
{
    m_server->releaseHeldReplies();
}

std::vector<std::string> StandInFileServer::requestedPaths() const
{
    std::vector<std::string> paths;
    for (const StandInHttpRequest& request : m_server->requests()) paths.push_back(request.path);
    return paths;
}

StandInHttpReply StandInFileServer::answer(const StandInHttpRequest& request)
{
    StandInHttpReply reply;
    // Without a "?" find() gives npos and the whole path is kept. Keys of failNext() and hold()
    // are compared with this form, so they begin with "/", unlike the paths of put().
    const std::string path = request.path.substr(0, request.path.find('?'));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto failure = m_failures.find(path);
        if (failure != m_failures.end() && failure->second.first > 0) {
            failure->second.first--;
            reply.status = failure->second.second;
            reply.body = "scripted failure";
            return reply;
        }
        auto held = m_held.find(path);
        // Set before the checks below, so a 404 of a held path is held as well.
        reply.hold = held != m_held.end() && held->second;
    }
    if (request.method != "GET" || !contained(path)) {
        reply.status = 404;
        reply.body = "not found";
        return reply;
    }
    std::ifstream in(m_root + path, std::ios::binary);
    if (!in) {
        reply.status = 404;
        reply.body = "not found";
        return reply;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    reply.body = bytes.str();
    return reply;
}

}  // namespace standin
