// The six-path tower and the debate: the tower's summary and status, buff
// choices (the inherited one at the start, then offers costing 3, 15 and 30
// stars every third floor), attacks with their battle, the next floor (a
// floor award of merit and coin every fifth), revive purchases and the
// ranking; the debate's status, attacks on a position and the daily worship.

#include <algorithm>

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

// Types of the replies.
constexpr int kBattleResult = 14;
constexpr int kSummary = 111;
constexpr int kStatus = 112;
constexpr int kAttack = 113;
constexpr int kRevive = 115;
constexpr int kRanks = 116;
constexpr int kLundaoStatus = 461;
constexpr int kAttackLundao = 462;
constexpr int kAdmireLundao = 463;

// Floors count from 1 to kFloors within a tier, and tiers run from 101 to kLastGroup. levelIdOf
// uses kFloors as the width of a tier, so changing it moves the ids of the tiers after 101 as well
// as the point where NextLiudaoLevel changes tier.
constexpr int kFloors = 40;
constexpr int kLastGroup = 106;
// The price is in dollars, taken from the hero's balance for one revive.
constexpr int kRevivePrice = 20;
// A bought offer raises its buff by this amount whichever of the three prices was paid.
constexpr int kBuffStep = 5;
constexpr int kAwardMerit = 120;
constexpr int kAwardCoin = 3000;

// The first entry id of a floor in "XLevelSix.csv": the first five floors of
// tiers 101 to 103 from 1001, every other floor from 2000.
long long levelIdOf(int group, int floor)
{
    // Each floor takes three consecutive ids, one per difficulty, hence the factor 3; AttackLiudao
    // adds 0 to 2 to the result. Tier 102 floor 1 gives 1001 + 5 * 3 = 1016, and the last floor
    // here, tier 103 floor 5, gives 1043. Expects a group from 101 and a floor from 1.
    if (group <= 103 && floor <= 5) return 1001 + ((group - 101) * 5 + (floor - 1)) * 3;
    // The numbering still counts the five low floors of tiers 101 to 103, so their places stay
    // unused: tier 101 floor 6 gives 2000 + 5 * 3 = 2015, and tier 104 floor 1 gives 2000 + 120 *
    // 3 = 2360.
    return 2000 + ((group - 101) * kFloors + (floor - 1)) * 3;
}

// Indexed like tower.offer and like the argument of ChooseBuff; the order must also match the
// three, fifteen and thirty fields filled in towerStatus.
const int kOfferCost[3] = {3, 15, 30};

// Builds the status shared by the summary, the buff choice and the next floor from the tower as it
// stands, so callers change the tower first and call this last. Merit, coin and the stars for an
// award are not set here; NextLiudaoLevel adds them to the message it gets back.
P::LiudaoStatus towerStatus(const WorldTower& tower)
{
    P::LiudaoStatus status;
    status.set_levelid(levelIdOf(tower.group, tower.floor));
    status.set_allstars(tower.allStars);
    status.set_remainingstars(tower.remainingStars);
    status.set_currentrank(0);
    // Both lists run by difficulty, entry 0 being difficulty 1, and are filled in step so that the
    // same index means the same difficulty in each.
    for (int i = 0; i < 3; ++i) {
        status.add_historystars(tower.history[i]);
        status.add_firstwinawardtaken(tower.firstWinTaken[i]);
    }
    // The order of tower.buffs is fixed here: 0 attack, 1 defense, 2 hp, 3 magic. ChooseBuff
    // indexes the same array with its argument or with the kind stored in the offer.
    status.set_buffattack(tower.buffs[0]);
    status.set_buffdefense(tower.buffs[1]);
    status.set_buffhp(tower.buffs[2]);
    status.set_buffmagic(tower.buffs[3]);
    status.set_revivetime(tower.revives);
    // The choosebuff message is created only while an offer is open, so its absence is what shows
    // that there is nothing to buy.
    if (tower.offerPending) {
        status.mutable_choosebuff()->set_three(P::BuffType(tower.offer[0]));
        status.mutable_choosebuff()->set_fifteen(P::BuffType(tower.offer[1]));
        status.mutable_choosebuff()->set_thirty(P::BuffType(tower.offer[2]));
    }
    return status;
}

// Fills the short player record used for the debate's winner, its top player and the holders of
// positions. The battle power is derived from the level alone: level 12 gives 1200.
P::OtherPlayer otherPlayer(long long id, const std::string& name, long long typeId, int level)
{
    P::OtherPlayer player;
    player.set_actortypeid(typeId);
    player.set_name(name);
    player.set_battlepower(level * 100);
    player.set_level(level);
    player.set_actorid(id);
    return player;
}

