// The mount commands of the signed-in hero: releases, a companion's mount
// and the talent refines and activations (StandInHorses answers them).

#include "tests/support/game/StandInHorses.h"
#include "tests/support/game/world/StandInWorld.h"

namespace marmot {
namespace test {

void installHorseReplies(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();
    for (const char* verb : {"SellHorse", "EquipHorse", "RefreshHorseGenius", "ActivateHorseGenius"}) {
        server.onCommand(verb, [&world](const StandInGameServer::Command& command) {
            return world.withState([&](WorldState& state) {
                WorldCharacter* hero = state.heroOf(command.connection);
                return hero ? StandInHorses::answer(command.line, hero->horses)
                            : std::vector<StandInGameServer::Step>();
            });
        });
    }
}

}  // namespace test
}  // namespace marmot
