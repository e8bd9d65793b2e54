#pragma once

#include "Classes/framework/MutualExclusion.h"

#include <sys/types.h>

#include <functional>

class IPAddress;

// A socket descriptor with a lock and the raw connect, send and receive
// operations; every failure is raised as SocketException.
//
// Closing never signals the process: `closeSocket` shuts the connection down
// (a blocked read then returns) and the descriptor itself is closed only by
// the destructor, so a descriptor number cannot be reused under a reader that
// still holds this object.
class SocketBase {
public:
    SocketBase(bool ipv6, int type);
    virtual ~SocketBase();

    SocketBase(const SocketBase&) = delete;
    SocketBase& operator=(const SocketBase&) = delete;

    virtual void closeSocket();

    // Connects; with `giveUp`, asked about every `sliceMillis` while the
    // server has not answered, the attempt ends (as timed out) once it says so.
    void Connect(const IPAddress& address, int port, const std::function<bool()>& giveUp = nullptr,
                 int sliceMillis = 100);
    // One read without the lock; at least 1 byte, a closed peer raises code 28.
    int Recv(void* buffer, int length, int flags);
    // Waits up to `millis` for something to read (bytes, the peer's close or
    // an error, which Recv then reports); false when nothing came in time or
    // a signal cut the wait short.
    bool WaitReadable(int millis);
    // One write under the lock; may accept fewer bytes than asked.
    int Send(const void* buffer, int length, int flags);
    void GetSockName(IPAddress& address, int& port);
    void GetPeerName(IPAddress& address, int& port);

    void WaitMutex();
    void ClearMutex();

    int descriptor() const { return m_socket; }
    bool isIPv6() const { return m_ipv6; }

protected:
    MutualExclusion m_lock;
    pid_t m_lockOwnerProcess = 0;
    int m_socket = -1;
    bool m_ipv6 = false;
};
