// The ranked event: the status of a tier in the world's scripted phase (1
// sign-up, 2 preparation, 3 and 4 the bracket, 5 not held) with its
// bracket of up to fifteen battles and their stored battles; sign-ups
// ("BaoMing" while sign-up is open), bets ("XiaZhu" on a player of the
// bracket shown, once per hero), past champions ("History") and the last
// edition's bracket ("Last", empty when it was not fought).

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldBattles.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

using Step = StandInGameServer::Step;
using Command = StandInGameServer::Command;
namespace P = Vx::Protocol;

constexpr int kStatus = 1238;
constexpr int kBaoMing = 1239;
constexpr int kXiaZhu = 1240;
constexpr int kHistory = 1241;
constexpr int kLast = 1242;

const char* const kNames[16] = {"程远舟", "叶清歌", "苏晚晴", "小蛮",   "石小川", "白芷",   "温若霜", "石头",
                                "宁远征", "方素衣", "柳依依", "凌天行", "玄衡",   "青瑶",   "紫苏",   "重岳"};
// The players' lead companions, of one grade: the bracket's fights go to
// the player of the higher level.
const long long kLeads[4] = {10031, 10032, 10033, 10034};
// A contestant without a lineup record fights with these monsters.
constexpr long long kStandInMonster = 90005;
constexpr int kStandInMonsters = 2;
const char* const kServers[2] = {"青云", "碧落"};

// The side a contestant fights with: his lead companion at his level, or
// monsters of his level without one.
std::vector<WorldFighter> sideOf(const WorldTables& tables, const P::Others& player, long long firstId)
{
    if (player.actortypeids_size() == 0)
        return worldMonsterSide(tables, kStandInMonster, kStandInMonsters, player.level());
    return worldCompanionSide(tables, {player.actortypeids(0)}, player.level(), firstId);
}

// Whether `other1` wins battle i of the bracket (its first eight battles
// pair the players 2i and 2i + 1; the winners meet in the later ones).
bool firstWins(int battle)
{
    return battle % 3 != 1;
}

// The battles each of the sixteen players wins in the whole bracket; a
// player's level grows with them, so every pair's fight goes his way.
std::vector<int> winsOf()
{
    std::vector<int> wins(16, 0);
    std::vector<int> winners(15);
    for (int i = 0; i < 15; ++i) {
        int first = 0, second = 0;
        if (i < 8) {
            first = 2 * i;
            second = 2 * i + 1;
        } else {
            const int from = i < 12 ? 2 * (i - 8) : i < 14 ? 8 + 2 * (i - 12) : 12;
            first = winners[from];
            second = winners[from + 1];
        }
        winners[i] = firstWins(i) ? first : second;
        ++wins[winners[i]];
    }
    return wins;
}

P::XianWangOther contestant(const WorldTables& tables, int tier, int k)
{
    P::XianWangOther other;
    P::Others* player = other.mutable_others();
    player->set_id(8800000000LL + tier * 100 + k);
    player->set_name(kNames[k]);
    static const std::vector<int> wins = winsOf();
    player->set_level(30 + 5 * wins[k]);
    player->set_rank(k + 1);
    // The last one lost his lineup record: no lead companion.
    if (k != 15) player->add_actortypeids(kLeads[k % 4]);
    player->set_battlepower(worldSidePower(sideOf(tables, *player, 1)));
    other.set_serverid(1 + k % 2);
    other.set_servername(kServers[k % 2]);
    other.set_xiazhunumber(10 * k + tier);
    return other;
}

int stageOfKnownBattles(int count)
{
    if (count <= 8) return 16;
    if (count <= 12) return 8;
    if (count <= 14) return 4;
    return 2;
}

int tierOf(const WorldRanked& ranked, int tier, const WorldCharacter& hero)
{
    if (tier >= 0) return tier;
    int found = 0;
    for (size_t i = 0; i < ranked.tiers.size(); ++i)
        if (ranked.tiers[i].minLevel <= hero.level && hero.level <= ranked.tiers[i].maxLevel) found = static_cast<int>(i);
    return found;
}

bool validTier(const WorldRanked& ranked, int tier)
{
    return tier >= 0 && tier < static_cast<int>(ranked.tiers.size());
}

}  // namespace

