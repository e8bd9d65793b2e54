// What the world tells a connected hero when time brings him something:
// regenerated points, a new day, a free draw come due, a window of the daily
// peach opened or closed. The client counts
// none of it by itself, so every prompt shows and takes the world's figures.

#include "Classes/main/protocol/Morvane.pb.h"
#include "tests/support/game/world/WorldReplies.h"

namespace marmot {
namespace test {

namespace {

constexpr int kLevelRecords = 51;
constexpr int kNextDay = 1006;

}  // namespace

std::vector<StandInGameServer::Step> worldTimePushes(const WorldState& state, const WorldCharacter& hero,
                                                     const WorldTimeNews& news)
{
    std::vector<StandInGameServer::Step> steps;
    if (news.dayTurned || news.regenerated) steps.push_back(worldCharacterUpdate(state.tables(), hero));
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

}  // namespace test
}  // namespace marmot
