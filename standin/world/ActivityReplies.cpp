// The events hub's replies: the first, second and daily top-up awards (each
// claimable once the hero has topped up, taken once), the month card (250
// ingots topped up activate 30 days of one award a day), the accumulated
// top-up and spending events (three tiers each, a claim by the tier's index
// once the amount reaches it). Granted items arrive with a "DataGetAllAwardList"
// push. The collection goals the hub asks for on entry are answered with the
// other pages' in EventPagesReplies.cpp.

#include <algorithm>
#include <cstdint>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

using Step = StandInGameServer::Step;
using Command = StandInGameServer::Command;
namespace P = Vx::Protocol;

constexpr int kFirstTopUpAward = 192;
constexpr int kSecondTopUpAward = 193;
constexpr int kDailyTopUpAward = 194;
constexpr int kTopUpAwardList = 347;
constexpr int kTakeTopUpAward = 348;
constexpr int kTakeConsumptionAward = 353;
constexpr int kConsumptionAwardList = 354;
constexpr int kMonthVipStatus = 491;
constexpr int kTakeDailyMonthVipAward = 492;

constexpr int kMonthCardDollar = 250;
constexpr int kMonthCardDays = 30;

// A tier: its threshold and the item it gives.
struct Tier {
    int dollar;
    long long item;
    int count;
};
const Tier kTopUpTiers[] = {{100, 40006, 5}, {500, 40007, 3}, {1000, 40019, 2}};
const Tier kSpendingTiers[] = {{100, 40006, 3}, {500, 40007, 2}, {1000, 40019, 1}};
// The rows of the top-up award table that the first, second and daily top-up
// pages and the month card show, and that their claims give.
const char kFirstTopUpRow[] = "2026";
const char kSecondTopUpRow[] = "2029";
const char kDailyTopUpRow[] = "2032";
const char kMonthCardRow[] = "4178";
constexpr int kTierCount = 3;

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

std::vector<bool>& taken(std::vector<bool>& flags)
{
    flags.resize(kTierCount, false);
    return flags;
}

template <typename List>
void fillTiers(List* list, const Tier (&tiers)[kTierCount], std::vector<bool>& flags)
{
    for (int i = 0; i < kTierCount; ++i) {
        list->add_dollar(tiers[i].dollar);
        list->add_taken(taken(flags)[static_cast<size_t>(i)]);
        P::TopUpAward* awards = list->add_awardlist();
        awards->add_entitytypelist(P::EntityType(7));
        awards->add_entityidlist(tiers[i].item);
        awards->add_entitycount(tiers[i].count);
    }
}

P::MonthVipStatus monthCard(const WorldCharacter& hero, int unit)
{
    P::MonthVipStatus status;
    status.set_vipdollarneeded(kMonthCardDollar * unit);
    status.set_viplastdays(kMonthCardDays);
    status.set_activated(hero.monthCardDaysLeft > 0);
    // Told wide and stopped at the int: the figure may be at its range's end.
    status.set_accdollar(static_cast<int>(std::min<long long>(static_cast<long long>(hero.monthCardToppedUp) * unit, INT32_MAX)));
    status.set_remainingdays(hero.monthCardDaysLeft);
    status.set_cantakeaward(hero.monthCardDaysLeft > 0 && !hero.monthCardTakenToday);
    return status;
}

// A tier claim: the awards and the taken flags once the amount reaches the
// tier, nothing for a tier out of range, taken or not reached.
template <typename Reply>
void claimTier(WorldState& state, WorldCharacter& hero, const Tier (&tiers)[kTierCount], std::vector<bool>& flags,
               int amount, long long index, int type, std::vector<Step>& steps)
{
    if (index < 0 || index >= kTierCount) {
        steps.push_back(worldRefusal(kWorldCannotNow));
        return;
    }
    const auto i = static_cast<size_t>(index);
    // The tier page's own words.
    if (taken(flags)[i] || amount < tiers[i].dollar) {
        steps.push_back(worldRefusal(taken(flags)[i] ? "已领取" : "条件不足，不能领取"));
        return;
    }
    flags[i] = true;
    Reply reply;
    for (bool flag : flags) reply.add_taken(flag);
    *reply.add_awards() = worldItemAward(tiers[i].item, tiers[i].count);
    // The gain first: the page redraws on the answer.
    steps.push_back(worldGiveItem(state, hero, tiers[i].item, tiers[i].count));
    steps.push_back(Step::makeReply(type, reply));
}

// One of the three top-up awards: the awards of its row of the top-up award
// table, their pushes and the character update that marks it taken.
template <typename Reply>
void claimTopUpAward(WorldState& state, WorldCharacter& hero, bool& takenFlag, bool claimable, const char* row,
                     int type, std::vector<Step>& steps)
{
    if (takenFlag || !claimable) {
        steps.push_back(worldRefusal(takenFlag ? "已领取" : "条件不满足，无法领取奖励"));
        return;
    }
    takenFlag = true;
    Reply reply;
    worldGrant(state, hero, worldAwards(state.tables().topUpAward(row)), reply.mutable_awardlist(), steps);
    steps.push_back(worldCharacterUpdate(state.tables(), hero));
    steps.push_back(Step::makeReply(type, reply));
}

}  // namespace

