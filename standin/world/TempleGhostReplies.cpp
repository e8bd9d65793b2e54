// The ghosts of the hero's temple: "KickGhost" drives the named sender's
// ghost out of it for merit and believers (StandInTempleGhosts; the hero's
// record follows, and the temple's level with its believers), or answers
// with a "generalError" when no such ghost is there. The world pushes no
// ghost state by itself: a script or test pushes StandInTempleGhosts::status
// of the hero's ghosts.

#include "standin/StandInTempleGhosts.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldRanges.h"
#include "standin/world/WorldReplies.h"

namespace standin {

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
                // The notice shows what was gained; the hero's record follows it.
                worldAddTo(hero->merit, hero->ghosts.kickMerit);
                std::vector<StandInGameServer::Step> levelUps;
                worldGainBelievers(state, *hero, hero->ghosts.kickBelievers, levelUps);
                steps.push_back(worldCharacterUpdate(state.tables(), *hero));
                for (auto& step : levelUps) steps.push_back(std::move(step));
            }
            return steps;
        });
    });
}

}  // namespace standin
