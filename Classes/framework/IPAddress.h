#pragma once

#include <netinet/in.h>

#include <string>

class MutualExclusion;

// An IPv4 or IPv6 address with host-name resolution. A default address is
// 127.0.0.1, "localhost".
class IPAddress {
public:
    IPAddress();

    // Resolves `name` (IPv6 when `ipv6`); raises SocketException 0, 1, 2 or 35.
    void SetHostName(const char* name, bool ipv6);
    void SetAddress(const unsigned char* bytes, bool ipv6);
    IPAddress& operator=(const in_addr& address);
    IPAddress& operator=(const in6_addr& address);

    const char* GetAddressString();
    int GetAddressFamily() const { return m_family; }
    const unsigned char* Get_in_addr() const { return m_address; }
    int Get_in_addr_length() const { return m_length; }
    const std::string& GetHostName() const { return m_hostName; }
    bool IsHostNameStale() const { return m_hostNameStale; }

    // Serialises the system resolver, which is not reentrant.
    static MutualExclusion& mutexKernelLock();

private:
    void privSetAddress(const unsigned char* bytes, int length);
    void privResolveStrAddress();

    int m_family;
    int m_length;
    std::string m_hostName;
    unsigned char m_address[16];
    char m_addressText[INET6_ADDRSTRLEN];
    bool m_hostNameStale;
    bool m_textStale;
};
