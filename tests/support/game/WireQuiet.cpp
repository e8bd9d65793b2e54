#include "tests/support/game/WireQuiet.h"

#include <thread>

#include "Classes/framework/Socket.h"
#include "standin/StandInGameServer.h"

namespace marmot {
namespace test {

bool wireQuiet(const standin::StandInGameServer& server)
{
    const Socket::Traffic client = Socket::traffic();
    // An attempt posts its outcome when it ends.
    if (client.attempts > 0) return false;
    if (!server.idle()) return false;
    if (client.localPort == 0 || !client.reading || client.remotePort != server.port()) return true;
    const standin::StandInGameServer::Carried seen = server.carried(client.localPort);
    // Not accepted yet, or closed by the server while the client's reader
    // has yet to notice (it posts the loss when it does).
    if (!seen.accepted || !seen.open) return false;
    if (!server.stalled() && seen.commandsHandled < client.framesWritten) return false;
    // A header the client refuses ends its reading: that is the quiet to wait for.
    if (!seen.framed) return false;
    return client.framesRead >= seen.framesWritten;
}

bool waitWireQuiet(const standin::StandInGameServer& server, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!wireQuiet(server)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace test
}  // namespace marmot
