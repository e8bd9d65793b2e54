// The game server's arena: the ladder around the hero ("GetRanks"), a
// challenge fought as a battle and its new ladder ("AttackArena"), the ten
// challenges ("OneAttackArena"), the points shop ("ConvertArenaPoints") and
// the award claims ("RetrieveFirstAchievedArenaAward", "TakeTopArenaAward").
// A hero enters the ladder below its last player; beating a player above
// takes his place. Every challenge costs challenge energy, which comes back
// with the hero's update. Battles are fought from the figures of the hero's
// lineup and the rival's; the shop and the awards are the exchange and rank
// award tables'.

#include <algorithm>
#include <utility>
#include <vector>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldBattles.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

using Step = StandInGameServer::Step;
using Command = StandInGameServer::Command;
namespace P = Vx::Protocol;

constexpr int kBattleResult = 14;
constexpr int kArenaData = 20;
constexpr int kAwardTaken = 101;
constexpr int kPointsExchanged = 102;
constexpr int kAttackArena = 155;
constexpr int kTopAwardTaken = 159;
constexpr int kExecutionError = 1004;
constexpr int kTenChallenges = 1245;

// The daily awards' bits, above the rank award table's rows: the top
// hundred's points (by yesterday's place) and a lucky place's, which this
// world's ladder has none of.
constexpr int kTopHundredBit = 27;
constexpr int kLuckyPlaceBit = 28;
// The top hundred's daily award: arena points (the item the award tab shows).
constexpr int kTopHundredPoints = 100;
// Points of a challenge, won or lost, as the arena's header promises them
// ("每次挑战获得100积分").
constexpr int kChallengeScore = 100;
constexpr int kOpponentsAbove = 5;
constexpr int kPlayersBelow = 3;
// The first-place award and the medal item the points shop counts.
const WorldAward kTopAward{2, 10108, 3};
constexpr long long kMedalItem = 40013;
// A sparring partner without companions fights with the first monsters.
constexpr long long kSparringMonster = 90001;
constexpr int kSparringMonsters = 3;

// The side an arena player fights with: his lineup at his level, or for a
// sparring partner without one, monsters of his level.
std::vector<WorldFighter> sideOf(const WorldTables& tables, const WorldArenaPlayer& player)
{
    if (player.lineup.empty()) return worldMonsterSide(tables, kSparringMonster, kSparringMonsters, player.level);
    return worldCompanionSide(tables, player.lineup, player.level, player.id * 100 + 1);
}

// The hero's place; he enters below the ladder's last player.
int placeOf(WorldState& state, WorldCharacter& hero)
{
    if (hero.arenaRank == 0) hero.arenaRank = static_cast<int>(state.arena.ladder.size()) + 1;
    return hero.arenaRank;
}

// Bits of the first-reached awards the hero's place has reached: bit n is
// row n of the rank award table (from 1), below the daily awards' bits.
void markReached(const WorldTables& tables, WorldCharacter& hero)
{
    const std::vector<WorldOffer>& rows = tables.rankAwards();
    for (size_t n = 1; n <= rows.size() && n < kTopHundredBit; ++n)
        if (hero.arenaRank <= rows[n - 1].price) hero.arenaReached |= static_cast<int>(1u << n);
    if (hero.yesterdayArenaRank >= 1 && hero.yesterdayArenaRank <= 100)
        hero.arenaReached |= 1 << kTopHundredBit;
}

void fillOther(const WorldTables& tables, const WorldArenaPlayer& player, int status, P::Others* other)
{
    other->set_id(player.id);
    other->set_name(player.name);
    other->set_level(player.level);
    other->set_rank(player.rank);
    for (long long type : player.lineup) other->add_actortypeids(type);
    other->set_real(player.real);
    other->set_battlepower(worldSidePower(sideOf(tables, player)));
    other->set_status(P::ArenaOpponentStatus(status));
}