// Describes the debate as one hero sees it: whether he may still worship and how much ganwu his
// positions add up to depend on heroId, the rest is the same for all heroes.
P::LundaoStatus debateStatus(const WorldDebate& debate, long long heroId)
{
    P::LundaoStatus status;
    status.set_canfight(debate.running);
    status.set_endtime(debate.endTime);
    // Worship needs a finished debate and a hero not yet in the admired list. AdmireLundao checks
    // the same two conditions, so the two places have to change together.
    status.set_canadmire(!debate.running &&
                         std::find(debate.admired.begin(), debate.admired.end(), heroId) == debate.admired.end());
    // Without a winner's name the target is left out of the message. The winner is sent with id 0,
    // as only his name, type and level are kept.
    if (!debate.winnerName.empty())
        *status.mutable_admiretarget() = otherPlayer(0, debate.winnerName, debate.winnerTypeId, debate.winnerLevel);
    // The fight status exists only while the debate runs; after it the reply ends with the worship
    // fields above.
    if (!debate.running) return status;
    P::LundaoFightStatus* fight = status.mutable_fightstatus();
    // A hero can hold several positions at once, since taking one does not release another, so
    // their ganwu is summed: positions with 30 and 20 give 50.
    int ganwu = 0;
    for (const WorldDebatePosition& position : debate.positions)
        if (position.holderId == heroId) ganwu += position.ganwu;
    fight->set_ganwutoday(ganwu);
    fight->set_jinxianlingcount(3);
    // An id of 0 means that nobody leads yet, and both top player fields stay unset.
    if (debate.topId != 0) {
        *fight->mutable_topplayer() = otherPlayer(debate.topId, debate.topName, 10005, debate.topLevel);
        fight->set_topplayerganwu(debate.topGanwu);
    }
    for (size_t i = 0; i < debate.positions.size(); ++i) {
        const WorldDebatePosition& held = debate.positions[i];
        P::LundaoPositionStatus* position = fight->add_positions();
        position->set_position(static_cast<int>(i));
        // An empty position is still sent, with its index and nothing else, so the list has one
        // entry per position in the order that AttackLundao indexes them.
        if (held.holderId == 0) continue;
        *position->mutable_player() = otherPlayer(held.holderId, held.holderName, held.holderTypeId, held.holderLevel);
        position->set_occupiedminutes(held.minutes);
        position->set_debuffvalue(held.debuff);
        position->set_ganwu(held.ganwu);
    }
    return status;
}

}  // namespace

