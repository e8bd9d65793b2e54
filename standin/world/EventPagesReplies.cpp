// The events hub's goal, shop, exchange and bowl pages: the collection goals
// of the shipped goal table
// (claimed by index), the VIP shop's daily offers (one per VIP level, bought
// with ingots), the treasure exchange's three rules (costs taken from the
// bag or the ingots) and the treasure bowl's seven raises with their wins.
// Gains come back as the award handling shows them, after the character
// update or the bag push that brings them into the model.

#include <algorithm>
#include <cstdlib>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

using Step = StandInGameServer::Step;
using Command = StandInGameServer::Command;
namespace P = Vx::Protocol;

// Types of the replies.
constexpr int kBowlStatus = 331;
constexpr int kBowlRaise = 332;
constexpr int kCollectionStatus = 343;
constexpr int kTakeCollection = 344;
constexpr int kTakeTreasure = 1160;
constexpr int kTreasureList = 1161;
constexpr int kVipShopItems = 1120;
constexpr int kBuyVipShopItem = 1121;

using Grant = WorldAward;

// One offer per VIP level 0 to 7.
struct Offer {
    // Ingots, checked against and taken from the hero's dollar field.
    int cost;
    // Written as kind, item type and count, so {7, 40021, 2} is two of item 40021 under kind 7.
    Grant award;
};
// The row's position is the VIP level the offer needs, the number the buy command sends and the
// slot in vipShopBought. Row 3 asks for VIP 3 and 200 ingots and gives ten of 10079. Moving a row
// would tie purchases already recorded to another offer.
const Offer kOffers[] = {{10, {7, 40006, 5}},    {50, {7, 40021, 2}},     {100, {7, 40007, 5}},
                         {200, {2, 10079, 10}},  {500, {7, 40097, 3}},    {1000, {8, 60009, 1}},
                         {12000, {10, 10079, 1}}, {25000, {7, 40023, 5}}};
// Bounds the loops and the check in canBuy. vipShopBought is indexed up to this count, so a new
// row needs a slot there as well.
constexpr int kOfferCount = static_cast<int>(sizeof kOffers / sizeof kOffers[0]);

// Treasure rules: up to two costs (40002 stands for ingots) for one reward.
struct Rule {
    // How many exchanges of this rule one hero may make, compared with his own exchangesMade
    // count.
    int total;
    Grant reward;
    // The price of a single exchange. Every cost must be held before the first one is taken.
    std::vector<Grant> costs;
};
// The position is the index the take command sends and the slot in exchangesMade, so the order
// must stay stable. Rule 1 takes 20 ingots and one 40097 for five of 10079, and can be made once.
const Rule kRules[] = {{3, {7, 40021, 1}, {{7, 40097, 2}}},
                       {1, {2, 10079, 5}, {{7, 40002, 20}, {7, 40097, 1}}},
                       {1, {8, 60009, 1}, {{7, 40002, 12000}}}};
constexpr int kRuleCount = static_cast<int>(sizeof kRules / sizeof kRules[0]);

// The bowl: the price of each raise and what it wins.
const int kBowlPrices[] = {20, 50, 100, 200, 300, 500, 800};
// Paired with kBowlPrices by position. Every win is above its price: the first raise costs 20 and
// brings 36, a gain of 16, and all seven cost 1970 and bring 3226.
const int kBowlWins[] = {36, 88, 168, 300, 520, 880, 1234};
// Counted from the prices alone, so the wins must keep the same length. A hero's bowl level runs
// from 0 to this number, and at this number no raise is left.
constexpr int kBowlMax = static_cast<int>(sizeof kBowlPrices / sizeof kBowlPrices[0]);

// The grades a collection goal's text names ("收集3名甲品伙伴"), lowest first.
const char* const kGrades[] = {"丁品", "丙品", "乙品", "甲品", "圣品", "神品"};

// The command's first argument (an index, a VIP level: an int), or -1
// without one.
long long argument(const Command& command)
{
    // The callers test for an index of 0 or more, so the -1 of a bare command changes nothing and
    // is still answered with the page's status.
    const std::vector<std::string> words = commandArguments(command.line);
    return words.empty() ? -1 : intArgument(command.line, 0);
}

