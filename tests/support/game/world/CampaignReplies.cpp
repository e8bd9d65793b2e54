// The campaign's commands: the level records, a level's battle with its
// result, sweeps and the two purchases (a level's attempts, the sweep
// cool-down). A scene's peach ("EatPeach") is answered with the welfare
// replies (WelfareReplies.cpp).

#include <chrono>

#include "Classes/main/protocol/Morvane.pb.h"
#include "tests/support/game/world/StandInWorld.h"
#include "tests/support/game/world/WorldBattles.h"
#include "tests/support/game/world/WorldReplies.h"

namespace marmot {
namespace test {

namespace P = Vx::Protocol;

namespace {

using Step = StandInGameServer::Step;

// What every level of the world costs and allows (the client's level table
// holds the same values).
constexpr int kStaminaCost = 6;
// Attacks and sweep runs both count into a record's attacksToday, so they share these five; a
// level's full day costs 5 * 6 = 30 stamina.
constexpr int kDailyLimit = 5;
constexpr int kSweepCoolDown = 300;
constexpr int kAttemptPrice = 20;
constexpr int kCoolDownPrice = 30;
constexpr int kLevelCoin = 100;
constexpr int kLevelExp = 50;

// Whole seconds of the system clock. sweepReadyAt is stored on this scale, so it may only be set
// from or compared with this clock.
long long nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Finds the level's record or appends one, so callers need no null check, and even an attack
// refused for lack of stamina leaves a record behind. The reference points into hero.levels: don't
// hold it across a call that may append another record.
WorldLevelRecord& recordOf(WorldCharacter& hero, long long levelId)
{
    for (WorldLevelRecord& record : hero.levels) {
        if (record.levelId == levelId) return record;
    }
    hero.levels.push_back({levelId, 0});
    return hero.levels.back();
}

// Seconds until the hero may sweep again, never negative. With sweepReadyAt 1000 it gives 60 at
// 940 and 0 at 1010; a sweepReadyAt of 0 therefore means ready.
int sweepLeft(const WorldCharacter& hero)
{
    const long long left = hero.sweepReadyAt - nowSeconds();
    return left > 0 ? static_cast<int>(left) : 0;
}

// A won level battle of three stars, decided at once (no rounds to replay).
P::BattleResult wonBattle(const WorldCharacter& hero, long long levelId)
{
    // The plan carries the award for the battle result only. The hero is const here, so the caller
    // has to credit the coin itself.
    WorldBattlePlan plan;
    plan.levelId = levelId;
    plan.coin = kLevelCoin;
    plan.exp = kLevelExp;
    return worldBattle(hero, plan);
}

}  // namespace

P::GetLevelRecords worldLevelRecords(const WorldCharacter& hero)
{
    P::GetLevelRecords records;
    records.set_currentsceneid(hero.currentSceneId);
    records.set_currentlevelid(hero.currentLevelId);
    // The time left in seconds, not the moment kept in sweepReadyAt.
    records.set_nextsweeptime(sweepLeft(hero));
    for (const WorldLevelRecord& level : hero.levels) {
        P::LevelRecord* record = records.add_recordlist();
        record->set_levelid(level.levelId);
        record->set_star(level.star);
        record->set_attackcounttoday(level.attacksToday);
    }
    return records;
}

// The handlers share one pattern: they find the connection's hero inside withState, check, change
// the hero and build the replies there. A refused command returns no steps, so the client gets no
// answer. The world is captured by reference and must outlive the handlers.
void installCampaignReplies(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();

    server.onCommand("GetLevelRecords", [&world](const StandInGameServer::Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            if (WorldCharacter* hero = state.heroOf(command.connection)) {
                steps.push_back(Step::makeReply(51, worldLevelRecords(*hero)));
            }
        });
        return steps;
    });

