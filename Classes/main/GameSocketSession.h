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
    bool carriesPlayerState(int typeId) const override { return isPlayerState(typeId); }

    // The frames of the player's state as a login brings it: the login's
    // reply (it names him, with his character), his character, the all-state
    // lists and the all-info reply that makes it whole.
    static bool isPlayerState(int typeId);
};
