#pragma once

#include <string>

// What the game connection needs of the session above it. The transport stays
// below the game's session code: the game hands its own session to each
// Socket it makes, and the socket never reaches up by itself.
class SocketSession {
public:
    virtual ~SocketSession() = default;

    // Any thread: queues a bodiless event ("reconnect", "netError",
    // "removeLoading") for the main thread.
    virtual void postEvent(const char* name) = 0;
    // Reader thread: queues one server frame for the main thread; takes over
    // `body` (allocated with new[], may be null for an empty body).
    virtual void postFrame(int typeId, char* body, int length) = 0;
    // Reader or main thread: the session's connection broke.
    virtual void connectionLost() = 0;
    // Main thread: the sequence value written before ordinary commands.
    virtual int sequenceValue() = 0;
    // Main thread: a command that must never be sent was dropped.
    virtual void commandDropped() = 0;
    // Main thread: host and port of the server to connect to.
    virtual void chooseServer(std::string& host, int& port) = 0;
    // Reader thread: whether the server's frames of this type carry the
    // player's state (Socket::Traffic::stateBytesRead counts their bytes).
    virtual bool carriesPlayerState(int typeId) const
    {
        (void)typeId;
        return false;
    }
};
