/*
 * Wraps one system socket: the constructor opens it, Connect, Send and Recv work on it, and the
 * destructor closes it. A failed call has its errno turned into a SocketException by the mapping
 * function for that kind of call. Connect, Send and the two name queries hold m_lock while they
 * run; Recv, WaitReadable and closeSocket do not, so a blocked reader holds up neither a writer
 * nor a shutdown.
 */
#include "Classes/framework/SocketBase.h"

#include "Classes/framework/IPAddress.h"
#include "Classes/framework/SocketAddress.h"
#include "Classes/framework/SocketException.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// ENFILE means the whole system's file table is full and EMFILE that this process has reached its
// own limit, hence the two different codes.
SocketException creationError(int error)
{
    switch (error) {
    case EPROTONOSUPPORT:
    case EPFNOSUPPORT:
    case EAFNOSUPPORT: return SocketException(SocketException::errNoProtocolSupport);
    case ENFILE: return SocketException(SocketException::errKernelMemory);
    case EMFILE: return SocketException(SocketException::errNoDescriptors);
    case EACCES: return SocketException(SocketException::errPermissionDenied);
    case ENOMEM: return SocketException(SocketException::errMemory);
    case EINVAL: return SocketException(SocketException::errInvalidProtocol);
    default: return SocketException(SocketException::errUnknown, error);
    }
}

// Serves both ways through Connect. EACCES becomes the broadcast code because the system gives it
// for a broadcast address on a socket without the broadcast flag.
SocketException connectError(int error)
{
    switch (error) {
    case EBADF:
    case ENOTSOCK: return SocketException(SocketException::errBadDescriptor);
    case EFAULT: return SocketException(SocketException::errIllegalPointer);
    case EISCONN: return SocketException(SocketException::errAlreadyConnected);
    case ECONNREFUSED: return SocketException(SocketException::errConnectionRefused);
    case ETIMEDOUT: return SocketException(SocketException::errConnectTimeOut);
    case ENETUNREACH: return SocketException(SocketException::errNetUnreachable);
    case EHOSTUNREACH: return SocketException(SocketException::errHostUnreachable);
    case EADDRINUSE: return SocketException(SocketException::errAddrInUse);
    case EINPROGRESS: return SocketException(SocketException::errInProgress);
    case EALREADY: return SocketException(SocketException::errAlreadyConnecting);
    case EAFNOSUPPORT: return SocketException(SocketException::errIncorrectAddrFamily);
    case EACCES: return SocketException(SocketException::errBrdCastNotEnabled);
    default: return SocketException(SocketException::errUnknown, error);
    }
}

// An errno not listed keeps its number: ECONNRESET, for one, arrives as errUnknown with that
// errno, not as errNotConnected.
SocketException receiveError(int error)
{
    switch (error) {
    case EBADF:
    case ENOTSOCK: return SocketException(SocketException::errBadDescriptor);
    case EFAULT: return SocketException(SocketException::errIllegalPointer);
    case ENOTCONN:
    case ECONNREFUSED: return SocketException(SocketException::errNotConnected);
    case EAGAIN: return SocketException(SocketException::errWouldBlock);
    case EINTR: return SocketException(SocketException::errInterrupted);
    case EINVAL: return SocketException(SocketException::errInvalidArgument);
    default: return SocketException(SocketException::errUnknown, error);
    }
}

// EPIPE means the connection can no longer be written to; it shares errNotConnected with a refused
// peer, so callers see one code for both.
SocketException sendError(int error)
{
    switch (error) {
    case EBADF:
    case ENOTSOCK: return SocketException(SocketException::errBadDescriptor);
    case EFAULT: return SocketException(SocketException::errIllegalPointer);
    case EHOSTUNREACH: return SocketException(SocketException::errHostUnreachable);
    case ENOMEM:
    case ENOBUFS: return SocketException(SocketException::errKernelMemory);
    case EPIPE:
    case ECONNREFUSED: return SocketException(SocketException::errNotConnected);
    case EAGAIN: return SocketException(SocketException::errWouldBlock);
    case EINTR: return SocketException(SocketException::errInterrupted);
    case EINVAL: return SocketException(SocketException::errInvalidArgument);
    case EMSGSIZE: return SocketException(SocketException::errMessageSizeTooBig);
    default: return SocketException(SocketException::errUnknown, error);
    }
}

SocketException nameError(int error)
{
    switch (error) {
    case EBADF:
    case ENOTSOCK: return SocketException(SocketException::errBadDescriptor);
    case EFAULT: return SocketException(SocketException::errIllegalPointer);
    case ENOBUFS: return SocketException(SocketException::errKernelMemory);
    default: return SocketException(SocketException::errUnknown, error);
    }
}

// Unlocks on every way out of a locked system call.
class LockGuard {
public:
    // Only a reference is kept, so the mutex must outlive the guard.
    explicit LockGuard(MutualExclusion& lock) : m_lock(lock) { m_lock.Lock(); }
    ~LockGuard() { m_lock.Unlock(); }

private:
    MutualExclusion& m_lock;
};

}  // namespace

SocketBase::SocketBase(bool ipv6, int type) : m_lock(MutualExclusion::MutExNormal), m_ipv6(ipv6)
{
    // SOCK_CLOEXEC is set in the same call, so there is no moment in which a program started by
    // another thread could inherit the descriptor.
    m_socket = ::socket(ipv6 ? AF_INET6 : AF_INET, type | SOCK_CLOEXEC, 0);
    // The destructor does not run when a constructor throws, and there is no descriptor to close
    // here.
    if (m_socket < 0) throw creationError(errno);
}

