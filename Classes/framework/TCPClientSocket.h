#pragma once

#include "Classes/framework/TCPSocket.h"

// A stream socket that connects when it is constructed; a failure raises the
// SocketException and leaves nothing behind.
class TCPClientSocket : public TCPSocket {
public:
    TCPClientSocket(IPAddress& address, int port);
};
