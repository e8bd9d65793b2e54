#pragma once

#include "Classes/framework/TCPSocket.h"

// A stream socket that connects when it is constructed; a failure raises the
// SocketException and leaves nothing behind. With `giveUp`, the connect ends
// as timed out once it says so (asked while the server has not answered).
class TCPClientSocket : public TCPSocket {
public:
    TCPClientSocket(IPAddress& address, int port, const std::function<bool()>& giveUp = nullptr);
};
