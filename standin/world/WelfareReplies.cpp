// The daily welfare of the adventure hub and the purchases: the daily peach
// (noon and evening windows by the UTC hour of the world's clock), worship
// once a day (its previewed award), the level awards (one per row of the
// level award table, by index: its companion, or its VIP experience with as
// many ingots), the newcomer awards of the login award table's days, the
// three purchases with ingots, a campaign scene's peach and the share award.
// Items given arrive with a "DataGetAllAwardList" push, as the real server
// brings gains into the model. The hub's first list request of a hero also
// gives the day's sign-in award and, once, the return gift.

#include <algorithm>
#include <ctime>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

using Step = StandInGameServer::Step;
using Command = StandInGameServer::Command;
namespace P = Vx::Protocol;

// Types of the replies.
constexpr int kEatDailyPeach = 92;
constexpr int kTodayPeachStatus = 93;
constexpr int kSignToday = 94;
constexpr int kEatPeach = 153;
constexpr int kBuyStamina = 171;
constexpr int kBuyQi = 172;
constexpr int kBuyGodStamina = 173;
constexpr int kFenbaoStatus = 271;
constexpr int kFenbaoResult = 272;
constexpr int kLevelStatus = 345;
constexpr int kTakeLevel = 346;
constexpr int kVipSalaryStatus = 350;
constexpr int kReturnGift = 356;
constexpr int kNewcomerList = 1110;
constexpr int kTakeNewcomer = 1111;
constexpr int kShare = 1301;

// What one purchase of stamina, qi or god stamina brings, as the purchase
// prompt says ("恢复10点"); the price is the stamina price table's row of
// the purchases of that kind made today.
constexpr int kStaminaBought = 10;
constexpr int kQiBought = 10;
constexpr int kGodStaminaBought = 10;
constexpr int kPeachStamina = 30;
// A worship's experience and award, which its page previews (no table
// holds them: the server's own); the day's sign-in award and the return
// gift, likewise.
constexpr int kWorshipExp = 50;
const char kWorshipAward[] = "7:40006:2|101:40094:5000|7:40007:1";
const char kSignInAward[] = "7:40006:1";
const char kReturnGiftAward[] = "7:40007:2";
// The day's share award: a large stamina pill.
constexpr long long kShareAward = 40007;

int utcHour(std::time_t now)
{
    std::tm parts{};
    gmtime_r(&now, &parts);
    return parts.tm_hour;
}

void fillPeach(const WorldCharacter& hero, std::time_t now, P::TodayPeachStatus* status)
{
    status->set_noon(hero.peachNoon);
    status->set_night(hero.peachNight);
    status->set_currenttime(static_cast<int>(now));
}

void fillFenbao(const WorldCharacter& hero, P::FenbaoStatus* status)
{
    status->set_totaldays(7);
    status->set_accdays(hero.worshipDays);
    status->set_canfenbao(hero.canWorship);
    // The preview is what a worship gives.
    for (const WorldAward& award : worldAwards(kWorshipAward)) {
        P::Award* shown = status->add_awards();
        *shown = worldAward(award);
        shown->set_preview(true);
    }
}

void fillLevelStatus(const WorldTables& tables, WorldCharacter& hero, P::LevelAchievementStatus* status)
{
    hero.levelAwardsTaken.resize(tables.levelAwards().size(), false);
    for (bool taken : hero.levelAwardsTaken) status->add_taken(taken);
}

// The newcomer page's days: each login day's award of the login award table.
int newcomerDays(const WorldTables& tables, const WorldCharacter& hero)
{
    return std::min(static_cast<int>(hero.newcomerTaken.size()), tables.loginAwardDays());
}

void fillNewcomer(const WorldTables& tables, const WorldCharacter& hero, P::GetNewcomerAwardList* list)
{
    list->set_logindaycount(hero.loginDays);
    for (int day = 1; day <= newcomerDays(tables, hero); ++day) {
        P::NewcomerAward* award = list->add_award();
        award->set_logindayindex(day);
        award->set_istaken(hero.newcomerTaken[day - 1]);
        award->set_cantake(day <= hero.loginDays);
        for (const WorldAward& item : tables.loginAward(day)) *award->add_awards() = worldAward(item);
    }
}

