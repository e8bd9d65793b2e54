// The six-path tower and the debate: the tower's summary and status, buff
// choices (the inherited one at the start, then offers costing 3, 15 and 30
// stars every third floor), attacks with their battle (a difficulty's first
// win gives the award its floor row shows), the next floor (a floor award of
// merit and coin every fifth), revive purchases and the ranking; the debate's status, attacks on a position and the daily worship;
// the demon lords (the list, summons and fights, each followed by the fresh
// list, with a paid clearing of the summon cool-down) and alchemy (the
// status, and recipes of the recipe table made from the bag's materials, the
// alchemy level following the level table).

#include <algorithm>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldBattles.h"
#include "standin/world/WorldRanges.h"
#include "standin/world/WorldReplies.h"

namespace standin {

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
constexpr int kLordList = 311;
constexpr int kFightLord = 312;
constexpr int kSummonLord = 313;
constexpr int kAlchemyStatus = 1221;
constexpr int kMakeAlchemy = 1222;

constexpr int kFloors = 40;
constexpr int kLastGroup = 106;
// A revive purchase, as its prompt offers it: five chances for 50 ingots.
constexpr int kRevivePrice = 50;
constexpr int kRevivesBought = 5;
constexpr int kBuffStep = 5;
constexpr int kAwardMerit = 120;
constexpr int kAwardCoin = 3000;

// The first entry id of a floor in "XLevelSix.csv": the first five floors of
// tiers 101 to 103 from 1001, every other floor from 2000.
long long levelIdOf(int group, int floor)
{
    if (group <= 103 && floor <= 5) return 1001 + ((group - 101) * 5 + (floor - 1)) * 3;
    return 2000 + ((group - 101) * kFloors + (floor - 1)) * 3;
}

const int kOfferCost[3] = {3, 15, 30};
// The monster of a floor the tower table lacks.
constexpr long long kTowerMonster = 90001;

P::LiudaoStatus towerStatus(const WorldTower& tower)
{
    P::LiudaoStatus status;
    status.set_levelid(levelIdOf(tower.group, tower.floor));
    status.set_allstars(tower.allStars);
    status.set_remainingstars(tower.remainingStars);
    status.set_currentrank(0);
    for (int i = 0; i < 3; ++i) {
        status.add_historystars(tower.history[i]);
        status.add_firstwinawardtaken(tower.firstWinTaken[i]);
    }
    status.set_buffattack(tower.buffs[0]);
    status.set_buffdefense(tower.buffs[1]);
    status.set_buffhp(tower.buffs[2]);
    status.set_buffmagic(tower.buffs[3]);
    status.set_revivetime(tower.revives);
    if (tower.offerPending) {
        status.mutable_choosebuff()->set_three(P::BuffType(tower.offer[0]));
        status.mutable_choosebuff()->set_fifteen(P::BuffType(tower.offer[1]));
        status.mutable_choosebuff()->set_thirty(P::BuffType(tower.offer[2]));
    }
    return status;
}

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

// The scroll an attack on a debate position takes ("道德经卷"): the fight
// page shows how many the hero holds, and its rows attack only with one in
// the bag. A player gets it from the arena's first rank award (the rank
// award table's row); a "Buy" of it is sold at the item table's price.
constexpr long long kDebateScroll = 40125;

int heldOf(const WorldCharacter& hero, long long typeId)
{
    for (const WorldItem& item : hero.items)
        if (item.typeId == typeId) return item.count;
    return 0;
}

// Insight a holder gains for each minute he holds a position.
constexpr int kInsightPerMinute = 3;

// The insight a player gained in this fight: at the positions he lost and
// at those he holds.
// Insight is a figure: its sum stays within the figure's range.
int insightOf(const WorldDebate& debate, long long id)
{
    const auto banked = debate.banked.find(id);
    long long insight = banked == debate.banked.end() ? 0 : banked->second;
    for (const WorldDebatePosition& position : debate.positions)
        if (position.holderId == id) insight += position.ganwu;
    return static_cast<int>(std::min<long long>(insight, kWorldFigure));
}

// A figure the world grows by itself (minutes held, insight) stops at the
// end of its range.
int grownWithin(int figure, long long gain)
{
    return static_cast<int>(std::min<long long>(figure + gain, kWorldFigure));
}

// The held positions' minutes and insight counted up to `until` on the
// world's clock (whole minutes; the rest counts at the next look); a holder
// whose insight passes the top player's becomes the top player.
void countHeldMinutes(WorldDebate& debate, long long until)
{
    for (WorldDebatePosition& position : debate.positions) {
        if (position.holderId == 0) continue;
        // No position is held longer than a fight: a mark from before it
        // (or from the future of a clock set back) counts from now.
        if (position.countedAt == 0 || position.countedAt > until || until - position.countedAt > WorldDebate::kFightLasts)
            position.countedAt = until;
        const long long minutes = (until - position.countedAt) / 60;
        position.minutes = grownWithin(position.minutes, minutes);
        position.ganwu = grownWithin(position.ganwu, minutes * kInsightPerMinute);
        position.countedAt += minutes * 60;
    }
    for (const WorldDebatePosition& position : debate.positions) {
        if (position.holderId == 0) continue;
        const int insight = insightOf(debate, position.holderId);
        if (position.holderId != debate.topId && insight <= debate.topGanwu) continue;
        debate.topId = position.holderId;
        debate.topName = position.holderName;
        debate.topTypeId = position.holderTypeId;
        debate.topLevel = position.holderLevel;
        debate.topGanwu = std::max(debate.topGanwu, insight);
    }
}

// The debate's phases as the world's clock has them: a fight that reached
// its end closes (its top player is the winner to worship) and the worship
// runs to the next opening, which starts a fight with its positions free.
// While a fight runs the holders' minutes and insight grow with the clock.
void keepDebatePhase(WorldState& state)
{
    WorldDebate& debate = state.debate;
    const long long now = state.now();
    // A phase ends no further ahead than its length (a clock set back, or
    // an end at the far end of its range, starts it afresh).
    const long long lasts = debate.running ? WorldDebate::kFightLasts : WorldDebate::kWorshipLasts;
    if (debate.endsAt == 0 || debate.endsAt - now > lasts) debate.endsAt = now + lasts;
    while (now >= debate.endsAt) {
        if (debate.running) {
            countHeldMinutes(debate, debate.endsAt);
            if (debate.topId != 0) {
                debate.winnerName = debate.topName;
                debate.winnerTypeId = debate.topTypeId;
                debate.winnerLevel = debate.topLevel;
            }
            debate.endsAt += WorldDebate::kWorshipLasts;
        } else {
            for (WorldDebatePosition& position : debate.positions) position = WorldDebatePosition{};
            debate.banked.clear();
            debate.topId = 0;
            debate.topGanwu = 0;
            debate.endsAt += WorldDebate::kFightLasts;
            // Days away: the fights no one held brought nothing, so whole
            // days are passed at once.
            const long long day = WorldDebate::kFightLasts + WorldDebate::kWorshipLasts;
            if (now >= debate.endsAt + day) debate.endsAt += (now - debate.endsAt) / day * day;
        }
        debate.running = !debate.running;
    }
    if (debate.running) countHeldMinutes(debate, now);
}

P::LundaoStatus debateStatus(WorldState& state, const WorldCharacter& hero)
{
    keepDebatePhase(state);
    const WorldDebate& debate = state.debate;
    const long long heroId = hero.id;
    P::LundaoStatus status;
    status.set_canfight(debate.running);
    status.set_endtime(worldSecondsLeft(state, debate.endsAt,
                                        debate.running ? WorldDebate::kFightLasts : WorldDebate::kWorshipLasts));
    status.set_canadmire(!debate.running &&
                         std::find(debate.admired.begin(), debate.admired.end(), heroId) == debate.admired.end());
    if (!debate.winnerName.empty())
        *status.mutable_admiretarget() = otherPlayer(0, debate.winnerName, debate.winnerTypeId, debate.winnerLevel);
    if (!debate.running) return status;
    P::LundaoFightStatus* fight = status.mutable_fightstatus();
    fight->set_ganwutoday(insightOf(debate, heroId));
    fight->set_jinxianlingcount(heldOf(hero, kDebateScroll));
    if (debate.topId != 0) {
        *fight->mutable_topplayer() = otherPlayer(debate.topId, debate.topName, debate.topTypeId, debate.topLevel);
        fight->set_topplayerganwu(debate.topGanwu);
    }
    for (size_t i = 0; i < debate.positions.size(); ++i) {
        const WorldDebatePosition& held = debate.positions[i];
        P::LundaoPositionStatus* position = fight->add_positions();
        position->set_position(static_cast<int>(i));
        if (held.holderId == 0) continue;
        *position->mutable_player() = otherPlayer(held.holderId, held.holderName, held.holderTypeId, held.holderLevel);
        position->set_occupiedminutes(held.minutes);
        position->set_debuffvalue(held.debuff);
        position->set_ganwu(held.ganwu);
    }
    return status;
}

// The cool-down a summon or a fight starts, the damage of a fight, and the
// award of one (the alchemy herb, 40030).
constexpr int kLordCoolDown = 125;
constexpr int kLordDamage = 1000;
constexpr long long kLordAward = 40030;
constexpr int kLordAwardCount = 2;
// How long a summoned lord stays before it escapes.
constexpr int kLordStays = 3600;

// What clearing a cool-down costs, as the page and its rows ask it: 50
// ingots for each minute begun.
int clearingPrice(int coolDown)
{
    return 50 * (coolDown / 60 + 1);
}


P::GhostLord wireLord(const WorldState& state, const WorldLord& lord)
{
    P::GhostLord wire;
    wire.set_lordid(lord.id);
    wire.set_timeremaining(worldSecondsLeft(state, lord.escapesAt, kLordStays));
    wire.set_numberremaining(lord.fightsLeft);
    wire.set_finderid(lord.finderId);
    wire.set_findername(lord.finderName);
    wire.set_findertypeid(10001);
    wire.set_totalremaininghp(lord.hp);
    wire.set_totalhp(lord.totalHp);
    wire.set_level(lord.level);
    wire.set_lordtypeid(lord.typeId);
    wire.set_lordnumber(1);
    return wire;
}

// The list; the cool-down it tells the page is the one the page prices.
Step lordList(const WorldState& state, WorldCharacter& hero)
{
    P::GetGhostLordList list;
    for (const WorldLord& lord : hero.demonLords.lords) *list.add_mylordlist() = wireLord(state, lord);
    for (const WorldLord& lord : state.friendLords) *list.add_friendlordlist() = wireLord(state, lord);
    hero.demonLords.reportedCoolDown = worldSecondsLeft(state, hero.demonLords.coolDownEndsAt, kLordCoolDown);
    list.set_todaysummonlordremainingcount(hero.demonLords.summonsLeft);
    list.set_cooldowntime(hero.demonLords.reportedCoolDown);
    return Step::makeReply(kLordList, list);
}

// Whether a summon or fight may go on: no cool-down runs, or the command
// pays what the page asked to clear it (from the cool-down the page was
// told); false when it runs and is not paid for.
bool clearCoolDown(const WorldState& state, WorldCharacter& hero, bool pay)
{
    WorldDemonLords& lords = hero.demonLords;
    if (worldSecondsLeft(state, lords.coolDownEndsAt, kLordCoolDown) == 0) return true;
    const int price = clearingPrice(lords.reportedCoolDown);
    if (!pay || hero.dollar < price) return false;
    worldSpendIngots(hero, price);
    lords.coolDownEndsAt = 0;
    return true;
}

// One row of the tower's ranking: a player by how far he climbed.
struct TowerClimber {
    long long id;
    std::string name;
    int level;
    int group;
    int floor;
};

// The tower's ranking of today: the world's players who climbed (the first
// two of the social lists, on floors 30 and 12 of the first tier) and the
// hero, the higher floor first; the hero below a player on his own floor.
std::vector<TowerClimber> towerRanking(const WorldState& state, const WorldCharacter& hero)
{
    std::vector<TowerClimber> ranking;
    const int floors[] = {30, 12};
    for (size_t i = 0; i < state.social.players.size() && i < 2; ++i) {
        const WorldPlayer& player = state.social.players[i];
        ranking.push_back({player.id, player.name, player.level, 101, floors[i]});
    }
    const TowerClimber me{hero.id, hero.name, hero.level, hero.tower.group, hero.tower.floor};
    auto above = [&me](const TowerClimber& other) {
        return other.group > me.group || (other.group == me.group && other.floor >= me.floor);
    };
    ranking.insert(std::stable_partition(ranking.begin(), ranking.end(), above), me);
    return ranking;
}

size_t towerPlace(const WorldState& state, const WorldCharacter& hero)
{
    const std::vector<TowerClimber> ranking = towerRanking(state, hero);
    for (size_t i = 0; i < ranking.size(); ++i)
        if (ranking[i].id == hero.id) return i + 1;
    return 0;
}

// The start buff a day's climb leaves for the next: 5% for every ten stars.
constexpr int kStarsPerInheritedStep = 10;

P::AlchemistStatus alchemyStatus(const WorldCharacter& hero)
{
    P::AlchemistStatus status;
    status.set_level(hero.alchemy.level);
    status.set_exp(hero.alchemy.exp);
    return status;
}

}  // namespace

