#pragma once

#include "Classes/framework/SocketSession.h"

// The game's side of its connection: events and frames go to the message
// queue under their names, the connected flag and the sequence value are the
// session state's, and the server is the one chosen in the server list
// ("s1") or the session's default address.
class GameSocketSession : public SocketSession {
public:
    // The one session of the process (stateless; lives for the process).
    static GameSocketSession& shared();

    void postEvent(const char* name) override;
    void postFrame(int typeId, char* body, int length) override;
    void connectionLost() override;
    int sequenceValue() override;
    void commandDropped() override;
    void chooseServer(std::string& host, int& port) override;
};
