#pragma once
// The stand-in world's temple ghosts: "KickGhost" answered from a temple's
// ghost state, and the pushes the server sends of it ("GhostStatus",
// "SendGhostResult"). The same answers serve the run command's world
// (world/TempleGhostReplies.cpp, from the hero's state) and the tests (from
// this object's state).

#include <mutex>
#include <string>
#include <vector>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/StandInGameServer.h"
#include "standin/world/WorldState.h"

namespace standin {

class StandInTempleGhosts {
public:
    // Message type ids of the frames sent here.
    enum : int { kSendGhostResult = 219, kGhostStatus = 221, kKickGhost = 222, kGeneralError = 1001 };

    // The state; set it up before install, or under lock() after.
    WorldTempleGhosts ghosts;

    // Answers "KickGhost" from `ghosts`. This object must outlive the
    // server's use of it.
    void install(StandInGameServer& server);
    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(m_mutex); }

    // The answer to "KickGhost <sender id>": the sender's ghost leaves the
    // temple and the reply carries it with the merit and believers it
    // brings; a sender with no ghost there gets a "generalError" instead.
    // `driven` (may be null) tells whether a ghost was driven out.
    static std::vector<StandInGameServer::Step> kick(const std::string& line, WorldTempleGhosts& ghosts,
                                                     bool* driven = nullptr);

    // Wire records.
    static Vx::Protocol::GhostStatus status(const WorldTempleGhosts& ghosts);
    // The answer to the hero's ghosts sent at `targets` (error 0 sent, 1 the
    // target is harassed enough today, 2 the temples' levels lie too far apart).
    static Vx::Protocol::SendGhostResult sendResult(int error, const std::vector<long long>& targets);

    // Pushes of the current state.
    void pushStatus(StandInGameServer& server);
    void pushSendResult(StandInGameServer& server, int error, const std::vector<long long>& targets);

private:
    std::mutex m_mutex;
};

}  // namespace standin
