// The game server's arena: the ladder around the hero ("GetRanks"), a
// challenge fought as a battle and its new ladder ("AttackArena"), the ten
// challenges ("OneAttackArena"), the points shop ("ConvertArenaPoints") and
// the award claims ("RetrieveFirstAchievedArenaAward", "TakeTopArenaAward").
// A hero enters the ladder below its last player; beating a player above
// takes his place. Every challenge costs challenge energy, which comes back
// with the hero's update.

#include <algorithm>
#include <map>
#include <utility>

#include "Classes/main/protocol/Morvane.pb.h"
#include "tests/support/game/world/StandInWorld.h"
#include "tests/support/game/world/WorldBattles.h"
#include "tests/support/game/world/WorldReplies.h"

namespace marmot {
namespace test {

namespace {

using Step = StandInGameServer::Step;
using Command = StandInGameServer::Command;
namespace P = Vx::Protocol;

// Message type ids for Step::makeReply. Each belongs to one message class used below, so an id and
// its class must be changed together.
constexpr int kBattleResult = 14;
constexpr int kArenaData = 20;
constexpr int kAwardTaken = 101;
constexpr int kPointsExchanged = 102;
constexpr int kAttackArena = 155;
constexpr int kTopAwardTaken = 159;
constexpr int kExecutionError = 1004;
constexpr int kTenChallenges = 1245;

constexpr int kTopHundredBit = 27;
// Used both for the score shown in the battle and for the points added to the hero, so the two
// agree.
constexpr int kChallengeScore = 20;
constexpr int kOpponentsAbove = 5;
constexpr int kPlayersBelow = 3;

// The first-reached rank awards, by row of the award table: the rank to reach.
const int kFirstReachedRanks[] = {1000, 500, 100, 50, 10, 1, 900, 800, 700, 600, 450, 400, 350, 300, 250, 200,
                                  180,  160, 140, 120, 90, 80, 70, 60, 40, 30, 25, 20, 15, 8, 5, 3};

// The points shop of the exchange table: price and award, by row id.
const std::map<long long, std::pair<int, std::vector<int>>> kShop = {
    {1, {100, {101, 40094, 2000}}}, {2, {200, {7, 40019, 5}}},  {3, {500, {7, 40003, 1}}},
    {4, {800, {7, 40010, 2}}},      {5, {1200, {5, 30010, 1}}}, {6, {2000, {8, 60012, 1}}},
    {7, {300, {7, 40004, 5}}},      {8, {1500, {2, 10108, 3}}}, {9, {600, {3, 20005, 1}}},
};

P::Award award(int kind, long long typeId, int count)
{
    P::Award wire;
    // The cast does not check the number, so callers must pass a valid EntityType value. The
    // underscore in typeid_ below is protobuf's way round the C++ keyword.
    wire.set_entitytype(P::EntityType(kind));
    wire.set_preview(false);
    wire.set_satisfied(true);
    wire.mutable_shadowentity()->set_typeid_(typeId);
    wire.mutable_shadowentity()->set_count(count);
    return wire;
}

// The hero's place; he enters below the ladder's last player.
int placeOf(WorldState& state, WorldCharacter& hero)
{
    // A rank of 0 means not entered yet. With 20 players on the ladder the hero gets 21, and the
    // place is stored, so later calls return the same one.
    if (hero.arenaRank == 0) hero.arenaRank = static_cast<int>(state.arena.ladder.size()) + 1;
    return hero.arenaRank;
}

// Bits of the first-reached awards the hero's place has reached.
void markReached(WorldCharacter& hero)
{
    const int rows = static_cast<int>(sizeof kFirstReachedRanks / sizeof kFirstReachedRanks[0]);
    // Bit n stands for row n - 1 of the table, so bit 0 is not used. Rank 450, for example, sets
    // bits 1, 2 and 7 to 11 (1000, 500, 900, 800, 700, 600 and 450). Bits are only added, so an
    // award stays reached when the hero later falls. The shift is unsigned because bit 31 does not
    // fit a signed 1.
    for (int n = 1; n <= rows && n <= 31; ++n)
        if (hero.arenaRank <= kFirstReachedRanks[n - 1]) hero.arenaReached |= static_cast<int>(1u << n);
    if (hero.yesterdayArenaRank >= 1 && hero.yesterdayArenaRank <= 100)
        hero.arenaReached |= 1 << kTopHundredBit;
}

// The status is cast unchecked. arenaData passes 3 for the first place and 0 for others above the
// hero, and below him 2 for a real player and 1 otherwise.
void fillOther(const WorldArenaPlayer& player, int status, P::Others* other)
{
    other->set_id(player.id);
    other->set_name(player.name);
    other->set_level(player.level);
    other->set_rank(player.rank);
    for (long long type : player.lineup) other->add_actortypeids(type);
    other->set_real(player.real);
    other->set_battlepower(player.battlePower);
    other->set_status(P::ArenaOpponentStatus(status));
}

// The ladder around the hero: up to five players above him (the first
// place a sparring partner), then up to three below.
P::MyArenaData arenaData(WorldState& state, WorldCharacter& hero)
{
    // Must come before markReached: a hero not yet entered has rank 0, which is below every
    // threshold and would set all the award bits. Building this reply therefore also changes the
    // hero's stored state.
    const int mine = placeOf(state, hero);
    markReached(hero);
    P::MyArenaData data;
    data.set_myrank(mine);
    data.set_lefttimes(hero.qi);
    data.set_buytimes(hero.boughtQi);
    data.set_arenapoints(hero.arenaPoints);
    data.set_arenaawardactivated(hero.arenaReached);
    data.set_arenaawardtookstatus(hero.arenaTaken);
    data.set_yesterdayarenarank(hero.yesterdayArenaRank);
    data.set_isluck(false);
    data.set_rankchange(0);
    // Pointers are sorted instead of the players, so the ladder in the state keeps its own order.
    // They are used only within this function, while the ladder does not change.
    std::vector<const WorldArenaPlayer*> ladder;
    for (const WorldArenaPlayer& player : state.arena.ladder) ladder.push_back(&player);
    std::sort(ladder.begin(), ladder.end(), [](auto* a, auto* b) { return a->rank < b->rank; });
    std::vector<const WorldArenaPlayer*> above;
    std::vector<const WorldArenaPlayer*> below;
    for (const WorldArenaPlayer* player : ladder) (player->rank < mine ? above : below).push_back(player);
    // Drops the best players and keeps the five nearest the hero: at place 12, with 1 to 11 above
    // him, 7 to 11 remain. The size check is needed because stepping back five from the end of a
    // shorter list would pass its beginning.
    if (above.size() > kOpponentsAbove) above.erase(above.begin(), above.end() - kOpponentsAbove);
    for (const WorldArenaPlayer* player : above) fillOther(*player, player->rank == 1 ? 3 : 0, data.add_canchallenge());
    for (size_t i = 0; i < below.size() && i < kPlayersBelow; ++i)
        fillOther(*below[i], below[i]->real ? 2 : 1, data.add_losers());
    return data;
}

Step failed()
{
    // An error with no details. The handlers send it alone and leave the state unchanged when a
    // request is refused.
    return Step::makeReply(kExecutionError, P::ExecutionError());
}

}  // namespace

// Registers one handler per command. Each captures the world by reference, so the world must
// outlive the server's use of them. The replies are collected in a vector outside the state
// callback and returned once it has finished.
void installArenaReplies(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();

    server.onCommand("GetRanks", [&world](const Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            // A connection without a hero gets no reply at all here, whereas the challenge and
            // shop commands answer with an error.
            if (hero == nullptr) return;
            steps.push_back(Step::makeReply(kArenaData, arenaData(state, *hero)));
        });
        return steps;
    });

