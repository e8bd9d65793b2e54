/*
 * Starts the world's server program as a child process and talks to it over loopback sockets, for
 * tests that see the world only from outside. A test seeds a store, launches the child on it,
 * reads the port from the child's collected output, then connects with framed commands or HTTP
 * requests. Socket and pipe reads both poll against a time limit, so a silent child makes a call
 * fail rather than hang. Output gathers in one growing string that the line counts and the port
 * lookup search from its start.
 */
#include "tests/Classes/startup/WorldProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include <json/json.h>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/JsonText.h"
#include "standin/StandInAppService.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldState.h"
#include "standin/world/WorldStore.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Waits.h"
#include "tests/support/game/ServiceScrambling.h"

namespace marmot::test {

namespace fs = std::filesystem;

namespace {

// Little-endian, as the client frames its commands.
void putInt(std::string& out, int value)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((static_cast<unsigned>(value) >> shift) & 0xFF));
}

}  // namespace

// Makes one read of at most 65536 bytes and appends it, so callers loop. The time left is worked
// out afresh from `end` at each call, which lets a whole loop share one deadline.
bool readInto(int fd, std::string& into, std::chrono::steady_clock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
    char bytes[65536];
    const ssize_t n = ::read(fd, bytes, sizeof bytes);
    if (n <= 0) return false;
    into.append(bytes, static_cast<size_t>(n));
    return true;
}

std::pair<int, std::string> http(int port, const std::string& method, const std::string& path, const std::string& body)
{
    const int fd = connectTo(port);
    if (fd < 0) return {0, "no connection"};
    // "Connection: close" has the server end the connection after its answer, and that end is what
    // stops the read loop below before its deadline.
    const std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                                "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    const ssize_t sent = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    const auto end = std::chrono::steady_clock::now() + kFaultWait;
    while (sent == static_cast<ssize_t>(request.size()) && readInto(fd, answer, end)) {
    }
    ::close(fd);
    const size_t headEnd = answer.find("\r\n\r\n");
    // An answer without a complete head comes back as status 0 with its raw text, so a failing
    // test can show what did arrive. "HTTP/1.1 " is 9 characters long, hence the status is read
    // from offset 9.
    if (answer.compare(0, 9, "HTTP/1.1 ") != 0 || headEnd == std::string::npos) return {0, answer};
    return {std::atoi(answer.c_str() + 9), answer.substr(headEnd + 4)};
}

AccountService::AccountService(int port, const std::string& bundle) : m_port(port)
{
    standin::StandInWorld::Settings settings;
    // With unreadable settings the key stays 0 and both path parts stay empty.
    if (!standin::StandInWorld::settingsFromBundle(bundle, settings)) return;
    m_key = standin::StandInAppService(settings.service).key();
    m_userTag = settings.service.userTag;
    m_bundleId = settings.service.bundleId;
}

std::string AccountService::call(const std::string& urlType, const std::string& content,
                                 const std::string& timestamp) const
{
    const std::string path = "/achieve-kq-master/api/user/" + m_userTag + "abc/" + m_bundleId + "/" + timestamp;
    const auto answer = http(m_port, "POST", path, serviceRequestBody(m_key, urlType, content));
    Json::Value reply;
    // The order matters: the status is checked before descrambling, and the reply must be an
    // object before "res" is looked up in it.
    if (answer.first != 200 || !standin::readJson(serviceReplyText(m_key, answer.second), reply) ||
        !reply.isObject() || !reply["res"].isString())
        return std::string();
    return reply["res"].asString();
}

int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Builds the value from the highest byte down: bytes 10 27 00 00 (hex) give 10000. The unsigned
// char cast stops a byte above 7F from spreading its sign over the others. The caller must make
// sure four bytes exist at `at`.
int intAt(const std::string& in, size_t at)
{
    unsigned bits = 0;
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(in[at + static_cast<size_t>(i)]);
    return static_cast<int>(bits);
}

// Puts 8 bytes before the line: the figure 10000, then the length in bytes, not characters. A
// 6-byte line makes a 14-byte frame.
std::string commandFrame(const std::string& line)
{
    std::string frame;
    putInt(frame, 10000);
    putInt(frame, static_cast<int>(line.size()));
    return frame + line;
}

std::string demoLogin()
{
    return std::string("{\"Command\":\"PlatformLogin\",\"Account\":\"demo\",\"Password\":\"") + kToken + "\"}";
}

std::vector<std::string> runProgramOnDemoStore(const fs::path& path)
{
    standin::WorldState seed = standin::WorldState::demo();
    seed.account("demo")->token = kToken;
    standin::WorldStore store(path.string(), nullptr);
    // The store must be newly made here; any other result gives an empty list, which callers must
    // check before launching, since the child's program path is the first argument.
    if (store.open(seed) != standin::WorldStore::Opened::Fresh) return {};
    const std::string resources = stagedResourceDir();
    const std::string program = fs::path(resources).parent_path() / "tools/standin-server/standin-server";
    return {program, "--port", "0", "--bundle", resources, "--store", path.string()};
}

WireLine::WireLine(int port) : m_fd(connectTo(port)) {}

WireLine::~WireLine()
{
    if (m_fd >= 0) ::close(m_fd);
}

bool GameLine::send(const std::string& line)
{
    const std::string frame = commandFrame(line);
    // MSG_NOSIGNAL turns a connection closed by the world into a false result instead of a SIGPIPE
    // that would end the test.
    return ::send(m_fd, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size());
}

