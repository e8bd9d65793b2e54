#pragma once
// A loopback file server for downloads: answers GET requests with the files
// of a folder (a request path names a file below it; anything else is 404).
// A path can be scripted to fail a number of times with a status first, or
// to hold its answers until released. Built on StandInHttpServer.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "standin/StandInHttpServer.h"

namespace standin {

class StandInFileServer {
public:
    // Serves the files below `root` (a folder path).
    explicit StandInFileServer(std::string root, int maxRequests = 1000);
    ~StandInFileServer();

    bool start();
    void stop();
    std::string baseUrl() const;
    const std::string& root() const { return m_root; }

    // Writes a file to serve at `path` (relative, "/"-separated).
    void put(const std::string& path, const std::string& bytes) const;
    // The next `times` requests of `path` answer `status` with an error page.
    void failNext(const std::string& path, int times, int status = 500);
    // Answers of `path` wait until releaseHeld() (or stop()).
    void hold(const std::string& path, bool held);
    void releaseHeld();

    // The server itself: its requests answered in process too (answer()).
    StandInHttpServer& httpServer() { return *m_server; }

    // The paths asked for since record(), in order (nothing is kept before).
    void record(RecordBounds bounds = RecordBounds()) { m_server->record(bounds); }
    std::vector<std::string> requestedPaths() const;

private:
    StandInHttpReply answer(const StandInHttpRequest& request);

    std::string m_root;
    std::unique_ptr<StandInHttpServer> m_server;
    mutable std::mutex m_mutex;
    std::map<std::string, std::pair<int, int>> m_failures;  // path -> (times, status)
    std::map<std::string, bool> m_held;
};

}  // namespace standin
