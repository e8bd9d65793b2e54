// The cases of the last round's ledger: the campaign, the daily welfare,
// items, companions, the temple, the arena's awards and the tower.

#include <ctime>

#include "Classes/main/manager/TaskManager.h"
#include "Classes/ui/panel/messagebox/CurrencyPromptSource.h"
#include "Classes/ui/panel/task/TaskInfo.h"
#include "WorldLedger.h"
#include "marmot/cocoa/MMString.h"
#include "standin/world/WorldFigures.h"
#include "standin/world/WorldReplies.h"

namespace ledger {

namespace {

// The campaign's top bar shows the ingots the world holds once the answer is
// in (the answer alone sets the model's ingots, not the bar).
void topBarFollows(Context& c)
{
    // Both sides are compared as text, so the world's number first goes through shownIngots to
    // take the form the bar draws. A mismatch is added to the complaints and does not stop the
    // case, so the check on the books still has its say.
    const std::string shown = topBarIngots();
    const std::string held = shownIngots(c.worldNow().ingots);
    if (shown != held) c.complaints.push_back("the campaign's top bar shows " + shown + " ingots, the world holds " + held);
}

}  // namespace

// Builds the table by value. An entry arranges the character, names the request to send, may read
// the price off the client's own code, and then works out from the books before the request what
// the world should hold after it. In those last functions c.hero is the character as it stood
// before the request, while c.worldNow() and c.world.withState read the world after it.
std::vector<LedgerCase> baseCases()
{
    // Looks up a number of an XLevel row by its id, so costs and awards follow the table and are
    // not written into the cases. Cases that use it capture it by value, because the returned
    // table outlives this call.
    auto level = [](const char* id, const char* column) { return number(cell("XLevel", "id", id, column)); };
    auto resetPrice = [] {
        // The price comes from the client's TaskManager, asked with the reset count it holds at
        // that moment, and not from the table. A case that books this price therefore also checks
        // that the client and the world agree on which row is due.
        TaskManager* tasks = TaskManager::shareManager();
        return number(tasks->getLevelResetCostByTimes(tasks->getTaskResetCount())->getCString());
    };
    // Entries are filled by position: name, description, arrangement, request, price reader,
    // expected books, then the optional run count, screen to show and closing check. A nullptr in
    // the arrangement or price position means the case needs none, so a new entry must keep these
    // places.
    return {
        {"AttackLevelBelowTheNextLevel",
         "a won level below the next level's need, at three stars already: its stamina, silver, no level, no "
         "clearance award again",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             // Experience starts at 0 to leave the whole of the level's need open. A levels entry
             // reads as level id, stars, attempts used today, so {50001, 3, 0} is a level already
             // won at three stars, and the clearance award must stay out of the books.
             h.exp = 0;
             h.stamina = 60;
             h.levels = {{50001, 3, 0}};
         },
         [](const standin::WorldCharacter&) { return std::string("AttackLevel 50001"); }, nullptr,
         [level](const Books& b, Context& c) {
             Books e = b;
             // The factor 2 here and in the next lines mirrors the run count of 2 that closes this
             // entry: two wins cost the stamina twice and pay silver and experience twice. Change
             // the count and the factors together.
             e.stamina -= 2 * level("50001", "staminaCost");
             e.silver += 2 * level("50001", "coinAward");
             // Both wins' experience goes in as one sum, which gives the same end as two steps as
             // long as no level is reached. levelled comes last because it works on the books once
             // the experience is in them.
             e = afterExperience(e, c.hero, 2 * static_cast<int>(level("50001", "expAward")));
             return c.world.withState([&](standin::WorldState& state) { return levelled(e, state, c.hero); });
         },
         2},
        {"AttackLevelToTheNextLevel", "a won level that reaches the next level: the level and its award",
         [level](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             // Starts the hero exactly one win short: with a need of 100 and an award of 30, exp
             // would be 70 and the win lands on 100. The case therefore also pins down that
             // meeting the need exactly is enough to level.
             h.exp = static_cast<int>(number(cell("XPlayer", "id", std::to_string(h.level), "upgradeNeed")) -
                                      level("50001", "expAward"));
             h.stamina = 60;
             h.levels = {{50001, 3, 0}};
         },
         [](const standin::WorldCharacter&) { return std::string("AttackLevel 50001"); }, nullptr,
         [level](const Books& b, Context& c) {
             Books e = b;
             e.stamina -= level("50001", "staminaCost");
             e.silver += level("50001", "coinAward");
             e = afterExperience(e, c.hero, static_cast<int>(level("50001", "expAward")));
             // Guards the arrangement itself. If the tables changed so that the win no longer
             // reached the need, the books could still balance and the case would pass without
             // having tested a level-up.
             if (e.level == b.level) c.complaints.push_back("the case does not reach the next level");
             return c.world.withState([&](standin::WorldState& state) { return levelled(e, state, c.hero); });
         }},
        {"CoolDownSweepLevel", "the sweep's cool-down cleared at VIP 2: the price the level detail asks",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) {
             h.vip = 2;
             // Puts the end of the cool-down 300 ahead of the world's clock so that there is
             // something to clear. The price depends on the time still remaining when it is read,
             // which is why the books below use c.shownPrice and not a fixed figure.
             h.sweepReadyAt = state.now() + 300;
         },
         [](const standin::WorldCharacter&) { return std::string("CoolDownSweepLevel"); },
         [] { return static_cast<long long>(TaskInfo::coolDownCost(TaskManager::shareManager()->remainingSweepTime())); },
         [](const Books& b, Context& c) {
             Books e = b;
             e.ingots -= c.shownPrice;
             // A price of 0 would leave the ingots as they were and let the case balance although
             // nothing was cleared, so a running cool-down is demanded explicitly.
             if (c.shownPrice <= 0) c.complaints.push_back("no cool-down was running");
             return e;
         },
         1, showCampaignTopBar, false, nullptr, topBarFollows},
        {"BuyAttackLevelTimesWithAttemptsLeft", "a level's attempts bought while it has them all (its prompt left "
         "open across midnight): refused, nothing taken, the day's price row unmoved",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             // VIP 2 is enough to buy attempts, as the later purchase cases show, so a refusal
             // here has to come from the attempts. The levels entry ends in 0 used attempts,
             // meaning the day's full number is still there.
             h.vip = 2;
             h.boughtAttackTimes = 1;
             h.levels = {{50001, 1, 0}};
         },
         [](const standin::WorldCharacter&) { return std::string("BuyAttackLevelTimes 50001"); }, nullptr,
         [](const Books& b, Context& c) {
             P::GeneralError error;
             if (!c.reply("generalError", error)) c.complaints.push_back("no error reply");
             // Unchanged books would not reveal a purchase that was counted but not charged, so
             // the day's counter is read from the world's first character and held against c.hero,
             // which still has the value from before the request.
             const int bought =
                 c.world.withState([](standin::WorldState& state) { return state.characters.begin()->second.boughtAttackTimes; });
             if (bought != c.hero.boughtAttackTimes)
                 c.complaints.push_back("the day's purchases moved from " + std::to_string(c.hero.boughtAttackTimes) +
                                        " to " + std::to_string(bought));
             return b;
         }},
        {"AttackLevelShortOfStamina", "a level attacked with stamina above 0 but short of its cost (the list sends "
         "it): refused in the list's words, no battle",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             // One below the level's cost: a cost of 6 leaves 5. That is above 0, the range in
             // which the client still sends the request, yet too little to pay for the battle.
             h.stamina = static_cast<int>(number(cell("XLevel", "id", "50001", "staminaCost")) - 1);
         },
         [](const standin::WorldCharacter&) { return std::string("AttackLevel 50001"); }, nullptr,
         [](const Books& b, Context& c) {
             P::AttackLevel attack;
             // Here a reply that can be read is the failure: a battle answer means the attack went
             // through despite the missing stamina.
             if (c.reply("DataAttackLevel", attack)) c.complaints.push_back("the attack was answered with a battle");
             P::GeneralError error;
             // The text must match exactly, as the player should read the same words the list uses
             // for too little stamina. If no error came at all, the message is still empty and the
             // complaint shows it as \"\".
             if (!c.reply("generalError", error) || error.message() != "体力不足")
                 c.complaints.push_back("the refusal reads \"" + error.message() + "\", not \"体力不足\"");
             return b;
         }},
        {"BuyAttackLevelTimesFirst", "a level's first attempts bought at VIP 2 once the day's are used: the reset "
         "table's first row, which the campaign's top bar shows taken",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.vip = 2;
             h.boughtAttackTimes = 0;
             // The third value is the attempts used today. Setting it to the table's daily limit
             // exhausts them, which is what separates this accepted purchase from the refused one
             // with attempts left.
             h.levels = {{50001, 1, static_cast<int>(number(cell("XLevel", "id", "50001", "dailyLimit")))}};
         },
         [](const standin::WorldCharacter&) { return std::string("BuyAttackLevelTimes 50001"); },
         resetPrice,
         [](const Books& b, Context& c) {
             Books e = b;
             e.ingots -= c.shownPrice;
             return e;
         },
         1, showCampaignTopBar, false, nullptr, topBarFollows},
        {"BuyAttackLevelTimesThird", "a level's attempts bought a third time: the reset table's third row",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.vip = 2;
             // Two purchases already made today make this one the third. Rows are counted from 0,
             // so the price expected further down is that of row 2.
             h.boughtAttackTimes = 2;
             h.dollar = 500;
             h.levels = {{50001, 1, static_cast<int>(number(cell("XLevel", "id", "50001", "dailyLimit")))}};
         },
         [](const standin::WorldCharacter&) { return std::string("BuyAttackLevelTimes 50001"); },
         resetPrice,
         [](const Books& b, Context& c) {
             Books e = b;
             e.ingots -= c.shownPrice;
             // The charge is booked at the price the client showed, so client and world could
             // agree on a wrong row. Comparing the shown price with the table's row 2 closes that
             // gap.
             if (c.shownPrice != number(table("XLevelReset").text(2, "price")))
                 c.complaints.push_back("the screen asks another price than the table's third row");
             return e;
         }},
        {"BuyAttackLevelTimesBelowVip2",
         "a level's attempts at VIP 1: refused by the error reply, as the screen never offers them",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             // VIP 1 is one step below the level at which the purchase cases succeed. There is no
             // price reader, since the screen makes no such offer, and the books must come back as
             // they were.
             h.vip = 1;
             h.boughtAttackTimes = 0;
         },
         [](const standin::WorldCharacter&) { return std::string("BuyAttackLevelTimes 50001"); }, nullptr,
         [](const Books& b, Context& c) {
             if (c.posts.count("generalError") != 1) c.complaints.push_back("the refusal was not answered");
             return b;
         }},
        {"BuyStamina", "stamina bought: the price table's row of today's purchases",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.vip = 0;
             // No purchases today puts the price at the start of the table. The dollar set next
             // gives the hero the means to pay, so the purchase does not fail for want of funds.
             h.boughtStamina = 0;
             h.dollar = 500;
         },
         [](const standin::WorldCharacter&) { return std::string("BuyStamina"); },
         [] {
             // The client keeps both figures as text: todayPurchases gives the day's count, which
             // is turned into a number to look up the cost, which is turned into a number again.
             // The 2 selects stamina, where the god stamina case passes 4.
             return number(CurrencyPromptSource::staminaCostByTimes(
                 static_cast<int>(number(CurrencyPromptSource::todayPurchases(2)))));
         },
         [](const Books& b, Context& c) {
             Books e = b;
             e.ingots -= c.shownPrice;
             P::BuyStamina reply;
             // The amount is taken from the world's own reply, so this case proves that the
             // stamina announced is the stamina held. It does not compare the amount with a table.
             if (c.reply("DataBuyStamina", reply)) e.stamina += reply.staminabought();
             else c.complaints.push_back("no stamina bought");
             return e;
         }},
        {"GetAttach", "the sign-in mail's attachment: its award, shown and held",
         nullptr, [](const standin::WorldCharacter&) { return std::string("GetAttach 8002"); }, nullptr,
         [](const Books& b, Context& c) {
             // Reads the award text of mail 8002 from the world's mailbox and returns it as a
             // copy, so it can be used after withState has ended.
             const std::string text = c.world.withState([](standin::WorldState& state) {
                 for (const auto& mail : state.social.mailbox)
                     if (mail.id == 8002) return mail.award;
                 return std::string();
             });
             const std::vector<standin::WorldAward> award = standin::worldAwards(text);
             // gained on empty books turns an award list into plain totals, so two lists can be
             // compared whatever the order of their entries. The popup is held to the same silver
             // and the same number of entries, and the books below are worked out from the mail's
             // text and not from the popup.
             if (gained(Books(), c.shown).silver != gained(Books(), award).silver || c.shown.size() != award.size())
                 c.complaints.push_back("the award popup does not show the attachment " + text);
             return gained(b, award);
         }},
        {"UseSmallStaminaPill", "a small stamina pill used: the stamina it shows, one pill fewer",
         nullptr, [](const standin::WorldCharacter& h) { return "UseItem " + std::to_string(stackOf(h, 40006)); }, nullptr,
         [](const Books& b, Context& c) {
             Books e = b;
             // The books count items by type, here 40006, while the request names the stack's own
             // id found by stackOf. Mixing up the two would use or count the wrong item.
             e.add(40006, -1);
             // The expected stamina below is whatever the popup showed, so a popup showing nothing
             // would balance with a pill that did nothing. This check rules that out.
             if (gained(Books(), c.shown).stamina <= 0)
                 c.complaints.push_back("the pill \"" + cell("XItem", "id", "40006", "description") +
                                        "\" showed no stamina restored");
             return gained(e, c.shown);
         }},
        {"UseLargeStaminaPill", "a large stamina pill used",
         nullptr, [](const standin::WorldCharacter& h) { return "UseItem " + std::to_string(stackOf(h, 40007)); }, nullptr,
         [](const Books& b, Context& c) {
             Books e = b;
             e.add(40007, -1);
             if (gained(Books(), c.shown).stamina <= 0) c.complaints.push_back("the pill showed no stamina restored");
             return gained(e, c.shown);
         }},
        {"UseChest", "a chest opened: what its row shows it gives",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) { give(state, h, 40103, 1, pushes); },
         [](const standin::WorldCharacter& h) { return "UseItem " + std::to_string(stackOf(h, 40103)); }, nullptr,
         [](const Books& b, Context&) {
             Books e = b;
             // The chest itself leaves the bag, and the contents are read from awardShowString,
             // the text the player sees. The case therefore fails if the world hands out something
             // other than what the row shows.
             e.add(40103, -1);
             return gained(e, standin::worldAwards(cell("XItem", "id", "40103", "awardShowString")));
         }},
        {"ArenaTopHundredDailyPoints", "the arena's top hundred's daily points (bit 27): points, no ingots",
         // A new day with yesterday's place in the top hundred: its bit is reached.
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.yesterdayArenaRank = 50;
             // Sets bit 27 in the mask of reached arena awards. The request below passes the same
             // 27, so the two numbers must stay in step.
             h.arenaReached |= 1 << 27;
         },
         [](const standin::WorldCharacter&) { return std::string("RetrieveFirstAchievedArenaAward 27"); }, nullptr,
         [](const Books& b, Context& c) {
             Books e = b;
             // The points are copied from the world, so they agree by construction and the
             // comparison on the next line is what tests them. The rest of the books stay as
             // before, so ingots handed out along with the points would show up as a difference.
             e.points = c.worldNow().points;
             if (e.points <= b.points) c.complaints.push_back("no points for the top hundred's daily award");
             return e;
         }},
        {"ArenaFirstRankAward", "the arena's first rank award (bit 1): the table's first row",
         nullptr, [](const standin::WorldCharacter&) { return std::string("RetrieveFirstAchievedArenaAward 1"); }, nullptr,
         [](const Books& b, Context&) { return gained(b, standin::worldAwards(table("XRewardRank").text(0, "awardStr"))); }},
        {"Equip", "a sword put on the hero's own companion: its attack and the lineup's power",
         nullptr,
         [](const standin::WorldCharacter& h) {
             // The request takes the ids of the hero's own pieces: the first companion and the
             // sword he holds. The table's type id 30001 is used only to look up the sword's
             // figures.
             return "Equip " + std::to_string(h.companions[0].id) + " " + std::to_string(swordOf(h));
         },
         nullptr,
         [](const Books& b, Context& c) {
             Books e = b;
             const long long attack = number(cell("XEquip", "id", "30001", "baseAttack"));
             Figures& f = e.companions[c.hero.companions[0].id];
             // A point of attack is worth a point of power. A sword with a base attack of 20
             // raises the companion's attack by 20, his power by 20 and the lineup's power by 20,
             // so three figures move together.
             f.attack += attack;
             f.power += attack;
             e.power += attack;
             return e;
         }},
        {"EquipALifePiece", "a ring, which gives life alone, put on the hero's own companion: its power and the lineup's",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             // Grants one ring as an award of kind 5, type 30003, count 1. The request then has to
             // search for the piece, because its own id exists only once it has been granted.
             standin::worldGrant(state, h, {{5, 30003, 1}}, nullptr, pushes);
         },
         [](const standin::WorldCharacter& h) {
             long long ring = 0;
             for (const auto& piece : h.equipment)
                 if (piece.typeId == 30003) ring = piece.id;
             return "Equip " + std::to_string(h.companions[0].id) + " " + std::to_string(ring);
         },
         nullptr,
         [](const Books& b, Context& c) {
             Books e = b;
             // Life counts a fifth of itself in power.
             const long long power = number(cell("XEquip", "id", "30003", "baseHp")) / 5;
             // The division is stored as a whole number and drops the remainder: a base life of
             // 123 adds 24 power. Companion and lineup rise by the same amount, while attack stays
             // untouched because the ring gives none.
             e.companions[c.hero.companions[0].id].power += power;
             e.power += power;
             return e;
         }},
        {"UpgradeActorRank", "a rank-up of 山野村夫 from rank 0: the rank's items",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             give(state, h, 40010, 5, pushes);
             for (auto& c : h.companions)
                 if (c.typeId == 10001) c.potential = 0;
         },
         [](const standin::WorldCharacter& h) { return "upgradeActorRank " + std::to_string(companionOfType(h, 10001)) + " false"; },
         nullptr,
         [](const Books& b, Context& c) {
             // Without a companion of this type there is nothing to rank up. The early return also
             // keeps b.companions.at(id) below from throwing on an id the books do not have.
             if (companionOfType(c.hero, 10001) == 0) return b;
             Books e = b;
             for (const standin::WorldAward& a : standin::worldAwards(cell("XNpc", "id", "10001", "gradeNeedStr1")))
                 e = gained(e, {{a.kind, a.typeId, -a.count}});
             const long long id = companionOfType(c.hero, 10001);
             return c.world.withState([&](standin::WorldState& state) {
                 // Recomputes the companion's figures at rank 1. The evolution level is carried
                 // over from the books before the request, since a rank-up must leave it alone.
                 return refigured(e, state, c.hero, id, 1, static_cast<int>(b.companions.at(id).evolve));
             });
         }},
        {"UpgradeActorRankPastTheLimit", "a rank-up past the grade's limit: refused",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             give(state, h, 40010, 20, pushes);
             h.coin = 100000;
             // The limit is the companion's quality plus 2, so a quality of 3 stops at rank 5.
             // Items and coin are given generously above, leaving the limit as the reason to
             // refuse.
             const int limit = static_cast<int>(number(cell("XNpc", "id", "10001", "quality"))) + 2;
             for (auto& c : h.companions) {
                 if (c.typeId != 10001) continue;
                 c.potential = limit;
                 // The rank was changed directly in the world, so the companion's update is queued
                 // to bring the client to the same state before the request goes out.
                 pushes.push_back(standin::worldCompanionUpdate(state.tables(), c, &h));
             }
             // Queued after the loop, because the lineup's power is worked out from the companions
             // and has to include the new rank.
             pushes.push_back(standin::worldBattlePowerUpdate(state.tables(), h));
         },
         [](const standin::WorldCharacter& h) { return "upgradeActorRank " + std::to_string(companionOfType(h, 10001)) + " false"; },
         nullptr, [](const Books& b, Context&) { return b; }},
        {"EvolveLevel", "an evolution level from 0: the evolution table's pills and merit",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             give(state, h, 40019, 5, pushes);
             h.merit = 5000;
             for (auto& c : h.companions) {
                 if (c.typeId != 10002) continue;
                 // From evolution level 0 the next step is level 1, so the pills and the merit are
                 // read from the evolution table's row 1. Five pills and 5000 merit are put in as
                 // the means to pay for it.
                 c.evolveLevel = 0;
                 pushes.push_back(standin::worldCompanionUpdate(state.tables(), c, &h));
             }
             pushes.push_back(standin::worldBattlePowerUpdate(state.tables(), h));
         },
         [](const standin::WorldCharacter& h) { return "EvolveLevel " + std::to_string(companionOfType(h, 10002)); }, nullptr,
         [](const Books& b, Context& c) {
             Books e = b;
             e.add(40019, -number(cell("XNpcEvolution", "id", "1", "drugNum")));
             e.merit -= number(cell("XNpcEvolution", "id", "1", "consumeMerit"));
             return c.world.withState([&](standin::WorldState& state) {
                 // The last two arguments are the rank and the evolution level the companion
                 // should end with: rank 0 and level 1, the reverse of the rank-up case, which
                 // moves the rank and keeps the evolution.
                 return refigured(e, state, c.hero, companionOfType(c.hero, 10002), 0, 1);
             });
         }},
        {"EvolveLevelPastTheKindsLast", "an evolution level past the kind's own last: refused",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             give(state, h, 40019, 10, pushes);
             h.merit = 10000;
             for (auto& c : h.companions) {
                 if (c.typeId != 10002) continue;
                 // Places the companion on the last evolution level his own table row allows.
                 // Pills and merit are plentiful, so the refusal has to come from that limit, and
                 // the books must not lose any of either.
                 c.evolveLevel = static_cast<int>(number(cell("XNpc", "id", "10002", "evoluationLevel")));
                 pushes.push_back(standin::worldCompanionUpdate(state.tables(), c, &h));
             }
             pushes.push_back(standin::worldBattlePowerUpdate(state.tables(), h));
         },
         [](const standin::WorldCharacter& h) { return "EvolveLevel " + std::to_string(companionOfType(h, 10002)); }, nullptr,
         [](const Books& b, Context&) { return b; }},
        {"EatPeach", "a scene's peach at three stars: the scene table's award",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.levels.clear();
             // Rebuilds the hero's record from the table: levels of group 1 with an id up to 50900
             // count as won at three stars with no attempts used. Clearing first prevents a second
             // entry for a level he had already won.
             for (size_t row = 0; row < table("XLevel").rows(); ++row)
                 if (table("XLevel").text(row, "groupID") == "1" && table("XLevel").number(row, "id") <= 50900)
                     h.levels.push_back({table("XLevel").number(row, "id"), 3, 0});
         },
         [](const standin::WorldCharacter&) { return std::string("EatPeach 1"); }, nullptr,
         [](const Books& b, Context&) { return gained(b, standin::worldAwards(cell("XScene", "id", "1", "awardStr"))); }},
        {"TakeDailyMonthVipAward", "the month card's daily award: the top-up table's row",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.monthCardDaysLeft = 30;
             // The award needs a running card and a day on which it has not been taken, so both
             // are set. The expected award is then found in DRward by its reward column, and the
             // popup is compared by its number of entries.
             h.monthCardTakenToday = false;
         },
         [](const standin::WorldCharacter&) { return std::string("TakeDailyMonthVipAward"); }, nullptr,
         [](const Books& b, Context& c) {
             const std::vector<standin::WorldAward> award = standin::worldAwards(cell("DRward", "reward", "4178", "awardStr"));
             if (c.shown.size() != award.size()) c.complaints.push_back("the award popup does not show the month card's award");
             return gained(b, award);
         }},
        {"CompleteBattleTempleTask", "a temple battle task won: the award the temple shows reaches the bag",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             h.level = 40;
             h.godStamina = 5;
             h.templeTask = 1;
             for (auto& c : h.companions) {
                 if (!c.isMain) continue;
                 // The hero's level was set directly, so the main companion is brought to the same
                 // level by hand. His update and then the lineup's power are queued, in that
                 // order, since the power depends on him.
                 c.level = h.level;
                 pushes.push_back(standin::worldCompanionUpdate(state.tables(), c, &h));
             }
             pushes.push_back(standin::worldBattlePowerUpdate(state.tables(), h));
         },
         [](const standin::WorldCharacter&) { return std::string("CompleteBattleTempleTask"); }, nullptr,
         [](const Books& b, Context& c) {
             P::CompleteTempleTask reply;
             // The reply is read first, and its win flag and award list are looked at only if that
             // worked. A battle that is lost would bring no award to check.
             if (!c.reply("CompleteTempleTask", reply) || !reply.battlewin() || reply.awardlist_size() == 0)
                 c.complaints.push_back("the battle task was not won with an award");
             Books e = gained(b, awardsOf(reply.awardlist()));
             // Merit and believers travel in their own fields of the reply, outside the award
             // list, so gained does not cover them and they are added here. The god stamina is the
             // fixed cost of a task and is not taken from the reply.
             e.merit += reply.merit();
             e.believers += reply.believer();
             e.godStamina -= kTaskGodStamina;
             return e;
         }},
        {"CompleteAutoTempleTask", "a task of the automatic run: its award reaches the bag",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.godStamina = 5;
             h.templeTask = 2;
         },
         [](const standin::WorldCharacter&) { return std::string("CompleteAutoTempleTask"); }, nullptr,
         [](const Books& b, Context& c) {
             P::CompleteTempleTask reply;
             // Unlike the battle task, this one is not asked whether a battle was won; a reply
             // with at least one award is what counts. The books are then drawn up in the same way
             // from the list, the merit and the believers.
             if (!c.reply("CompleteTempleTask", reply) || reply.awardlist_size() == 0)
                 c.complaints.push_back("the automatic task showed no award");
             Books e = gained(b, awardsOf(reply.awardlist()));
             e.merit += reply.merit();
             e.believers += reply.believer();
             e.godStamina -= kTaskGodStamina;
             return e;
         }},
        {"AttackLevelFirstThreeStars", "a level first won at three stars: its clearance award with its coins",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.exp = 0;
             h.stamina = 60;
             // With no record of the level, the coming win is its first. This is the difference
             // from the first two cases, where three stars are already held and no clearance award
             // is due.
             h.levels.clear();
         },
         [](const standin::WorldCharacter&) { return std::string("AttackLevel 50001"); }, nullptr,
         [level](const Books& b, Context& c) {
             P::AttackLevel reply;
             // The clearance award is expected for three stars, so a battle won with fewer would
             // make the books below wrong for a reason that has nothing to do with the award. The
             // complaint names that cause.
             if (!c.reply("DataAttackLevel", reply) || reply.star() != 3)
                 c.complaints.push_back("the level was not won at three stars");
             const std::string clearance = cell("XLevel", "id", "50001", "clearanceAwardString");
             // The level's detail shows the text's first award.
             const std::vector<standin::WorldAward> award = standin::worldAwards(clearance);
             // The empty check comes first because award[0] needs an entry to exist. The popup is
             // tested for the first award, while the books further down take in the whole list.
             if (award.empty() || !shows(c, award[0]))
                 c.complaints.push_back("the award popup does not show the clearance award " + clearance);
             Books e = b;
             e.stamina -= level("50001", "staminaCost");
             e.silver += level("50001", "coinAward");
             e = gained(e, award);
             e = afterExperience(e, c.hero, static_cast<int>(level("50001", "expAward")));
             return c.world.withState([&](standin::WorldState& state) { return levelled(e, state, c.hero); });
         }},
        {"TakeLevelAchievementAwardCompanion", "the level award of a companion row: the companion joins",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             // The hero is set to exactly the level the first row asks for, and the awards taken
             // are cleared, so that row 0 is both reached and still open.
             h.level = static_cast<int>(table("XRewardLevel").number(0, "level"));
             h.levelAwardsTaken.clear();
         },
         [](const standin::WorldCharacter&) { return std::string("TakeLevelAchievementAward 0"); }, nullptr,
         [](const Books& b, Context& c) {
             const long long companion = table("XRewardLevel").number(0, "npcId");
             // A companion is shown as an award of kind 10 with a count of 1. In the books he is
             // entered through own, not as an item in the bag.
             if (!shows(c, {10, companion, 1})) c.complaints.push_back("the award popup does not show the companion");
             Books e = b;
             e.own(companion, 1);
             return e;
         }},
        {"TakeLevelAchievementAwardVip", "the level award of a VIP row: its VIP experience and as many ingots",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             // The row is looked up again in the arrangement, the request and the expected books,
             // so the three speak of the same award even when the table's order changes.
             const size_t row = vipAwardRow();
             h.level = static_cast<int>(table("XRewardLevel").number(row, "level"));
             h.levelAwardsTaken.clear();
             h.vip = 0;
             h.vipExp = 0;
         },
         [](const standin::WorldCharacter&) {
             const size_t row = vipAwardRow();
             return "TakeLevelAchievementAward " + std::to_string(row);
         },
         nullptr,
         [](const Books& b, Context&) {
             const size_t row = vipAwardRow();
             const long long exp = table("XRewardLevel").number(row, "vipExp");
             Books e = b;
             // One figure of the row feeds two accounts: a vipExp of 100 brings 100 ingots and 100
             // VIP experience. VIP level and experience start at 0, so the gain is easy to follow.
             e.ingots += exp;
             e.vipExp += exp;
             return e;
         }},
        {"TakeNewcomerAward", "the newcomer award of the second login day: the login award table's row",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.loginDays = 2;
             // Keeps the list at its length and marks each day as not taken. The size has to
             // survive, because the days are places in this list.
             h.newcomerTaken.assign(h.newcomerTaken.size(), false);
         },
         [](const standin::WorldCharacter&) { return std::string("TakeNewcomerAward 2"); }, nullptr,
         [](const Books& b, Context& c) {
             // The row holds the item and its count in separate columns and not as an award text,
             // so the award is put together here as kind 7, the item's id and the count.
             const standin::WorldAward award{7, number(cell("XRewardLogin", "id", "2", "itemID")),
                                    static_cast<int>(number(cell("XRewardLogin", "id", "2", "count")))};
             if (!shows(c, award)) c.complaints.push_back("the award popup does not show the day's award");
             return gained(b, {award});
         }},
        {"SignInAndReturnGift", "the hub's first newcomer list: the sign-in award and the return gift shown are held",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.signInSent = false;
             h.returnGiftPending = true;
         },
         [](const standin::WorldCharacter&) { return std::string("GetNewcomerAwardList"); }, nullptr,
         [](const Books& b, Context& c) {
             // The list request is expected to trigger two awards at once, the sign-in and the
             // return gift, so fewer than two shown entries means one is missing. The books are
             // then built from what was shown, which proves that the awards announced are really
             // held.
             if (c.shown.size() < 2) c.complaints.push_back("the sign-in award and the return gift were not shown");
             return gained(b, c.shown);
         }},
        {"TryFenbao", "a worship: the awards its page previews",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.canWorship = true;
             h.exp = 0;
         },
         [](const standin::WorldCharacter&) { return std::string("TryFenbao"); }, nullptr,
         [](const Books& b, Context& c) {
             P::FenbaoResult reply;
             if (!c.reply("GetFenbaoResult", reply) || reply.status().awards_size() == 0)
                 c.complaints.push_back("the worship page previews no award");
             // The preview as the page reads it: silver by its coins.
             std::vector<standin::WorldAward> preview;
             // Silver, entity type 101, carries its amount in coin, and the other kinds carry
             // theirs in the count. Reading the count for silver would book the wrong amount.
             for (const P::Award& a : reply.status().awards())
                 preview.push_back({static_cast<int>(a.entitytype()), a.shadowentity().typeid_(),
                                    a.entitytype() == 101 ? a.coin() : a.shadowentity().count()});
             return gained(b, preview);
         }},
        {"CompleteTempleTaskToTheNextTempleLevel",
         "a temple task that brings the believers of the next temple level: the task table's believers and merit, "
         "the level and its award",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.godStamina = 5;
             h.templeTask = 3;
             h.templeLevel = 1;
             h.vip = 0;
             // Starts exactly one task short of temple level 2: with a requirement of 100 and an
             // increase of 20 the hero begins at 80, and the task brings him to 100. Reaching the
             // requirement exactly must be enough.
             h.believers = static_cast<int>(number(cell("XTempleExp", "level", "2", "believerRequirement")) -
                                            number(cell("XLevelTemple", "id", "3", "baseBelieverIncrease")));
         },
         [](const standin::WorldCharacter&) { return std::string("CompleteNormalTempleTask"); }, nullptr,
         [](const Books& b, Context&) {
             Books e = b;
             e.godStamina -= kTaskGodStamina;
             // In contrast to the two temple cases above, believers and merit are expected from
             // the table's row for task 3 and not from the reply, so this case checks the amounts
             // themselves. The award of temple level 2 is added on top.
             e.believers += number(cell("XLevelTemple", "id", "3", "baseBelieverIncrease"));
             e.merit += number(cell("XLevelTemple", "id", "3", "baseMeritIncrease"));
             e.templeLevel = 2;
             return gained(e, standin::worldAwards(cell("XTempleExp", "level", "2", "rewardStr")));
         }},
        {"LvUpEquipSeveral", "a worn sword strengthened three steps: the popup's price, the table's growth",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             // Hero level 10 leaves room above the sword's level, since a piece cannot be
             // strengthened past its owner, and the coin covers the price. The sword is then worn
             // so that its growth shows in the companion's figures.
             h.level = 10;
             h.coin = 100000;
             wearSword(state, h, pushes);
         },
         [](const standin::WorldCharacter& h) { return "LvUpEquip " + std::to_string(swordOf(h)) + " 3"; }, nullptr,
         [](const Books& b, Context& c) {
             if (swordOf(c.hero) == 0) return b;
             long long from = 0;
             for (const auto& piece : c.hero.equipment)
                 if (piece.typeId == 30001) from = piece.level;
             Books e = b;
             // The difference of two running totals gives the price of just these three steps.
             // From level 1 it is strengthenTotal(3) - strengthenTotal(0), the steps of levels 1,
             // 2 and 3, multiplied by the sword's base cost.
             e.silver -= (strengthenTotal(from + 3 - 1) - strengthenTotal(from - 1)) *
                         number(cell("XEquip", "id", "30001", "baseStrengthenCost"));
             const long long growth = 3 * number(cell("XEquip", "id", "30001", "attackGrowth"));
             Figures& f = e.companions[c.hero.companions[0].id];
             // Three steps of growth enter the attack one for one, and the same amount goes into
             // the companion's and the lineup's power: a growth of 4 a step adds 12 to each of the
             // three.
             f.attack += growth;
             f.power += growth;
             e.power += growth;
             return e;
         }},
        {"LvUpEquipPastTheHerosLevel", "a worn sword strengthened past the hero's level: refused",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             h.coin = 100000;
             for (const auto& piece : h.equipment)
                 if (piece.typeId == 30001) h.level = piece.level;
             wearSword(state, h, pushes);
         },
         [](const standin::WorldCharacter& h) { return "LvUpEquip " + std::to_string(swordOf(h)) + " 1"; }, nullptr,
         [](const Books& b, Context&) { return b; }},
        {"UseChestOfEquipment", "a chest whose row shows equipment and a magic item: they are held",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             give(state, h, 40101, 1, pushes);
             // This chest is opened with a second item named in its own row, so one of each is
             // given. Both must be gone afterwards, which is why the books subtract two different
             // types before adding the contents.
             give(state, h, number(cell("XItem", "id", "40101", "consumeItemId")), 1, pushes);
         },
         [](const standin::WorldCharacter& h) { return "UseItem " + std::to_string(stackOf(h, 40101)); }, nullptr,
         [](const Books& b, Context&) {
             Books e = b;
             e.add(40101, -1);
             e.add(number(cell("XItem", "id", "40101", "consumeItemId")), -1);
             return gained(e, standin::worldAwards(cell("XItem", "id", "40101", "awardShowString")));
         }},
        {"ArenaRankAwardOfAMount", "the arena's rank award whose row gives a mount: the mount is held",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             const size_t row = mountAwardRow();
             // Award numbers start at 1 while rows start at 0, so row 3 answers to bit 4, a mask
             // of 16. The request below uses the same row + 1, and the table is read with the
             // plain row.
             h.arenaReached |= 1 << (row + 1);
         },
         [](const standin::WorldCharacter&) {
             const size_t row = mountAwardRow();
             return "RetrieveFirstAchievedArenaAward " + std::to_string(row + 1);
         },
         nullptr,
         [](const Books& b, Context&) {
             const size_t row = mountAwardRow();
             return gained(b, standin::worldAwards(table("XRewardRank").text(row, "awardStr")));
         }},
        {"BuyGodStamina", "god stamina bought: the price table's row, what the purchase prompt says it restores",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.vip = 0;
             h.boughtGodStamina = 0;
             h.godStamina = 0;
             h.dollar = 500;
         },
         [](const standin::WorldCharacter&) { return std::string("BuyGodStamina"); },
         [] {
             return number(CurrencyPromptSource::staminaCostByTimes(
                 static_cast<int>(number(CurrencyPromptSource::todayPurchases(4)))));
         },
         [](const Books& b, Context& c) {
             // The amount restored is read from the text of the purchase prompt, at the figure
             // that belongs to \"Recover\". The case thus holds the world to what the player was
             // promised, and a missing figure is reported instead of being booked as 0.
             const long long restored = promptFigureAfter(4, static_cast<int>(c.shownPrice), "Recover");
             if (restored <= 0) c.complaints.push_back("the purchase prompt shows no god stamina restored");
             Books e = b;
             e.ingots -= c.shownPrice;
             e.godStamina += restored;
             return e;
         }},
        {"BuyLiudaoReviveTime", "tower revives bought: the price and the chances the purchase prompt shows",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.tower.revives = 0;
             h.dollar = 500;
         },
         [](const standin::WorldCharacter&) { return std::string("BuyLiudaoReviveTime"); }, nullptr,
         [](const Books& b, Context& c) {
             // Price and number of revives are both read from the same prompt, so the entry needs
             // no price reader of its own. The price is booked against the ingots, and the number
             // is compared with the revives in the reply.
             const long long price = promptFigureAfter(8, 0, "IsCost");
             const long long chances = promptFigureAfter(8, 0, "Buy");
             P::BuyLiudaoReviveTime reply;
             if (!c.reply("Buy_LiudaoReviveTime", reply) || reply.revivetime() != chances)
                 c.complaints.push_back("the revives bought are not the " + std::to_string(chances) +
                                        " the prompt shows");
             Books e = b;
             e.ingots -= price;
             return e;
         }},
        {"AttackLiudaoFirstWin", "a tower difficulty's first win: the award its button shows",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             // A fresh tower holds no earlier wins, which is what makes the coming victory a first
             // one.
             h.tower = standin::WorldTower();
             // A lineup that wins the first floor.
             for (auto& companion : h.companions) {
                 // Position 0 marks a companion outside the lineup. Raising him would not help in
                 // the battle, so only those who fight are lifted to level 30 and sent to the
                 // client.
                 if (companion.position == 0) continue;
                 companion.level = 30;
                 pushes.push_back(standin::worldCompanionUpdate(state.tables(), companion, &h));
             }
             pushes.push_back(standin::worldBattlePowerUpdate(state.tables(), h));
         },
         [](const standin::WorldCharacter&) { return std::string("AttackLiudao 1"); }, nullptr,
         [](const Books& b, Context& c) {
             P::AttackLiudao reply;
             if (!c.reply("GetAttackLiudao", reply) || !reply.isfirstwin())
                 c.complaints.push_back("the first floor's first difficulty was not a first win");
             // The first floor's rows, one a difficulty: the first is difficulty 1's.
             const standin::WorldTable& floors = table("XLevelSix");
             size_t row = 0;
             // Walks to the first row that matches both the floor's group and the difficulty,
             // testing the row number first so that the text is not read beyond the table.
             while (row < floors.rows() &&
                    (floors.text(row, "groupID") != "101" || floors.text(row, "levelIndex") != "1"))
                 ++row;
             const std::vector<standin::WorldAward> award = standin::worldAwards(floors.text(row, "awardStr"));
             if (award.empty() || !shows(c, award[0])) c.complaints.push_back("the award popup shows no first-win award");
             // The win's stars (its value over the difficulty's best before) are the tower's to spend.
             Books e = gained(b, award);
             // Assigned and not added, because the reply gives the stars left as a total. Adding
             // it to the old books would count earlier stars twice.
             e.towerStars = reply.remainingstars();
             return e;
         }},
        {"NextLiudaoLevelAward", "the tower's fifth-floor award: the merit and silver its page shows are held",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.tower = standin::WorldTower();
             // These fields are set after the tower is replaced by a fresh one, since the
             // replacement would wipe them. Together they put the hero on floor 5 of a started
             // climb, with a result already recorded in the first place of the history.
             h.tower.started = true;
             h.tower.floor = 5;
             h.tower.history[0] = 3;
         },
         [](const standin::WorldCharacter&) { return std::string("NextLiudaoLevel"); }, nullptr,
         [](const Books& b, Context& c) {
             P::LiudaoStatus status;
             // The expected merit and silver below come from this same reply, so a status without
             // a floor award would balance with nothing paid. Demanding merit above 0 makes sure
             // there is an award to compare.
             if (!c.reply("GetLiudaoStatus", status) || status.merit() <= 0)
                 c.complaints.push_back("the next floor shows no floor award");
             Books e = b;
             e.merit += status.merit();
             e.silver += status.coin();
             return e;
         }},
    };
}

}  // namespace ledger
