// The trials' cases: the demon lords (a summon free, through the cool-down
// paid at the page's price, after the cool-down ran out on the world's
// clock, on a new day; fights), the debate (a position for a scroll of the
// bag, worship), the tower's bought buffs, alchemy by the recipe and level
// tables, and the ranked event's sign-up and bet.

#include <cstdlib>

#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/ZhumoData.h"
#include "Classes/ui/panel/zhumo/ZhumoLayer.h"
#include "LedgerCaseHelpers.h"
#include "WorldLedger.h"
#include "standin/world/WorldReplies.h"
#include "tests/support/game/KitScreen.h"

namespace ledger {

namespace {

// The summon cool-down a summon or a fight starts, as the page counts it.
constexpr int kCoolDown = 125;
// The world player's lord every hero may fight, and its finder.
constexpr long long kFriendLord = 900001;
constexpr long long kFriendFinder = 7001;

// A cool-down running on the world's clock, and the lord list that told the
// page of it.
void coolDownRunning(standin::WorldState& state, standin::WorldCharacter& h, std::vector<standin::StandInGameServer::Step>& pushes)
{
    state.clock.set(state.now());
    h.demonLords.coolDownEndsAt = state.now() + kCoolDown;
    h.demonLords.reportedCoolDown = kCoolDown;
    P::GetGhostLordList list;
    list.set_todaysummonlordremainingcount(h.demonLords.summonsLeft);
    list.set_cooldowntime(kCoolDown);
    pushes.push_back(standin::StandInGameServer::Step::makeReply(311, list));  // "GetGhostLordList"
}

// The clearing price the page and its rows ask: from the cool-down the last
// lord list told the page.
long long clearingPrice()
{
    Person* me = PersonManager::shareManager()->getMe();
    return me ? ZhumoLayer::clearingPrice(std::atoll(me->getZhumoData()->m_coolDownTime.c_str())) : 0;
}

// A summon's or a fight's award, shown and held.
Books lordAward(const Books& b, Context& c)
{
    if (c.shown.empty()) c.complaints.push_back("the award popup shows no award of the lord");
    return gained(b, c.shown);
}

std::string summon(const standin::WorldCharacter&)
{
    return "SummonGhostLord false";
}

std::string fightFree(const standin::WorldCharacter&)
{
    return "FightGhostLord " + std::to_string(kFriendFinder) + " " + std::to_string(kFriendLord) + " false";
}

// The scrolls the debate's fight page shows after the reply.
long long scrollsShown(Context& c)
{
    P::AttackLundao reply;
    if (!c.reply("DataAttackLundao", reply)) return -1;
    return reply.status().fightstatus().jinxianlingcount();
}

// The first contestant of the ranked event's first tier in its bracket.
long long firstContestant()
{
    static long long id = [] {
        standin::WorldTables tables;
        if (!tables.load(uikit::stagedResourceFolder())) return 0LL;
        const P::XianWangBattleAll bracket =
            standin::rankedBracket(tables, standin::rankedDemo(3), 0);
        return bracket.battles_size() > 0 ? static_cast<long long>(bracket.battles(0).other1().others().id()) : 0LL;
    }();
    return id;
}

}  // namespace

std::vector<LedgerCase> trialsCases()
{
    return {
        {"SummonGhostLord", "a summon with no cool-down: free, the first fight's award shown and held",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.level = 30; }, summon, nullptr, lordAward},
        {"SummonGhostLordInTheCoolDown", "a free summon while the cool-down runs: refused",
         coolDownRunning, summon, nullptr, nothing},
        {"SummonGhostLordPaid", "a summon paying to clear the cool-down: the price the page asks",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             h.dollar = 500;
             coolDownRunning(state, h, pushes);
         },
         [](const standin::WorldCharacter&) { return std::string("SummonGhostLord true"); }, clearingPrice,
         [](const Books& b, Context& c) {
             if (c.shownPrice <= 0) c.complaints.push_back("the page asks no price to clear the cool-down");
             Books e = lordAward(b, c);
             e.ingots -= c.shownPrice;
             return e;
         }},
        {"SummonGhostLordPaidShort", "a paid summon short of the page's price: refused",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             coolDownRunning(state, h, pushes);
             h.dollar = 10;
         },
         [](const standin::WorldCharacter&) { return std::string("SummonGhostLord true"); }, nullptr, nothing},
        {"SummonGhostLordAfterTheCoolDown", "a free summon once the world's clock has run the cool-down out",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             coolDownRunning(state, h, pushes);
             state.clock.advance(kCoolDown + 1);
         },
         summon, nullptr, lordAward},
        {"SummonGhostLordNoneLeft", "a summon with none left today: refused",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.demonLords.summonsLeft = 0; }, summon, nullptr, nothing},
        {"SummonGhostLordNextDay", "the day's summons used up, then a new day on the world's clock: a summon again",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) {
             state.clock.set(state.now());
             h.day = state.now() / 86400;
             h.demonLords.summonsLeft = 0;
             state.clock.advance(86400);
         },
         summon, nullptr, lordAward},
        {"FightGhostLord", "a free fight against the world player's lord: its award shown and held", nullptr,
         fightFree, nullptr, lordAward},
        {"FightGhostLordPaid", "a fight paying to clear the cool-down: the price the lord's row asks",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             h.dollar = 500;
             coolDownRunning(state, h, pushes);
         },
         [](const standin::WorldCharacter&) {
             return "FightGhostLord " + std::to_string(kFriendFinder) + " " + std::to_string(kFriendLord) + " true";
         },
         clearingPrice,
         [](const Books& b, Context& c) {
             Books e = lordAward(b, c);
             e.ingots -= c.shownPrice;
             return e;
         }},
        {"FightGhostLordEscaped", "a fight against a lord whose escape the world's clock has passed: refused",
         [](standin::WorldState& state, standin::WorldCharacter&, auto&) {
             for (auto& lord : state.friendLords) lord.escapesAt = state.now() - 1;
         },
         fightFree, nullptr, nothing},
        {"FightGhostLordKilled", "a fight against a killed lord: refused",
         [](standin::WorldState& state, standin::WorldCharacter&, auto&) {
             for (auto& lord : state.friendLords) lord.fightsLeft = 0;
         },
         fightFree, nullptr, nothing},
        {"AttackLundao", "a debate position attacked: one of the scrolls the fight page shows",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) { give(state, h, kScroll, 2, pushes); },
         [](const standin::WorldCharacter&) { return std::string("AttackLundao 1 0"); }, nullptr,
         [](const Books& b, Context& c) {
             Books e = b;
             e.add(kScroll, -1);
             const auto held = e.bag.find(kScroll);
             if (scrollsShown(c) != (held == e.bag.end() ? 0 : held->second))
                 c.complaints.push_back("the fight page shows " + std::to_string(scrollsShown(c)) +
                                        " scrolls, not the bag's");
             return e;
         }},
        {"AttackLundaoWithoutAScroll", "a debate position attacked without a scroll: refused", nullptr,
         [](const standin::WorldCharacter&) { return std::string("AttackLundao 1 0"); }, nullptr, nothing},
        {"AdmireLundao", "the day's worship of the debate's winner: it takes and gives nothing",
         [](standin::WorldState& state, standin::WorldCharacter&, auto&) { state.debate.running = false; },
         [](const standin::WorldCharacter&) { return std::string("AdmireLundao"); }, nullptr,
         [](const Books& b, Context& c) {
             P::AdmireLundao reply;
             if (!c.reply("DataAdmireLundao", reply)) c.complaints.push_back("the worship was not answered");
             return b;
         }},
        {"AdmireLundaoTwice", "a second worship the same day: refused",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) {
             state.debate.running = false;
             state.debate.admired.push_back(h.id);
         },
         [](const standin::WorldCharacter&) { return std::string("AdmireLundao"); }, nullptr, nothing},
        {"ChooseBuffOffer", "a tower buff bought with stars: the offer's price",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.tower.started = true;
             h.tower.offerPending = true;
             h.tower.remainingStars = 20;
             h.tower.allStars = 20;
         },
         [](const standin::WorldCharacter&) { return std::string("ChooseBuff 1"); }, nullptr,
         [](const Books& b, Context& c) {
             P::LiudaoStatus status;
             if (!c.reply("GetLiudaoStatus", status) || status.buffattack() + status.buffdefense() +
                                                                status.buffhp() + status.buffmagic() ==
                                                            0)
                 c.complaints.push_back("the bought buff does not show");
             Books e = b;
             // The second offer's price, as the buff choice offers it.
             e.towerStars -= 15;
             return e;
         }},
        {"ChooseBuffShort", "a tower buff the stars do not pay: refused",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.tower.started = true;
             h.tower.offerPending = true;
             h.tower.remainingStars = 5;
         },
         [](const standin::WorldCharacter&) { return std::string("ChooseBuff 2"); }, nullptr, nothing},
        {"MakeAlchemist", "an alchemy recipe made: the recipe table's materials and product",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             for (const standin::WorldAward& a : standin::worldAwards(cell("XAlchemistRecipe", "id", "1", "needStr")))
                 give(state, h, a.typeId, a.count, pushes);
         },
         [](const standin::WorldCharacter&) { return std::string("MakeAlchemist 1"); }, nullptr,
         [](const Books& b, Context& c) {
             Books e = b;
             for (const standin::WorldAward& a : standin::worldAwards(cell("XAlchemistRecipe", "id", "1", "needStr")))
                 e = gained(e, {{a.kind, a.typeId, -a.count}});
             const std::vector<standin::WorldAward> made =
                 standin::worldAwards(cell("XAlchemistRecipe", "id", "1", "awardStr"));
             if (made.empty() || !shows(c, made[0])) c.complaints.push_back("the product is not shown");
             return gained(e, made);
         }},
        {"MakeAlchemistToTheNextLevel", "a recipe whose experience reaches the next alchemy level: its award",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             for (const standin::WorldAward& a : standin::worldAwards(cell("XAlchemistRecipe", "id", "1", "needStr")))
                 give(state, h, a.typeId, a.count, pushes);
             h.alchemy.level = 1;
             h.alchemy.exp = static_cast<int>(number(cell("XAlchemistExp", "id", "1", "upgradeExp")) -
                                              number(cell("XAlchemistRecipe", "id", "1", "getEXP")));
         },
         [](const standin::WorldCharacter&) { return std::string("MakeAlchemist 1"); }, nullptr,
         [](const Books& b, Context&) {
             Books e = b;
             for (const standin::WorldAward& a : standin::worldAwards(cell("XAlchemistRecipe", "id", "1", "needStr")))
                 e = gained(e, {{a.kind, a.typeId, -a.count}});
             e = gained(e, standin::worldAwards(cell("XAlchemistRecipe", "id", "1", "awardStr")));
             return gained(e, standin::worldAwards(cell("XAlchemistExp", "id", "2", "rewardStr")));
         }},
        {"MakeAlchemistShort", "a recipe without its materials: refused", nullptr,
         [](const standin::WorldCharacter&) { return std::string("MakeAlchemist 1"); }, nullptr, nothing},
        {"BaoMing", "a sign-up for the ranked event while it is open: it takes nothing",
         [](standin::WorldState& state, standin::WorldCharacter&, auto&) { state.ranked.phase = 1; },
         [](const standin::WorldCharacter&) { return std::string("BaoMing 0"); }, nullptr,
         [](const Books& b, Context& c) {
             P::XianWangBaoMing reply;
             if (!c.reply("XianWangBaoMing", reply) || !reply.success()) c.complaints.push_back("the sign-up failed");
             return b;
         }},
        {"BaoMingClosed", "a sign-up while the event is not held: refused", nullptr,
         [](const standin::WorldCharacter&) { return std::string("BaoMing 0"); }, nullptr, nothing},
        {"XiaZhu", "a bet on a player of the bracket: it takes nothing",
         [](standin::WorldState& state, standin::WorldCharacter&, auto&) { state.ranked.phase = 3; },
         [](const standin::WorldCharacter&) { return "XiaZhu 0 " + std::to_string(firstContestant()) + " 1"; }, nullptr,
         [](const Books& b, Context& c) {
             P::XianWangXiaZhu reply;
             if (!c.reply("XianWangXiaZhu", reply) || !reply.success()) c.complaints.push_back("the bet failed");
             return b;
         }},
    };
}

}  // namespace ledger