void worldCountTopUp(WorldCharacter& hero, int dollar)
{
    ++hero.topUps;
    hero.toppedUpToday = true;
    hero.eventToppedUp += dollar;
    hero.largestTopUp = std::max(hero.largestTopUp, dollar);
    if (hero.monthCardDaysLeft > 0) return;
    hero.monthCardToppedUp += dollar;
    if (hero.monthCardToppedUp >= kMonthCardDollar) {
        hero.monthCardDaysLeft = kMonthCardDays;
        hero.monthCardToppedUp = 0;
    }
}

void installActivityReplies(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();

    server.onCommand("GetFirstTopUpAward", forHero(world, [](WorldState& state, WorldCharacter& hero,
                                                             std::vector<Step>& steps) {
        claimTopUpAward<P::GetFirstTopUpAward>(state, hero, hero.firstTopUpTaken, hero.topUps >= 1, kFirstTopUpRow,
                                               kFirstTopUpAward, steps);
    }));
    server.onCommand("GetSecondTopUpAward", forHero(world, [](WorldState& state, WorldCharacter& hero,
                                                              std::vector<Step>& steps) {
        claimTopUpAward<P::GetSecondTopUpAward>(state, hero, hero.secondTopUpTaken, hero.topUps >= 2, kSecondTopUpRow,
                                                kSecondTopUpAward, steps);
    }));
    server.onCommand("GetDailyTopUpAward", forHero(world, [](WorldState& state, WorldCharacter& hero,
                                                             std::vector<Step>& steps) {
        claimTopUpAward<P::GetDailyTopUpAward>(state, hero, hero.dailyTopUpTaken, hero.toppedUpToday, kDailyTopUpRow,
                                               kDailyTopUpAward, steps);
    }));

    // The status reply counts in ingots, the claim reply's status in tenths.
    server.onCommand("GetMonthVipStatus", forHero(world, [](WorldState&, WorldCharacter& hero, std::vector<Step>& steps) {
        steps.push_back(Step::makeReply(kMonthVipStatus, monthCard(hero, 1)));
    }));
    server.onCommand("TakeDailyMonthVipAward", forHero(world, [](WorldState& state, WorldCharacter& hero,
                                                                 std::vector<Step>& steps) {
        if (hero.monthCardDaysLeft <= 0 || hero.monthCardTakenToday) {
            steps.push_back(worldRefusal(hero.monthCardTakenToday ? "已领取" : "条件不满足，无法领取奖励"));
            return;
        }
        hero.monthCardTakenToday = true;
        P::TakeDailyMonthVipAward reply;
        *reply.mutable_status() = monthCard(hero, 10);
        std::vector<Step> pushes;
        worldGrant(state, hero, worldAwards(state.tables().topUpAward(kMonthCardRow)), reply.mutable_awards(), pushes);
        // The gains first: the card's page redraws on the answer.
        steps.insert(steps.end(), pushes.begin(), pushes.end());
        steps.push_back(Step::makeReply(kTakeDailyMonthVipAward, reply));
    }));

    // The accumulated events run in periods on the world's clock: each list
    // tells what is left of the current one (WorldState::keepEvents).
    server.onCommand("GetTopUpAwardList", forHero(world, [](WorldState& state, WorldCharacter& hero,
                                                            std::vector<Step>& steps) {
        P::TopUpAwardList list;
        list.set_remainingseconds(static_cast<int>(state.topUpEvent.keep(state.now())));
        list.set_toppedup(hero.eventToppedUp);
        fillTiers(&list, kTopUpTiers, hero.topUpTiersTaken);
        steps.push_back(Step::makeReply(kTopUpAwardList, list));
    }));
    server.onCommand("TakeTopUpAward", [&world](const Command& command) {
        const long long index = numberArgument(command.line);
        return forHero(world, [index](WorldState& state, WorldCharacter& hero, std::vector<Step>& steps) {
            claimTier<P::TakeTopUpAward>(state, hero, kTopUpTiers, hero.topUpTiersTaken, hero.eventToppedUp, index,
                                         kTakeTopUpAward, steps);
        })(command);
    });

    server.onCommand("GetConsumptionAwardList", forHero(world, [](WorldState& state, WorldCharacter& hero,
                                                                  std::vector<Step>& steps) {
        P::ConsumptionAwardList list;
        list.set_remainingseconds(static_cast<int>(state.spendingEvent.keep(state.now())));
        list.set_consumeddollar(hero.eventSpent);
        fillTiers(&list, kSpendingTiers, hero.spendingTiersTaken);
        steps.push_back(Step::makeReply(kConsumptionAwardList, list));
    }));
    server.onCommand("TakeConsumptionAward", [&world](const Command& command) {
        const long long index = numberArgument(command.line);
        return forHero(world, [index](WorldState& state, WorldCharacter& hero, std::vector<Step>& steps) {
            claimTier<P::TakeConsumptionAward>(state, hero, kSpendingTiers, hero.spendingTiersTaken, hero.eventSpent,
                                               index, kTakeConsumptionAward, steps);
        })(command);
    });
}

}  // namespace standin
