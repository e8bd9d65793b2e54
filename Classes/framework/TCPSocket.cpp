/*
 * Adds a connected flag and the two end addresses to the plain socket. SendData and RecvData test
 * the flag before passing on to Send and Recv.
 */
#include "Classes/framework/TCPSocket.h"

#include "Classes/framework/SocketException.h"

#include <sys/socket.h>

TCPSocket::TCPSocket(bool ipv6) : SocketBase(ipv6, SOCK_STREAM) {}

void TCPSocket::SetLocal()
{
    GetSockName(m_localAddress, m_localPort);
    m_localKnown = true;
}

void TCPSocket::SetConnected()
{
    GetPeerName(m_remoteAddress, m_remotePort);
    // Set last, so a failed peer query leaves the socket unconnected.
    m_connected = true;
}

int TCPSocket::SendData(const void* buffer, int length, int flags)
{
    if (!m_connected) throw SocketException(SocketException::errNotConnected);
    return Send(buffer, length, flags);
}

int TCPSocket::RecvData(void* buffer, int length, int flags)
{
    if (!m_connected) throw SocketException(SocketException::errNotConnected);
    return Recv(buffer, length, flags);
}

void TCPSocket::closeSocket()
{
    // The shutdown comes first; a reader already past the flag test is woken by it and gets its
    // error from Recv.
    SocketBase::closeSocket();
    m_connected = false;
}