void worldTowerDayEnds(const WorldState& state, WorldCharacter& hero, long long days)
{
    const WorldTower& today = hero.tower;
    const bool climbed = today.allStars > 0 || today.group > 101 || today.floor > 1;
    WorldTower next;
    next.yesterdayStars = 0;
    next.yesterdayGroup = 0;
    next.yesterdayFloor = 0;
    next.yesterdayRank = 0;
    // A day away leaves no result; the day that just ended leaves the
    // climb's stars, the floor reached and the place the ranking gave it.
    if (days == 1 && climbed) {
        next.yesterdayStars = today.allStars;
        next.yesterdayGroup = today.group;
        next.yesterdayFloor = today.floor;
        next.yesterdayRank = static_cast<int>(towerPlace(state, hero));
    }
    next.inheritedBuff = kBuffStep * (next.yesterdayStars / kStarsPerInheritedStep);
    hero.tower = next;
}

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
            if (hero == nullptr || choice < 0 || choice > 3) return;
            WorldTower& tower = hero->tower;
            if (!tower.started) {
                worldAddTo(tower.buffs[choice], tower.inheritedBuff);
                tower.started = true;
            } else if (tower.offerPending && choice < 3 && tower.remainingStars >= kOfferCost[choice]) {
                tower.remainingStars -= kOfferCost[choice];
                tower.buffs[tower.offer[choice]] += kBuffStep;
                tower.offerPending = false;
            } else {
                // The buff page's own words for an offer the stars do not cover.
                steps.push_back(worldRefusal(tower.offerPending && choice < 3 ? "星星不够" : kWorldCannotNow));
                return;
            }
            steps.push_back(Step::makeReply(kStatus, towerStatus(tower)));
        });
        return steps;
    });

    // The floor's battle of the chosen difficulty, fought from the figures
    // against the floor's monsters; the difficulty's value is the stars won
    // times the difficulty. A lost battle costs a revive.
    server.onCommand("AttackLiudao", [&world](const Command& command) {
        const long long difficulty = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr || difficulty < 1 || difficulty > 3 || hero->tower.revives <= 0) return;
            WorldTower& tower = hero->tower;
            tower.started = true;
            const int t = static_cast<int>(difficulty) - 1;
            const long long floorId = levelIdOf(tower.group, tower.floor) + t;
            const WorldTables::TowerFloor* floor = state.tables().towerFloor(floorId);
            WorldBattlePlan plan;
            plan.battleType = 2;
            plan.levelId = floorId;
            plan.skipType = 2;
            plan.towerStarFactor = static_cast<int>(difficulty);
            // The tiers' monsters grow by ten levels a tier.
            const int enemyLevel = (floor ? floor->index : tower.floor) + 10 * (tower.group - 101);
            plan.defenders = worldMonsterSide(state.tables(), floor ? floor->leader : kTowerMonster,
                                              floor ? floor->monsters : 3, enemyLevel);
            const P::BattleResult battle = worldBattle(state.tables(), *hero, plan);
            steps.push_back(Step::makeReply(kBattleResult, battle));
            const int stars = battle.star();
            const bool firstWin = battle.win() && !tower.firstWinTaken[t];
            P::AttackLiudao reply;
            std::vector<Step> gains;
            // A difficulty's first win gives the award its button shows.
            if (firstWin && floor != nullptr)
                worldGrant(state, *hero, worldAwards(floor->firstWinAward), reply.mutable_awardlist(), gains);
            if (battle.win()) {
                const int value = stars * static_cast<int>(difficulty);
                const int gained = std::max(0, value - tower.history[t]);
                tower.history[t] = std::max(tower.history[t], value);
                tower.firstWinTaken[t] = true;
                tower.allStars += gained;
                tower.remainingStars += gained;
            } else {
                --tower.revives;
            }

            reply.set_success(battle.win());
            reply.set_remainingrevivetime(tower.revives);
            reply.set_currentstars(tower.allStars);
            reply.set_remainingstars(tower.remainingStars);
            reply.set_isfirstwin(firstWin);
            reply.set_stars(stars);
            for (Step& gain : gains) steps.push_back(std::move(gain));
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
            const bool beaten = tower.history[0] || tower.history[1] || tower.history[2];
            if (!beaten) return;
            if (tower.floor == kFloors) {
                if (tower.group >= kLastGroup || tower.history[2] == 0) return;
                ++tower.group;
                tower.floor = 1;
            } else {
                ++tower.floor;
            }
            std::fill(std::begin(tower.history), std::end(tower.history), 0);
            std::fill(std::begin(tower.firstWinTaken), std::end(tower.firstWinTaken), false);
            const int passed = tower.floor - 1;
            tower.offerPending = passed > 0 && passed % 3 == 0;
            P::LiudaoStatus status = towerStatus(tower);
            if (passed > 0 && passed % 5 == 0) {
                status.set_merit(kAwardMerit);
                status.set_coin(kAwardCoin);
                status.set_starsforaward(tower.allStars);
                hero->merit += kAwardMerit;
                hero->coin += kAwardCoin;
                // The award page shows them; the hero's record holds them.
                steps.push_back(worldCharacterUpdate(state.tables(), *hero));
            }
            steps.push_back(Step::makeReply(kStatus, status));
        });
        return steps;
    });

    server.onCommand("BuyLiudaoReviveTime", [&world](const Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            if (hero->dollar < kRevivePrice) {
                steps.push_back(worldRefusal(kWorldShortOfIngots));
                return;
            }
            worldSpendIngots(*hero, kRevivePrice);
            hero->tower.revives += kRevivesBought;
            P::BuyLiudaoReviveTime reply;
            reply.set_revivetime(hero->tower.revives);
            reply.set_dollar(hero->dollar);
            // The reply's balance is not read by the tower: the record brings
            // it, before the answer the tower redraws on.
            steps.push_back(worldCharacterUpdate(state.tables(), *hero));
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
            for (const TowerClimber& climber : towerRanking(state, *hero)) {
                P::LiudaoRankData* row = list.add_list();
                row->set_id(climber.id);
                row->set_name(climber.name);
                row->set_levelid(levelIdOf(climber.group, climber.floor));
                row->set_rank(++place);
                row->set_level(climber.level);
            }
            // A player who has not climbed today comes last, without a floor.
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
            steps.push_back(Step::makeReply(kLundaoStatus, debateStatus(state, *hero)));
        });
        return steps;
    });

    // The hero takes the position for a scroll (the world lets him win); a
    // holder that is no longer there makes the client refresh. Without a
    // scroll, or while the debate is closed, the status as it stands; his
    // own position is refused by the error reply.
    server.onCommand("AttackLundao", [&world](const Command& command) {
        const long long position = numberArgument(command.line, 0);
        const long long holder = numberArgument(command.line, 1);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            keepDebatePhase(state);
            WorldDebate& debate = state.debate;
            if (!debate.running || position < 0 || position >= static_cast<long long>(debate.positions.size()) ||
                heldOf(*hero, kDebateScroll) < 1) {
                steps.push_back(Step::makeReply(kLundaoStatus, debateStatus(state, *hero)));
                return;
            }
            // The page offers the hero's own position a fight button too and
            // leaves it to us: a fight against himself costs no scroll.
            if (debate.positions[static_cast<size_t>(position)].holderId == hero->id) {
                steps.push_back(worldRefusal("你已占领该位置，无需挑战"));
                return;
            }
            steps.push_back(worldGiveItem(state, *hero, kDebateScroll, -1));
            WorldDebatePosition& held = debate.positions[static_cast<size_t>(position)];
            P::AttackLundao reply;
            reply.set_emptyposition(held.holderId == 0);
            reply.set_needrefresh(held.holderId != holder);
            // The holder keeps the insight he gained there.
            if (held.holderId != 0) {
                int& banked = debate.banked[held.holderId];
                banked = grownWithin(banked, held.ganwu);
            }
            held = WorldDebatePosition{};
            held.countedAt = state.now();
            held.holderId = hero->id;
            held.holderName = hero->name;
            held.holderTypeId = hero->companions.empty() ? 10001 : hero->companions.front().typeId;
            held.holderLevel = hero->level;
            *reply.mutable_status() = debateStatus(state, *hero);
            steps.push_back(Step::makeReply(kAttackLundao, reply));
        });
        return steps;
    });

    server.onCommand("AdmireLundao", [&world](const Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            keepDebatePhase(state);
            WorldDebate& debate = state.debate;
            if (hero == nullptr) return;
            // The worship page's own words for a second worship.
            if (debate.running ||
                std::find(debate.admired.begin(), debate.admired.end(), hero->id) != debate.admired.end()) {
                steps.push_back(worldRefusal(debate.running ? kWorldCannotNow : "今日已经膜拜过，请明日再来。"));
                return;
            }
            debate.admired.push_back(hero->id);
            P::AdmireLundao reply;
            reply.set_ganwu(50);
            steps.push_back(Step::makeReply(kAdmireLundao, reply));
        });
        return steps;
    });

    // Not a game command: the walk's way to a hero of the trials' levels
    // (the world's hero starts at level 1); his own companion rises with
    // him, and its record, the lineup's power and the hero's record follow.
    server.onCommand("WorldSetHeroLevel", [&world](const Command& command) {
        const long long level = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr || level < 1 || level > 100) return;
            hero->level = static_cast<int>(level);
            for (WorldCompanion& companion : hero->companions) {
                if (!companion.isMain) continue;
                companion.level = hero->level;
                steps.push_back(worldCompanionUpdate(state.tables(), companion, hero));
            }
            steps.push_back(worldBattlePowerUpdate(state.tables(), *hero));
            steps.push_back(worldCharacterUpdate(state.tables(), *hero));
        });
        return steps;
    });

    server.onCommand("GetLordList", [&world](const Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            if (WorldCharacter* hero = state.heroOf(command.connection)) steps.push_back(lordList(state, *hero));
        });
        return steps;
    });

    // "SummonGhostLord false" while no cool-down runs, "... true" paying to
    // clear it: a new lord, the first fight's award, then the fresh list. A
    // summon the day has none left for, or one the cool-down holds back,
    // gets the list as it stands and the error reply.
    server.onCommand("SummonGhostLord", [&world](const Command& command) {
        const bool pay = command.line.find("true") != std::string::npos;
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            WorldDemonLords& lords = hero->demonLords;
            const int dollar = hero->dollar;
            if (lords.summonsLeft > 0 && clearCoolDown(state, *hero, pay)) {
                --lords.summonsLeft;
                WorldLord lord;
                lord.id = state.nextId++;
                lord.finderId = hero->id;
                lord.finderName = hero->name;
                lord.level = hero->level;
                lord.hp = lord.totalHp - kLordDamage;
                lord.fightsLeft = 4;
                lord.escapesAt = state.now() + kLordStays;
                lords.lords.push_back(lord);
                lords.coolDownEndsAt = state.now() + kLordCoolDown;
                P::SummonGhostLord reply;
                reply.set_lordid(lord.id);
                reply.mutable_fightresult()->set_lordid(lord.id);
                *reply.mutable_fightresult()->add_awardlist() = worldItemAward(kLordAward, kLordAwardCount);
                if (hero->dollar != dollar) steps.push_back(worldCharacterUpdate(state.tables(), *hero));
                steps.push_back(worldGiveItem(state, *hero, kLordAward, kLordAwardCount));
                steps.push_back(Step::makeReply(kSummonLord, reply));
                steps.push_back(lordList(state, *hero));
                return;
            }
            // The list as it stands, then the refusal: the summon waits for
            // its own answer, which the list is not.
            steps.push_back(lordList(state, *hero));
            const bool cooling = worldSecondsLeft(state, lords.coolDownEndsAt, kLordCoolDown) > 0;
            steps.push_back(worldRefusal(lords.summonsLeft <= 0 ? "今日降妖次数已经用完"
                                         : cooling && pay     ? "元宝不足，无法清除冷却时间"
                                                              : kWorldCannotNow));
        });
        return steps;
    });

    // "FightGhostLord <finder> <lord> <pay>": a fight against a live lord of
    // the list (the hero's own or a world player's). A lord killed or
    // escaped, or a fight the cool-down holds back, gets the list as it
    // stands.
    server.onCommand("FightGhostLord", [&world](const Command& command) {
        const long long lordId = numberArgument(command.line, 1);
        const bool pay = command.line.find("true") != std::string::npos;
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            WorldLord* lord = nullptr;
            for (WorldLord& own : hero->demonLords.lords)
                if (own.id == lordId) lord = &own;
            for (WorldLord& other : state.friendLords)
                if (other.id == lordId) lord = &other;
            const int dollar = hero->dollar;
            if (lord != nullptr && lord->fightsLeft > 0 && worldSecondsLeft(state, lord->escapesAt, kLordStays) > 0 &&
                clearCoolDown(state, *hero, pay)) {
                lord->hp = std::max(0, lord->hp - kLordDamage);
                lord->fightsLeft = lord->hp == 0 ? 0 : lord->fightsLeft - 1;
                hero->demonLords.coolDownEndsAt = state.now() + kLordCoolDown;
                P::FightGhostLord reply;
                reply.set_lordid(lord->id);
                *reply.add_awardlist() = worldItemAward(kLordAward, kLordAwardCount);
                if (hero->dollar != dollar) steps.push_back(worldCharacterUpdate(state.tables(), *hero));
                steps.push_back(worldGiveItem(state, *hero, kLordAward, kLordAwardCount));
                steps.push_back(Step::makeReply(kFightLord, reply));
            }
            steps.push_back(lordList(state, *hero));
        });
        return steps;
    });

    server.onCommand("GetAlchemistStatus", [&world](const Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            if (WorldCharacter* hero = state.heroOf(command.connection))
                steps.push_back(Step::makeReply(kAlchemyStatus, alchemyStatus(*hero)));
        });
        return steps;
    });

    // "MakeAlchemist <id>": an open recipe of the recipe table whose
    // materials the hero holds; the materials go, the product comes, the
    // experience may raise the alchemy level by the level table (each level
    // reached gives its award). A recipe he cannot make gets the status as
    // it stands.
    server.onCommand("MakeAlchemist", [&world](const Command& command) {
        const long long id = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            const WorldTables& tables = state.tables();
            const WorldAlchemyRecipe* recipe = nullptr;
            for (const WorldAlchemyRecipe& row : tables.alchemyRecipes())
                if (row.id == id) recipe = &row;
            const std::vector<WorldAward> needs = worldAwards(recipe ? recipe->needs : std::string());
            bool makes = recipe != nullptr && recipe->opensAt <= hero->alchemy.level;
            for (const WorldAward& need : needs) {
                const int held = need.kind == 101 ? hero->coin : heldOf(*hero, need.typeId);
                makes = makes && held >= need.count;
            }
            if (!makes) {
                // The status, then the refusal: the recipe waits for its own answer.
                steps.push_back(Step::makeReply(kAlchemyStatus, alchemyStatus(*hero)));
                steps.push_back(worldRefusal(recipe == nullptr || recipe->opensAt > hero->alchemy.level
                                                 ? kWorldCannotNow
                                                 : "材料不足"));
                return;
            }
            std::vector<WorldAward> taken;
            for (const WorldAward& need : needs) taken.push_back({need.kind, need.typeId, -need.count});
            P::MakeAlchemist reply;
            worldGrant(state, *hero, taken, nullptr, steps);
            worldGrant(state, *hero, worldAwards(recipe->makes), reply.mutable_award(), steps);
            WorldAlchemy& alchemy = hero->alchemy;
            alchemy.exp += recipe->exp;
            std::vector<Step> levelUps;
            for (const WorldAlchemyLevel* row = tables.alchemyLevel(alchemy.level);
                 row != nullptr && row->upgradeExp > 0 && alchemy.exp >= row->upgradeExp &&
                 tables.alchemyLevel(alchemy.level + 1) != nullptr;
                 row = tables.alchemyLevel(alchemy.level)) {
                alchemy.exp -= row->upgradeExp;
                ++alchemy.level;
                worldLevelUpGrant(state, *hero,
                                  worldLevelUpAward(tables.alchemyLevel(alchemy.level)->award, hero->vip), 2, levelUps);
            }
            if (!levelUps.empty()) levelUps.push_back(worldCharacterUpdate(tables, *hero));
            reply.set_id(recipe->id);
            *reply.mutable_status() = alchemyStatus(*hero);
            steps.push_back(Step::makeReply(kMakeAlchemy, reply));
            for (Step& step : levelUps) steps.push_back(std::move(step));
        });
        return steps;
    });
}

}  // namespace standin