// Describes a grant without giving it; no state is touched. It serves for offers, rewards and
// costs alike, including the costs an exchange has just taken.
P::Award preview(const Grant& grant)
{
    P::Award award;
    // The grant's kind is already the number of the protocol's entity type, so it is cast and not
    // mapped.
    award.set_entitytype(P::EntityType(grant.kind));
    award.set_preview(true);
    award.set_satisfied(true);
    award.mutable_shadowentity()->set_typeid_(grant.typeId);
    award.mutable_shadowentity()->set_count(grant.count);
    return award;
}

// Gives the hero a grant: the award the reply carries, and the pushes that
// bring it into the model.
P::Award give(WorldState& state, WorldCharacter& hero, const Grant& grant, std::vector<Step>& pushes)
{
    // No award list is passed here, because the caller places the single award returned below in
    // its own reply.
    worldGrant(state, hero, {grant}, nullptr, pushes);
    return worldAward(grant);
}

// An item the hero has no record of counts as 0, so a cost of it is not met.
int itemCount(const WorldCharacter& hero, long long typeId)
{
    for (const WorldItem& item : hero.items)
        if (item.typeId == typeId) return item.count;
    return 0;
}

// Ingots live in the hero's dollar field and not among his items. Reading both through one
// function lets a rule mix them in its costs.
int held(const WorldCharacter& hero, const Grant& cost)
{
    return cost.typeId == kWorldIngotItem ? hero.dollar : itemCount(hero, cost.typeId);
}

// Takes a cost from the hero; the push that tells the model.
Step take(const WorldTables& tables, WorldCharacter& hero, const Grant& cost)
{
    // Nothing is checked here: the caller must first have found with held that the cost is
    // covered, or the count would fall below zero.
    if (cost.typeId == kWorldIngotItem) {
        worldSpendIngots(hero, cost.count);
        // Built after the spending, so it carries the lowered figure.
        return worldCharacterUpdate(tables, hero);
    }
    P::GetAwardList batch;
    for (WorldItem& item : hero.items) {
        if (item.typeId != cost.typeId) continue;
        item.count -= cost.count;
        P::Item* record = batch.add_items();
        record->set_id(item.id);
        record->set_typeid_(item.typeId);
        // The record tells the count that remains, not the change: two taken from five is sent as
        // 3. An item used up stays in the hero's list with a count of 0.
        record->set_count(item.count);
    }
    return Step::makeReply(301, batch);  // "DataGetAllAwardList"
}

bool goalTaken(const WorldCharacter& hero, size_t index)
{
    // collectTaken can be shorter than the goal table until the first claim sizes it, so an index
    // past its end means not taken.
    return index < hero.events.collectTaken.size() && hero.events.collectTaken[index];
}

// The seconds left of a timed event on the world's clock; an event that
// has closed tells 0 and takes no more claims (WorldState::keepEvents).
long long secondsLeft(WorldState& state, WorldTimedEvent& event)
{
    return event.keep(state.now());
}

// A closed event's status comes after the character update whose activity
// switches no longer show its page.
void tellClosed(const WorldState& state, const WorldCharacter& hero, long long left, std::vector<Step>& steps)
{
    if (left <= 0) steps.push_back(worldCharacterUpdate(state.tables(), hero));
}

// Entry i of the status belongs to the goal with id i + 1.
void fillCollection(const WorldTables& tables, const WorldCharacter& hero, long long left,
                    P::CollectionAchievementStatus* status)
{
    const std::vector<WorldCollectionGoal>& goals = tables.collectionGoals();
    for (size_t i = 0; i < goals.size(); ++i) {
        int requirement = 0;
        const int progress = worldCollectionProgress(tables, hero, goals[i], &requirement);
        // A goal whose text is not recognised has progress -1. The page is told 0, while the claim
        // tests the raw value and so refuses such a goal.
        status->add_progress(std::max(0, progress));
        status->add_requirement(requirement);
        status->add_taken(goalTaken(hero, i));
    }
    status->set_remainingseconds(static_cast<int>(left));
}

bool canBuy(const WorldCharacter& hero, int level)
{
    // The bound comes first because the later tests index the tables with the level. Only the
    // upper end is checked, so callers must pass 0 or more. Offers of lower levels stay open: a
    // VIP 4 hero can still buy offer 0, but needs 500 ingots for offer 4.
    return level < kOfferCount && hero.vip >= level && hero.dollar >= kOffers[level].cost &&
           !hero.events.vipShopBought[level];
}

