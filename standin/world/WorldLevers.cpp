// The world's levers: the "World…" commands by which the tests, the walk and
// a local run's player move the world past what a screen can (the clock on,
// a hero's level, the ranked event's phase). They are nobody else's: a world
// started without them refuses every one, and a lever never acts for a
// connection that has not signed in.

#include "standin/world/StandInWorld.h"
#include "standin/world/WorldReplies.h"

namespace standin {

void worldGuardLevers(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();
    for (const std::string& verb : server.verbs()) {
        if (verb.compare(0, 5, "World") != 0) continue;
        StandInGameServer::Responder inner = server.responder(verb);
        server.onCommand(verb, [&world, inner, verb](const StandInGameServer::Command& command) {
            std::string why;
            if (!world.leversOpen()) {
                why = "this world was started without its levers (standin-server --levers)";
            } else if (!world.withState([&](WorldState& state) {
                           return state.sessionAccount(command.connection) != nullptr;
                       })) {
                why = "connection " + std::to_string(command.connection) + " has not signed in";
            }
            if (why.empty()) return inner(command);
            // The verb alone: what a stranger wrote after it is not the log's.
            world.log(verb + " refused: " + why);
            return std::vector<StandInGameServer::Step>{worldRefusal(kWorldCannotNow)};
        });
    }
}

}  // namespace standin
