#include "publisher-account/DaloroUI/DQWebViewHost.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "marmot/platform/MMCommon.h"
#include "marmot/platform/linux/MMFileUtilsLinux.h"
#include "publisher-account/Tool/DQDelayedCall.h"

namespace {

// The socket's end in the host process.
const int kHostFd = 3;

std::string s_program;
std::vector<int> s_liveFds;
// Programs started whose end has not been collected yet, and those of them
// whose host has stopped (they end by themselves).
std::vector<pid_t> s_unended;
std::vector<pid_t> s_stopped;
DQWebViewHost::EndObserver s_endObserver;
// Who waits for the end of which program (whenEnded).
std::map<pid_t, DQWebViewHost::EndObserver> s_endWatchers;
// Owns the frame step that collects the ends of stopped programs.
const char s_collector = 0;

// True once the program's end is collected (or another waiter took it).
bool collect(pid_t pid)
{
    int status = 0;
    pid_t got = 0;
    do {
        got = ::waitpid(pid, &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return false;
    if (got < 0) {
        marmot::MMLog("web view: the end of the page's program %d could not be read (errno %d)", pid, errno);
        return true;
    }
    DQWebViewHost::ProgramEnd end;
    end.pid = pid;
    end.status = status;
    if (!end.clean()) marmot::MMLog("web view: the page's program %s", end.describe().c_str());
    // Copied: the observer may replace itself.
    const DQWebViewHost::EndObserver observer = s_endObserver;
    if (observer) observer(end);
    const auto watcher = s_endWatchers.find(pid);
    if (watcher != s_endWatchers.end()) {
        const DQWebViewHost::EndObserver then = std::move(watcher->second);
        s_endWatchers.erase(watcher);
        then(end);
    }
    return true;
}

// A stopped program ends by itself a moment later: its end is collected on
// the frames after, so none lingers as a zombie until the next page opens.
void collectOnFrames()
{
    if (s_stopped.empty() || DQDelayedCall::pendingCount(&s_collector) > 0) return;
    DQDelayedCall::everyFrame(&s_collector, [](float) {
        DQWebViewHost::collectEnded();
        return !s_stopped.empty();
    });
}

void forget(std::vector<pid_t>& pids, pid_t pid)
{
    pids.erase(std::remove(pids.begin(), pids.end(), pid), pids.end());
}

std::string besideExecutable(const char* name)
{
    const std::string exe = marmot::MMFileUtilsLinux::executablePath();
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string(name) : exe.substr(0, slash + 1) + name;
}

} // namespace

DQWebViewHost::~DQWebViewHost()
{
    stop();
}

std::string DQWebViewHost::program()
{
    return s_program.empty() ? besideExecutable("marmot-webview") : s_program;
}

void DQWebViewHost::setProgram(const std::string& path)
{
    s_program = path;
}

bool DQWebViewHost::start(unsigned long parent)
{
    stop();
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        marmot::MMLog("web view: no socket for the page's process (errno %d)", errno);
        return false;
    }
    // Tells the game whether the program was started at all: closed by a
    // successful exec, or carrying the errno of a failed one.
    int started[2];
    if (::pipe2(started, O_CLOEXEC) != 0) {
        marmot::MMLog("web view: no pipe for the page's process (errno %d)", errno);
        ::close(pair[0]);
        ::close(pair[1]);
        return false;
    }
    const std::string path = program();
    const std::string parentText = std::to_string(parent);
    const std::string fdText = std::to_string(kHostFd);
    // What the page's libraries cache goes into the game's own caches.
    const std::string caches = marmot::MMFileUtilsLinux::cachesPath() + "webview";
    // Everything the children need is made before fork: after it only calls
    // that are safe in a child of a threaded process.
    const char* argv[] = {path.c_str(), "--parent", parentText.c_str(), "--fd", fdText.c_str(),
                          "--caches", caches.c_str(), nullptr};
    const pid_t game = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        marmot::MMLog("web view: cannot start the page's process (errno %d)", errno);
        ::close(pair[0]);
        ::close(pair[1]);
        ::close(started[0]);
        ::close(started[1]);
        return false;
    }
    if (child == 0) {
        // The page ends with the game, however the game ends (its display
        // lost, killed): the system sends it SIGTERM then. A game gone
        // already is not waited for.
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != game) ::_exit(127);
        int report = started[1];
        // Out of the way of the socket's place.
        if (report <= kHostFd) report = ::fcntl(report, F_DUPFD_CLOEXEC, kHostFd + 1);
        if (pair[1] == kHostFd) {
            ::fcntl(kHostFd, F_SETFD, 0);
        } else if (::dup2(pair[1], kHostFd) < 0) {
            const int error = errno;
            if (::write(report, &error, sizeof error) < 0) ::_exit(127);
            ::_exit(127);
        }
        // The game's own files and sockets stay with the game; the report
        // pipe is closed by the exec.
        if (report > kHostFd + 1) ::close_range(kHostFd + 1, static_cast<unsigned>(report - 1), 0);
        ::close_range(static_cast<unsigned>(report + 1), ~0U, 0);
        ::execv(argv[0], const_cast<char* const*>(argv));
        const int error = errno;
        if (::write(report, &error, sizeof error) < 0) ::_exit(127);
        ::_exit(127);
    }
    ::close(pair[1]);
    ::close(started[1]);
    // The game's own child, so that its exit status comes back here.
    s_unended.push_back(child);
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(started[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(started[0]);
    if (got > 0) {
        marmot::MMLog("web view: the page's program %s could not be started: %s", path.c_str(), std::strerror(error));
        ::close(pair[0]);
        s_stopped.push_back(child);
        collectOnFrames();
        return false;
    }
    m_pid = child;
    m_fd = pair[0];
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    s_liveFds.push_back(m_fd);
    return true;
}

void DQWebViewHost::send(const std::vector<std::string>& fields)
{
    if (m_fd < 0) return;
    m_outgoing += DQWebViewWire::encode(fields);
    flush();
}

void DQWebViewHost::flush()
{
    while (m_fd >= 0 && !m_outgoing.empty()) {
        const ssize_t n = ::send(m_fd, m_outgoing.data(), m_outgoing.size(), MSG_NOSIGNAL);
        if (n > 0) {
            m_outgoing.erase(0, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // Full: the rest goes with the next frame's pump. Gone: the pump
            // finds the end.
            return;
        }
    }
}

bool DQWebViewHost::pump(std::vector<std::vector<std::string>>& lines)
{
    if (m_fd < 0) return false;
    flush();
    bool ended = false;
    char buffer[16384];
    while (true) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof(buffer), 0);
        if (n > 0) {
            m_wire.feed(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    if (ended) stop();
    std::vector<std::string> fields;
    while (m_wire.next(fields)) {
        if (!fields.empty() && !fields[0].empty()) lines.push_back(std::move(fields));
    }
    return !ended;
}

void DQWebViewHost::stop()
{
    if (m_fd < 0) return;
    s_liveFds.erase(std::remove(s_liveFds.begin(), s_liveFds.end(), m_fd), s_liveFds.end());
    ::close(m_fd);
    m_fd = -1;
    m_outgoing.clear();
    s_stopped.push_back(m_pid);
    m_pid = 0;
    collectOnFrames();
}

bool DQWebViewHost::waitForAnyHost(int milliseconds)
{
    if (s_liveFds.empty()) return false;
    std::vector<pollfd> fds;
    for (int fd : s_liveFds) fds.push_back(pollfd{fd, POLLIN, 0});
    return ::poll(fds.data(), fds.size(), milliseconds) > 0;
}

bool DQWebViewHost::ProgramEnd::clean() const
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string DQWebViewHost::ProgramEnd::describe() const
{
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "was ended by signal " + std::to_string(WTERMSIG(status));
    return "ended with wait status " + std::to_string(status);
}

bool DQWebViewHost::ProgramEnd::couldNotRun() const
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 127;
}

void DQWebViewHost::whenEnded(int pid, EndObserver then)
{
    if (std::find(s_unended.begin(), s_unended.end(), pid) == s_unended.end()) {
        // Collected already (or never ours): how it ended is not known.
        ProgramEnd unknown;
        unknown.pid = pid;
        unknown.status = -1;
        then(unknown);
        return;
    }
    s_endWatchers[pid] = std::move(then);
}

void DQWebViewHost::setEndObserver(EndObserver observer)
{
    s_endObserver = std::move(observer);
}

void DQWebViewHost::collectEnded()
{
    // Collected one by one: an observer may start or stop hosts.
    const std::vector<pid_t> unended = s_unended;
    for (pid_t pid : unended) {
        if (!collect(pid)) continue;
        forget(s_unended, pid);
        forget(s_stopped, pid);
    }
}

bool DQWebViewHost::waitForEveryEnd(int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (true) {
        collectEnded();
        if (s_unended.empty()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // Readable once the program has ended.
        // (Called by number: this C library's header declares it without C linkage.)
        const int ended = static_cast<int>(::syscall(SYS_pidfd_open, s_unended.front(), 0));
        if (ended < 0) {
            // Gone already (the next collection says so), or no such call here.
            if (errno != ESRCH) ::poll(nullptr, 0, 10);
            continue;
        }
        pollfd fd{ended, POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left.count()));
        ::close(ended);
    }
}
