// The mount commands of the signed-in hero: releases, a companion's mount
// and the talent refines and activations (StandInHorses answers them); a
// release pays the hero and is followed by the hero's figures.

#include "tests/support/game/StandInHorses.h"
#include "tests/support/game/world/StandInWorld.h"
#include "tests/support/game/world/WorldReplies.h"

namespace marmot {
namespace test {

void installHorseReplies(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();
    for (const char* verb : {"SellHorse", "EquipHorse", "RefreshHorseGenius", "ActivateHorseGenius"}) {
        server.onCommand(verb, [&world](const StandInGameServer::Command& command) {
            return world.withState([&](WorldState& state) {
                WorldCharacter* hero = state.heroOf(command.connection);
                if (hero == nullptr) return std::vector<StandInGameServer::Step>();
                const size_t owned = hero->horses.size();
                std::vector<StandInGameServer::Step> steps = StandInHorses::answer(command.line, hero->horses);
                // A sale's proceeds are the hero's: the reply's awards, then
                // the figures as they stand after them.
                if (hero->horses.size() < owned) {
                    hero->coin += static_cast<int>(owned - hero->horses.size()) * StandInHorses::kSalePrice;
                    steps.push_back(worldCharacterUpdate(state.tables(), *hero));
                }
                return steps;
            });
        });
    }
}

}  // namespace test
}  // namespace marmot