bool GameLine::next(int typeId, std::string& body)
{
    const auto end = std::chrono::steady_clock::now() + kFaultWait;
    for (;;) {
        // A reply has a 20-byte head with its type at 4 and its body length at 8. The first test
        // guards the length read; a body of 30 then waits until 50 bytes are pending.
        while (m_pending.size() >= 20 && m_pending.size() >= 20 + static_cast<size_t>(intAt(m_pending, 8))) {
            m_frames.emplace_back(intAt(m_pending, 4), m_pending.substr(20, static_cast<size_t>(intAt(m_pending, 8))));
            m_pending.erase(0, 20 + static_cast<size_t>(intAt(m_pending, 8)));
        }
        for (auto it = m_frames.begin(); it != m_frames.end(); ++it) {
            if (it->first != typeId) continue;
            body = it->second;
            // Frames that came before the match are dropped with it: with types 5, 1, 16 held,
            // asking for 16 leaves none. Tests must therefore ask in order of arrival. A type that
            // is not found drops nothing.
            m_frames.erase(m_frames.begin(), it + 1);
            return true;
        }
        if (!readInto(m_fd, m_pending, end)) return false;
    }
}

std::string GameLine::nextRefusal()
{
    std::string body;
    Vx::Protocol::GeneralError error;
    if (!next(kGeneralErrorFrame, body) || !error.ParseFromString(body)) return "(no error reply)";
    return error.message();
}

WorldProcess::WorldProcess(const std::vector<std::string>& argv, rlim_t fileSizeLimit, rlim_t openFilesLimit)
{
    int pipe[2];
    // Close-on-exec keeps the pipe's own descriptors out of the new program; the copies dup2 makes
    // on 1 and 2 lack the flag and stay open.
    if (::pipe2(pipe, O_CLOEXEC) != 0) return;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const pid_t test = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before prctl took effect, in which case no death signal would
        // come, so the child checks that its parent is still the test.
        if (::getppid() != test) ::_exit(127);
        if (fileSizeLimit > 0) {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        }
        if (openFilesLimit > 0) {
            const rlimit limit{openFilesLimit, openFilesLimit};
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(126);
        }
        ::dup2(pipe[1], 1);
        ::dup2(pipe[1], 2);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipe[1]);
    m_out = pipe[0];
    // Room for a busy world's lines between two reads of the test.
    ::fcntl(m_out, F_SETPIPE_SZ, 1 << 20);
}

WorldProcess::~WorldProcess()
{
    // Once reaped, the pid may belong to another process, so it must not be signalled again.
    if (m_pid > 0 && !m_ended) {
        ::kill(m_pid, SIGTERM);
        if (!waitUntil([&] { return ::waitpid(m_pid, nullptr, WNOHANG) == m_pid; })) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    if (m_out >= 0) ::close(m_out);
}

// Counts over everything said since the start, so waiting for a second occurrence needs `times` 2,
// not a second call.
bool WorldProcess::waitForLine(const std::string& text, size_t times)
{
    const auto end = std::chrono::steady_clock::now() + kFaultWait;
    while (count(text) < times) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !readSome(static_cast<int>(left.count()))) return false;
    }
    return true;
}

void WorldProcess::drain()
{
    while (readSome(0)) {
    }
}

bool WorldProcess::end(int signal, int* status)
{
    ::kill(m_pid, signal);
    int ended = 0;
    const bool inTime = waitUntil([&] { return ::waitpid(m_pid, &ended, WNOHANG) == m_pid; });
    if (!inTime) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &ended, 0);
    }
    m_ended = true;
    if (status) *status = ended;
    // The pipe still holds output after the child is reaped; this reads on until the pipe's end or
    // a silent wait.
    while (readSome(static_cast<int>(kFaultWait.count()))) {
    }
    return inTime;
}

bool WorldProcess::waitForEnd(int& status)
{
    const bool ended = waitUntil([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; });
    // The child stays unreaped and `m_ended` false, so the destructor still stops it.
    if (!ended) return false;
    m_ended = true;
    while (readSome(static_cast<int>(kFaultWait.count()))) {
    }
    return true;
}

size_t WorldProcess::count(const std::string& text) const
{
    size_t n = 0;
    // Stepping by one counts overlapping matches: "aa" occurs twice in "aaa".
    for (size_t at = m_said.find(text); at != std::string::npos; at = m_said.find(text, at + 1)) ++n;
    return n;
}

int WorldProcess::portAfter(const std::string& key) const
{
    const size_t at = m_said.find(key);
    return at == std::string::npos ? 0 : std::atoi(m_said.c_str() + at + key.size());
}

bool WorldProcess::readSome(int waitMs)
{
    pollfd ready{m_out, POLLIN, 0};
    if (::poll(&ready, 1, waitMs) <= 0) return false;
    char bytes[4096];
    const ssize_t n = ::read(m_out, bytes, sizeof bytes);
    if (n <= 0) return false;
    m_said.append(bytes, static_cast<size_t>(n));
    return true;
}

// The pid keeps test processes running side by side apart. Two folders of one name in the same
// process share a path, and the second empties the first.
Folder::Folder(const std::string& name) : path(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
{
    fs::remove_all(path);
    fs::create_directories(path);
}

Folder::~Folder()
{
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

}  // namespace marmot::test