void fillVipShop(const WorldCharacter& hero, P::GetVIPShopItems* list)
{
    // Offers above the hero's VIP level are listed too, with canbuy false.
    for (int level = 0; level < kOfferCount; ++level) {
        P::VIPShopItem* offer = list->add_itemlist();
        offer->set_viplv(level);
        offer->set_isbought(hero.events.vipShopBought[level]);
        offer->set_canbuy(canBuy(hero, level));
        offer->set_cost(kOffers[level].cost);
        *offer->mutable_awardpreview() = preview(kOffers[level].award);
    }
}

void fillTreasure(const WorldCharacter& hero, long long left, P::GetTreasureAwardsList* list)
{
    for (int i = 0; i < kRuleCount; ++i) {
        P::TreasureAwardInfo* rule = list->add_rules();
        rule->set_index(i);
        rule->set_totaltakecount(kRules[i].total);
        // exchangesMade needs a slot for each rule, just as the table has a row.
        rule->set_takencount(hero.events.exchangesMade[i]);
        *rule->mutable_newitems() = preview(kRules[i].reward);
        for (const Grant& cost : kRules[i].costs) *rule->add_costitems() = preview(cost);
    }
    list->set_remainingseconds(left);
}

void fillBowl(const WorldCharacter& hero, long long left, P::JubaopenStatus* status)
{
    const int level = hero.events.bowlLevel;
    status->set_level(level);
    // The level is also the index of the next raise: level 0 shows 20 and level 6 shows 800. At
    // level 7 there is no next price, and 0 is told instead of reading past the table.
    status->set_coin(level < kBowlMax ? kBowlPrices[level] : 0);
    status->set_remainingseconds(static_cast<int>(left));
    status->set_maxlevel(kBowlMax);
}

using HeroStep = std::function<void(WorldState&, WorldCharacter&, const Command&, std::vector<Step>&)>;

// Wraps a page's handler so that it runs inside withState with the hero of the connection. The
// state and hero references are good only during that call and must not be kept. The world is held
// by reference and has to outlive the responder.
StandInGameServer::Responder forHero(StandInWorld& world, HeroStep step)
{
    return [&world, step](const Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            // A connection without a hero gets an empty list of steps, with no refusal.
            if (hero != nullptr) step(state, *hero, command, steps);
        });
        return steps;
    };
}

}  // namespace

// Works out a goal from its description alone: the first number is the requirement and key words
// choose the figure to measure. Rewording a goal in the table can therefore change or lose its
// meaning. The requirement pointer may be null, and -1 is returned when no key words match.
int worldCollectionProgress(const WorldTables& tables, const WorldCharacter& hero, const WorldCollectionGoal& goal,
                            int* requirement)
{
    const std::string& text = goal.description;
    const size_t digit = text.find_first_of("0123456789");
    // Reads from the first digit up to the next character that is not one, so "收集3名甲品伙伴" gives 3.
    // A text without digits gives 0.
    if (requirement) *requirement = digit == std::string::npos ? 0 : std::atoi(text.c_str() + digit);
    auto has = [&text](const char* words) { return text.find(words) != std::string::npos; };
    if (has("收集")) {
        int grade = -1;
        // The last match wins, so the highest grade named is taken. The position in kGrades is the
        // quality number: 甲品 gives 3. With no grade named it stays -1 and companions of any
        // quality count.
        for (int q = 0; q < 6; ++q)
            if (has(kGrades[q])) grade = q;
        // The hero himself is no companion of the book.
        int count = 0;
        for (const WorldCompanion& companion : hero.companions) {
            if (companion.isMain) continue;
            // The quality must be equal, so a better companion does not count towards a lower
            // grade's goal.
            if (grade < 0 || worldCompanionQuality(tables, companion.typeId) == grade) ++count;
        }
        return count;
    }
    if (has("累计充值")) return hero.eventToppedUp;
    if (has("单笔充值")) return hero.largestTopUp;
    if (has("竞技场挑战")) return hero.arenaFights;
    if (has("十连抽")) return hero.tenDraws;
    return -1;
}