SocketBase::~SocketBase()
{
    if (m_socket >= 0) {
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        m_socket = -1;
    }
}

// Takes no lock, so it can act while another thread is inside Send or Connect. m_socket keeps its
// number, and the destructor still closes it.
void SocketBase::closeSocket()
{
    // Wakes a read blocked on this socket; the descriptor stays reserved until
    // the object is destroyed.
    if (m_socket >= 0) ::shutdown(m_socket, SHUT_RDWR);
}

// Makes one connection attempt with the lock held throughout, so Send and the name queries of
// other threads wait until it ends. giveUp is also called under that lock, and must not use
// methods of this socket that take it.
void SocketBase::Connect(const IPAddress& address, int port, const std::function<bool()>& giveUp, int sliceMillis)
{
    SocketAddress socketAddress;
    socketAddress.SetIPAddress(address);
    socketAddress.SetPortNumber(port);
    LockGuard guard(m_lock);
    // Without giveUp the socket stays in blocking mode and the system's own time limit applies.
    if (!giveUp) {
        if (::connect(m_socket, socketAddress, socketAddress.SizeOf()) < 0) throw connectError(errno);
        return;
    }
    // A server that never answers the connection would hold the caller for
    // as long as the system keeps trying (minutes): the attempt waits in
    // slices and asks between them whether to go on.
    const int flags = ::fcntl(m_socket, F_GETFL);
    ::fcntl(m_socket, F_SETFL, flags | O_NONBLOCK);
    // On a non-blocking socket EINPROGRESS is the normal answer, and 0 means the connection was
    // made at once.
    int error = ::connect(m_socket, socketAddress, socketAddress.SizeOf()) < 0 ? errno : 0;
    // A connect cut short by a signal goes on in the background, so EINTR is waited out like
    // EINPROGRESS, not retried.
    while (error == EINPROGRESS || error == EINTR) {
        pollfd watched{m_socket, POLLOUT, 0};
        const int ready = ::poll(&watched, 1, sliceMillis);
        // Writable only means the attempt is over. SO_ERROR tells how: 0 leaves the loop as
        // success, ECONNREFUSED leaves it as a failure.
        if (ready > 0) {
            socklen_t size = sizeof error;
            if (::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
        } else if (ready < 0 && errno != EINTR) {
            // The poll itself failed, which ends the attempt with poll's errno.
            error = errno;
        } else if (giveUp()) {
            // Reached after an empty slice or a signal. With slices of 100 ms and a giveUp that
            // first says yes on its third call, the attempt ends after about 300 ms and is raised
            // as errConnectTimeOut.
            error = ETIMEDOUT;
        }
    }
    ::fcntl(m_socket, F_SETFL, flags);
    // Thrown only after the old flags are back, so the socket is left in its former mode on
    // failure too.
    if (error != 0) throw connectError(error);
}

int SocketBase::Recv(void* buffer, int length, int flags)
{
    const ssize_t count = ::recvfrom(m_socket, buffer, static_cast<size_t>(length), flags, nullptr, nullptr);
    if (count < 0) throw receiveError(errno);
    // Zero bytes is how a stream reports the peer's orderly close. A read of length 0 also returns
    // 0, so length must be at least 1.
    if (count == 0) throw SocketException(SocketException::errNotConnected);
    return static_cast<int>(count);
}

bool SocketBase::WaitReadable(int millis)
{
    pollfd watched{m_socket, POLLIN, 0};
    // A millis of 0 only looks and returns at once; a negative one waits without limit.
    return ::poll(&watched, 1, millis) > 0;
}

int SocketBase::Send(const void* buffer, int length, int flags)
{
    LockGuard guard(m_lock);
    // The broken-pipe signal must never reach the process.
    const ssize_t count = ::send(m_socket, buffer, static_cast<size_t>(length), flags | MSG_NOSIGNAL);
    // The exception is built before the guard unlocks, so the unlock cannot change errno first.
    if (count < 0) throw sendError(errno);
    return static_cast<int>(count);
}

void SocketBase::GetSockName(IPAddress& address, int& port)
{
    SocketAddress socketAddress;
    // Room for the larger of the two address forms; the system fills in the family, which then
    // tells SocketAddress which form to read.
    socklen_t size = sizeof(sockaddr_in6);
    LockGuard guard(m_lock);
    if (::getsockname(m_socket, socketAddress, &size) < 0) throw nameError(errno);
    socketAddress.GetIPAddress(address);
    socketAddress.GetPortNumber(port);
}

void SocketBase::GetPeerName(IPAddress& address, int& port)
{
    SocketAddress socketAddress;
    socklen_t size = sizeof(sockaddr_in6);
    LockGuard guard(m_lock);
    // Fails with ENOTCONN on a socket without a peer, which nameError passes on as errUnknown with
    // that number.
    if (::getpeername(m_socket, socketAddress, &size) < 0) throw nameError(errno);
    socketAddress.GetIPAddress(address);
    socketAddress.GetPortNumber(port);
}

void SocketBase::WaitMutex()
{
    m_lock.Lock();
    // Written after the lock is taken, so the mutex covers this field as well. LockGuard does not
    // set it.
    m_lockOwnerProcess = ::getpid();
}

void SocketBase::ClearMutex()
{
    // Must follow a WaitMutex; until then, Send, Connect and the name queries of other threads
    // stay blocked.
    m_lock.Unlock();
}