// The ladder around the hero: up to five players above him (the first
// place a sparring partner), then up to three below.
P::MyArenaData arenaData(WorldState& state, WorldCharacter& hero)
{
    const WorldTables& tables = state.tables();
    const int mine = placeOf(state, hero);
    markReached(tables, hero);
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
    std::vector<const WorldArenaPlayer*> ladder;
    for (const WorldArenaPlayer& player : state.arena.ladder) ladder.push_back(&player);
    std::sort(ladder.begin(), ladder.end(), [](auto* a, auto* b) { return a->rank < b->rank; });
    std::vector<const WorldArenaPlayer*> above;
    std::vector<const WorldArenaPlayer*> below;
    for (const WorldArenaPlayer* player : ladder) (player->rank < mine ? above : below).push_back(player);
    if (above.size() > kOpponentsAbove) above.erase(above.begin(), above.end() - kOpponentsAbove);
    for (const WorldArenaPlayer* player : above)
        fillOther(tables, *player, player->rank == 1 ? 3 : 0, data.add_canchallenge());
    for (size_t i = 0; i < below.size() && i < kPlayersBelow; ++i)
        fillOther(tables, *below[i], below[i]->real ? 2 : 1, data.add_losers());
    return data;
}

// A challenge of the rival, fought from both sides' figures.
P::BattleResult challenge(const WorldTables& tables, const WorldCharacter& hero, const WorldArenaPlayer& rival)
{
    WorldBattlePlan plan;
    plan.battleType = 1;
    plan.arenaScore = kChallengeScore;
    plan.defenders = sideOf(tables, rival);
    plan.defenderLeader = rival.id;
    plan.defenderName = rival.name;
    P::BattleResult battle = worldBattle(tables, hero, plan);
    battle.mutable_award()->set_arenascore(kChallengeScore);
    return battle;
}

Step failed()
{
    return Step::makeReply(kExecutionError, P::ExecutionError());
}

int itemCount(const WorldCharacter& hero, long long typeId)
{
    for (const WorldItem& item : hero.items)
        if (item.typeId == typeId) return item.count;
    return 0;
}

}  // namespace

// The hero keeps his place while away, so the day that ended saw him there.
void worldArenaDayEnds(WorldCharacter& hero)
{
    hero.yesterdayArenaRank = hero.arenaRank;
    hero.canTakeTopArenaAward = hero.arenaRank == 1;
    // The top hundred's points are a new day's award: reached again by
    // yesterday's place (markReached), not yet taken.
    const int daily = 1 << kTopHundredBit;
    hero.arenaReached &= ~daily;
    hero.arenaTaken &= ~daily;
    if (hero.yesterdayArenaRank >= 1 && hero.yesterdayArenaRank <= 100) hero.arenaReached |= daily;
}