// A purchase the hero may make: within his VIP level's purchases a day, and
// paid for; else its refusal in `steps`, in the purchase prompt's words.
bool canBuy(const WorldState& state, const WorldCharacter& hero, int bought, int price, std::vector<Step>& steps)
{
    if (bought >= state.tables().purchaseLimit(hero.vip)) {
        steps.push_back(worldRefusal(kWorldPurchasesUsed));
        return false;
    }
    if (hero.dollar < price) {
        steps.push_back(worldRefusal(kWorldShortOfIngots));
        return false;
    }
    return true;
}

using HeroStep = std::function<void(WorldState&, WorldCharacter&, std::vector<Step>&)>;

StandInGameServer::Responder forHero(StandInWorld& world, HeroStep step)
{
    return [&world, step](const Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero != nullptr) step(state, *hero, steps);
        });
        return steps;
    };
}

}  // namespace

Step worldPeachStatus(const WorldState& state, const WorldCharacter& hero)
{
    P::TodayPeachStatus status;
    fillPeach(hero, static_cast<std::time_t>(state.now()), &status);
    return Step::makeReply(kTodayPeachStatus, status);
}

Step worldWorshipStatus(const WorldCharacter& hero)
{
    P::FenbaoStatus status;
    fillFenbao(hero, &status);
    return Step::makeReply(kFenbaoStatus, status);
}