// Registers the handlers of the tower and the debate on the world's server. They keep a reference
// to the world, which must therefore outlive them. Each one gathers its steps inside withState and
// returns them; a connection without a hero, or a request that is refused, changes nothing and
// gives back an empty list.
void installTrialsReplies(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();

    server.onCommand("LiudaoStatus", [&world](const Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            const WorldTower& tower = hero->tower;
            P::LiudaoSummary summary;
            summary.set_yesterdaystars(tower.yesterdayStars);
            summary.set_yesterdaysceneid(tower.yesterdayGroup);
            summary.set_yesterdaylevelid(levelIdOf(tower.yesterdayGroup, tower.yesterdayFloor));
            summary.set_todayrank(0);
            summary.set_yesterdayrank(tower.yesterdayRank);
            // The inherited percent is reported only until the climb starts, which is when
            // ChooseBuff gives it out or the first attack is made; after that the summary shows 0.
            summary.set_inheritedbuff(tower.started ? 0 : tower.inheritedBuff);
            *summary.mutable_status() = towerStatus(tower);
            steps.push_back(Step::makeReply(kSummary, summary));
        });
        return steps;
    });

    // At the start the argument is the buff kind the inherited percent goes
    // to; later the index of the offer bought with stars.
    server.onCommand("ChooseBuff", [&world](const Command& command) {
        const long long choice = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            // Four values pass here because the start chooses among the four buffs; the offer
            // branch below narrows the choice to the three offers.
            if (hero == nullptr || choice < 0 || choice > 3) return;
            WorldTower& tower = hero->tower;
            // The first choice hands out the inherited percent and starts the climb, so it can
            // happen once. AttackLiudao also sets started, so a hero who attacks first is past
            // this branch and his later choices are read as offers.
            if (!tower.started) {
                tower.buffs[choice] += tower.inheritedBuff;
                tower.started = true;
            } else if (tower.offerPending && choice < 3 && tower.remainingStars >= kOfferCost[choice]) {
                // Only the spendable stars go down; allStars keeps the total earned. With 20 stars
                // left, offer 1 costs 15, leaves 5 and adds 5 to the buff whose kind is stored in
                // tower.offer[1].
                tower.remainingStars -= kOfferCost[choice];
                tower.buffs[tower.offer[choice]] += kBuffStep;
                // Closing the offer limits it to one purchase; NextLiudaoLevel is what opens
                // another.
                tower.offerPending = false;
            } else {
                // With no open offer, an index of 3 or too few stars, the tower stays as it was
                // and no status is sent.
                return;
            }
            steps.push_back(Step::makeReply(kStatus, towerStatus(tower)));
        });
        return steps;
    });

    // A won battle of three stars; the difficulty's value is stars x difficulty.
    server.onCommand("AttackLiudao", [&world](const Command& command) {
        const long long difficulty = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            // Having no revives left blocks the attack, but the attack does not use one up, as the
            // battle is won.
            if (hero == nullptr || difficulty < 1 || difficulty > 3 || hero->tower.revives <= 0) return;
            WorldTower& tower = hero->tower;
            tower.started = true;
            const int t = static_cast<int>(difficulty) - 1;
            const int stars = 3;
            const int value = stars * static_cast<int>(difficulty);
            // Read before the flag is set below, otherwise the reply would never report a first
            // win.
            const bool firstWin = !tower.firstWinTaken[t];
            // Only the improvement over the best result on this floor counts. A first win at
            // difficulty 2 is worth 3 * 2 = 6 and gains 6; repeating it gains 0. The old history
            // value is needed here, so this comes before its update. All three difficulties
            // together bring 3 + 6 + 9 = 18 stars a floor.
            const int gained = std::max(0, value - tower.history[t]);
            tower.history[t] = std::max(tower.history[t], value);
            tower.firstWinTaken[t] = true;
            // Both totals grow by the same gain; they drift apart only through the stars spent in
            // ChooseBuff.
            tower.allStars += gained;
            tower.remainingStars += gained;

            WorldBattlePlan plan;
            plan.battleType = 2;
            // The base id belongs to difficulty 1 and t moves it to the chosen one: tier 101 floor
            // 1 at difficulty 3 is 1001 + 2 = 1003.
            plan.levelId = levelIdOf(tower.group, tower.floor) + t;
            plan.star = stars;
            plan.skipType = 2;
            // The battle goes out before the attack reply, which then carries the new star totals.
            steps.push_back(Step::makeReply(kBattleResult, worldBattle(*hero, plan)));

            P::AttackLiudao reply;
            reply.set_success(true);
            reply.set_remainingrevivetime(tower.revives);
            reply.set_currentstars(tower.allStars);
            reply.set_remainingstars(tower.remainingStars);
            reply.set_isfirstwin(firstWin);
            reply.set_stars(stars);
            steps.push_back(Step::makeReply(kAttack, reply));
        });
        return steps;
    });

    // On to the next floor once a difficulty is beaten (the third at a
    // tier's end): every third floor brings an offer, every fifth an award.
    server.onCommand("NextLiudaoLevel", [&world](const Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            WorldTower& tower = hero->tower;
            // The history is cleared on entering a floor, so a value other than 0 means a win on
            // the present floor.
            const bool beaten = tower.history[0] || tower.history[1] || tower.history[2];
            if (!beaten) return;
            if (tower.floor == kFloors) {
                // At floor 40 a win at difficulty 3 is required to change tier, and the last tier
                // has no way on. In both cases the hero stays where he is and gets no reply.
                if (tower.group >= kLastGroup || tower.history[2] == 0) return;
                ++tower.group;
                tower.floor = 1;
            } else {
                ++tower.floor;
            }
            // History and first wins belong to a single floor. They are cleared before towerStatus
            // is called so that the reply already shows the new floor as unbeaten.
            std::fill(std::begin(tower.history), std::end(tower.history), 0);
            std::fill(std::begin(tower.firstWinTaken), std::end(tower.firstWinTaken), false);
            // Counts the floors passed in the present tier. After a change of tier it is 0, so
            // that step brings neither an offer nor an award.
            const int passed = tower.floor - 1;
            // Assigned on each advance, so an offer not bought by then lapses: going from floor 3
            // to 4 opens one (passed is 3), and going from 4 to 5 closes it.
            tower.offerPending = passed > 0 && passed % 3 == 0;
            P::LiudaoStatus status = towerStatus(tower);
            // The award is written into this one status and credited to the hero at the same time;
            // the two must use the same amounts. Reaching floor 16 means 15 passed, which brings
            // both an award and an offer.
            if (passed > 0 && passed % 5 == 0) {
                status.set_merit(kAwardMerit);
                status.set_coin(kAwardCoin);
                status.set_starsforaward(tower.allStars);
                hero->merit += kAwardMerit;
                hero->coin += kAwardCoin;
            }
            steps.push_back(Step::makeReply(kStatus, status));
        });
        return steps;
    });

    server.onCommand("BuyLiudaoReviveTime", [&world](const Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            // A hero with fewer than 20 dollars keeps his balance and gets no reply; exactly 20 is
            // enough.
            if (hero == nullptr || hero->dollar < kRevivePrice) return;
            hero->dollar -= kRevivePrice;
            hero->tower.revives += 1;
            P::BuyLiudaoReviveTime reply;
            reply.set_revivetime(hero->tower.revives);
            reply.set_dollar(hero->dollar);
            steps.push_back(Step::makeReply(kRevive, reply));
        });
        return steps;
    });

    // The world's players by their floor, the hero among them; a player who
    // has not climbed yet (no level) comes last.
    server.onCommand("GetLiudaoRanks", [&world](const Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            P::LiudaoRankList list;
            int place = 0;
            // Fixed floors in tier 101 for the first three players, by their index. The 0 stands
            // for a player who has not climbed, whom the loop skips and the last row covers. The i
            // < 3 bound keeps the index inside this array.
            const int floors[] = {30, 12, 0};
            for (size_t i = 0; i < state.social.players.size() && i < 3; ++i) {
                const WorldPlayer& player = state.social.players[i];
                if (floors[i] == 0) continue;
                P::LiudaoRankData* row = list.add_list();
                row->set_id(player.id);
                row->set_name(player.name);
                // Floors 30 and 12 become the level ids 2087 and 2033.
                row->set_levelid(levelIdOf(101, floors[i]));
                row->set_rank(++place);
                row->set_level(player.level);
            }
            // The hero's row follows the fixed ones, so with three players in the world he is
            // ranked third and the last player fourth.
            P::LiudaoRankData* me = list.add_list();
            me->set_id(hero->id);
            me->set_name(hero->name);
            me->set_levelid(levelIdOf(hero->tower.group, hero->tower.floor));
            me->set_rank(++place);
            me->set_level(hero->level);
            // The check protects back(), which must not be called on an empty vector.
            if (!state.social.players.empty()) {
                P::LiudaoRankData* idle = list.add_list();
                idle->set_id(state.social.players.back().id);
                idle->set_name(state.social.players.back().name);
                idle->set_levelid(0);
                idle->set_rank(++place);
                idle->set_level(state.social.players.back().level);
            }
            steps.push_back(Step::makeReply(kRanks, list));
        });
        return steps;
    });

    server.onCommand("GetLundaoStatus", [&world](const Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            steps.push_back(Step::makeReply(kLundaoStatus, debateStatus(state.debate, hero->id)));
        });
        return steps;
    });

    // The hero takes the position (the world lets him win); a holder that
    // is no longer there makes the client refresh.
    server.onCommand("AttackLundao", [&world](const Command& command) {
        // The arguments are the position's index, counted from 0, and the id of the holder the
        // client last saw there.
        const long long position = numberArgument(command.line, 0);
        const long long holder = numberArgument(command.line, 1);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            WorldDebate& debate = state.debate;
            // The negative check comes before the casts to size_t, where a negative index would
            // turn into a huge one.
            if (hero == nullptr || !debate.running || position < 0 ||
                position >= static_cast<long long>(debate.positions.size()))
                return;
            WorldDebatePosition& held = debate.positions[static_cast<size_t>(position)];
            P::AttackLundao reply;
            // Both flags describe the position as it was before the takeover, so they are set
            // before it is overwritten. A holder other than the expected one is reported, yet the
            // position is still taken.
            reply.set_emptyposition(held.holderId == 0);
            reply.set_needrefresh(held.holderId != holder);
            // Starting from a fresh record keeps the previous holder's minutes, debuff and ganwu
            // from passing to the hero.
            held = WorldDebatePosition{};
            held.holderId = hero->id;
            held.holderName = hero->name;
            // The first companion lends the hero his type id; 10001 stands in when he has no
            // companions.
            held.holderTypeId = hero->companions.empty() ? 10001 : hero->companions.front().typeId;
            held.holderLevel = hero->level;
            *reply.mutable_status() = debateStatus(debate, hero->id);
            steps.push_back(Step::makeReply(kAttackLundao, reply));
        });
        return steps;
    });

    server.onCommand("AdmireLundao", [&world](const Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            WorldDebate& debate = state.debate;
            // Worship opens once the debate is over, the reverse of AttackLundao, which needs it
            // running.
            if (hero == nullptr || debate.running) return;
            if (std::find(debate.admired.begin(), debate.admired.end(), hero->id) != debate.admired.end()) return;
            // Recording the hero is what makes a second request fail and what turns canadmire off
            // in the next status.
            debate.admired.push_back(hero->id);
            P::AdmireLundao reply;
            reply.set_ganwu(50);
            steps.push_back(Step::makeReply(kAdmireLundao, reply));
        });
        return steps;
    });
}

}  // namespace test
}  // namespace marmot