// The status commands report, and the take and buy commands act and then report. A claim, purchase
// or exchange that is not allowed has no refusal of its own: its reply carries no gains and shows
// the page's status as it stands. The bowl's raise does send a refusal.
void installEventPagesReplies(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();

    server.onCommand("GetCollectionAchievementStatus",
                     forHero(world, [](WorldState& state, WorldCharacter& hero, const Command&,
                                       std::vector<Step>& steps) {
                         const long long left = secondsLeft(state, state.collectionEvent);
                         tellClosed(state, hero, left, steps);
                         P::CollectionAchievementStatus status;
                         fillCollection(state.tables(), hero, left, &status);
                         steps.push_back(Step::makeReply(kCollectionStatus, status));
                     }));
    server.onCommand("TakeCollectionAward", forHero(world, [&world](WorldState& state, WorldCharacter& hero,
                                                                    const Command& command, std::vector<Step>& steps) {
        const long long index = argument(command);
        const long long left = secondsLeft(state, state.collectionEvent);
        P::TakeCollectionAchievement reply;
        std::vector<Step> pushes;
        const std::vector<WorldCollectionGoal>& goals = state.tables().collectionGoals();
        int requirement = 0;
        // A bad index leaves progress at -1 without touching the goal list, and the test below
        // then fails.
        const int progress = index >= 0 && index < static_cast<long long>(goals.size())
                                 ? worldCollectionProgress(state.tables(), hero, goals[index], &requirement)
                                 : -1;
        if (left > 0 && progress >= 0 && progress >= requirement && !goalTaken(hero, static_cast<size_t>(index))) {
            // Makes room for every goal before the flag is set. Flags already set are kept, and
            // new slots start as not taken.
            hero.events.collectTaken.resize(goals.size(), false);
            hero.events.collectTaken[index] = true;
            // Fills the reply's awards and the pushes in one call, where the shop and the exchange
            // go through give.
            worldGrant(state, hero, worldAwards(goals[index].award), reply.mutable_awards(), pushes);
            world.log("collection goal " + std::to_string(index) + " taken");
        }
        // Filled after the claim, so the goal just claimed already shows as taken.
        fillCollection(state.tables(), hero, left, reply.mutable_status());
        // The model first, so the page redraws from the new holdings.
        steps.insert(steps.end(), pushes.begin(), pushes.end());
        steps.push_back(Step::makeReply(kTakeCollection, reply));
    }));

    server.onCommand("GetVIPShopItemList",
                     forHero(world, [](WorldState&, WorldCharacter& hero, const Command&, std::vector<Step>& steps) {
                         P::GetVIPShopItems list;
                         fillVipShop(hero, &list);
                         steps.push_back(Step::makeReply(kVipShopItems, list));
                     }));
    server.onCommand("BuyVIPShopItem", forHero(world, [&world](WorldState& state, WorldCharacter& hero,
                                                               const Command& command, std::vector<Step>& steps) {
        const long long level = argument(command);
        P::BuyVIPShopItem reply;
        std::vector<Step> pushes;
        // The shop has no closing time to check, unlike the timed pages. The lower bound is tested
        // here because canBuy leaves it to its caller.
        if (level >= 0 && canBuy(hero, static_cast<int>(level))) {
            hero.events.vipShopBought[level] = true;
            worldSpendIngots(hero, kOffers[level].cost);
            // Tells the ingots left after the price, ahead of whatever the award itself pushes.
            pushes.push_back(worldCharacterUpdate(state.tables(), hero));
            *reply.add_items() = give(state, hero, kOffers[level].award, pushes);
            world.log("VIP offer " + std::to_string(level) + " bought");
        }
        fillVipShop(hero, reply.mutable_status());
        // The model first, so the page redraws from the new holdings.
        steps.insert(steps.end(), pushes.begin(), pushes.end());
        steps.push_back(Step::makeReply(kBuyVipShopItem, reply));
    }));

    server.onCommand("GetTreasureAwardsList",
                     forHero(world, [](WorldState& state, WorldCharacter& hero, const Command&,
                                       std::vector<Step>& steps) {
                         const long long left = secondsLeft(state, state.treasureEvent);
                         tellClosed(state, hero, left, steps);
                         P::GetTreasureAwardsList list;
                         fillTreasure(hero, left, &list);
                         steps.push_back(Step::makeReply(kTreasureList, list));
                     }));
    server.onCommand("TakeTreasureAwards", forHero(world, [&world](WorldState& state, WorldCharacter& hero,
                                                                   const Command& command, std::vector<Step>& steps) {
        const long long index = argument(command);
        const long long left = secondsLeft(state, state.treasureEvent);
        P::TakeTreasureAwards reply;
        std::vector<Step> pushes;
        // The index is checked against both ends before it reaches exchangesMade and kRules.
        if (left > 0 && index >= 0 && index < kRuleCount && hero.events.exchangesMade[index] < kRules[index].total) {
            const Rule& rule = kRules[index];
            bool enough = true;
            // All costs are checked before any is taken. For rule 1, a hero with 20 ingots but no
            // 40097 fails here and keeps his ingots.
            for (const Grant& cost : rule.costs) enough = enough && held(hero, cost) >= cost.count;
            if (enough) {
                ++hero.events.exchangesMade[index];
                for (const Grant& cost : rule.costs) {
                    // The costs go before the reward is given, so their pushes also reach the
                    // client first.
                    pushes.push_back(take(state.tables(), hero, cost));
                    *reply.add_costitems() = preview(cost);
                }
                *reply.add_newitems() = give(state, hero, rule.reward, pushes);
                world.log("treasure rule " + std::to_string(index) + " exchanged");
            }
        }
        // Read after the exchange, so takencount includes it.
        fillTreasure(hero, left, reply.mutable_status());
        // The model first, so the page redraws from the new holdings.
        steps.insert(steps.end(), pushes.begin(), pushes.end());
        steps.push_back(Step::makeReply(kTakeTreasure, reply));
    }));

    server.onCommand("JubaopenStatus",
                     forHero(world, [](WorldState& state, WorldCharacter& hero, const Command&,
                                       std::vector<Step>& steps) {
                         const long long left = secondsLeft(state, state.bowlEvent);
                         tellClosed(state, hero, left, steps);
                         P::JubaopenStatus status;
                         fillBowl(hero, left, &status);
                         steps.push_back(Step::makeReply(kBowlStatus, status));
                     }));
    server.onCommand("LevelUpJubaopen", forHero(world, [&world](WorldState& state, WorldCharacter& hero, const Command&,
                                                                std::vector<Step>& steps) {
        const int level = hero.events.bowlLevel;
        const long long left = secondsLeft(state, state.bowlEvent);
        // The level is tested before the price is read, because at the top level there is no price
        // at that index.
        if (left <= 0 || level >= kBowlMax || hero.dollar < kBowlPrices[level]) {
            // The status, then the refusal: the raise waits for its own answer.
            P::JubaopenStatus status;
            fillBowl(hero, left, &status);
            steps.push_back(Step::makeReply(kBowlStatus, status));
            // The words follow the order of the test above: a closed event is named first, then a
            // bowl with no raises left, and only then the lack of ingots.
            steps.push_back(worldRefusal(left <= 0 ? "活动已结束" : level >= kBowlMax ? "财神赐福次数已用完" : kWorldShortOfIngots));
            return;
        }
        // The price must be held in full beforehand; the win cannot help to pay it. At level 0 a
        // hero with 20 ingots goes to 0 and then to 36.
        worldSpendIngots(hero, kBowlPrices[level]);
        hero.dollar += kBowlWins[level];
        // Raised only after the price and win were taken at the old level. The status below then
        // shows the next raise: after the first one, level 1 and a price of 50.
        ++hero.events.bowlLevel;
        P::LevelUpJubaopen reply;
        fillBowl(hero, left, reply.mutable_status());
        P::Award win;
        win.set_entitytype(P::EntityType(105));
        win.set_preview(false);
        win.set_satisfied(true);
        // The win is shown from the old level, read before the raise, and not from the hero's new
        // one.
        win.set_dollar(kBowlWins[level]);
        *reply.add_awards() = win;
        // Built once the price and the win are both booked, so the client sees the final ingots
        // before the raise is answered.
        steps.push_back(worldCharacterUpdate(state.tables(), hero));
        steps.push_back(Step::makeReply(kBowlRaise, reply));
        world.log("treasure bowl raised to " + std::to_string(hero.events.bowlLevel));
    }));
}

}  // namespace standin
