// The ledger's cases of commands in the states their screens allow but the
// world does not accept: short of what they cost, at the day's limit, taken
// already, on one's own record. Each changes nothing and is answered by the
// error reply, whose words the player reads (the runner checks that every
// command is answered and ends the client's wait).

#include <string>

#include "Classes/main/protocol/Morvane.pb.h"
#include "LedgerCaseHelpers.h"
#include "WorldLedger.h"
#include "standin/world/WorldReplies.h"

namespace ledger {

namespace {

// Nothing changes, and the refusal names what the screen's own check would:
// `words` ("" when the reply's words are the world's own).
std::function<Books(const Books&, Context&)> refused(std::string words)
{
    // The words are captured by value because the function returned here is called long after the
    // parameter is gone. The result is what refusal() gives for the books before the command and
    // the expected words.
    return [words](const Books& b, Context& c) { return refusal(b, c, words); };
}

// Nothing changes, and the mount and item rules' refusal came.
Books executionRefused(const Books& b, Context& c)
{
    // The reply is only looked for, its content is not compared. A missing one is noted as a
    // complaint instead of ending the case, and the books from before are returned as the expected
    // ones, so a change made despite the refusal shows up as well.
    P::ExecutionError error;
    if (!c.reply("ExecutionError", error)) c.complaints.push_back("no execution error");
    return b;
}

}  // namespace

// Each case gives a name, a description, a function that prepares the world and the hero, a
// function that builds the command line from the hero, and the check that returns the expected
// books. The preparation has to leave just one ground for refusal: since most checks compare the
// words, a second ground could answer first with other words.
std::vector<LedgerCase> refusalCases()
{
    using standin::kWorldPurchasesUsed;
    using standin::kWorldShortOfIngots;
    return {
        {"AttackLundaoOwnPosition", "the hero's own debate position attacked: refused, no scroll taken",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             // The hero holds scrolls so that the want of one is not what refuses him, and so that
             // a scroll wrongly taken would show in the books.
             give(state, h, kScroll, 2, pushes);
             // The debate is open and has ten minutes left, which keeps its end from being the
             // reason for the refusal.
             state.debate.running = true;
             state.debate.endsAt = state.now() + 600;
             state.debate.positions.resize(4);
             // Index 1 is the position that the command "AttackLundao 1" names. The reference is
             // taken after the resize, since a resize can move the elements and leave an earlier
             // reference dangling.
             standin::WorldDebatePosition& mine = state.debate.positions[1];
             // Clears whatever the position held before, so that only the hero's id, name and
             // level are set on it.
             mine = standin::WorldDebatePosition{};
             mine.holderId = h.id;
             mine.holderName = h.name;
             mine.holderLevel = h.level;
         },
         [](const standin::WorldCharacter& h) { return "AttackLundao 1 " + std::to_string(h.id); }, nullptr,
         refused("你已占领该位置，无需挑战")},
        {"BuyStaminaPastTheDay", "stamina bought past the VIP level's purchases of the day: refused",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) {
             h.vip = 0;
             // The count is put exactly at the limit, the first value at which one more purchase
             // is too many. The limit is looked up for VIP level 0, so it has to agree with the
             // level set on the line before.
             h.boughtStamina = state.tables().purchaseLimit(0);
             // Enough ingots are left in hand that the refusal should come from the day's count
             // and not from the price.
             h.dollar = 500;
         },
         [](const standin::WorldCharacter&) { return std::string("BuyStamina"); }, nullptr, refused(standin::kWorldPurchasesUsed)},
        {"BuyStaminaShort", "stamina bought short of the price table's row: refused",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.vip = 0;
             // The reverse of the case before: no purchase counted yet and no ingots, so the price
             // is what stands in the way.
             h.boughtStamina = 0;
             h.dollar = 0;
         },
         [](const standin::WorldCharacter&) { return std::string("BuyStamina"); }, nullptr, refused(standin::kWorldShortOfIngots)},
        {"BuyGodStaminaShort", "god stamina bought short of its price: refused",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.vip = 0;
             // The day's count is cleared for the same reason as with stamina, to leave the empty
             // purse as the ground.
             h.boughtGodStamina = 0;
             h.dollar = 0;
         },
         [](const standin::WorldCharacter&) { return std::string("BuyGodStamina"); }, nullptr, refused(standin::kWorldShortOfIngots)},
        {"BuyLiudaoReviveTimeShort", "tower revives bought short of their price: refused",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.dollar = 0; },
         [](const standin::WorldCharacter&) { return std::string("BuyLiudaoReviveTime"); }, nullptr,
         refused(standin::kWorldShortOfIngots)},
        {"RefreshHorseGeniusFreePastTheDay", "a free refine past the day's free refines: refused",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) { h.horseRefines = state.tables().horseRefineLimit(h.vip); },
         [](const standin::WorldCharacter& h) { return "RefreshHorseGenius " + std::to_string(horseOf(h, 60010)) + " 1 false"; },
         nullptr, executionRefused},
        {"ActivateHorseGeniusShort", "a mount's talent activated short of its price: refused",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) { h.dollar = 0; },
         [](const standin::WorldCharacter& h) { return "ActivateHorseGenius " + std::to_string(horseOf(h, 60010)) + " 1"; },
         nullptr, executionRefused},
        {"TakeDailyMonthVipAwardTwice", "the month card's award a second time the same day: refused",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             // The card still has days to run, so only the flag that today's award was taken can
             // account for the words expected.
             h.monthCardDaysLeft = 30;
             h.monthCardTakenToday = true;
         },
         [](const standin::WorldCharacter&) { return std::string("TakeDailyMonthVipAward"); }, nullptr, refused("已领取")},
        {"EatPeachTwice", "a scene's peach eaten a second time: refused",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             // The levels are rebuilt from the table with three stars each, for the rows of group
             // 1 up to id 50900. Without the stars the world could answer "星星不够", as in the next
             // case, and not that the peach was taken.
             h.levels.clear();
             for (size_t row = 0; row < table("XLevel").rows(); ++row)
                 if (table("XLevel").text(row, "groupID") == "1" && table("XLevel").number(row, "id") <= 50900)
                     h.levels.push_back({table("XLevel").number(row, "id"), 3, 0});
             // Holds the same scene number as the command "EatPeach 1".
             h.peachesEaten = {1};
         },
         [](const standin::WorldCharacter&) { return std::string("EatPeach 1"); }, nullptr, refused("已领取")},
        {"EatPeachShortOfStars", "a scene's peach before its levels have three stars: refused",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             // With no level played there are no stars, and with no peach eaten the refusal cannot
             // be "已领取".
             h.levels.clear();
             h.peachesEaten.clear();
         },
         [](const standin::WorldCharacter&) { return std::string("EatPeach 1"); }, nullptr, refused("星星不够")},
        {"TakeNewcomerAwardTwice", "a login day's newcomer award taken again: refused",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             // The hero has reached the second login day, so the award asked for is due and the
             // refusal rests on its having been taken.
             h.loginDays = 2;
             // Sets the flags back to false while keeping the length of the list, which must have
             // at least two entries for the next line.
             h.newcomerTaken.assign(h.newcomerTaken.size(), false);
             // The flags count from zero and the command from one: entry 1 belongs to
             // "TakeNewcomerAward 2".
             h.newcomerTaken[1] = true;
         },
         [](const standin::WorldCharacter&) { return std::string("TakeNewcomerAward 2"); }, nullptr, refused("已领取")},
        {"TakeLevelAchievementAwardBelowItsLevel", "a level award below its level: refused",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.level = 1;
             // No award is marked as taken, which leaves the hero's level of 1 as the reason.
             h.levelAwardsTaken.clear();
         },
         [](const standin::WorldCharacter&) { return "TakeLevelAchievementAward " + std::to_string(vipAwardRow()); }, nullptr,
         refused("请努力提升等级，领取丰厚奖励")},
        {"RecruitNpcInBatchShort", "ten top-grade draws with no free draw, no token and no ingots: refused",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) {
             h.dollar = 0;
             // Puts the next free draw a day ahead for index 2, the same grade as in the command.
             // Were it due, the draws could start with a free one in spite of the empty purse.
             h.nextFreeDrawAt[2] = state.now() + 86400;
         },
         [](const standin::WorldCharacter&) { return std::string("RecruitNpcInBatch 2"); }, nullptr,
         refused(standin::kWorldShortOfIngots)},
        {"LvUpEquipShort", "a worn sword strengthened short of its silver: refused",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             h.level = 10;
             // Silver is emptied while the sword is still put on below, because the command line
             // needs the id of a sword the hero has.
             h.coin = 0;
             wearSword(state, h, pushes);
         },
         [](const standin::WorldCharacter& h) { return "LvUpEquip " + std::to_string(swordOf(h)) + " 1"; }, nullptr,
         executionRefused},
        {"LevelUpJubaopenShort", "a raise of the treasure bowl short of its price: refused",
         [](standin::WorldState&, standin::WorldCharacter& h, auto&) {
             h.dollar = 0;
             // Starts the bowl at its lowest level, so that a raise is still open to the hero and
             // the price decides.
             h.events.bowlLevel = 0;
         },
         [](const standin::WorldCharacter&) { return std::string("LevelUpJubaopen"); }, nullptr, refused(standin::kWorldShortOfIngots)},
        {"BuySaleItemAfterTheSale", "a sale entry bought once the sale has ended: refused",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) {
             // The hero can pay, so the refusal has to come from the sale's end, set one second
             // before the world's present time.
             h.dollar = 5000;
             state.saleEndsAt = state.now() - 1;
         },
         [](const standin::WorldCharacter&) { return std::string("BuySaleItem 701 1"); }, nullptr, refused("活动已结束")},
    };
}

}  // namespace ledger
