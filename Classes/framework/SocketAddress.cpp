/*
 * Keeps an address and port in the form the system's socket calls take. One union holds the IPv4
 * and IPv6 layouts, and the family that SetIPAddress writes decides which layout the other methods
 * use, so it is set before the port.
 */
#include "Classes/framework/SocketAddress.h"

#include "Classes/framework/IPAddress.h"

#include <arpa/inet.h>

#include <cstring>

SocketAddress::SocketAddress()
{
    std::memset(&m_storage, 0, sizeof m_storage);
}

void SocketAddress::SetIPAddress(const IPAddress& address)
{
    m_storage.generic.sa_family = static_cast<sa_family_t>(address.GetAddressFamily());
    if (address.GetAddressFamily() == AF_INET6) {
        std::memcpy(&m_storage.v6.sin6_addr, address.Get_in_addr(), sizeof m_storage.v6.sin6_addr);
    } else {
        std::memcpy(&m_storage.v4.sin_addr, address.Get_in_addr(), sizeof m_storage.v4.sin_addr);
    }
}

void SocketAddress::SetPortNumber(int port)
{
    // The cast keeps the low 16 bits, so 70000 would become 4464; callers pass 0 to 65535.
    const uint16_t networkPort = htons(static_cast<uint16_t>(port));
    if (m_storage.generic.sa_family == AF_INET6) {
        m_storage.v6.sin6_port = networkPort;
    } else {
        m_storage.v4.sin_port = networkPort;
    }
}

void SocketAddress::GetIPAddress(IPAddress& address) const
{
    if (m_storage.generic.sa_family == AF_INET6) {
        address = m_storage.v6.sin6_addr;
    } else {
        address = m_storage.v4.sin_addr;
    }
}

void SocketAddress::GetPortNumber(int& port) const
{
    port = ntohs(m_storage.generic.sa_family == AF_INET6 ? m_storage.v6.sin6_port : m_storage.v4.sin_port);
}

socklen_t SocketAddress::SizeOf() const
{
    // Any family but AF_INET, even the zero of a fresh object, gives the larger IPv6 size.
    return m_storage.generic.sa_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
}
