// The new-player guide's one command: "FinishUserGuide <stage>" stores the
// finished stage in the hero's record. The guide itself runs on the client,
// which answers its steps' commands itself (its temple tasks, evolutions,
// capture and companion are the client's own sandbox: no command reaches
// the world while it runs); so when the guide ends (stage 11 reached from
// below, by the guide or by its skip) the world answers with what the hero
// holds, which replaces the sandbox's lists and figures on the client, and
// the guide's "DataFinishGuide".

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldRanges.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

constexpr int kGuideDone = 11;
constexpr int kFinishGuide = 252;

}  // namespace

void installGuideReplies(StandInWorld& world)
{
    world.gameServer().onCommand("FinishUserGuide", [&world](const StandInGameServer::Command& command) {
        const int stage = intArgument(command.line);
        std::vector<StandInGameServer::Step> steps;
        bool refused = false;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            // A stage past the record's range is refused before it is kept:
            // the store would refuse to read it back.
            if (!worldFits(*hero, hero->guideStep, stage)) {
                refused = true;
                steps.push_back(worldRefusal(kWorldCannotNow));
                return;
            }
            const bool ends = hero->guideStep < kGuideDone && stage >= kGuideDone;
            hero->guideStep = stage;
            if (!ends) return;
            steps.push_back(worldCharacterUpdate(state.tables(), *hero));
            for (StandInGameServer::Step& step : worldOwnedLists(state, *hero)) steps.push_back(std::move(step));
            steps.push_back(worldBattlePowerUpdate(state.tables(), *hero));
            Vx::Protocol::FinishGuide done;
            done.set_id(stage);
            steps.push_back(StandInGameServer::Step::makeReply(kFinishGuide, done));
        });
        if (!refused) world.log("guide finished at stage " + std::to_string(stage));
        return steps;
    });
}

}  // namespace standin
