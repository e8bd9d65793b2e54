// The campaign's commands: the level records, a level's battle with its
// result, sweeps and the two purchases (a level's attempts, the sweep
// cool-down). A scene's peach ("EatPeach") is answered with the welfare
// replies (WelfareReplies.cpp).

#include <algorithm>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldBattles.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace P = Vx::Protocol;

namespace {

using Step = StandInGameServer::Step;

// The sweep's cool-down; what a level costs, allows and gives comes from the
// level table, a level's fresh attempts from the reset price table.
constexpr int kSweepCoolDown = 300;
// Ingots of a begun block of the cool-down's minutes, as the level detail
// asks them, and the VIP level that may pay to clear it or to buy attempts.
constexpr int kCoolDownBlockPrice = 30;
constexpr int kCoolDownBlockMinutes = 3;
constexpr int kPurchaseVip = 2;
const char kNoAttemptsLeft[] = "该副本今天的挑战次数已用完！";
const char kCoolDownVip[] = "用元宝清除冷却时间需要达到VIP2级";
const char kIngotsShort[] = "元宝不足";
// The level list's words for a level whose predecessor is not yet won, and
// the sweep button's for stamina short of a run.
const char kLevelLocked[] = "打掉前一关才能继续除魔";
const char kStaminaShort[] = "体力不足";

WorldLevelRecord& recordOf(WorldCharacter& hero, long long levelId)
{
    for (WorldLevelRecord& record : hero.levels) {
        if (record.levelId == levelId) return record;
    }
    hero.levels.push_back({levelId, 0});
    return hero.levels.back();
}

int sweepLeft(const WorldState& state, const WorldCharacter& hero)
{
    return worldSecondsLeft(state, hero.sweepReadyAt, kSweepCoolDown);
}

// The ingots that clear a sweep cool-down with `secondsLeft` to run, as the
// level detail asks them.
int worldCoolDownPrice(int secondsLeft)
{
    // The level detail reads the time left as a time of day: its minutes
    // (whole hours dropped) in begun blocks of three, at least one while
    // seconds remain.
    const int minutes = secondsLeft % 3600 / 60;
    const int seconds = secondsLeft % 60;
    int blocks = (minutes + kCoolDownBlockMinutes - 1) / kCoolDownBlockMinutes;
    if (blocks == 0 && seconds > 0) blocks = 1;
    return blocks * kCoolDownBlockPrice;
}

// The level's battle: the hero's lineup against the level's monsters at
// the level's enemy level, for the level's coins and experience.
P::BattleResult levelBattle(const WorldTables& tables, const WorldCharacter& hero, const WorldLevel& level)
{
    WorldBattlePlan plan;
    plan.levelId = level.id;
    plan.defenders = worldMonsterSide(tables, level.leader, level.monsters, level.enemyLevel);
    plan.coin = level.coin;
    plan.exp = level.exp;
    return worldBattle(tables, hero, plan);
}

// The level the hero may attack: the first of the first scene, one whose
// predecessor he has won, or a scene's exploration level once every other
// level of its scene has three stars.
bool isOpen(const WorldTables& tables, const WorldCharacter& hero, const WorldLevel& level)
{
    if (level.id > 50900) return worldSceneAllStars(tables, hero, level.sceneId);
    const WorldLevel* before = tables.level(level.id - 1);
    if (before == nullptr) return true;
    for (const WorldLevelRecord& record : hero.levels)
        if (record.levelId == before->id) return record.star > 0;
    return false;
}

}  // namespace

bool worldSceneAllStars(const WorldTables& tables, const WorldCharacter& hero, long long sceneId)
{
    for (const WorldLevel& level : tables.levels()) {
        if (level.sceneId != sceneId || level.id > 50900) continue;
        int star = 0;
        for (const WorldLevelRecord& record : hero.levels)
            if (record.levelId == level.id) star = record.star;
        if (star < 3) return false;
    }
    return true;
}

