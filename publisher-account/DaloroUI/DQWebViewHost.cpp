#include "publisher-account/DaloroUI/DQWebViewHost.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "marmot/platform/MMCommon.h"
#include "marmot/platform/linux/MMFileUtilsLinux.h"

namespace {

// The socket's end in the host process.
const int kHostFd = 3;

std::string s_program;
std::vector<int> s_liveFds;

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
    const std::string path = program();
    const std::string parentText = std::to_string(parent);
    const std::string fdText = std::to_string(kHostFd);
    // Everything the children need is made before fork: after it only calls
    // that are safe in a child of a threaded process.
    const char* argv[] = {path.c_str(), "--parent", parentText.c_str(), "--fd", fdText.c_str(), nullptr};
    const pid_t child = ::fork();
    if (child < 0) {
        marmot::MMLog("web view: cannot start the page's process (errno %d)", errno);
        ::close(pair[0]);
        ::close(pair[1]);
        return false;
    }
    if (child == 0) {
        // A grandchild runs the host, so the game has no child left to reap.
        if (::fork() == 0) {
            if (pair[1] == kHostFd) {
                ::fcntl(kHostFd, F_SETFD, 0);
            } else if (::dup2(pair[1], kHostFd) < 0) {
                ::_exit(127);
            }
            // The game's own files and sockets stay with the game.
            ::close_range(kHostFd + 1, ~0U, 0);
            ::execv(argv[0], const_cast<char* const*>(argv));
            ::_exit(127);
        }
        ::_exit(0);
    }
    ::close(pair[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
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
}

bool DQWebViewHost::waitForAnyHost(int milliseconds)
{
    if (s_liveFds.empty()) return false;
    std::vector<pollfd> fds;
    for (int fd : s_liveFds) fds.push_back(pollfd{fd, POLLIN, 0});
    return ::poll(fds.data(), fds.size(), milliseconds) > 0;
}
