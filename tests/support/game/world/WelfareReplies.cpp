// The daily welfare of the adventure hub and the purchases: the daily peach
// (noon and evening windows by the UTC hour of the world's clock), worship
// once a day, the level awards (one per row of the level award table, by
// index), the newcomer awards of seven login days, the three purchases with
// ingots, a campaign scene's peach and the share award. Items given arrive
// with a "DataGetAllAwardList" push, as the real server brings gains into
// the model. The hub's first list request of a hero also pushes the day's
// sign-in awards and, once, the return gift.

#include <algorithm>
#include <ctime>

#include "Classes/main/protocol/Morvane.pb.h"
#include "tests/support/game/world/StandInWorld.h"
#include "tests/support/game/world/WorldReplies.h"

namespace marmot {
namespace test {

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

// The level award table's rows (res/config/XRewardLevel.csv): companion
// type id, or 0 with the VIP experience of the row.
struct LevelAward {
    int level;
    // A value of 0 selects the VIP experience as the award; otherwise the reply names this
    // companion and sends a VIP experience of 0.
    long long companion;
    int vipExp;
};
// The row's index is the argument of TakeLevelAchievementAward and the place of the flag in
// levelAwardsTaken, so reordering rows would attach flags already set to other awards.
const LevelAward kLevelAwards[] = {{5, 10011, 10},  {10, 10021, 20}, {20, 10031, 50},
                                   {30, 10041, 100}, {40, 0, 150},    {50, 0, 300}};
constexpr int kLevelAwardCount = static_cast<int>(sizeof kLevelAwards / sizeof kLevelAwards[0]);

// What one purchase brings: stamina, qi, god stamina; the price is the
// stamina price table's row of the purchases of that kind made today.
constexpr int kStaminaBought = 10;
// Qi has its own amount and its own count of purchases, but shares the stamina price table.
constexpr int kQiBought = 10;
constexpr int kGodStaminaBought = 5;
// Added to the hero's stamina and reported as the amount gained, for the noon and the evening
// peach alike.
constexpr int kPeachStamina = 30;
constexpr int kWorshipExp = 50;

// Converts in UTC so that the peach windows do not shift with the time zone of the machine.
// gmtime_r writes into the caller's struct instead of the shared buffer that gmtime uses.
int utcHour(std::time_t now)
{
    std::tm parts{};
    gmtime_r(&now, &parts);
    return parts.tm_hour;
}

// The time is passed in rather than read here, so that EatDailyPeach reports the same moment it
// used to choose the window.
void fillPeach(const WorldCharacter& hero, std::time_t now, P::TodayPeachStatus* status)
{
    status->set_noon(hero.peachNoon);
    status->set_night(hero.peachNight);
    status->set_currenttime(static_cast<int>(now));
}

// The days and the right to worship come from the hero, while the awards shown are the same for
// each hero and day. TryFenbao changes the hero first and then calls this, so its reply shows the
// day already counted.
void fillFenbao(const WorldCharacter& hero, P::FenbaoStatus* status)
{
    status->set_totaldays(7);
    status->set_accdays(hero.worshipDays);
    status->set_canfenbao(hero.canWorship);
    *status->add_awards() = worldItemAward(40006, 2);
    // This entry carries its value in the coin field instead of naming an item, so it is built by
    // hand rather than with worldItemAward.
    P::Award silver;
    silver.set_entitytype(P::EntityType(101));
    silver.set_preview(true);
    silver.set_satisfied(true);
    silver.set_coin(5000);
    *status->add_awards() = silver;
    *status->add_awards() = worldItemAward(40007, 1);
}

// The hero is not const because the flag list is first brought to the table's size. New places are
// false and existing flags keep their values, so the message has one flag per row even for a hero
// who has taken nothing.
void fillLevelStatus(WorldCharacter& hero, P::LevelAchievementStatus* status)
{
    hero.levelAwardsTaken.resize(kLevelAwardCount, false);
    for (bool taken : hero.levelAwardsTaken) status->add_taken(taken);
}

// The number of days comes from the size of newcomerTaken, not from a constant. Days count from 1
// and the flags from 0, hence the day - 1.
void fillNewcomer(const WorldCharacter& hero, P::GetNewcomerAwardList* list)
{
    list->set_logindaycount(hero.loginDays);
    for (int day = 1; day <= static_cast<int>(hero.newcomerTaken.size()); ++day) {
        P::NewcomerAward* award = list->add_award();
        award->set_logindayindex(day);
        award->set_istaken(hero.newcomerTaken[day - 1]);
        // This tells only that the day has been reached, and it stays true after the award is
        // taken; istaken carries the rest. With 3 login days it is true for days 1 to 3.
        award->set_cantake(day <= hero.loginDays);
        *award->add_awards() = worldItemAward(40006, day);
        // Extras on top of the day's own count of item 40006: day 4 shows four of them and one
        // 40007, day 7 shows seven of them and five 40019.
        if (day % 2 == 0) *award->add_awards() = worldItemAward(40007, 1);
        if (day == 7) *award->add_awards() = worldItemAward(40019, 5);
    }
}

// A purchase the hero may make: within his VIP level's purchases a day, and
// paid for.
bool canBuy(const WorldState& state, const WorldCharacter& hero, int bought, int price)
{
    // The count is of purchases already made, so the comparison is strict: with a limit of 3, a
    // count of 2 still allows one more and a count of 3 does not. A balance equal to the price is
    // enough.
    return bought < state.tables().purchaseLimit(hero.vip) && hero.dollar >= price;
}

using HeroStep = std::function<void(WorldState&, WorldCharacter&, std::vector<Step>&)>;

// Wraps a step into a responder that finds the connection's hero under withState and skips the
// step if there is none, leaving the list empty. The step does not see the command, so handlers
// that read an argument are written out in full instead. The step is copied into the responder,
// but the world is held by reference and must outlive it.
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

// Registers the handlers of the welfare hub and the purchases. A handler changes the hero first
// and builds its reply from the result, so the client sees the new values; the order in which
// steps are added is the order of the returned list.
void installWelfareReplies(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();

    server.onCommand("TodayPeachStatus", forHero(world, [](WorldState&, WorldCharacter& hero, std::vector<Step>& steps) {
        P::TodayPeachStatus status;
        fillPeach(hero, std::time(nullptr), &status);
        steps.push_back(Step::makeReply(kTodayPeachStatus, status));
    }));
    server.onCommand("EatDailyPeach", [&world](const Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            // The clock is read once, so that the window and the time in the reply cannot disagree
            // when an hour turns between them.
            const std::time_t now = std::time(nullptr);
            const int hour = utcHour(now);
            // Picks the flag of the open window, or null outside both. Noon lasts from 12:00 to
            // 13:59 and evening from 18:00 to 19:59, so at 14:00 there is no flag to set.
            bool* eaten = (hour == 12 || hour == 13) ? &hero->peachNoon
                          : (hour == 18 || hour == 19) ? &hero->peachNight
                                                       : nullptr;
            // A peach out of hours or already eaten is answered with the plain status instead of
            // silence, and the stamina stays as it was. The null check must come first, as the
            // second test reads through the pointer.
            if (eaten == nullptr || *eaten) {
                P::TodayPeachStatus status;
                fillPeach(*hero, now, &status);
                steps.push_back(Step::makeReply(kTodayPeachStatus, status));
                return;
            }
            *eaten = true;
            hero->stamina += kPeachStamina;
            P::EatDailyPeach reply;
            // Filled after the flag is set, so the status inside the reply already shows this
            // peach as eaten.
            fillPeach(*hero, now, reply.mutable_status());
            reply.set_newstamina(hero->stamina);
            reply.set_staminaadded(kPeachStamina);
            steps.push_back(Step::makeReply(kEatDailyPeach, reply));
        });
        // Logged after the state step whatever its outcome, so an entry shows that the request
        // came in, not that a peach was eaten.
        world.log("daily peach");
        return steps;
    });

