// What a fuzz run of the client's network code may reach: this machine
// alone. The client connects where a reply tells it to (a server list names
// any address, the account service's answers start a game connection), so a
// mutated reply would send it anywhere. Linked into such a target, these
// stand in for the C library's own, for the client's code and the libraries
// it calls alike: a connection or a datagram to an address outside
// 127.0.0.0/8 (or ::1) is refused as an unreachable network, and names are
// not looked up (a name server is another machine): only numeric addresses
// resolve. The first refusal of a run says so on the standard error.

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::atomic<bool> s_told{false};

bool loopback4(const in_addr& address)
{
    return (ntohl(address.s_addr) >> 24) == 127;
}

bool onThisMachine(const sockaddr* to, socklen_t length)
{
    if (to == nullptr || length < static_cast<socklen_t>(sizeof(sa_family_t))) return false;
    switch (to->sa_family) {
    case AF_UNIX:
    case AF_UNSPEC:  // a datagram socket's peer let go of
        return true;
    case AF_INET:
        return length >= static_cast<socklen_t>(sizeof(sockaddr_in)) &&
               loopback4(reinterpret_cast<const sockaddr_in*>(to)->sin_addr);
    case AF_INET6: {
        if (length < static_cast<socklen_t>(sizeof(sockaddr_in6))) return false;
        const in6_addr& address = reinterpret_cast<const sockaddr_in6*>(to)->sin6_addr;
        if (IN6_IS_ADDR_LOOPBACK(&address)) return true;
        if (!IN6_IS_ADDR_V4MAPPED(&address)) return false;
        in_addr mapped;
        std::memcpy(&mapped, address.s6_addr + 12, sizeof mapped);
        return loopback4(mapped);
    }
    default:
        return false;
    }
}

// Refuses what would leave the machine: false, errno set, told once.
bool allowed(const sockaddr* to, socklen_t length)
{
    if (onThisMachine(to, length)) return true;
    char shown[INET6_ADDRSTRLEN] = "?";
    if (to != nullptr && to->sa_family == AF_INET && length >= static_cast<socklen_t>(sizeof(sockaddr_in)))
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(to)->sin_addr, shown, sizeof shown);
    else if (to != nullptr && to->sa_family == AF_INET6 && length >= static_cast<socklen_t>(sizeof(sockaddr_in6)))
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(to)->sin6_addr, shown, sizeof shown);
    if (!s_told.exchange(true))
        std::fprintf(stderr, "fuzz: a connection to %s refused: a fuzz run reaches this machine alone\n", shown);
    errno = ENETUNREACH;
    return false;
}

}  // namespace

extern "C" int connect(int fd, const sockaddr* to, socklen_t length)
{
    if (!allowed(to, length)) return -1;
    return static_cast<int>(syscall(SYS_connect, fd, to, length));
}

extern "C" ssize_t sendto(int fd, const void* bytes, size_t size, int flags, const sockaddr* to, socklen_t length)
{
    if (to != nullptr && !allowed(to, length)) return -1;
    return syscall(SYS_sendto, fd, bytes, size, flags, to, length);
}

extern "C" ssize_t sendmsg(int fd, const msghdr* message, int flags)
{
    if (message != nullptr && message->msg_name != nullptr &&
        !allowed(static_cast<const sockaddr*>(message->msg_name), message->msg_namelen))
        return -1;
    return syscall(SYS_sendmsg, fd, message, flags);
}

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** found)
{
    using Real = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (real == nullptr) return EAI_FAIL;
    addrinfo numeric{};
    if (hints != nullptr) numeric = *hints;
    numeric.ai_flags |= AI_NUMERICHOST;
    return real(node, service, &numeric, found);
}

// The client's own look-up (Classes/framework/IPAddress): numeric addresses
// only.
extern "C" hostent* gethostbyname2(const char* name, int family)
{
    thread_local unsigned char address[sizeof(in6_addr)];
    thread_local char* list[2];
    thread_local char* noAliases[1];
    thread_local char shownName[INET6_ADDRSTRLEN];
    thread_local hostent host;
    if (name == nullptr || (family != AF_INET && family != AF_INET6) || inet_pton(family, name, address) != 1) {
        h_errno = HOST_NOT_FOUND;
        return nullptr;
    }
    std::snprintf(shownName, sizeof shownName, "%s", name);
    list[0] = reinterpret_cast<char*>(address);
    list[1] = nullptr;
    noAliases[0] = nullptr;
    host.h_name = shownName;
    host.h_aliases = noAliases;
    host.h_addrtype = family;
    host.h_length = family == AF_INET ? static_cast<int>(sizeof(in_addr)) : static_cast<int>(sizeof(in6_addr));
    host.h_addr_list = list;
    return &host;
}

extern "C" hostent* gethostbyname(const char* name)
{
    return gethostbyname2(name, AF_INET);
}
