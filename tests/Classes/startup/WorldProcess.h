#pragma once
// The run program's world (tools/standin-server) as a test's child, and the
// raw wire the tests use to talk to it: what the tests of the world from
// outside share.

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace marmot::test {

// A login on the raw wire: the token the demo account signs in with, and the
// frame types that answer the login, the hero's creation and a refused
// command.
constexpr int kLoginFrame = 1;
constexpr int kHeroMadeFrame = 16;
constexpr int kGeneralErrorFrame = 1001;
const char* const kToken = "0123456789abcdef0123456789abcdef";

// A connection to 127.0.0.1:`port`; -1 when none was made.
int connectTo(int port);

// A command line framed as the client sends it.
std::string commandFrame(const std::string& line);
// The little-endian figure at `at` of a frame.
int intAt(const std::string& in, size_t at);

// A connection to 127.0.0.1:`port` of its own, closed with it; what a test
// reads and writes on it is its own.
class WireLine {
public:
    explicit WireLine(int port);
    ~WireLine();
    WireLine(const WireLine&) = delete;
    WireLine& operator=(const WireLine&) = delete;

    bool open() const { return m_fd >= 0; }

protected:
    int m_fd = -1;
};

// Reads what comes within the wait (to `end`) into `into`; false once
// nothing more came in time or the connection ended.
bool readSome(int fd, std::string& into, std::chrono::steady_clock::time_point end);

// A game connection speaking the client's framing, keeping every frame.
class GameLine : public WireLine {
public:
    using WireLine::WireLine;
    bool send(const std::string& line);
    // The body of the next frame of `typeId` not read yet; false after the
    // fault wait or once the connection ended.
    bool next(int typeId, std::string& body);
    // The words of the next error reply ("(no error reply)" when none came).
    std::string nextRefusal();

private:
    std::string m_pending;
    std::vector<std::pair<int, std::string>> m_frames;
};

// The run program's world as the test's child, its output read through a
// pipe. Left running, it is asked to stop (SIGTERM) and killed when it does
// not within the fault wait.
class WorldProcess {
public:
    // `fileSizeLimit`: the child's RLIMIT_FSIZE in bytes (none when 0), as a
    // full disk would stop its writes.
    explicit WorldProcess(const std::vector<std::string>& argv, rlim_t fileSizeLimit = 0);
    ~WorldProcess();
    WorldProcess(const WorldProcess&) = delete;
    WorldProcess& operator=(const WorldProcess&) = delete;

    // Reads its output until it holds `text` `times` times; false after the
    // fault wait or at its end without them.
    bool waitForLine(const std::string& text, size_t times = 1);
    // Ends it: SIGKILL or SIGTERM; reads what it said to the end.
    // False when it did not end within the fault wait (it is killed then).
    bool end(int signal, int* status = nullptr);
    // Waits for its own end (not signalled); false when it still runs after
    // the fault wait.
    bool waitForEnd(int& status);
    pid_t pid() const { return m_pid; }
    const std::string& said() const { return m_said; }
    size_t count(const std::string& text) const;
    // The port that follows `key` in what it said (0 when none).
    int portAfter(const std::string& key) const;

private:
    bool readSome(int waitMs);

    pid_t m_pid = -1;
    int m_out = -1;
    bool m_ended = false;
    std::string m_said;
};

// A fresh folder of the test's own, removed with everything in it.
struct Folder {
    explicit Folder(const std::string& name);
    ~Folder();
    std::filesystem::path path;
};

}  // namespace marmot::test