    server.onCommand("GetFenbaoStatus", forHero(world, [](WorldState&, WorldCharacter& hero, std::vector<Step>& steps) {
        P::FenbaoStatus status;
        fillFenbao(hero, &status);
        steps.push_back(Step::makeReply(kFenbaoStatus, status));
    }));
    server.onCommand("TryFenbao", forHero(world, [](WorldState& state, WorldCharacter& hero, std::vector<Step>& steps) {
        // A second try is answered with the present status, without items or experience.
        if (!hero.canWorship) {
            P::FenbaoStatus status;
            fillFenbao(hero, &status);
            steps.push_back(Step::makeReply(kFenbaoStatus, status));
            return;
        }
        hero.canWorship = false;
        // Counted before the result is filled: a hero with 2 days behind him gets a status showing
        // 3.
        hero.worshipDays += 1;
        // Steps from the experience gain are held back in their own list so that they follow the
        // worship result instead of preceding it.
        std::vector<Step> levelUps;
        worldGainExp(state, hero, kWorshipExp, levelUps);
        P::FenbaoResult result;
        fillFenbao(hero, result.mutable_status());
        *result.add_awardlist() = worldItemAward(40006, 2);
        result.set_exp(kWorshipExp);
        steps.push_back(worldGiveItem(state, hero, 40006, 2));
        // Built after both the experience and the item were given, so that the update describes
        // the hero after the whole worship.
        steps.push_back(worldCharacterUpdate(state.tables(), hero));
        steps.push_back(Step::makeReply(kFenbaoResult, result));
        // The held steps can be moved because the local list is not used again.
        for (Step& step : levelUps) steps.push_back(std::move(step));
    }));

