/*
 * Receives motion samples as UDP datagrams on the loopback address and passes them to a dispatcher
 * on the main thread. The receiving thread sits in threadLoop, puts the raw text into a
 * mutex-guarded queue and pushes an SDL event; parsing waits until deliver takes the text out
 * again. getAccelerometer creates and starts the one instance, and shutdown destroys it, which
 * joins the thread before the queue and descriptors go. The delegate pointer is outside the lock,
 * so setting it and delivering belong on the same thread.
 */
#include "marmot/platform/linux/MMAccelerometerSimulation.h"

#include "marmot/platform/MMCommon.h"
#include "marmot/platform/linux/MMAccelerometerDispatcher.h"

#include <SDL.h>
#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace marmot {

namespace {
std::unique_ptr<MMAccelerometerSimulation> s_simulation;
// The all-ones value is what SDL_RegisterEvents returns when it has no numbers left, so here it
// means "no wake event". A registered number outlives shutdown and is reused by the next
// simulation.
Uint32 s_wakeEventType = static_cast<Uint32>(-1);

// Blanks around the number are allowed, anything else is not: " 1.5\r\n" gives 1.5, "1.5g" and an
// empty field fail. out is written only on success.
bool parseNumber(const std::string& field, double& out)
{
    const char* begin = field.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    if (*begin == '\0')
        return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an older ERANGE would refuse a
    // good number.
    errno = 0;
    double v = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE)
        return false;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
        ++end;
    // strtod also accepts "nan" and "inf"; isfinite keeps them from the receiver.
    if (*end != '\0' || !std::isfinite(v))
        return false;
    out = v;
    return true;
}
} // namespace

struct MMAccelerometerSimulation::Impl {
    int socketFd = -1;
    std::uint16_t port = 0;
    // The thread polls [0], stop writes to [1]. -1 marks an end that is not open, so stop also
    // works after a start that failed early.
    int stopPipe[2] = {-1, -1};
    std::thread thread;
    std::mutex lock;
    std::deque<std::string> notifications;
    // Not owned, and read by deliver without the lock.
    MMAccelerometerDispatcher* accelDelegate = nullptr;
};

MMAccelerometerSimulation::MMAccelerometerSimulation()
    : m_impl(new Impl())
{
}

MMAccelerometerSimulation::~MMAccelerometerSimulation()
{
    // Destroying a std::thread that is still joinable terminates the process, so the join must
    // come first.
    stop();
}

MMAccelerometerSimulation* MMAccelerometerSimulation::getAccelerometer()
{
    // An instance whose start failed stays in place: later calls return it without trying again
    // until shutdown clears it.
    if (!s_simulation) {
        s_simulation.reset(new MMAccelerometerSimulation());
        s_simulation->start();
    }
    return s_simulation.get();
}

void MMAccelerometerSimulation::shutdown()
{
    s_simulation.reset();
}

void MMAccelerometerSimulation::deliverPending()
{
    if (s_simulation)
        s_simulation->deliver();
}

void MMAccelerometerSimulation::setDelegate(MMAccelerometerDispatcher* delegate)
{
    m_impl->accelDelegate = delegate;
}

MMAccelerometerDispatcher* MMAccelerometerSimulation::delegate() const
{
    return m_impl->accelDelegate;
}

bool MMAccelerometerSimulation::isListening() const
{
    // start assigns the thread last, so a failed socket, bind or pipe leaves this false.
    return m_impl->thread.joinable();
}

std::uint16_t MMAccelerometerSimulation::boundPort() const
{
    return isListening() ? m_impl->port : 0;
}

std::uint16_t MMAccelerometerSimulation::configuredPort()
{
    const char* text = std::getenv("MARMOT_ACCELEROMETER_PORT");
    if (!text || !*text)
        return kPort;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // The whole text must be a number: "10600" is taken, "80x" and "70000" fall back to kPort. 0
    // passes and lets the system choose.
    if (end == text || *end != '\0' || v < 0 || v > 65535) {
        MMLog("accelerometer simulation: ignoring MARMOT_ACCELEROMETER_PORT=%s", text);
        return kPort;
    }
    return static_cast<std::uint16_t>(v);
}

