#include "Classes/framework/TCPClientSocket.h"

#include <sys/socket.h>

TCPClientSocket::TCPClientSocket(IPAddress& address, int port) : TCPSocket(address.GetAddressFamily() == AF_INET6)
{
    Connect(address, port);
    SetLocal();
    SetConnected();
}
