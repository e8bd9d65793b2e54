// What the world tells a connected hero when time brings him something:
// regenerated points, a new day, a free draw come due, a window of the daily
// peach opened or closed. The client counts
// none of it by itself, so every prompt shows and takes the world's figures.

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

constexpr int kLevelRecords = 51;
constexpr int kNextDay = 1006;

}  // namespace

std::vector<StandInGameServer::Step> worldTimePushes(const WorldState& state, const WorldCharacter& hero,
                                                     const WorldTimeNews& news)
{
    std::vector<StandInGameServer::Step> steps;
    // The hero's record carries the points, the day's counts and the
    // activity switches (a closed event's page leaves the hub).
    if (news.dayTurned || news.regenerated || news.eventClosed)
        steps.push_back(worldCharacterUpdate(state.tables(), hero));
    if (news.dayTurned)
        steps.push_back(StandInGameServer::Step::makeReply(kLevelRecords, worldLevelRecords(state, hero)));
    if (news.dayTurned || news.drawDue) steps.push_back(worldRecruitInfo(state, hero));
    // The adventure hub's daily welfare: worship due again, the peaches of the
    // new day, and the page clock of the peach set again as a window opens
    // or closes (the page counts its hours from the last status).
    if (news.dayTurned) steps.push_back(worldWorshipStatus(hero));
    if (news.dayTurned || news.peachHourPassed) steps.push_back(worldPeachStatus(state, hero));
    if (news.dayTurned) steps.push_back(StandInGameServer::Step::makeReply(kNextDay, std::string()));
    return steps;
}

// "WorldMoveClock <seconds>": a world-only command, the lever of a local
// play: the world's clock runs on that far ahead, and what the time brings
// reaches the connected heroes at once. No screen sends it; it is answered
// by nothing.
void installWorldTimeReplies(StandInWorld& world)
{
    world.gameServer().onCommand("WorldMoveClock", [&world](const StandInGameServer::Command& command) {
        const long long seconds = numberArgument(command.line);
        if (seconds > 0 && seconds <= 366LL * 86400)
            world.withState([seconds](WorldState& state) { state.clock.shift(seconds); });
        world.log("the world's clock moved " + std::to_string(seconds) + " s");
        return std::vector<StandInGameServer::Step>();
    });
}

}  // namespace standin