P::XianWangBattleAll rankedBracket(const WorldTables& tables, const WorldRanked& ranked, int tier, bool full)
{
    const int known = full ? 15 : std::min(ranked.battles, 15);
    const int decided = full ? 15 : std::min(ranked.decided, known);
    P::XianWangBattleAll all;
    // Winners of each battle, for the next stage's pairs.
    std::vector<P::XianWangOther> winners(15);
    for (int i = 0; i < known; ++i) {
        P::XianWangBattle* battle = all.add_battles();
        if (i < 8) {
            *battle->mutable_other1() = contestant(tables, tier, 2 * i);
            *battle->mutable_other2() = contestant(tables, tier, 2 * i + 1);
        } else {
            const int from = i < 12 ? 2 * (i - 8) : i < 14 ? 8 + 2 * (i - 12) : 12;
            if (from >= decided || from + 1 >= decided) {
                // A pair waits for its players; the first is known once decided.
                if (from < decided) *battle->mutable_other1() = winners[from];
                continue;
            }
            *battle->mutable_other1() = winners[from];
            *battle->mutable_other2() = winners[from + 1];
        }
        if (i >= decided) continue;
        // The pair's bouts, fought from the two contestants' figures, decide it.
        const P::Others& first = battle->other1().others();
        const P::Others& second = battle->other2().others();
        WorldBattlePlan plan;
        plan.battleType = 1;
        plan.skipType = 2;
        plan.attackers = sideOf(tables, first, 1);
        plan.attackerLeader = first.id();
        plan.attackerName = first.name();
        plan.defenders = sideOf(tables, second, 1);
        plan.defenderLeader = second.id();
        plan.defenderName = second.name();
        const P::BattleResult bout = worldBattle(tables, WorldCharacter(), plan);
        battle->set_win(bout.win());
        winners[i] = bout.win() ? battle->other1() : battle->other2();
        for (int j = 0; j < ranked.storedPerBattle; ++j) *battle->add_battle() = bout;
    }
    return all;
}

P::XianWangStatus rankedStatus(const WorldTables& tables, const WorldRanked& ranked, int tier,
                               const WorldCharacter& hero)
{
    tier = tierOf(ranked, tier, hero);
    P::XianWangStatus status;
    status.set_type(P::XianWangStatusType(ranked.phase));
    status.set_othernumber(16);
    status.set_levelidx(tier);
    status.set_week(1);
    status.set_baoming(ranked.signedUp.count(hero.id) > 0);
    if (!ranked.rules.empty()) status.set_rules(ranked.rules);
    status.set_remake(ranked.remake);
    for (const WorldRankedTier& entry : ranked.tiers) {
        P::XianWangConfig* config = status.add_config();
        config->set_minlevel(entry.minLevel);
        config->set_maxlevel(entry.maxLevel);
        if (!entry.award.empty()) config->set_award(entry.award);
    }
    if (ranked.phase == 3 || ranked.phase == 4) *status.mutable_battles() = rankedBracket(tables, ranked, tier).battles();
    const auto bet = ranked.bets.find(hero.id);
    if (bet != ranked.bets.end() && bet->second.tier == tier) {
        status.set_xiazhuserverid(bet->second.serverId);
        status.set_xiazhuplayerid(bet->second.playerId);
        status.set_xiazhutype(bet->second.choice);
        status.set_xiazhuturn(bet->second.stage);
    }
    return status;
}

P::XianWangHistory rankedHistory(const WorldRanked& ranked, int tier)
{
    P::XianWangHistory history;
    history.set_pageindex(1);
    history.set_pagesize(10);
    if (!validTier(ranked, tier)) return history;
    const std::vector<std::string>& champions = ranked.tiers[tier].champions;
    for (size_t i = 0; i < champions.size(); ++i) {
        P::XianWangOther* other = history.add_others();
        other->mutable_others()->set_id(8900000000LL + tier * 100 + static_cast<long long>(i));
        other->mutable_others()->set_name(champions[i]);
        other->mutable_others()->set_level(60);
        other->mutable_others()->set_rank(1);
        other->set_serverid(1 + static_cast<int>(i) % 2);
        other->set_servername(kServers[i % 2]);
        other->set_historyindex(static_cast<int>(i) + 1);
    }
    return history;
}

