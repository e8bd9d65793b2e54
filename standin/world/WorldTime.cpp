// What the world tells a connected hero when time brings him something:
// regenerated points, a new day, a free draw come due, a window of the daily
// peach opened or closed. The client counts
// none of it by itself, so every prompt shows and takes the world's figures.

#include <algorithm>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

constexpr int kLevelRecords = 51;
constexpr int kNextDay = 1006;
// The longest move of the clock a lever makes at once.
constexpr long long kLongestMove = 366LL * 86400;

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

// "WorldMoveClock <seconds>": a lever (worldGuardLevers), of the tests and a
// local play: the world's clock runs on that far ahead, 1 s to 366 days at a
// time, and what the time brings reaches the connected heroes at once. No
// screen sends it; a move made is answered by nothing, one refused by the
// floor's words. The log tells the move the clock made, which stops short at
// the end of its range.
void installWorldTimeReplies(StandInWorld& world)
{
    world.gameServer().onCommand("WorldMoveClock", [&world](const StandInGameServer::Command& command) {
        const long long seconds = numberArgument(command.line);
        if (seconds <= 0 || seconds > kLongestMove) {
            world.log("the world's clock was not moved: " + std::to_string(seconds) +
                      " s is not a move of 1 s to 366 days");
            return std::vector<StandInGameServer::Step>{worldRefusal(kWorldCannotNow)};
        }
        const long long moved = world.withState([seconds](WorldState& state) {
            const WorldClock::Marks was = state.clock.marks();
            const long long before = state.now();
            state.clock.shift(seconds);
            const WorldClock::Marks is = state.clock.marks();
            // A running clock's move is what it ran ahead by, at most to its
            // end, whatever second the real time turned meanwhile.
            const long long after = is.set ? state.now() : std::min(before + (is.offset - was.offset), state.now());
            return after - before;
        });
        if (moved == seconds)
            world.log("the world's clock moved " + std::to_string(moved) + " s");
        else if (moved > 0)
            world.log("the world's clock moved " + std::to_string(moved) + " s of the " + std::to_string(seconds) +
                      " s asked: it reaches no further");
        if (moved > 0) return std::vector<StandInGameServer::Step>();
        world.log("the world's clock was not moved: it reaches no further");
        return std::vector<StandInGameServer::Step>{worldRefusal(kWorldCannotNow)};
    });
}

}  // namespace standin
