// The cases of the arena's challenges, shop and first-place award, the
// campaign's sweep, the daily peach, sharing and the challenge energy bought,
// the events hub (top-up awards, the accumulated top-up and spending, the
// collection goals, the VIP shop, the treasure exchange and bowl, the run's
// credited top-up), the shop and the timed sale, and the temple's captures,
// ghosts, protectors and ranking award.

#include <cstdlib>
#include <ctime>

#include "Classes/framework/Singleton.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/jingjichang/PKPanel.h"
#include "Classes/ui/panel/messagebox/CurrencyPromptSource.h"
#include "Classes/ui/panel/shenmiao/TempleCatchHorse.h"
#include "LedgerCaseHelpers.h"
#include "WorldLedger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "standin/world/WorldReplies.h"

namespace ledger {

namespace {

// Whether an accumulated event's first tier was taken.
bool tierTaken(const std::vector<bool>& taken)
{
    // The empty check must come first, because taken[0] on an empty vector is undefined. An empty
    // vector means no tier has been taken. Only the first tier counts: {true, false} gives true,
    // while {false, true} gives false.
    return !taken.empty() && taken[0];
}

// The points a challenge brings, as the arena's header promises them
// ("每次挑战获得%d积分").
long long headerPoints()
{
    // The figure is read from the client's own panel, not from a table, so the case compares the
    // world with what a player is told. The result is 0 when the panel, the title strip, the label
    // or a digit is missing, and AttackArena turns that 0 into a complaint.
    PKPanel* arena = PKPanel::create();
    if (arena == nullptr) return 0;
    // This reference is paired with the release below. It keeps the panel and its children alive
    // while the label is read, so a new early return after this point must release the panel too.
    arena->retain();
    // The title must be shown before the lookup, since the strip and its score label are searched
    // for by tag right afterwards.
    arena->showTitleInfo(true);
    long long points = 0;
    marmot::MMNode* strip = arena->getChildByTag(PKPanel::kTitleTag);
    // The dynamic_cast gives null both for a missing child and for a child that is not a text
    // label, so one check below covers both.
    auto* label = strip ? dynamic_cast<marmot::MMLabelTTF*>(strip->getChildByTag(PKPanel::kTitleScoreTag)) : nullptr;
    if (label != nullptr) {
        const std::string text = label->getString();
        const size_t digit = text.find_first_of("0123456789");
        // atoll starts at the first digit and stops at the first character that is not one, so
        // "每次挑战获得10积分" gives 10. Only the first number in the text is used; a digit put before the
        // points in that wording would be read instead.
        if (digit != std::string::npos) points = std::atoll(text.c_str() + digit);
    }
    arena->release();
    return points;
}

// The capture popup's price of the mount `type`: silver (kind 0) or ingots.
long long capturePrice(int kind, long long type)
{
    // The price goes by the mount's quality, not its id, so the id is first looked up in XHorse
    // and the quality found there is passed on with the kind.
    return number(TempleCatchHorse::getPriceOfHorseByType(kind, cell("XHorse", "id", std::to_string(type), "quality")));
}

// The arena's data that tells the client the hero's points.
standin::StandInGameServer::Step arenaPoints(const standin::WorldCharacter& h)
{
    // The message copies the hero's figures as they stand at this call, so a case must change the
    // hero first and build this step afterwards.
    P::MyArenaData data;
    data.set_myrank(h.arenaRank);
    data.set_lefttimes(h.qi);
    data.set_buytimes(h.boughtQi);
    data.set_arenapoints(h.arenaPoints);
    data.set_arenaawardactivated(h.arenaReached);
    data.set_arenaawardtookstatus(h.arenaTaken);
    data.set_yesterdayarenarank(h.yesterdayArenaRank);
    return standin::StandInGameServer::Step::makeReply(20, data);  // "ArenaDataGet"
}

// The arena's points shop: its first offer.
const char kFirstOffer[] = "1";

// The world's clock at `hour`:30 UTC of today.
void clockAt(standin::WorldState& state, int hour)
{
    // Integer division drops the seconds since midnight UTC. A clock at 100000 gives day 86400,
    // and hour 12 then adds 43200 + 1800, which sets 131400. The clock can move back as well as
    // forward: at 18:00, hour 9 sets it to 09:30 of the same day.
    const long long day = state.now() / 86400 * 86400;
    state.clock.set(day + hour * 3600 + 30 * 60);
}

}  // namespace

// Builds the table of cases. Each row holds, in order, an id, a description, an optional change to
// the world and hero before play, the command to send, an optional reader of the figure the client
// shows, and the books expected afterwards. That shown figure reaches the last function as
// shownPrice, even where it is a number of points. A refused case as a rule ends in `nothing`; the
// ones that also check the wording or the cool-down write out their own check.
std::vector<LedgerCase> eventCases()
{
    // The order of rows with the same command matters to gateCases: it copies the first one it
    // finds for a gated command and runs that row's preparation before forcing the level and VIP
    // level. Keep the successful case ahead of its refused variants, so that the gate is the only
    // thing in the way.
    return {
        {"AttackArena", "an arena challenge: the points the arena's header promises, a point of challenge energy",
         nullptr, [](const standin::WorldCharacter&) { return std::string("AttackArena 7106"); }, headerPoints,
         [](const Books& b, Context& c) {
             // Without this complaint, an unreadable header would lower the expectation to 0
             // points, and a world that also gave none would pass.
             if (c.shownPrice <= 0) c.complaints.push_back("the arena's header promises no points");
             Books e = b;
             e.points += c.shownPrice;
             e.qi -= 1;
             const Books now = c.worldNow();
             // The level is copied from the world as it stands after the command, so this case
             // makes no claim about it. The points and the challenge energy are what it checks.
             e.level = now.level;
             return e;
         }},
        {"AttackArenaWithoutEnergy", "a challenge without challenge energy: refused",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.qi = 0; },
         [](const standin::WorldCharacter&) { return std::string("AttackArena 7106"); }, nullptr, nothing},
        {"OneAttackArena", "ten challenges at once: the confirmation's count of fights, the header's points each",
         nullptr, [](const standin::WorldCharacter&) { return std::string("OneAttackArena 7106"); }, headerPoints,
         [](const Books& b, Context& c) {
             // The confirmation offers as many fights as the energy, at most ten.
             const long long fights = std::min<long long>(b.qi, 10);
             Books e = b;
             // Points and energy both follow the capped count. With 3 points a fight, 7 energy
             // means 7 fights, 21 points and no energy left; 15 energy means 10 fights, 30 points
             // and 5 energy left.
             e.points += fights * c.shownPrice;
             e.qi -= fights;
             return e;
         }},
        {"ConvertArenaPoints", "a points shop offer: its row's points and award",
         [](standin::WorldState&, standin::WorldCharacter& h, auto& pushes) {
             // The hero gets exactly the offer's price, so the case sits on the boundary: the
             // exchange must go through and leave 0 points.
             h.arenaPoints = static_cast<int>(number(cell("XRewareIntegral", "id", kFirstOffer, "points")));
             // This has to follow the assignment above, since the message carries the points held
             // when it is built. In the other order the client would be told the old figure.
             pushes.push_back(arenaPoints(h));
         },
         [](const standin::WorldCharacter&) { return std::string("ConvertArenaPoints ") + kFirstOffer; }, nullptr,
         [](const Books& b, Context&) {
             Books e = b;
             // The cost and the award come from the same row the command names, so a changed table
             // row moves the expectation with it.
             e.points -= number(cell("XRewareIntegral", "id", kFirstOffer, "points"));
             return gained(e, standin::worldAwards(cell("XRewareIntegral", "id", kFirstOffer, "configText")));
         }},
        {"ConvertArenaPointsShort", "a points shop offer short of its points: refused",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.arenaPoints = 0; },
         [](const standin::WorldCharacter&) { return std::string("ConvertArenaPoints ") + kFirstOffer; }, nullptr, nothing},
        {"TakeTopArenaAward", "the first place's daily award: the stones its award row shows",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.canTakeTopArenaAward = true; },
         [](const standin::WorldCharacter&) { return std::string("TakeTopArenaAward"); }, nullptr, shownHeld},
        {"TakeTopArenaAwardNotDue", "the first place's award without the place: refused", nullptr,
         [](const standin::WorldCharacter&) { return std::string("TakeTopArenaAward"); }, nullptr, nothing},
        {"SweepLevel", "a sweep of a three-star level: each run's stamina, silver and experience, a cool-down",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.vip = 1;
             h.exp = 0;
             h.stamina = 60;
             // The hero's list of levels is replaced, not extended, so 50001 with its three stars
             // is the only level on record.
             h.levels = {{50001, 3, 0}};
         },
         [](const standin::WorldCharacter&) { return std::string("SweepLevel 50001"); }, nullptr,
         [](const Books& b, Context& c) {
             P::SweepLevel reply;
             // A reply that never came leaves the message at its defaults, so the same test
             // catches a missing answer, an empty result list and an unset cool-down. The books
             // alone would not show it, because zero runs expect no change.
             if (!c.reply("SweepLevelRes", reply) || reply.resultlist_size() == 0 || reply.nextsweeptime() <= 0)
                 c.complaints.push_back("the sweep ran no level or started no cool-down");
             // The number of runs is taken from the answer, so the case does not fix how many
             // sweeps the world should make. It checks that the cost and the gains agree with the
             // runs reported.
             const long long runs = reply.resultlist_size();
             Books e = b;
             // The table's figures are for a single run. At a cost of 6, three reported runs would
             // take 18 stamina; silver is scaled in the same way.
             e.stamina -= runs * number(cell("XLevel", "id", "50001", "staminaCost"));
             e.silver += runs * number(cell("XLevel", "id", "50001", "coinAward"));
             // The experience of all the runs goes in as one sum, and only after stamina and
             // silver are booked. The level step below then works on books that already hold the
             // sweep's own changes.
             e = afterExperience(e, c.hero, static_cast<int>(runs * number(cell("XLevel", "id", "50001", "expAward"))));
             // levelled needs the world's state, which is reached through withState, so the final
             // books are worked out inside the callback and handed back by value.
             return c.world.withState([&](standin::WorldState& state) { return levelled(e, state, c.hero); });
         }},
        {"SweepLevelShortOfStamina", "a sweep with stamina above 0 but short of one run (the button offers it): "
         "refused in the sweep button's words, no empty sweep shown, no cool-down",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.vip = 1;
             // One less than a run costs is the largest amount that still cannot pay for it. With
             // a cost of 6 the hero has 5. The row must cost at least 2 for the stamina to stay
             // above 0, as the case's description requires.
             h.stamina = static_cast<int>(number(cell("XLevel", "id", "50001", "staminaCost")) - 1);
             h.levels = {{50001, 3, 0}};
         },
         [](const standin::WorldCharacter&) { return std::string("SweepLevel 50001"); }, nullptr,
         [](const Books& b, Context& c) {
             // Reads the cool-down from the first character in the map, so it relies on the hero
             // being that character. A character added ahead of the hero would make this check
             // look at the wrong one.
             const long long readyAt =
                 c.world.withState([](standin::WorldState& state) { return state.characters.begin()->second.sweepReadyAt; });
             P::SweepLevel reply;
             // The test is the reverse of the other cases: here the arrival of a sweep answer is
             // itself the complaint, because the client would show it as a sweep.
             if (c.reply("SweepLevelRes", reply)) c.complaints.push_back("a sweep that runs nothing was answered as a sweep");
             if (readyAt != 0) c.complaints.push_back("a sweep that ran nothing started the cool-down");
             // If no error arrives, the message stays empty and the complaint quotes \"\", which
             // tells a missing refusal from one in other words.
             P::GeneralError error;
             if (!c.reply("generalError", error) || error.message() != "体力不足")
                 c.complaints.push_back("the refusal reads \"" + error.message() + "\", not \"体力不足\"");
             // The books must come back unchanged, as with `nothing`. The case has its own
             // function only for the extra checks on the answer, the words and the cool-down.
             return b;
         }},
        {"SweepLevelInTheCoolDown", "a sweep while the cool-down runs: refused",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) {
             h.vip = 1;
             h.levels = {{50001, 3, 0}};
             // The end of the cool-down is set 300 seconds ahead on the world's clock, not the
             // machine's, so the case does not depend on when it runs.
             h.sweepReadyAt = state.now() + 300;
         },
         [](const standin::WorldCharacter&) { return std::string("SweepLevel 50001"); }, nullptr, nothing},
        {"EatDailyPeach", "the noon peach: the stamina its page says was restored",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) {
             // Setting the clock to 12:30 puts the hero inside the noon hours, and the flag below
             // clears any noon peach already eaten. Both are needed for the peach to be due.
             clockAt(state, 12);
             h.peachNoon = false;
         },
         [](const standin::WorldCharacter&) { return std::string("EatDailyPeach"); }, nullptr,
         [](const Books& b, Context& c) {
             P::EatDailyPeach reply;
             // The expected gain is taken from the reply, so a reply of 0 would agree with a world
             // that restored nothing. The check for a positive amount closes that gap.
             if (!c.reply("EatDailyPeach", reply) || reply.staminaadded() <= 0)
                 c.complaints.push_back("the peach restored no stamina");
             Books e = b;
             e.stamina += reply.staminaadded();
             return e;
         }},
        {"EatDailyPeachOutsideTheWindow", "a peach outside its hours: refused",
         [](standin::WorldState& state, standin::WorldCharacter&, auto&) { clockAt(state, 9); },
         [](const standin::WorldCharacter&) { return std::string("EatDailyPeach"); }, nullptr, nothing},
        {"ShareGame", "the day's share: its award shown and held", nullptr,
         [](const standin::WorldCharacter&) { return std::string("ShareGame 1 1"); }, nullptr, shownHeld},
        {"ShareGameTwice", "a second share the same day: no award", [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             // The flag is set directly rather than by sharing first, so the single command played
             // here already counts as the second share.
             h.sharedToday = true;
         },
         [](const standin::WorldCharacter&) { return std::string("ShareGame 1 1"); }, nullptr, nothing},
        {"BuyQi", "challenge energy bought: the price table's row, what the purchase prompt says it restores",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.vip = 0;
             // With no purchase made today the price is that of the day's first one, and starting
             // from 0 energy makes the whole final figure the amount restored.
             h.boughtQi = 0;
             h.qi = 0;
             h.dollar = 500;
         },
         [](const standin::WorldCharacter&) { return std::string("BuyQi"); },
         [] {
             // Two steps on the client's side: the purchases made today, given as text, are turned
             // into a number, which then picks the price. The purchase kind 3 has to match the one
             // given to promptFigureAfter in this row, or price and restored amount would belong
             // to different prompts.
             return number(CurrencyPromptSource::staminaCostByTimes(
                 static_cast<int>(number(CurrencyPromptSource::todayPurchases(3)))));
         },
         [](const Books& b, Context& c) {
             // The restored amount is also read from the prompt, with the price just shown put
             // into it. A figure of 0 is reported, since it would otherwise expect a purchase that
             // restores nothing.
             const long long restored = promptFigureAfter(3, static_cast<int>(c.shownPrice), "Recover");
             if (restored <= 0) c.complaints.push_back("the purchase prompt shows no energy restored");
             Books e = b;
             e.ingots -= c.shownPrice;
             e.qi += restored;
             return e;
         }},
        {"BuyQiPastTheDay", "challenge energy bought past the VIP level's purchases of the day: refused",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) {
             h.vip = 0;
             // The count already equals the limit, so the next purchase is the first one too many.
             // The argument 0 is the VIP level set above and must change with it. The 500 ingots
             // are those of the successful case, so a lack of money is not what stops the
             // purchase.
             h.boughtQi = state.tables().purchaseLimit(0);
             h.dollar = 500;
         },
         [](const standin::WorldCharacter&) { return std::string("BuyQi"); }, nullptr, nothing},
        {"GetFirstTopUpAward", "the first top-up's award: the top-up table's row its page shows",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.topUps = 1; },
         [](const standin::WorldCharacter&) { return std::string("GetFirstTopUpAward"); }, nullptr,
         [](const Books& b, Context& c) {
             // c.hero is the hero as he stood before the command. An award already taken then
             // expects unchanged books, so the case also holds when it is played again.
             if (c.hero.firstTopUpTaken) return b;
             return gained(b, standin::worldAwards(cell("DRward", "reward", "2026", "awardStr")));
         }},
        {"GetFirstTopUpAwardWithoutTopUp", "the first top-up's award before any top-up: refused", nullptr,
         [](const standin::WorldCharacter&) { return std::string("GetFirstTopUpAward"); }, nullptr, nothing},
        {"GetSecondTopUpAward", "the second top-up's award: its row",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.topUps = 2; },
         [](const standin::WorldCharacter&) { return std::string("GetSecondTopUpAward"); }, nullptr,
         [](const Books& b, Context& c) {
             if (c.hero.secondTopUpTaken) return b;
             return gained(b, standin::worldAwards(cell("DRward", "reward", "2029", "awardStr")));
         }},
        {"GetDailyTopUpAward", "the day's top-up award: its row",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             // The daily award is prepared with both a top-up on record and the mark that one was
             // made today; the count alone is all the first and second awards set.
             h.topUps = 1;
             h.toppedUpToday = true;
         },
         [](const standin::WorldCharacter&) { return std::string("GetDailyTopUpAward"); }, nullptr,
         [](const Books& b, Context& c) {
             if (c.hero.dailyTopUpTaken) return b;
             return gained(b, standin::worldAwards(cell("DRward", "reward", "2032", "awardStr")));
         }},
        {"TakeTopUpAward", "the accumulated top-up's first tier: its award shown and held",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.eventToppedUp = 1000; },
         [](const standin::WorldCharacter&) { return std::string("TakeTopUpAward 0"); }, nullptr,
         [](const Books& b, Context& c) {
             // The || binds tighter than the ?:, so either a first tier already taken or a closed
             // event leaves the books as they were. Only an open event with an untaken tier
             // expects the shown award.
             return tierTaken(c.hero.topUpTiersTaken) || !c.hero.activityOpening[3] ? b : shownHeld(b, c);
         }},
        {"TakeTopUpAwardNotReached", "a top-up tier not reached: refused", nullptr,
         [](const standin::WorldCharacter&) { return std::string("TakeTopUpAward 0"); }, nullptr, nothing},
        {"TakeConsumptionAward", "the spending event's first tier once reached: its award shown and held",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.eventSpent = 1000; },
         [](const standin::WorldCharacter&) { return std::string("TakeConsumptionAward 0"); }, nullptr,
         [](const Books& b, Context& c) {
             // Same rule as for the accumulated top-up, but with the spending event's own tiers
             // and its own place in activityOpening. The two indexes must not be mixed up.
             return tierTaken(c.hero.spendingTiersTaken) || !c.hero.activityOpening[12] ? b : shownHeld(b, c);
         }},
        {"TakeConsumptionAwardNotReached", "a spending tier not reached: refused", nullptr,
         [](const standin::WorldCharacter&) { return std::string("TakeConsumptionAward 0"); }, nullptr, nothing},
        {"TakeCollectionAward", "a collection goal reached: its row's award",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             // The three pieces, one of each, are given through worldGrant, which also receives
             // the list of pushes. Each entry reads kind, type id, count.
             standin::worldGrant(state, h, {{10, 10004, 1}, {10, 10012, 1}, {10, 10013, 1}}, nullptr, pushes);
         },
         [](const standin::WorldCharacter&) { return std::string("TakeCollectionAward 0"); }, nullptr,
         [](const Books& b, Context& c) {
             // Taken once; nothing once the event has closed.
             if (c.hero.events.collectTaken[0] || !c.hero.activityOpening[2]) return b;
             // The command counts goals from 0 while the table's ids start at 1, so goal 0 is row
             // "1".
             return gained(b, standin::worldAwards(cell("XRewardCollection", "id", "1", "awardString")));
         }},
        {"TakeCollectionAwardNotReached", "a collection goal not reached: refused", nullptr,
         [](const standin::WorldCharacter&) { return std::string("TakeCollectionAward 1"); }, nullptr, nothing},
        {"BuyVIPShopItem", "the VIP shop's offer of the hero's level: the cost and award its page shows",
         nullptr, [](const standin::WorldCharacter&) { return std::string("BuyVIPShopItem 0"); }, nullptr,
         [](const Books& b, Context& c) {
             // An offer is bought once a day.
             if (c.hero.events.vipShopBought[0]) return b;
             P::BuyVIPShopItem reply;
             if (!c.reply("DataBuyVIPShopItem", reply) || reply.status().itemlist_size() == 0)
                 c.complaints.push_back("the VIP shop did not answer");
             const P::VIPShopItem& offer = reply.status().itemlist(0);
             Books e = b;
             e.ingots -= offer.cost();
             // The cost comes from the offer on the page's status, and the goods from the reply's
             // own item list. The award is therefore checked against what the reply says was
             // handed over.
             return gained(e, awardsOf(reply.items()));
         }},
        {"BuyVIPShopItemAboveTheLevel", "an offer above the hero's VIP level: refused", nullptr,
         [](const standin::WorldCharacter&) { return std::string("BuyVIPShopItem 3"); }, nullptr, nothing},
        {"TakeTreasureAwards", "a treasure exchange: the costs and reward its rule shows",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) { give(state, h, 40097, 2, pushes); },
         [](const standin::WorldCharacter&) { return std::string("TakeTreasureAwards 0"); }, nullptr,
         [](const Books& b, Context& c) {
             // With the event closed, the command must change nothing, and no answer is asked for.
             if (!c.hero.activityOpening[10]) return b;
             P::TakeTreasureAwards reply;
             if (!c.reply("DataTakeTreasureAwards", reply) || reply.newitems_size() == 0)
                 c.complaints.push_back("the exchange gave nothing");
             Books e = b;
             // Costs go through the same helper as gains, with the sign turned: a cost of 2 pieces
             // becomes a count of -2. This lets a rule with several costs, of different kinds, be
             // booked in one loop.
             for (const standin::WorldAward& cost : awardsOf(reply.costitems())) e = gained(e, {{cost.kind, cost.typeId, -cost.count}});
             return gained(e, awardsOf(reply.newitems()));
         }},
        {"TakeTreasureAwardsShort", "a treasure exchange without its costs: refused", nullptr,
         [](const standin::WorldCharacter&) { return std::string("TakeTreasureAwards 0"); }, nullptr, nothing},
        {"LevelUpJubaopen", "a raise of the treasure bowl: the price its page shows, the win it shows",
         nullptr, [](const standin::WorldCharacter&) { return std::string("LevelUpJubaopen"); },
         [] { return static_cast<long long>(Singleton<ActivityManager>::getInstance()->getTreasureBowlCoin()); },
         [](const Books& b, Context& c) {
             if (!c.hero.activityOpening[19]) return b;
             P::LevelUpJubaopen reply;
             if (!c.reply("DataLevelUpJubaopen", reply) || reply.awards_size() == 0)
                 c.complaints.push_back("the bowl showed no win");
             // The price the page shows, from the last status (a hero who has
             // not opened the page raises at the first row's).
             const long long price = c.shownPrice > 0 ? c.shownPrice : c.hero.events.bowlLevel == 0 ? 20 : 0;
             Books e = b;
             // The raise pays the price and returns the win in one step. With a price of 20 and a
             // win of 28, the ingots rise by 8. An empty list of awards counts as a win of 0,
             // after the complaint above.
             e.ingots += (reply.awards_size() ? reply.awards(0).dollar() : 0) - price;
             // Spending is booked at the full price, not net of the win: in the same example it
             // grows by 20 although the hero ends up 8 ingots richer.
             e.spent += price;
             return e;
         }},
        {"NewTopUpGoodList", "the run's credited top-up on the first goods list: the ingots and VIP experience",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) {
             state.topUpOnGoodsList = 300;
             h.topUps = 0;
         },
         [](const standin::WorldCharacter&) { return std::string("NewTopUpGoodList"); }, nullptr,
         [](const Books& b, Context& c) {
             // The amount is read from the world instead of being repeated as 300, so it is set in
             // one place. Ingots and VIP experience both rise by it, one for one.
             const int credited = c.world.withState([](standin::WorldState& state) { return state.topUpOnGoodsList; });
             Books e = b;
             e.ingots += credited;
             e.vipExp += credited;
             return e;
         }},
        {"BuyFromTheShop", "an item of the shop: the item table's price", [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             // The hero's dollar field is what the books call ingots, and his coin field is what
             // they call silver. The 100 here has to cover two pieces at the table's price.
             h.dollar = 100;
         },
         [](const standin::WorldCharacter&) { return std::string("Buy 40125 2"); }, nullptr,
         [](const Books& b, Context&) {
             Books e = b;
             // The 2 here, the 2 in the added items and the 2 in the command are the same quantity
             // and must be changed together.
             e.ingots -= 2 * number(cell("XItem", "id", "40125", "dollar"));
             e.add(40125, 2);
             return e;
         }},
        {"BuyFromTheShopShort", "an item of the shop short of its price: refused",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.dollar = 0; },
         [](const standin::WorldCharacter&) { return std::string("Buy 40125 1"); }, nullptr, nothing},
        {"BuySaleItem", "a piece of the timed sale: the price the sale shows",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.dollar = 100; },
         [](const standin::WorldCharacter&) { return std::string("BuySaleItem 701 2"); }, nullptr,
         [](const Books& b, Context& c) {
             // The command names sale entry 701 but the price is read from the first entry, so 701
             // must stay at the front of the sale.
             const int price = c.world.withState([](standin::WorldState& state) { return state.sale.front().dollar; });
             Books e = b;
             e.ingots -= 2 * price;
             // The hero receives the entry's item type, which is not the sale id 701 the command
             // uses.
             e.add(c.world.withState([](standin::WorldState& state) { return state.sale.front().typeId; }), 2);
             return e;
         }},
        {"BuySaleItemPastTheQuota", "more pieces of the sale than the hero's quota: refused", nullptr,
         [](const standin::WorldCharacter&) { return std::string("BuySaleItem 701 99"); }, nullptr, nothing},
        {"CaptureDefeatedHorse", "a beaten mount captured with silver: the capture popup's price",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             // The beaten mount is written straight into the hero's state, so no temple fight has
             // to be played before the capture.
             h.templeBeatenHorse = 60011;
             h.coin = 200000;
         },
         [](const standin::WorldCharacter&) { return std::string("CaptureDefeatedHorse false"); },
         [] { return capturePrice(0, 60011); },
         [](const Books& b, Context& c) {
             Books e = b;
             e.silver -= c.shownPrice;
             // A mount is recorded with own, where shop pieces use add.
             e.own(60011, 1);
             return e;
         }},
        {"CaptureDefeatedHorseAtFullStrength", "a beaten mount captured with ingots (全力降伏): the popup's price",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             // The command's true selects payment in ingots and must go with price kind 1, as
             // false goes with kind 0 in the silver case. A mismatch would compare the charge with
             // the wrong button's price.
             h.templeBeatenHorse = 60011;
             h.dollar = 1000;
         },
         [](const standin::WorldCharacter&) { return std::string("CaptureDefeatedHorse true"); },
         [] { return capturePrice(1, 60011); },
         [](const Books& b, Context& c) {
             Books e = b;
             e.ingots -= c.shownPrice;
             e.own(60011, 1);
             return e;
         }},
        {"CaptureDefeatedHorseShort", "a capture short of the popup's price: no mount, nothing taken",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.templeBeatenHorse = 60011;
             // No popup price is read in this case, so it rests on the mount costing more than 10
             // ingots.
             h.dollar = 10;
         },
         [](const standin::WorldCharacter&) { return std::string("CaptureDefeatedHorse true"); }, nullptr, nothing},
        {"CaptureHorseEvent", "an encounter captured with ingots: the popup's price",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             // An encounter is held in a field of its own, apart from the beaten mount. Its
             // command takes a choice: 2 captures with ingots, although the popup's price kind for
             // ingots is 1, and 0 declines.
             h.templeEncounter = 60012;
             h.dollar = 7000;
         },
         [](const standin::WorldCharacter&) { return std::string("CaptureHorseEvent 2"); },
         [] { return capturePrice(1, 60012); },
         [](const Books& b, Context& c) {
             Books e = b;
             e.ingots -= c.shownPrice;
             e.own(60012, 1);
             return e;
         }},
        {"CaptureHorseEventDeclined", "an encounter declined: nothing",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.templeEncounter = 60012; },
         [](const standin::WorldCharacter&) { return std::string("CaptureHorseEvent 0"); }, nullptr, nothing},
        {"KickGhost", "a ghost driven out of the temple: the merit and believers its notice shows",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.ghosts.inTemple = {{7001, "江临风"}}; },
         [](const standin::WorldCharacter&) { return std::string("KickGhost 7001"); }, nullptr,
         [](const Books& b, Context& c) {
             P::KickGhost notice;
             // Without a notice both gains stay 0 and the books would expect no change, so the
             // missing answer has to be reported here.
             if (!c.reply("KickGhost", notice)) c.complaints.push_back("no notice of the ghost driven out");
             Books e = b;
             e.merit += notice.merit();
             e.believers += notice.believer();
             return e;
         }},
        {"KickGhostNone", "a ghost that is not there: refused", nullptr,
         [](const standin::WorldCharacter&) { return std::string("KickGhost 7001"); }, nullptr, nothing},
        {"SetAssistant", "a bench companion made a temple protector: nothing taken", nullptr,
         [](const standin::WorldCharacter& h) {
             // Takes the first companion who stands at position 0 and is not the main one, so the
             // case does not depend on a fixed id.
             for (const auto& companion : h.companions)
                 if (companion.position == 0 && !companion.isMain) return "SetAssistant 0 " + std::to_string(companion.id);
             // Reached when no companion fits, and sends id 0. The std::string is spelled out
             // because both returns of the lambda must have the same type.
             return std::string("SetAssistant 0 0");
         },
         nullptr, nothing},
        {"TakeBelieverRankAward", "the believer ranking's award at its believers: the award its popup shows",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.believers = 100; },
         [](const standin::WorldCharacter&) { return std::string("TakeBelieverRankAward"); }, nullptr, shownHeld},
        {"TakeBelieverRankAwardShort", "the ranking's award short of its believers: refused", nullptr,
         [](const standin::WorldCharacter&) { return std::string("TakeBelieverRankAward"); }, nullptr, nothing},
    };
}

}  // namespace ledger
