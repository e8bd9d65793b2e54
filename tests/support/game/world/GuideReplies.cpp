// The new-player guide's one command: "FinishUserGuide <stage>" stores the
// finished stage in the hero's record (a background query: no reply). The
// guide itself runs on the client; while it runs no command arrives.

#include "tests/support/game/world/StandInWorld.h"
#include "tests/support/game/world/WorldReplies.h"

namespace marmot {
namespace test {

void installGuideReplies(StandInWorld& world)
{
    world.gameServer().onCommand("FinishUserGuide", [&world](const StandInGameServer::Command& command) {
        const long long stage = numberArgument(command.line);
        world.withState([&](WorldState& state) {
            if (WorldCharacter* hero = state.heroOf(command.connection)) hero->guideStep = static_cast<int>(stage);
        });
        world.log("guide finished at stage " + std::to_string(stage));
        return std::vector<StandInGameServer::Step>();
    });
}

}  // namespace test
}  // namespace marmot
