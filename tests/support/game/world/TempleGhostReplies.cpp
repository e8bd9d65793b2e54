// The ghosts of the hero's temple: "KickGhost" drives the named sender's
// ghost out of it for merit and believers (StandInTempleGhosts), or answers
// with a "generalError" when no such ghost is there. The world pushes no
// ghost state by itself: a script or test pushes StandInTempleGhosts::status
// of the hero's ghosts.

#include "tests/support/game/StandInTempleGhosts.h"
#include "tests/support/game/world/StandInWorld.h"

namespace marmot {
namespace test {

void installTempleGhostReplies(StandInWorld& world)
{
    world.gameServer().onCommand("KickGhost", [&world](const StandInGameServer::Command& command) {
        return world.withState([&](WorldState& state) {
            std::vector<StandInGameServer::Step> steps;
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return steps;
            bool driven = false;
            steps = StandInTempleGhosts::kick(command.line, hero->ghosts, &driven);
            if (driven) {
                hero->merit += hero->ghosts.kickMerit;
                hero->believers += hero->ghosts.kickBelievers;
            }
            return steps;
        });
    });
}

}  // namespace test
}  // namespace marmot
