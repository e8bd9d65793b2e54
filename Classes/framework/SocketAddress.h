#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

class IPAddress;

// The system socket address made from an IPAddress and a port.
class SocketAddress {
public:
    SocketAddress();

    void SetIPAddress(const IPAddress& address);
    void SetPortNumber(int port);
    void GetIPAddress(IPAddress& address) const;
    void GetPortNumber(int& port) const;

    socklen_t SizeOf() const;
    operator sockaddr*() { return &m_storage.generic; }

private:
    union Storage {
        sockaddr generic;
        sockaddr_in v4;
        sockaddr_in6 v6;
    } m_storage;
};
