#pragma once

#include "Classes/framework/IPAddress.h"
#include "Classes/framework/SocketBase.h"

#include <atomic>

// A stream socket that knows whether it is connected; a socket that is not
// refuses SendData and RecvData with code 28.
class TCPSocket : public SocketBase {
public:
    explicit TCPSocket(bool ipv6);

    void SetLocal();
    void SetConnected();
    int SendData(const void* buffer, int length, int flags);
    int RecvData(void* buffer, int length, int flags);
    void closeSocket() override;

    bool isConnected() const { return m_connected.load(); }
    bool isLocalKnown() const { return m_localKnown; }
    int localPort() const { return m_localPort; }
    int remotePort() const { return m_remotePort; }
    IPAddress& localAddress() { return m_localAddress; }
    IPAddress& remoteAddress() { return m_remoteAddress; }

protected:
    bool m_localKnown = false;
    // Cleared by the main thread while a reader may be testing it.
    std::atomic<bool> m_connected{false};
    IPAddress m_localAddress;
    IPAddress m_remoteAddress;
    int m_localPort = 0;
    int m_remotePort = 0;
};