    // The battle first, then the new ladder, then the hero's energy.
    server.onCommand("AttackArena", [&world](const Command& command) {
        const long long id = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            WorldArenaPlayer* rival = state.arena.player(id);
            if (hero == nullptr || rival == nullptr || hero->qi <= 0) {
                steps.push_back(failed());
                return;
            }
            WorldBattlePlan plan;
            plan.battleType = 1;
            plan.arenaScore = kChallengeScore;
            // Built before the cost and the points are applied, so the battle sees the hero as he
            // was when he attacked.
            steps.push_back(Step::makeReply(kBattleResult, worldBattle(*hero, plan)));
            hero->qi -= 1;
            hero->arenaPoints += kChallengeScore;
            // Gives a newcomer his place before the swap; otherwise the rival could be handed rank
            // 0.
            const int mine = placeOf(state, *hero);
            // The two trade places only when the rival stands higher: a hero at 12 beating the
            // player at 9 becomes 9 and the rival 12. Swapping keeps ranks unique. Attacking
            // someone lower still costs energy and earns points, but moves nobody.
            if (rival->rank < mine) std::swap(rival->rank, hero->arenaRank);
            P::AttackArena attack;
            // Each accepted challenge is reported as won. The ladder that follows is built after
            // the swap, so it shows the new place.
            attack.set_win(true);
            *attack.mutable_arenadata() = arenaData(state, *hero);
            steps.push_back(Step::makeReply(kAttackArena, attack));
            steps.push_back(worldCharacterUpdate(*hero));
        });
        return steps;
    });

    // Up to ten fights at once, as many as the energy allows; no battle is shown.
    server.onCommand("OneAttackArena", [&world](const Command& command) {
        const long long id = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            const WorldArenaPlayer* rival = state.arena.player(id);
            if (hero == nullptr || rival == nullptr || hero->qi <= 0) {
                steps.push_back(failed());
                return;
            }
            // The check above ensures at least one fight; a hero with 4 energy fights 4 times and
            // ends at 0.
            const int fights = std::min(hero->qi, 10);
            P::AreaWeakList reply;
            fillOther(*rival, rival->rank == 1 ? 3 : 0, reply.mutable_loser());
            for (int i = 0; i < fights; ++i) {
                P::AreaWeak* fight = reply.add_areaweaks();
                fight->set_exp(10 + i * 5);
                // Every third fight scores 5 and the others 10, so ten fights give 85 points and
                // four give 35. The ladder is not touched, whatever the rival's rank.
                fight->set_areascore(i % 3 == 2 ? 5 : 10);
                hero->arenaPoints += fight->areascore();
            }
            hero->qi -= fights;
            reply.set_areapoint(hero->arenaPoints);
            steps.push_back(Step::makeReply(kTenChallenges, reply));
            steps.push_back(worldCharacterUpdate(*hero));
        });
        return steps;
    });

    server.onCommand("ConvertArenaPoints", [&world](const Command& command) {
        const long long id = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            auto row = kShop.find(id);
            // The row is tested before its price is read. Having exactly the price is enough to
            // buy.
            if (hero == nullptr || row == kShop.end() || hero->arenaPoints < row->second.first) {
                steps.push_back(failed());
                return;
            }
            hero->arenaPoints -= row->second.first;
            // Holds kind, type id and count in that order: row 1 costs 100 points and gives kind
            // 101, type 40094, count 2000.
            const std::vector<int>& given = row->second.second;
            P::ConvertPoints reply;
            reply.set_newdrugs(0);
            reply.set_remainingpoints(hero->arenaPoints);
            reply.set_totaldrugs(0);
            *reply.add_awardlist() = award(given[0], given[1], given[2]);
            steps.push_back(Step::makeReply(kPointsExchanged, reply));
        });
        return steps;
    });

    server.onCommand("RetrieveFirstAchievedArenaAward", [&world](const Command& command) {
        const long long bit = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            // A bit outside 0 to 31 gives an empty mask, which is never claimable, and avoids an
            // undefined shift.
            const int mask = bit >= 0 && bit <= 31 ? static_cast<int>(1u << bit) : 0;
            // Reached bits are set when a ladder reply is built, not here, so a claim sees the
            // places noted by then. A second claim fails because the taken bit is already set.
            const bool claimable = mask != 0 && (hero->arenaReached & mask) && !(hero->arenaTaken & mask);
            if (claimable) {
                hero->arenaTaken |= mask;
                hero->arenaPoints += 50;
            }
            P::RetrieveFirstAchievedArenaAward reply;
            // A refused claim still gets this reply, with success false and the bits and points
            // unchanged.
            reply.set_success(claimable);
            reply.set_arenaawardtookstatus(hero->arenaTaken);
            reply.set_newarenapoints(hero->arenaPoints);
            steps.push_back(Step::makeReply(kAwardTaken, reply));
        });
        return steps;
    });

    server.onCommand("TakeTopArenaAward", [&world](const Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            P::TakeArenaTopAward reply;
            // Clearing the flag makes the award a single claim; asking again returns an empty
            // award list instead of an error.
            if (hero->canTakeTopArenaAward) {
                hero->canTakeTopArenaAward = false;
                *reply.add_awards() = award(2, 10108, 3);
            }
            steps.push_back(Step::makeReply(kTopAwardTaken, reply));
            steps.push_back(worldCharacterUpdate(*hero));
        });
        return steps;
    });
}

}  // namespace test
}  // namespace marmot