P::GetLevelRecords worldLevelRecords(const WorldState& state, const WorldCharacter& hero)
{
    P::GetLevelRecords records;
    records.set_currentsceneid(hero.currentSceneId);
    records.set_currentlevelid(hero.currentLevelId);
    records.set_nextsweeptime(sweepLeft(state, hero));
    const WorldTables& tables = state.tables();
    for (const WorldLevelRecord& level : hero.levels) {
        P::LevelRecord* record = records.add_recordlist();
        record->set_levelid(level.levelId);
        record->set_star(level.star);
        record->set_attackcounttoday(level.attacksToday);
        // Whether its scene's peach (the all-three-star award) was taken:
        // the campaign's row shows it taken after a new login too.
        const WorldLevel* row = tables.level(level.levelId);
        if (row != nullptr)
            record->set_peacheaten(std::find(hero.peachesEaten.begin(), hero.peachesEaten.end(), row->sceneId) !=
                                   hero.peachesEaten.end());
    }
    return records;
}

void installCampaignReplies(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();

    server.onCommand("GetLevelRecords", [&world](const StandInGameServer::Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            if (WorldCharacter* hero = state.heroOf(command.connection)) {
                steps.push_back(Step::makeReply(51, worldLevelRecords(state, *hero)));
            }
        });
        return steps;
    });

    // The level's battle, fought from the figures; a win spends the level's
    // stamina and an attempt, pays its coins and experience (and, the first
    // time the level has three stars, its clearance award) and raises the
    // level's stars to the battle's, a loss costs nothing.
    server.onCommand("AttackLevel", [&world](const StandInGameServer::Command& command) {
        const long long levelId = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            const WorldTables& tables = state.tables();
            const WorldLevel* level = tables.level(levelId);
            if (hero == nullptr || level == nullptr) return;
            // Refused in the words of the level list's own checks: a level
            // not yet open, the day's attempts used, stamina short of the
            // level's cost (the list sends the attack from 1 stamina on).
            if (!isOpen(tables, *hero, *level)) {
                steps.push_back(worldRefusal(kLevelLocked));
                return;
            }
            int attacksToday = 0;
            for (const WorldLevelRecord& done : hero->levels)
                if (done.levelId == levelId) attacksToday = done.attacksToday;
            if (attacksToday >= level->dailyLimit || hero->stamina < level->stamina) {
                steps.push_back(worldRefusal(attacksToday >= level->dailyLimit ? kNoAttemptsLeft : kStaminaShort));
                return;
            }
            WorldLevelRecord& record = recordOf(*hero, levelId);
            P::BattleResult battle = levelBattle(tables, *hero, *level);
            std::vector<Step> levelUps;
            if (battle.win()) {
                hero->stamina -= level->stamina;
                hero->coin += level->coin;
                // The level's clearance award, which its detail shows: given
                // with the battle when the level first reaches three stars
                // (the detail marks it then).
                if (record.star < 3 && battle.star() >= 3)
                    worldGrant(state, *hero, worldAwards(level->clearanceAward), battle.mutable_otheraward(), levelUps,
                               false);
                worldGainExp(state, *hero, level->exp, levelUps);
                ++record.attacksToday;
                record.star = std::max(record.star, battle.star());
                hero->currentSceneId = level->sceneId;
                hero->currentLevelId = std::max(hero->currentLevelId, levelId);
            }
            steps.push_back(Step::makeReply(14, battle));
            P::AttackLevel reply;
            reply.set_levelid(levelId);
            reply.set_star(battle.star());
            reply.set_attackcounttoday(record.attacksToday);
            reply.set_sceneid(level->sceneId);
            steps.push_back(worldCharacterUpdate(tables, *hero));
            steps.push_back(Step::makeReply(151, reply));
            for (Step& step : levelUps) steps.push_back(std::move(step));
        });
        world.log("attack level " + std::to_string(levelId));
        return steps;
    });

    // One run per attempt left today that the stamina pays for; then the
    // cool-down.
    server.onCommand("SweepLevel", [&world](const StandInGameServer::Command& command) {
        const long long levelId = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            const WorldLevel* level = state.tables().level(levelId);
            if (hero == nullptr || level == nullptr || sweepLeft(state, *hero) > 0) return;
            int star = 0;
            for (const WorldLevelRecord& won : hero->levels)
                if (won.levelId == levelId) star = won.star;
            // What the level detail offers no sweep for (a level never won)
            // is refused, and so is one that would run nothing, in the
            // detail's words: the day's attempts used, stamina short of a
            // run.
            if (star < 1) {
                steps.push_back(worldRefusal(kWorldCannotNow));
                return;
            }
            WorldLevelRecord& record = recordOf(*hero, levelId);
            if (record.attacksToday >= level->dailyLimit || hero->stamina < level->stamina) {
                steps.push_back(worldRefusal(record.attacksToday >= level->dailyLimit ? kNoAttemptsLeft : kStaminaShort));
                return;
            }
            P::SweepLevel reply;
            reply.set_levelid(levelId);
            // A won level is swept up to five runs (ten from VIP 4), while
            // attempts and stamina last.
            const int most = hero->vip < 4 ? 5 : 10;
            std::vector<Step> levelUps;
            while (record.star > 0 && reply.resultlist_size() < most && record.attacksToday < level->dailyLimit &&
                   hero->stamina >= level->stamina) {
                ++record.attacksToday;
                hero->stamina -= level->stamina;
                hero->coin += level->coin;
                worldGainExp(state, *hero, level->exp, levelUps);
                P::SweepLevelResult* run = reply.add_resultlist();
                run->mutable_battleaward()->set_coin(level->coin);
                run->mutable_battleaward()->set_cexp(level->exp);
                if (!hero->companions.empty()) {
                    P::NpcExpAward* exp = run->mutable_battleaward()->add_npcawards();
                    exp->set_id(hero->companions[0].id);
                    exp->set_exp(level->exp);
                    exp->set_newexp(hero->exp);
                    exp->set_type(P::ExpType(1));
                }
            }
            hero->sweepReadyAt = state.now() + kSweepCoolDown;
            reply.set_updatedattackcount(record.attacksToday);
            reply.set_nextsweeptime(kSweepCoolDown);
            steps.push_back(worldCharacterUpdate(state.tables(), *hero));
            steps.push_back(Step::makeReply(154, reply));
            for (Step& step : levelUps) steps.push_back(std::move(step));
        });
        world.log("sweep level " + std::to_string(levelId));
        return steps;
    });

    server.onCommand("BuyAttackLevelTimes", [&world](const StandInGameServer::Command& command) {
        const long long levelId = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            const WorldLevel* level = state.tables().level(levelId);
            // The level detail offers fresh attempts from VIP 2, at the
            // reset table's price of the purchases made today; never for an
            // exploration level.
            if (hero == nullptr) return;
            const int price = state.tables().levelResetPrice(hero->boughtAttackTimes);
            // Refused by the error reply, in the words the level's screens
            // use for what they would not offer. The list offers fresh
            // attempts only once the day's are used: a purchase while the
            // level has attempts left (its prompt left open across
            // midnight, or sent again) takes nothing.
            int attacksToday = 0;
            for (const WorldLevelRecord& record : hero->levels)
                if (record.levelId == levelId) attacksToday = record.attacksToday;
            const bool attemptsLeft = level != nullptr && attacksToday < level->dailyLimit;
            const char* refusal = level == nullptr || levelId > 50900 || hero->vip < kPurchaseVip
                                      ? kNoAttemptsLeft
                                  : attemptsLeft         ? kWorldCannotNow
                                  : hero->dollar < price ? kIngotsShort
                                                         : nullptr;
            if (refusal != nullptr) {
                steps.push_back(worldRefusal(refusal));
                return;
            }
            worldSpendIngots(*hero, price);
            ++hero->boughtAttackTimes;
            recordOf(*hero, levelId).attacksToday = 0;
            P::BuyAttackLevelTimes reply;
            reply.set_levelid(levelId);
            reply.set_newdollar(hero->dollar);
            reply.set_boughttimes(hero->boughtAttackTimes);
            // The hero's record first: the campaign's top bar redraws on it
            // (the answer only sets the model's ingots).
            steps.push_back(worldCharacterUpdate(state.tables(), *hero));
            steps.push_back(Step::makeReply(152, reply));
        });
        return steps;
    });

    server.onCommand("CoolDownSweepLevel", [&world](const StandInGameServer::Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            const int price = worldCoolDownPrice(sweepLeft(state, *hero));
            if (hero->vip < kPurchaseVip || hero->dollar < price) {
                steps.push_back(worldRefusal(hero->vip < kPurchaseVip ? kCoolDownVip : kIngotsShort));
                return;
            }
            worldSpendIngots(*hero, price);
            hero->sweepReadyAt = 0;
            P::CoolDownSweepLevel reply;
            reply.set_newdollar(hero->dollar);
            steps.push_back(worldCharacterUpdate(state.tables(), *hero));
            steps.push_back(Step::makeReply(156, reply));
        });
        return steps;
    });
}

}  // namespace standin