    server.onCommand("GetLevelAchievementStatus",
                     forHero(world, [](WorldState&, WorldCharacter& hero, std::vector<Step>& steps) {
                         P::LevelAchievementStatus status;
                         fillLevelStatus(hero, &status);
                         steps.push_back(Step::makeReply(kLevelStatus, status));
                     }));
    server.onCommand("TakeLevelAchievementAward", [&world](const Command& command) {
        const long long index = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            // The index is checked against the table before it is used on either the table or the
            // flags.
            if (hero == nullptr || index < 0 || index >= kLevelAwardCount) return;
            // The flag list may still be shorter than the table if no status was asked for before,
            // so it is sized here before it is indexed.
            hero->levelAwardsTaken.resize(kLevelAwardCount, false);
            const LevelAward& row = kLevelAwards[index];
            // Reaching the row's level exactly is enough: index 2 asks for level 20, so a hero of
            // level 19 gets no reply.
            if (hero->levelAwardsTaken[index] || hero->level < row.level) return;
            hero->levelAwardsTaken[index] = true;
            P::TakeLevelAchievementAward reply;
            // Comes after the flag is set, so that the status in the reply shows this award as
            // taken.
            fillLevelStatus(*hero, reply.mutable_status());
            // Index 4 has no companion and sends 150 VIP experience; index 0 sends companion 10011
            // and a VIP experience of 0.
            if (row.companion == 0) {
                reply.set_vipexp(row.vipExp);
            } else {
                P::Award* award = reply.add_awards();
                award->set_entitytype(P::EntityType(10));
                award->set_preview(false);
                award->set_satisfied(true);
                // The trailing underscore comes from protobuf, which adds it to a field name that
                // is a C++ keyword.
                award->mutable_npc()->set_typeid_(row.companion);
                reply.set_vipexp(0);
            }
            steps.push_back(Step::makeReply(kTakeLevel, reply));
        });
        world.log("level award " + std::to_string(index));
        return steps;
    });

    server.onCommand("GetNewcomerAwardList", forHero(world, [](WorldState&, WorldCharacter& hero, std::vector<Step>& steps) {
        P::GetNewcomerAwardList list;
        fillNewcomer(hero, &list);
        steps.push_back(Step::makeReply(kNewcomerList, list));
        // The flag goes up together with the push, so a later list request brings the list alone.
        // Both extra messages follow the list, and a hero may get both on the same request.
        if (!hero.signInSent) {
            hero.signInSent = true;
            P::SignToday sign;
            *sign.add_awardlist() = worldItemAward(40006, 1);
            steps.push_back(Step::makeReply(kSignToday, sign));
        }
        // Unlike signInSent this flag starts raised for a hero who is owed the gift, and sending
        // the gift lowers it.
        if (hero.returnGiftPending) {
            hero.returnGiftPending = false;
            P::ReturnGiftTaken gift;
            *gift.add_list() = worldItemAward(40007, 2);
            steps.push_back(Step::makeReply(kReturnGift, gift));
        }
    }));
    server.onCommand("TakeNewcomerAward", [&world](const Command& command) {
        const long long day = numberArgument(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            // The range is checked first because day - 1 indexes the flags on the next line; day 0
            // would fall before the first one.
            if (hero == nullptr || day < 1 || day > static_cast<long long>(hero->newcomerTaken.size())) return;
            if (hero->newcomerTaken[day - 1] || day > hero->loginDays) return;
            hero->newcomerTaken[day - 1] = true;
            P::TakeNewcomerAward reply;
            *reply.add_awards() = worldItemAward(40006, static_cast<int>(day));
            // The list is rebuilt after the flag was set, so the client can replace its whole
            // newcomer page from this reply.
            fillNewcomer(*hero, reply.mutable_status());
            steps.push_back(Step::makeReply(kTakeNewcomer, reply));
            // The reply names the award and this step gives the item itself, so both use the same
            // id and count: day 3 brings three of item 40006.
            steps.push_back(worldGiveItem(state, *hero, 40006, static_cast<int>(day)));
        });
        world.log("newcomer day " + std::to_string(day));
        return steps;
    });

    server.onCommand("BuyStamina", forHero(world, [](WorldState& state, WorldCharacter& hero, std::vector<Step>& steps) {
        // The price depends on the purchases made before this one, so it is read while the count
        // is still the old one. The first purchase of the day uses row 0.
        const int price = state.tables().staminaPrice(hero.boughtStamina);
        if (!canBuy(state, hero, hero.boughtStamina, price)) return;
        hero.dollar -= price;
        hero.stamina += kStaminaBought;
        hero.boughtStamina += 1;
        P::BuyStamina reply;
        reply.set_staminabought(kStaminaBought);
        reply.set_newstamina(hero.stamina);
        reply.set_dollarcost(price);
        reply.set_newdollar(hero.dollar);
        // The count goes out after the increase and so includes this purchase, while dollarcost is
        // the price just paid, not the next one.
        reply.set_boughttime(hero.boughtStamina);
        steps.push_back(Step::makeReply(kBuyStamina, reply));
    }));
    server.onCommand("BuyQi", forHero(world, [](WorldState& state, WorldCharacter& hero, std::vector<Step>& steps) {
        // Qi looks up its price with its own count, so buying stamina does not make qi dearer.
        const int price = state.tables().staminaPrice(hero.boughtQi);
        if (!canBuy(state, hero, hero.boughtQi, price)) return;
        hero.dollar -= price;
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
        if (!canBuy(state, hero, hero.boughtGodStamina, price)) return;
        hero.dollar -= price;
        hero.godStamina += kGodStaminaBought;
        hero.boughtGodStamina += 1;
        P::BuyGodStamina reply;
        // This message names its fields after stamina, but they carry the god stamina amount and
        // total; the hero's ordinary stamina is not touched.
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
            // A scene without awards in the table starts as false and is refused below, whatever
            // its stars.
            bool allStars = !awards.empty();
            for (const WorldLevel& level : state.tables().levels()) {
                // Levels of other scenes and those with an id above 50900 do not count towards the
                // stars.
                if (level.sceneId != scene || level.id > 50900) continue;
                // A level the hero has no record of keeps 0 stars and so fails the scene. Levels
                // with 3, 3 and 2 stars also fail, as a single one below 3 is enough.
                int star = 0;
                for (const WorldLevelRecord& record : hero->levels)
                    if (record.levelId == level.id) star = record.star;
                allStars = allStars && star >= 3;
            }
            // A reference, so that the scene added below is stored with the hero.
            std::vector<long long>& eaten = hero->peachesEaten;
            if (!allStars || std::find(eaten.begin(), eaten.end(), scene) != eaten.end()) return;
            eaten.push_back(scene);
            P::EatPeach reply;
            reply.set_sceneid(scene);
            reply.set_stamina(0);
            // Fills the reply's award list and may add steps of its own, which then stand before
            // the reply.
            worldGrant(state, *hero, awards, reply.mutable_awardlist(), steps);
            // Read after the grant, so that stamina among the awards is part of the new total.
            reply.set_newstamina(hero->stamina);
            steps.push_back(Step::makeReply(kEatPeach, reply));
        });
        world.log("peach of scene " + std::to_string(scene));
        return steps;
    });

    server.onCommand("ShareGame", forHero(world, [](WorldState& state, WorldCharacter& hero, std::vector<Step>& steps) {
        P::ShareGameResult reply;
        reply.set_canshare(P::ShareGameStatusType(1));
        *reply.add_awards() = worldItemAward(40007, 1);
        steps.push_back(Step::makeReply(kShare, reply));
        // The item is given in a separate step after the reply, with the same id and count that
        // the reply shows.
        steps.push_back(worldGiveItem(state, hero, 40007, 1));
    }));

    // Needs neither the world nor a hero: the answer is fixed, so a connection without a hero gets
    // it too.
    server.onCommand("GetVipSalaryStatus", [](const Command&) {
        P::VipSalaryStatus status;
        status.set_todaytaken(false);
        return std::vector<Step>{Step::makeReply(kVipSalaryStatus, status)};
    });
}

}  // namespace test
}  // namespace marmot
