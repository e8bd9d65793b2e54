#pragma once
// Waits for the game connection between the client and a stand-in game server
// to go quiet: every command the client wrote has been read and answered,
// every frame the server wrote has been read by the client and queued for the
// main thread, and no connection attempt is under way. What a test does next
// then sees everything that its earlier frames set going, however slow the
// machine, and nothing is left on its way.

#include <chrono>

#include "tests/support/Waits.h"

namespace standin {
class StandInGameServer;
}  // namespace standin

namespace marmot {
namespace test {

// Whether the connection is quiet now. A connection to another server, or
// none, is quiet; a stalled server's unread commands are not waited for.
bool wireQuiet(const standin::StandInGameServer& server);
// Waits until wireQuiet holds; false after `timeout`, which only a fault reaches.
bool waitWireQuiet(const standin::StandInGameServer& server, std::chrono::milliseconds timeout = kFaultWait);

}  // namespace test
}  // namespace marmot
