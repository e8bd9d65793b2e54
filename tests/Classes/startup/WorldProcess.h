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

// The demo account's login with kToken, as the client sends it.
std::string demoLogin();
// The run program's arguments (its port picked freely, the build's staged
// bundle) on a store at `path`, which is first written with the demo world
// whose account signs in with kToken; empty when it cannot be written.
std::vector<std::string> runProgramOnDemoStore(const std::filesystem::path& path);

// A connection to 127.0.0.1:`port`; -1 when none was made.
int connectTo(int port);

// A command line framed as the client sends it.
std::string commandFrame(const std::string& line);
// The little-endian figure at `at` of a frame.
int intAt(const std::string& in, size_t at);

// Reads what comes on `fd` before `end` into `into`; false once nothing more
// came in time or the connection ended.
bool readInto(int fd, std::string& into, std::chrono::steady_clock::time_point end);

// One HTTP request to 127.0.0.1:`port` on a connection of its own: the
// status and the body (status 0 when no whole answer came).
std::pair<int, std::string> http(int port, const std::string& method, const std::string& path,
                                 const std::string& body = std::string());

// The world's account service as the client speaks to it, with the
// scrambling settings of the client's bundle: a call's content scrambled
// into its envelope and posted on the user services' path, which ends in the
// client's timestamp.
class AccountService {
public:
    AccountService(int port, const std::string& bundle);
    // The answer's "res" ("" when no answer could be read).
    std::string call(const std::string& urlType, const std::string& content, const std::string& timestamp) const;
    // The key both scramblings XOR with.
    int key() const { return m_key; }

private:
    int m_port;
    int m_key = 0;
    std::string m_userTag;
    std::string m_bundleId;
};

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
    // full disk would stop its writes; `openFilesLimit`: its RLIMIT_NOFILE
    // (none when 0), as a machine short of descriptors.
    explicit WorldProcess(const std::vector<std::string>& argv, rlim_t fileSizeLimit = 0, rlim_t openFilesLimit = 0);
    ~WorldProcess();
    WorldProcess(const WorldProcess&) = delete;
    WorldProcess& operator=(const WorldProcess&) = delete;

    // Reads its output until it holds `text` `times` times; false after the
    // fault wait or at its end without them.
    bool waitForLine(const std::string& text, size_t times = 1);
    // Reads what it has said so far, waiting for nothing (a test that keeps
    // it busy keeps its output flowing).
    void drain();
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