void installArenaReplies(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();

    server.onCommand("GetRanks", [&world](const Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            steps.push_back(Step::makeReply(kArenaData, arenaData(state, *hero)));
        });
        return steps;
    });

    // The battle first, then the new ladder, then the hero's energy. A won
    // challenge of a player above takes his place.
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
            const P::BattleResult battle = challenge(state.tables(), *hero, *rival);
            steps.push_back(Step::makeReply(kBattleResult, battle));
            hero->qi -= 1;
            ++hero->arenaFights;
            hero->arenaPoints += battle.award().arenascore();
            const int mine = placeOf(state, *hero);
            if (battle.win() && rival->rank < mine) std::swap(rival->rank, hero->arenaRank);
            P::AttackArena attack;
            attack.set_win(battle.win());
            *attack.mutable_arenadata() = arenaData(state, *hero);
            steps.push_back(worldCharacterUpdate(state.tables(), *hero));
            steps.push_back(Step::makeReply(kAttackArena, attack));
        });
        return steps;
    });

    // Up to ten fights at once, as many as the energy allows; no battle is
    // shown, each is fought as a challenge is and brings its points.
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
            const int fights = std::min(hero->qi, 10);
            P::AreaWeakList reply;
            fillOther(state.tables(), *rival, rival->rank == 1 ? 3 : 0, reply.mutable_loser());
            for (int i = 0; i < fights; ++i) {
                const P::BattleResult battle = challenge(state.tables(), *hero, *rival);
                P::AreaWeak* fight = reply.add_areaweaks();
                fight->set_exp(10 + i * 5);
                fight->set_areascore(battle.award().arenascore());
                hero->arenaPoints += fight->areascore();
            }
            hero->qi -= fights;
            hero->arenaFights += fights;
            reply.set_areapoint(hero->arenaPoints);
            steps.push_back(worldCharacterUpdate(state.tables(), *hero));
            steps.push_back(Step::makeReply(kTenChallenges, reply));
        });
        return steps;
    });

    // The points shop of the exchange table, by row id.
    server.onCommand("ConvertArenaPoints", [&world](const Command& command) {
        const long long id = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            const WorldOffer* offer = nullptr;
            for (const WorldOffer& row : state.tables().pointsOffers())
                if (row.id == id) offer = &row;
            if (hero == nullptr || offer == nullptr || hero->arenaPoints < offer->price) {
                steps.push_back(failed());
                return;
            }
            hero->arenaPoints -= offer->price;
            P::ConvertPoints reply;
            std::vector<Step> pushes;
            const int medals = itemCount(*hero, kMedalItem);
            worldGrant(state, *hero, worldAwards(offer->award), reply.mutable_awardlist(), pushes);
            reply.set_newdrugs(itemCount(*hero, kMedalItem) - medals);
            reply.set_remainingpoints(hero->arenaPoints);
            reply.set_totaldrugs(itemCount(*hero, kMedalItem));
            steps.insert(steps.end(), pushes.begin(), pushes.end());
            steps.push_back(Step::makeReply(kPointsExchanged, reply));
        });
        return steps;
    });

    // A first-reached award: the awards of its row of the rank award table;
    // bit 27, the top hundred's daily points.
    server.onCommand("RetrieveFirstAchievedArenaAward", [&world](const Command& command) {
        const long long bit = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            const std::vector<WorldOffer>& rows = state.tables().rankAwards();
            std::vector<WorldAward> awards;
            if (bit == kTopHundredBit)
                awards.push_back({7, kWorldArenaPointsItem, kTopHundredPoints});
            else if (bit >= 1 && bit < kTopHundredBit && static_cast<size_t>(bit) <= rows.size())
                awards = worldAwards(rows[static_cast<size_t>(bit) - 1].award);
            const int mask = bit >= 1 && bit <= 31 ? static_cast<int>(1u << bit) : 0;
            const bool claimable =
                mask != 0 && bit != kLuckyPlaceBit && (hero->arenaReached & mask) && !(hero->arenaTaken & mask);
            std::vector<Step> pushes;
            if (claimable) {
                hero->arenaTaken |= mask;
                worldGrant(state, *hero, awards, nullptr, pushes);
            }
            P::RetrieveFirstAchievedArenaAward reply;
            reply.set_success(claimable);
            reply.set_arenaawardtookstatus(hero->arenaTaken);
            reply.set_newarenapoints(hero->arenaPoints);
            steps.insert(steps.end(), pushes.begin(), pushes.end());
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
            std::vector<Step> pushes;
            if (hero->canTakeTopArenaAward) {
                hero->canTakeTopArenaAward = false;
                worldGrant(state, *hero, {kTopAward}, reply.mutable_awards(), pushes);
            }
            steps.insert(steps.end(), pushes.begin(), pushes.end());
            steps.push_back(worldCharacterUpdate(state.tables(), *hero));
            steps.push_back(Step::makeReply(kTopAwardTaken, reply));
        });
        return steps;
    });
}

}  // namespace standin