    // A won battle of three stars, its level's record and the stamina spent.
    server.onCommand("AttackLevel", [&world](const StandInGameServer::Command& command) {
        const long long levelId = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            // An id of 0 counts as no level; without this check recordOf would add a record for
            // it.
            if (hero == nullptr || levelId == 0) return;
            WorldLevelRecord& record = recordOf(*hero, levelId);
            // Both limits are checked before anything is spent, so a refusal costs nothing.
            // Stamina 6 is enough and leaves 0; stamina 5 is refused.
            if (hero->stamina < kStaminaCost || record.attacksToday >= kDailyLimit) return;
            hero->stamina -= kStaminaCost;
            hero->coin += kLevelCoin;
            ++record.attacksToday;
            if (record.star < 3) record.star = 3;
            hero->currentLevelId = levelId;

            // Built after the charges above, from the hero as the attack leaves it. The battle
            // goes out first, then the level's answer, then the hero's new figures.
            steps.push_back(Step::makeReply(14, wonBattle(*hero, levelId)));

            P::AttackLevel reply;
            reply.set_levelid(levelId);
            reply.set_star(3);
            reply.set_attackcounttoday(record.attacksToday);
            reply.set_sceneid(hero->currentSceneId);
            steps.push_back(Step::makeReply(151, reply));
            steps.push_back(worldCharacterUpdate(*hero));
        });
        // Written for refused attacks too, so this entry alone doesn't show that a battle took
        // place.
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
            // The cool-down belongs to the hero, not to the level: sweeping one level blocks
            // sweeps of the others as well.
            if (hero == nullptr || levelId == 0 || sweepLeft(*hero) > 0) return;
            WorldLevelRecord& record = recordOf(*hero, levelId);
            P::SweepLevel reply;
            reply.set_levelid(levelId);
            // Runs until attempts or stamina give out; a level without a star gets none. With 2
            // attacks today and 14 stamina, three attempts are left but stamina goes 14, 8, 2, so
            // there are two runs, 200 coin and a count of 4.
            while (record.star > 0 && record.attacksToday < kDailyLimit && hero->stamina >= kStaminaCost) {
                ++record.attacksToday;
                hero->stamina -= kStaminaCost;
                hero->coin += kLevelCoin;
                P::SweepLevelResult* run = reply.add_resultlist();
                run->mutable_battleaward()->set_coin(kLevelCoin);
                // Only the first companion is shown the experience; without the check, a hero with
                // no companions would be read out of range.
                if (!hero->companions.empty()) {
                    P::NpcExpAward* exp = run->mutable_battleaward()->add_npcawards();
                    exp->set_id(hero->companions[0].id);
                    exp->set_exp(kLevelExp);
                    exp->set_newexp(kLevelExp);
                    exp->set_type(P::ExpType(1));
                }
            }
            // The hero keeps the moment the cool-down ends, while the reply carries its length in
            // seconds.
            hero->sweepReadyAt = nowSeconds() + kSweepCoolDown;
            reply.set_updatedattackcount(record.attacksToday);
            reply.set_nextsweeptime(kSweepCoolDown);
            steps.push_back(Step::makeReply(154, reply));
            steps.push_back(worldCharacterUpdate(*hero));
        });
        world.log("sweep level " + std::to_string(levelId));
        return steps;
    });

    server.onCommand("BuyAttackLevelTimes", [&world](const StandInGameServer::Command& command) {
        const long long levelId = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr || levelId == 0 || hero->dollar < kAttemptPrice) return;
            hero->dollar -= kAttemptPrice;
            ++hero->boughtAttackTimes;
            // One purchase clears the count instead of adding a single attempt, so all five are
            // open again. boughtAttackTimes is kept per hero, across levels.
            recordOf(*hero, levelId).attacksToday = 0;
            P::BuyAttackLevelTimes reply;
            reply.set_levelid(levelId);
            reply.set_newdollar(hero->dollar);
            reply.set_boughttimes(hero->boughtAttackTimes);
            steps.push_back(Step::makeReply(152, reply));
        });
        return steps;
    });

    server.onCommand("CoolDownSweepLevel", [&world](const StandInGameServer::Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr || hero->dollar < kCoolDownPrice) return;
            hero->dollar -= kCoolDownPrice;
            // Zero lies in the past for sweepLeft, so the next SweepLevel passes its check at
            // once.
            hero->sweepReadyAt = 0;
            P::CoolDownSweepLevel reply;
            reply.set_newdollar(hero->dollar);
            steps.push_back(Step::makeReply(156, reply));
        });
        return steps;
    });
}

}  // namespace test
}  // namespace marmot