bool MMAccelerometerSimulation::parseSample(const std::string& text, double& timestamp, double& x, double& y,
                                            double& z)
{
    // parseNumber reads C strings, so a NUL inside a field would hide whatever follows it.
    if (text.find('\0') != std::string::npos)
        return false;
    std::vector<std::string> fields;
    size_t start = 0;
    // Empty fields are kept: "a,1,2,3," splits into five, the last one empty, and is then refused
    // by parseNumber.
    while (true) {
        size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (fields.size() != 5)
        return false;
    // The first field, the tag, is not examined. The outputs are set only after all four numbers
    // parse, so a refused sample leaves them as they were.
    double values[4];
    for (int i = 0; i < 4; ++i)
        if (!parseNumber(fields[static_cast<size_t>(i) + 1], values[i]))
            return false;
    timestamp = values[0];
    x = values[1];
    y = values[2];
    z = values[3];
    return true;
}

void MMAccelerometerSimulation::start()
{
    // Without SDL's event subsystem no number is registered; datagrams are still queued but do not
    // wake the main loop.
    if (SDL_WasInit(SDL_INIT_EVENTS) && s_wakeEventType == static_cast<Uint32>(-1))
        s_wakeEventType = SDL_RegisterEvents(1);

    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        MMLog("accelerometer simulation: socket: %s", std::strerror(errno));
        return;
    }
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sin_family = AF_INET;
    addr.sin_port = htons(configuredPort());
    // Loopback only: samples come from a local tool, never from the network.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        MMLog("accelerometer simulation: bind 127.0.0.1:%u: %s", static_cast<unsigned>(configuredPort()),
              std::strerror(errno));
        close(fd);
        return;
    }
    if (pipe2(m_impl->stopPipe, O_CLOEXEC) != 0) {
        MMLog("accelerometer simulation: pipe: %s", std::strerror(errno));
        close(fd);
        return;
    }
    // With port 0 the system picks the port at bind, so the real number has to be read back.
    socklen_t len = sizeof(addr);
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        m_impl->port = ntohs(addr.sin_port);
    m_impl->socketFd = fd;
    // Last step: the thread reads socketFd and stopPipe without the lock, so both must be set
    // before it begins.
    m_impl->thread = std::thread([this] { threadLoop(); });
}

void MMAccelerometerSimulation::stop()
{
    if (m_impl->thread.joinable()) {
        // The byte makes the pipe readable and so ends the thread's endless poll. The descriptors
        // are closed only after the join, as the thread may still be using them.
        char byte = 1;
        ssize_t written = write(m_impl->stopPipe[1], &byte, 1);
        (void)written;
        m_impl->thread.join();
    }
    for (int& fd : m_impl->stopPipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    if (m_impl->socketFd >= 0)
        close(m_impl->socketFd);
    m_impl->socketFd = -1;
}

void MMAccelerometerSimulation::threadLoop()
{
    // recv fills at most kMaxDatagram bytes, which leaves room for the terminator at buffer[n]. A
    // longer datagram is cut to that size.
    char buffer[kMaxDatagram + 1];
    while (true) {
        pollfd fds[2] = {{m_impl->socketFd, POLLIN, 0}, {m_impl->stopPipe[0], POLLIN, 0}};
        int ready = poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked before the socket, so a steady stream of datagrams cannot hold up stop.
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        ssize_t n = recv(m_impl->socketFd, buffer, kMaxDatagram, 0);
        // An empty datagram is legal in UDP and returns 0; it does not mean the socket has closed.
        if (n <= 0)
            continue;
        buffer[n] = '\0';
        {
            std::lock_guard<std::mutex> guard(m_impl->lock);
            m_impl->notifications.emplace_back(buffer, static_cast<size_t>(n));
        }
        // Wakes the main loop; the samples are taken there.
        if (s_wakeEventType != static_cast<Uint32>(-1)) {
            SDL_Event wake;
            std::memset(&wake, 0, sizeof(wake));
            wake.type = s_wakeEventType;
            SDL_PushEvent(&wake);
        }
    }
}

void MMAccelerometerSimulation::deliver()
{
    std::unique_lock<std::mutex> guard(m_impl->lock);
    while (!m_impl->notifications.empty()) {
        std::string text = std::move(m_impl->notifications.front());
        m_impl->notifications.pop_front();
        // Parsing and the receiver run unlocked, so the thread can go on queueing. The lock is
        // taken again before the next empty() check, and samples that arrived meanwhile go out in
        // the same call.
        guard.unlock();
        double timestamp = 0, x = 0, y = 0, z = 0;
        // Malformed datagrams are dropped; samples without a receiver too.
        if (parseSample(text, timestamp, x, y, z) && m_impl->accelDelegate)
            m_impl->accelDelegate->didAccelerate(timestamp, x, y, z);
        guard.lock();
    }
}

} // namespace marmot