WorldRanked rankedDemo(int phase)
{
    WorldRanked ranked;
    ranked.phase = phase;
    // Award texts list the places from the last sixteen up to the champion.
    ranked.tiers = {
        {1, 39, "7:40006:1#7:40006:2#7:40006:3#7:40019:2,7:40006:4#7:40019:5,7:40006:5", {"凌天行", "方素衣"}},
        {40, 69, "7:40006:2#7:40006:4#7:40019:3#7:40019:6#7:40019:10,7:40006:8", {"程远舟", "苏晚晴", "石小川"}},
        {70, 120, "7:40019:5#7:40019:20", {}},
    };
    ranked.rules = "每周一至周三报名，周四起进行十六强淘汰赛。</三界豪杰齐聚，争夺仙王之位！";
    ranked.remake = "支持一位选手#为他呐喊助威#每届只能下注一次";
    return ranked;
}

void installRankedReplies(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();

    server.onCommand("XianWangStatus", [&world](const Command& command) {
        const long long tier = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            steps.push_back(Step::makeReply(kStatus, rankedStatus(state.tables(), state.ranked, static_cast<int>(tier), *hero)));
        });
        return steps;
    });

    // World-only: the walk moves the event to another phase (the status
    // type), for every hero, to show its screens.
    server.onCommand("WorldSetRankedPhase", [&world](const Command& command) {
        const long long phase = numberArgument(command.line);
        if (phase < 1 || phase > 5) return std::vector<Step>{};
        world.withState([&](WorldState& state) { state.ranked.phase = static_cast<int>(phase); });
        world.log("ranked phase " + std::to_string(phase));
        return std::vector<Step>{};
    });

    server.onCommand("BaoMing", [&world](const Command& command) {
        const int tier = intArgument(command.line);
        P::XianWangBaoMing reply;
        reply.set_success(false);
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr || state.ranked.phase != 1 || !validTier(state.ranked, tier)) return;
            // A second sign-up uploads the lineup again.
            state.ranked.signedUp[hero->id] = tier;
            reply.set_success(true);
        });
        world.log("ranked sign-up " + std::to_string(tier) + (reply.success() ? "" : " refused"));
        return std::vector<Step>{Step::makeReply(kBaoMing, reply)};
    });

    server.onCommand("XiaZhu", [&world](const Command& command) {
        const int tier = intArgument(command.line, 0);
        const long long playerId = numberArgument(command.line, 1);
        const int choice = intArgument(command.line, 2);
        P::XianWangXiaZhu reply;
        reply.set_success(false);
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            WorldRanked& ranked = state.ranked;
            if (hero == nullptr || (ranked.phase != 3 && ranked.phase != 4) || !validTier(ranked, tier)) return;
            if ((choice != 1 && choice != 2) || ranked.bets.count(hero->id) > 0) return;
            const P::XianWangBattleAll bracket = rankedBracket(state.tables(), ranked, tier);
            for (const P::XianWangBattle& battle : bracket.battles())
                for (const P::XianWangOther* other : {&battle.other1(), &battle.other2()}) {
                    if (other->others().id() != playerId || reply.success()) continue;
                    ranked.bets[hero->id] = {tier, playerId, other->serverid(), choice,
                                             stageOfKnownBattles(bracket.battles_size())};
                    reply.set_success(true);
                }
        });
        world.log("ranked bet " + std::to_string(playerId) + (reply.success() ? "" : " refused"));
        return std::vector<Step>{Step::makeReply(kXiaZhu, reply)};
    });

    server.onCommand("History", [&world](const Command& command) {
        const int tier = intArgument(command.line);
        P::XianWangHistory reply;
        world.withState([&](WorldState& state) { reply = rankedHistory(state.ranked, tier); });
        return std::vector<Step>{Step::makeReply(kHistory, reply)};
    });

    server.onCommand("Last", [&world](const Command& command) {
        const int tier = intArgument(command.line);
        P::XianWangBattleAll reply;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero && state.ranked.lastEdition && validTier(state.ranked, tier))
                reply = rankedBracket(state.tables(), state.ranked, tier, true);
        });
        return std::vector<Step>{Step::makeReply(kLast, reply)};
    });
}

}  // namespace standin
