/*
 * Holds one network address in binary form along with its host name and printable text. Setting an
 * address marks the text stale, and it is formatted again only when asked for. Name lookups run
 * under one process-wide lock, and their failures reach the caller as SocketException codes.
 */
#include "Classes/framework/IPAddress.h"

#include "Classes/framework/MutualExclusion.h"
#include "Classes/framework/SocketException.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstring>
#include <new>

IPAddress::IPAddress() : m_family(AF_INET), m_length(4), m_hostNameStale(false), m_textStale(false)
{
    try {
        m_hostName = "localhost";
    } catch (const std::bad_alloc&) {
        throw SocketException(SocketException::errMemory);
    }
    std::memset(m_address, 0, sizeof m_address);
    m_address[0] = 127;
    m_address[3] = 1;
    std::strcpy(m_addressText, "127.0.0.1");
}

// A function-local static, so the lock is built on first use and shared by all instances.
MutualExclusion& IPAddress::mutexKernelLock()
{
    static MutualExclusion lock(MutualExclusion::MutExNormal);
    return lock;
}

// The lock stays held until the result is copied, because gethostbyname2 returns storage that the
// next lookup overwrites. Each way out has to unlock by hand.
void IPAddress::SetHostName(const char* name, bool ipv6)
{
    MutualExclusion& lock = mutexKernelLock();
    lock.Lock();
    const hostent* host = gethostbyname2(name ? name : "", ipv6 ? AF_INET6 : AF_INET);
    if (host == nullptr || host->h_addr_list == nullptr || host->h_addr_list[0] == nullptr ||
        host->h_length <= 0 || host->h_length > 16) {
        // h_errno is read before unlocking, while it still belongs to this lookup. A host found
        // without a usable address counts as NO_ADDRESS.
        const int error = host == nullptr ? h_errno : NO_ADDRESS;
        lock.Unlock();
        switch (error) {
        case HOST_NOT_FOUND: throw SocketException(SocketException::errBadHostName);
        case NO_ADDRESS: throw SocketException(SocketException::errNoIPAddress);
        case TRY_AGAIN:
        case NO_RECOVERY: throw SocketException(SocketException::errDNSError);
        default: throw SocketException(SocketException::errUnknown, error);
        }
    }
    try {
        m_family = host->h_addrtype;
        m_hostName = host->h_name ? host->h_name : "";
        privSetAddress(reinterpret_cast<const unsigned char*>(host->h_addr_list[0]), host->h_length);
    } catch (...) {
        lock.Unlock();
        throw SocketException(SocketException::errMemory);
    }
    m_hostNameStale = false;
    m_textStale = true;
    lock.Unlock();
}

// `bytes` must supply 16 bytes for IPv6 or 4 for IPv4, in network order. The old host name is kept
// but flagged stale, since no reverse lookup is made.
void IPAddress::SetAddress(const unsigned char* bytes, bool ipv6)
{
    m_family = ipv6 ? AF_INET6 : AF_INET;
    privSetAddress(bytes, ipv6 ? 16 : 4);
    m_hostNameStale = true;
    m_textStale = true;
}

IPAddress& IPAddress::operator=(const in_addr& address)
{
    SetAddress(reinterpret_cast<const unsigned char*>(&address), false);
    return *this;
}

IPAddress& IPAddress::operator=(const in6_addr& address)
{
    SetAddress(reinterpret_cast<const unsigned char*>(&address), true);
    return *this;
}

// The pointer refers to a buffer inside this object, which a later call may rewrite after the
// address changes.
const char* IPAddress::GetAddressString()
{
    if (m_textStale) privResolveStrAddress();
    return m_addressText;
}

// `length` must not exceed 16, the size of the array. Clearing first keeps an IPv4 address from
// trailing bytes of an earlier IPv6 one.
void IPAddress::privSetAddress(const unsigned char* bytes, int length)
{
    m_length = length;
    std::memset(m_address, 0, sizeof m_address);
    std::memcpy(m_address, bytes, static_cast<size_t>(length));
    m_textStale = true;
}

void IPAddress::privResolveStrAddress()
{
    // A failed conversion gives an empty text, which is not retried until the address is set
    // again.
    if (inet_ntop(m_family, m_address, m_addressText, sizeof m_addressText) == nullptr) {
        m_addressText[0] = '\0';
    }
    m_textStale = false;
}
