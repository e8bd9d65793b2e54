/*
 * Connects first, then reads both addresses. If a step throws, the finished base class is
 * destroyed, which closes the descriptor.
 */
#include "Classes/framework/TCPClientSocket.h"

#include <sys/socket.h>

TCPClientSocket::TCPClientSocket(IPAddress& address, int port, const std::function<bool()>& giveUp)
    : TCPSocket(address.GetAddressFamily() == AF_INET6)
{
    Connect(address, port, giveUp);
    SetLocal();
    SetConnected();
}