void installWelfareReplies(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();

    server.onCommand("TodayPeachStatus", forHero(world, [](WorldState& state, WorldCharacter& hero, std::vector<Step>& steps) {
        P::TodayPeachStatus status;
        fillPeach(hero, static_cast<std::time_t>(state.now()), &status);
        steps.push_back(Step::makeReply(kTodayPeachStatus, status));
    }));
    server.onCommand("EatDailyPeach", [&world](const Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            const std::time_t now = static_cast<std::time_t>(state.now());
            const int hour = utcHour(now);
            bool* eaten = (hour == 12 || hour == 13) ? &hero->peachNoon
                          : (hour == 18 || hour == 19) ? &hero->peachNight
                                                       : nullptr;
            if (eaten == nullptr || *eaten) {
                P::TodayPeachStatus status;
                fillPeach(*hero, now, &status);
                steps.push_back(Step::makeReply(kTodayPeachStatus, status));
                return;
            }
            *eaten = true;
            hero->stamina += kPeachStamina;
            P::EatDailyPeach reply;
            fillPeach(*hero, now, reply.mutable_status());
            reply.set_newstamina(hero->stamina);
            reply.set_staminaadded(kPeachStamina);
            steps.push_back(Step::makeReply(kEatDailyPeach, reply));
        });
        world.log("daily peach");
        return steps;
    });

    server.onCommand("GetFenbaoStatus", forHero(world, [](WorldState&, WorldCharacter& hero, std::vector<Step>& steps) {
        P::FenbaoStatus status;
        fillFenbao(hero, &status);
        steps.push_back(Step::makeReply(kFenbaoStatus, status));
    }));
    server.onCommand("TryFenbao", forHero(world, [](WorldState& state, WorldCharacter& hero, std::vector<Step>& steps) {
        if (!hero.canWorship) {
            P::FenbaoStatus status;
            fillFenbao(hero, &status);
            steps.push_back(Step::makeReply(kFenbaoStatus, status));
            return;
        }
        hero.canWorship = false;
        hero.worshipDays += 1;
        std::vector<Step> levelUps;
        worldGainExp(state, hero, kWorshipExp, levelUps);
        P::FenbaoResult result;
        fillFenbao(hero, result.mutable_status());
        worldGrant(state, hero, worldAwards(kWorshipAward), result.mutable_awardlist(), steps, false);
        result.set_exp(kWorshipExp);
        steps.push_back(worldCharacterUpdate(state.tables(), hero));
        steps.push_back(Step::makeReply(kFenbaoResult, result));
        for (Step& step : levelUps) steps.push_back(std::move(step));
    }));

    server.onCommand("GetLevelAchievementStatus",
                     forHero(world, [](WorldState& state, WorldCharacter& hero, std::vector<Step>& steps) {
                         P::LevelAchievementStatus status;
                         fillLevelStatus(state.tables(), hero, &status);
                         steps.push_back(Step::makeReply(kLevelStatus, status));
                     }));
    server.onCommand("TakeLevelAchievementAward", [&world](const Command& command) {
        const long long index = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            const std::vector<WorldLevelAward>& rows = state.tables().levelAwards();
            if (hero == nullptr || index < 0 || index >= static_cast<long long>(rows.size())) return;
            hero->levelAwardsTaken.resize(rows.size(), false);
            const WorldLevelAward& row = rows[static_cast<size_t>(index)];
            // The level award page's own words.
            if (hero->levelAwardsTaken[index] || hero->level < row.level) {
                steps.push_back(worldRefusal(hero->levelAwardsTaken[index] ? "已领取" : "请努力提升等级，领取丰厚奖励"));
                return;
            }
            hero->levelAwardsTaken[index] = true;
            P::TakeLevelAchievementAward reply;
            fillLevelStatus(state.tables(), *hero, reply.mutable_status());
            std::vector<Step> gains;
            if (row.companion == 0) {
                // The row's page says: its VIP experience, and as many ingots.
                hero->dollar += row.vipExp;
                worldGainVipExp(state.tables(), *hero, row.vipExp);
                reply.set_vipexp(row.vipExp);
                gains.push_back(worldCharacterUpdate(state.tables(), *hero));
            } else {
                worldGrant(state, *hero, {{10, row.companion, 1}}, reply.mutable_awards(), gains);
                reply.set_vipexp(0);
            }
            for (Step& gain : gains) steps.push_back(std::move(gain));
            steps.push_back(Step::makeReply(kTakeLevel, reply));
        });
        world.log("level award " + std::to_string(index));
        return steps;
    });

    server.onCommand("GetNewcomerAwardList",
                     forHero(world, [](WorldState& state, WorldCharacter& hero, std::vector<Step>& steps) {
        P::GetNewcomerAwardList list;
        fillNewcomer(state.tables(), hero, &list);
        steps.push_back(Step::makeReply(kNewcomerList, list));
        // The sign-in award and the return gift reach the bag with their notices.
        if (!hero.signInSent) {
            hero.signInSent = true;
            P::SignToday sign;
            worldGrant(state, hero, worldAwards(kSignInAward), sign.mutable_awardlist(), steps);
            steps.push_back(Step::makeReply(kSignToday, sign));
        }
        if (hero.returnGiftPending) {
            hero.returnGiftPending = false;
            P::ReturnGiftTaken gift;
            worldGrant(state, hero, worldAwards(kReturnGiftAward), gift.mutable_list(), steps);
            steps.push_back(Step::makeReply(kReturnGift, gift));
        }
    }));
    server.onCommand("TakeNewcomerAward", [&world](const Command& command) {
        const long long day = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr || day < 1 || day > newcomerDays(state.tables(), *hero)) return;
            // The newcomer page's own words.
            if (hero->newcomerTaken[day - 1] || day > hero->loginDays) {
                steps.push_back(worldRefusal(hero->newcomerTaken[day - 1] ? "已领取" : "明天登录游戏，领取丰厚奖励"));
                return;
            }
            hero->newcomerTaken[day - 1] = true;
            P::TakeNewcomerAward reply;
            std::vector<Step> gains;
            worldGrant(state, *hero, state.tables().loginAward(static_cast<int>(day)), reply.mutable_awards(), gains);
            fillNewcomer(state.tables(), *hero, reply.mutable_status());
            // The gains first: the newcomer page redraws on the answer.
            for (Step& gain : gains) steps.push_back(std::move(gain));
            steps.push_back(Step::makeReply(kTakeNewcomer, reply));
        });
        world.log("newcomer day " + std::to_string(day));
        return steps;
    });

    server.onCommand("BuyStamina", forHero(world, [](WorldState& state, WorldCharacter& hero, std::vector<Step>& steps) {
        const int price = state.tables().staminaPrice(hero.boughtStamina);
        if (!canBuy(state, hero, hero.boughtStamina, price, steps)) return;
        worldSpendIngots(hero, price);
        hero.stamina += kStaminaBought;
        hero.boughtStamina += 1;
        P::BuyStamina reply;
        reply.set_staminabought(kStaminaBought);
        reply.set_newstamina(hero.stamina);
        reply.set_dollarcost(price);
        reply.set_newdollar(hero.dollar);
        reply.set_boughttime(hero.boughtStamina);
        steps.push_back(Step::makeReply(kBuyStamina, reply));
    }));
    server.onCommand("BuyQi", forHero(world, [](WorldState& state, WorldCharacter& hero, std::vector<Step>& steps) {
        const int price = state.tables().staminaPrice(hero.boughtQi);
        if (!canBuy(state, hero, hero.boughtQi, price, steps)) return;
        worldSpendIngots(hero, price);
        hero.qi += kQiBought;
        hero.boughtQi += 1;
        P::BuyQi reply;
        reply.set_qibought(kQiBought);
        reply.set_newqi(hero.qi);
        reply.set_dollarcost(price);
        reply.set_newdollar(hero.dollar);
        reply.set_boughttime(hero.boughtQi);
        steps.push_back(Step::makeReply(kBuyQi, reply));
    }));
    server.onCommand("BuyGodStamina", forHero(world, [](WorldState& state, WorldCharacter& hero, std::vector<Step>& steps) {
        const int price = state.tables().staminaPrice(hero.boughtGodStamina);
        if (!canBuy(state, hero, hero.boughtGodStamina, price, steps)) return;
        worldSpendIngots(hero, price);
        hero.godStamina += kGodStaminaBought;
        hero.boughtGodStamina += 1;
        P::BuyGodStamina reply;
        reply.set_staminabought(kGodStaminaBought);
        reply.set_newstamina(hero.godStamina);
        reply.set_dollarcost(price);
        reply.set_newdollar(hero.dollar);
        reply.set_boughttime(hero.boughtGodStamina);
        steps.push_back(Step::makeReply(kBuyGodStamina, reply));
    }));

    // A scene's peach: the scene table's award, once, when every level of
    // the scene (its exploration aside) has three stars, as its row offers it.
    server.onCommand("EatPeach", [&world](const Command& command) {
        const long long scene = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            const std::vector<WorldAward> awards = worldAwards(state.tables().sceneAward(scene));
            const bool allStars = !awards.empty() && worldSceneAllStars(state.tables(), *hero, scene);
            std::vector<long long>& eaten = hero->peachesEaten;
            if (!allStars || std::find(eaten.begin(), eaten.end(), scene) != eaten.end()) {
                steps.push_back(worldRefusal(allStars ? "已领取" : "星星不够"));
                return;
            }
            eaten.push_back(scene);
            P::EatPeach reply;
            reply.set_sceneid(scene);
            reply.set_stamina(0);
            worldGrant(state, *hero, awards, reply.mutable_awardlist(), steps);
            reply.set_newstamina(hero->stamina);
            steps.push_back(Step::makeReply(kEatPeach, reply));
        });
        world.log("peach of scene " + std::to_string(scene));
        return steps;
    });

    // The day's first share is rewarded; later ones are answered without.
    server.onCommand("ShareGame", forHero(world, [](WorldState& state, WorldCharacter& hero, std::vector<Step>& steps) {
        P::ShareGameResult reply;
        reply.set_canshare(P::ShareGameStatusType(hero.sharedToday ? 2 : 1));
        if (!hero.sharedToday) {
            hero.sharedToday = true;
            *reply.add_awards() = worldItemAward(kShareAward, 1);
            steps.push_back(worldGiveItem(state, hero, kShareAward, 1));
        }
        steps.push_back(Step::makeReply(kShare, reply));
    }));

    server.onCommand("GetVipSalaryStatus", [](const Command&) {
        P::VipSalaryStatus status;
        status.set_todaytaken(false);
        return std::vector<Step>{Step::makeReply(kVipSalaryStatus, status)};
    });
}

}  // namespace standin
