/*
 * Checks kept records against tables of ranges, and looks up the range that belongs to one numeric
 * field. Each table becomes a worldRanges overload that binds a record's members and hands their
 * names, references and ranges to a visitor. RangeCheck goes down through held records until the
 * first field out of range and leaves a reason; BoundFinder goes down towards one address and
 * leaves the range it finds there. Both choose what to do by overload on the member's type and its
 * table entry's type, so the type of an entry decides which check runs. The exported functions at
 * the end build a fresh visitor for each call; only the tables' names and ranges are shared
 * between calls.
 */
#include "standin/world/WorldRanges.h"

#include <cstdint>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/WorldAccounts.h"
#include "standin/world/WorldNames.h"
#include "standin/world/WorldStoreFields.h"

namespace standin {

namespace {

namespace P = Vx::Protocol;

// What a table gives a field that is no number: a flag or a list of flags
// (with the fewest it holds: the replies index it by the tables' entries),
// a text, a record or a list or map of records checked by their own table,
// a map of numbers by number, and what the store never keeps (the bundle's
// tables, the connections).
struct WorldFlags {
    // Read only for a std::vector<bool>. With 0 an empty list passes; there is no upper limit on
    // the length.
    size_t shortest = 0;
};
// No check is made of such a field: text of any length or content passes, as does a list of texts.
struct WorldText {};
// A hero's name: one a creation or a rename could have made (WorldNames.h).
struct WorldHeroName {};
// Sends the visitors into the field's own table. It serves a single record, a vector or a list; a
// map of records takes WorldKeyedHeld, which has a range for the keys as well.
struct WorldHeld {};
// Both halves are checked, but worldBoundOf answers with `value` alone: the address of a key is
// not looked for.
struct WorldKeyed {
    WorldBound key;
    WorldBound value;
};
// Has no range for the values, since each of them is a record that is checked by its own table.
struct WorldKeyedHeld {
    WorldBound key;
};
// Takes a member of any type, which therefore needs no table of its own. Nothing in it can cause a
// refusal, and asking worldBoundOf for a number inside it throws.
struct WorldUnkept {};
// An award text the world gives from (a mail's attachment): each count a
// figure, and a record given one by one (a companion, a magic item, a piece,
// a mount) at most kWorldOwnedAward of a kind.
struct WorldAwardText {};
// The end is included: 100 of a kind passes and 101 is refused.
constexpr int kWorldOwnedAward = 100;

// Asks for no least length. A list that the replies index needs an entry of its own with a number,
// such as WorldFlags{9}: with kFlag a shorter list would pass the check.
const WorldFlags kFlag{};
const WorldText kText{};
const WorldHeroName kHeroName{};
const WorldHeld kHeld{};
const WorldUnkept kUnkept{};
const WorldAwardText kAwardText{};

// Both ends pass, so an id of 0 is in range.
const WorldBound kId{0, kWorldWidest, "an id"};
// The words matter here: rangeWords recognises a time by its name starting with "a time" and then
// puts the ends in words.
const WorldBound kTime{0, kWorldLatest, "a time"};
// The three ranges from here on have the same numbers and differ only in the words a refusal uses,
// so changing one of them does not move the others.
const WorldBound kFigure{0, kWorldFigure, "a figure"};
const WorldBound kCount{0, kWorldFigure, "a count"};
const WorldBound kRank{0, kWorldFigure, "a place"};
// A level left at 0 is out of range. A field where 0 must pass needs its own bound, as maxLevel of
// WorldRankedTier has.
const WorldBound kLevel{1, kWorldTopLevel, "a level"};
// Periods of the timed events and the temple's weeks, counted since the
// epoch at most.
const WorldBound kPeriod{0, kWorldLatest, "a period"};
// The arena's award masks: a bit a row of the rank award table, bit 27 the
// top hundred's daily points and bit 28 the first place's.
const WorldBound kMask{0, kWorldFigure - 1, "a mask of awards"};
// A VIP level: the VIP table's run from 0, with room for a longer table.
const WorldBound kVip{0, 99, "a VIP level"};
// The tower's tiers (101 to 106) and floors (1 to 40); yesterday's are 0
// for a day without a climb.
const WorldBound kTier{101, 106, "a tier of the tower"};
const WorldBound kFloor{1, 40, "a floor of the tower"};
// A bound is one unbroken interval, so letting 0 in for a day without a climb lets 1 to 100 in as
// well.
const WorldBound kYesterdayTier{0, 106, "a tier of the tower"};
const WorldBound kYesterdayFloor{0, 40, "a floor of the tower"};

// A numeric field's range as the reason of a refusal names it: powers of two
// as such, and the ends of time in words.
std::string numberWords(long long value, bool time)
{
    // Only the exact ends are put in words; any other value of a time is printed in digits.
    if (time && value == 0) return "the epoch";
    if (time && value == kWorldLatest) return "the year 9999";
    // Clearing the lowest set bit leaves 0 only for a power of two. Powers below 1024 stay in
    // digits, so a lineup place still reads "from 0 to 8", while 1073741824 becomes "2^30". One
    // less than a power, such as the top of kMask, is printed in digits.
    if (value >= 1024 && (value & (value - 1)) == 0) {
        int power = 0;
        while ((1LL << power) != value) ++power;
        return "2^" + std::to_string(power);
    }
    // The same test on the value without its sign: -1024 gives "-2^10". Time words are turned off
    // for the inner call, because they would make no sense after a minus sign.
    if (value <= -1024 && ((-value) & (-value - 1)) == 0) return "-" + numberWords(-value, false);
    return std::to_string(value);
}

// Gives the second half of a reason: kLevel reads "a level from 1 to 999" and kId "an id from 0 to
// 2^53".
std::string rangeWords(const WorldBound& bound)
{
    // A search from the back that may only match at position 0 is a test for a prefix. It also
    // takes in "a time in milliseconds", whose lower end then reads "the epoch" while its upper
    // end, a thousand times kWorldLatest, stays in digits.
    const bool time = std::string(bound.what).rfind("a time", 0) == 0;
    return std::string(bound.what) + " from " + numberWords(bound.least, time) + " to " + numberWords(bound.most, time);
}

// Takes the parentheses off a member list. They are needed around it in a table so that its commas
// do not split it into several macro arguments, but a structured binding wants the bare names.
#define WORLD_RANGES_LIST(...) __VA_ARGS__
// Turns the same list into one string, "name, password, token, ...", so the names in a reason come
// from the very text that binds the members and cannot drift from it.
#define WORLD_RANGES_TEXT(...) #__VA_ARGS__

// One record's table: its members in order of declaration, then a range for
// each, in the same order. A field's name is read from the table's text as
// the store reads its own tables' (WorldStoreNames).
#define WORLD_RANGES(Type, members, ...)                                                   \
    template <class Visitor>                                                               \
    void worldRanges(Visitor& visitor, const Type& record)                                 \
    {                                                                                      \
        static const WorldStoreNames names(WORLD_RANGES_TEXT members, "");                 \
        static const auto ranges = std::make_tuple(__VA_ARGS__);                           \
        const auto& [WORLD_RANGES_LIST members] = record;                                  \
        visitor.table(names, std::tie members, ranges);                                    \
    }

// Order alone pairs a range with its member in these tables. Two entries of the same type that
// change places, such as the kTime and kId at the end of this one, still compile and give each
// field the other's range. So a member added to a record must be put at the same position in both
// lists. Note that wrongPasswords ends one below kWorldWrongPasswords, so a record that holds that
// number itself is refused.
WORLD_RANGES(WorldAccount, (name, password, token, guest, characterId, channel, wrongPasswords, heldUntil, row),
             kText, kText, kText, kFlag, kId, kFlag,
             WorldBound{0, kWorldWrongPasswords - 1, "a count of wrong passwords"}, kTime, kId)
WORLD_RANGES(WorldCompanion, (id, typeId, level, position, isMain, quality, potential, evolveLevel),
             kId, kId, kLevel, WorldBound{0, 8, "a lineup place"}, kFlag, WorldBound{0, 9, "a grade"},
             WorldBound{0, 7, "a rank"}, WorldBound{0, 99, "an evolution level"})
WORLD_RANGES(WorldItem, (id, typeId, count), kId, kId, kCount)
WORLD_RANGES(WorldEquipment, (id, typeId, level, wearer, slot, attack, defense, life),
             kId, kId, kLevel, kId, WorldBound{1, 3, "an equipment slot"}, kFigure, kFigure, kFigure)
WORLD_RANGES(WorldMagic, (id, typeId, level, exp, wearer, part),
             kId, kId, kLevel, kFigure, kId, WorldBound{P::MagicPart_MIN, P::MagicPart_MAX, "a magic item's part"})
// A talent slot holds a talent's id, or -1 while it is not opened: the mark
// the world pads a slot opened out of turn with, and the one the client's
// mount records start from.
WORLD_RANGES(WorldHorse, (id, typeId, rider, level, magic, talents), kId, kId, kId, kLevel, kFigure,
             WorldBound{-1, kWorldWidest, "a talent (-1: a slot not opened)"})
WORLD_RANGES(WorldLevelRecord, (levelId, star, attacksToday), kId, WorldBound{0, 3, "a count of stars"}, kCount)
WORLD_RANGES(WorldTower,
             (group, floor, started, allStars, remainingStars, buffs, revives, history, firstWinTaken, offerPending,
              offer, yesterdayStars, yesterdayGroup, yesterdayFloor, yesterdayRank, inheritedBuff),
             kTier, kFloor, kFlag, kCount, kCount, kFigure, kCount, kCount, kFlag, kFlag,
             WorldBound{P::BuffType_MIN, P::BuffType_MAX, "a buff's kind"}, kCount, kYesterdayTier, kYesterdayFloor,
             kRank, kFigure)
WORLD_RANGES(WorldEvents, (collectTaken, vipShopBought, exchangesMade, bowlLevel, topUpPeriod, spendingPeriod),
             WorldFlags{9}, WorldFlags{8}, WorldBound{0, kWorldFigure, "a count", 3},
             WorldBound{0, 7, "a raise of the bowl"}, kPeriod, kPeriod)
WORLD_RANGES(WorldTimedEvent, (flag, endsAt, lasts, repeats, period),
             WorldBound{0, 19, "an activity switch"}, kTime, WorldBound{0, kWorldLatest, "a length of time"}, kFlag,
             kPeriod)
WORLD_RANGES(WorldLord, (id, typeId, finderId, finderName, level, hp, totalHp, escapesAt, fightsLeft),
             kId, kId, kId, kText, kLevel, kFigure, kFigure, kTime, kCount)
WORLD_RANGES(WorldDemonLords, (summonsLeft, coolDownEndsAt, reportedCoolDown, lords),
             kCount, kTime, WorldBound{0, kWorldFigure, "a length of time"}, kHeld)
WORLD_RANGES(WorldAlchemy, (level, exp), kLevel, kFigure)
WORLD_RANGES(WorldBeliever, (id, name, level), kId, kText, kLevel)
WORLD_RANGES(WorldGhost, (senderId, senderName), kId, kText)
WORLD_RANGES(WorldSentGhost, (targetId, success), kId, kFlag)
WORLD_RANGES(WorldTempleGhosts, (believers, sent, returned, inTemple, escaped, kickMerit, kickBelievers),
             kHeld, kHeld, kHeld, kHeld, kHeld, kFigure, kFigure)
WORLD_RANGES(WorldCharacter,
             (id, name, heroTypeId, level, exp, dollar, coin, vip, stamina, godStamina, merit, believers, companions,
              items, spiritStones, equipment, magic, horses, levels, currentSceneId, currentLevelId, sweepReadyAt,
              boughtAttackTimes, peachesEaten, guideStep, createdMillis, usedGiftCode, qi, peachNoon, peachNight,
              canWorship, worshipDays, boughtStamina, boughtQi, boughtGodStamina, levelAwardsTaken, newcomerTaken,
              loginDays, signInSent, returnGiftPending, templeLevel, templeTask, templeTasksDone, templeBeatenHorse,
              templeEncounter, ghosts, templeAssistants, believerRankAwardTaken, templePeriod, believersBeforePeriod,
              yesterdayTempleRank, arenaRank, arenaPoints, arenaFights, arenaReached, arenaTaken, yesterdayArenaRank,
              canTakeTopArenaAward, goalsTaken, tower, demonLords, alchemy, boughtVipGifts, saleBought, vipExp,
              activityOpening, topUps, toppedUpToday, firstTopUpTaken, secondTopUpTaken, dailyTopUpTaken,
              eventToppedUp, largestTopUp, eventSpent, topUpTiersTaken, spendingTiersTaken, monthCardToppedUp,
              monthCardDaysLeft, monthCardTakenToday, events, freeLowDrawsUsed, nextFreeDrawAt, topDrawCounter, draws,
              tenDraws, horseRefines, horseGoldIn, sharedToday, day, staminaSince, qiSince, godStaminaSince,
              timeSeenAt),
             // id, name, heroTypeId, level, exp, dollar, coin, vip, stamina, godStamina, merit, believers
             kId, kHeroName, kId, kLevel, kFigure, kFigure, kFigure, kVip, kFigure, kFigure, kFigure, kFigure,
             // companions, items, spiritStones, equipment, magic, horses, levels
             kHeld, kHeld, kHeld, kHeld, kHeld, kHeld, kHeld,
             // currentSceneId, currentLevelId, sweepReadyAt, boughtAttackTimes, peachesEaten
             kId, kId, kTime, kCount, kId,
             // guideStep, createdMillis, usedGiftCode
             WorldBound{0, kWorldLastGuideStage, "a guide stage"},
             WorldBound{0, kWorldLatest * 1000, "a time in milliseconds"}, kFlag,
             // qi, peachNoon, peachNight, canWorship, worshipDays, boughtStamina, boughtQi, boughtGodStamina
             kFigure, kFlag, kFlag, kFlag, kCount, kCount, kCount, kCount,
             // levelAwardsTaken, newcomerTaken, loginDays, signInSent, returnGiftPending
             kFlag, WorldFlags{7}, kCount, kFlag, kFlag,
             // templeLevel, templeTask, templeTasksDone, templeBeatenHorse, templeEncounter, ghosts
             kLevel, WorldBound{0, kWorldFigure, "a temple task"}, kCount, kId, kId, kHeld,
             // templeAssistants, believerRankAwardTaken, templePeriod, believersBeforePeriod, yesterdayTempleRank
             kId, kFlag, kPeriod, kFigure, kRank,
             // arenaRank, arenaPoints, arenaFights, arenaReached, arenaTaken, yesterdayArenaRank,
             // canTakeTopArenaAward, goalsTaken
             kRank, kFigure, kCount, kMask, kMask, kRank, kFlag, kId,
             // tower, demonLords, alchemy, boughtVipGifts, saleBought, vipExp
             kHeld, kHeld, kHeld, kId, WorldKeyed{kId, kCount}, kFigure,
             // activityOpening, topUps, toppedUpToday, firstTopUpTaken, secondTopUpTaken, dailyTopUpTaken
             WorldFlags{20}, kCount, kFlag, kFlag, kFlag, kFlag,
             // eventToppedUp, largestTopUp, eventSpent, topUpTiersTaken, spendingTiersTaken
             kFigure, kFigure, kFigure, kFlag, kFlag,
             // monthCardToppedUp, monthCardDaysLeft, monthCardTakenToday, events
             kFigure, kCount, kFlag, kHeld,
             // freeLowDrawsUsed, nextFreeDrawAt, topDrawCounter, draws, tenDraws, horseRefines, horseGoldIn
             kCount, kTime, kCount, kCount, kCount, kCount,
             WorldBound{0, kWorldGoldTalentRefines, "a count of refines"},
             // sharedToday, day, staminaSince, qiSince, godStaminaSince, timeSeenAt
             kFlag, WorldBound{0, kWorldLatest / 86400, "a day"}, kTime, kTime, kTime, kTime)
WORLD_RANGES(WorldTopUpGood, (id, price, dollar, firstTopUp), kText, kFigure, kFigure, kFlag)
WORLD_RANGES(WorldSaleEntry, (id, typeId, dollar, coin, remaining, quota), kId, kId, kFigure, kFigure, kCount, kCount)
WORLD_RANGES(WorldServer, (id, name, status, recommend), kText, kText, kText, kFlag)
WORLD_RANGES(WorldStartKit,
             (companionTypes, benchTypes, items, spiritStones, equipment, magic, horseTypes, levels, currentLevelId,
              level),
             kId, kId, kHeld, kHeld, kHeld, kHeld, kId, kHeld, kId, kLevel)
WORLD_RANGES(WorldPlayer, (id, name, level, rank), kId, kText, kLevel, kRank)
WORLD_RANGES(WorldMail, (id, senderId, senderName, subject, content, type, status, sendTime, attachment, award),
             kId, kId, kText, kText, kText, WorldBound{P::MailType_MIN, P::MailType_MAX, "a mail's type"},
             WorldBound{P::MailStatus_MIN, P::MailStatus_MAX, "a mail's status"},
             WorldBound{0, INT32_MAX, "a time"}, kFlag, kAwardText)
WORLD_RANGES(WorldChatLine, (speakerId, speakerName, text, channel, speakerTypeId, vip),
             kId, kText, kText, WorldBound{P::SpeakChannel_MIN, P::SpeakChannel_MAX, "a chat channel"}, kId, kVip)
WORLD_RANGES(WorldSocial, (players, follows, fans, mailbox, sent, chat, announcements, nextMailId),
             kHeld, kId, kId, kHeld, kHeld, kHeld, kText, kId)
WORLD_RANGES(WorldArenaPlayer, (id, name, level, rank, lineup, real), kId, kText, kLevel, kRank, kId, kFlag)
WORLD_RANGES(WorldArena, (ladder), kHeld)
WORLD_RANGES(WorldDebatePosition,
             (holderId, holderName, holderTypeId, holderLevel, minutes, debuff, ganwu, countedAt),
             kId, kText, kId, kLevel, kCount, kFigure, kFigure, kTime)
WORLD_RANGES(WorldDebate,
             (running, endsAt, positions, topId, topName, topTypeId, topLevel, topGanwu, winnerTypeId, winnerName,
              winnerLevel, admired, banked),
             kFlag, kTime, kHeld, kId, kText, kId, kLevel, kFigure, kId, kText, kLevel, kId, WorldKeyed{kId, kFigure})
WORLD_RANGES(WorldRankedTier, (minLevel, maxLevel, award, champions),
             kLevel, WorldBound{0, kWorldTopLevel, "a level"}, kText, kText)
WORLD_RANGES(WorldRankedBet, (tier, playerId, serverId, choice, stage),
             WorldBound{0, kWorldFigure, "a tier"}, kId, WorldBound{0, kWorldFigure, "a server"},
             WorldBound{0, 2, "a bet's side"}, WorldBound{0, 16, "a stage"})
// A bracket of sixteen has fifteen battles; each is stored a few times.
WORLD_RANGES(WorldRanked,
             (phase, tiers, battles, decided, storedPerBattle, lastEdition, rules, remake, signedUp, bets),
             WorldBound{P::XianWangStatusType_MIN, P::XianWangStatusType_MAX, "a phase"}, kHeld,
             WorldBound{0, 15, "a count of battles"}, WorldBound{0, 15, "a count of battles"},
             WorldBound{0, 9, "a count of stored battles"}, kFlag, kText, kText,
             WorldKeyed{kId, WorldBound{0, kWorldFigure, "a tier"}}, WorldKeyedHeld{kId})
WORLD_RANGES(WorldState,
             (shipped, social, arena, debate, friendLords, ranked, accounts, servers, characters, books, keptHeroLevel,
              startKit, nextId, offerGuideSkip, sale, saleEndsAt, collectionEvent, topUpEvent, treasureEvent,
              spendingEvent, bowlEvent, topUpGoods, topUpOnGoodsList, sessions, touched, clock),
             kUnkept, kHeld, kHeld, kHeld, kHeld, kHeld, kHeld, kHeld, WorldKeyedHeld{kId}, kUnkept,
             WorldBound{0, kWorldTopLevel, "a level"}, kHeld, kId, kFlag, kHeld, kTime, kHeld, kHeld, kHeld, kHeld,
             kHeld, kHeld, WorldBound{0, 100000000, "a top-up"}, kUnkept, kUnkept, kHeld)

#undef WORLD_RANGES
#undef WORLD_RANGES_LIST
#undef WORLD_RANGES_TEXT

// A running clock may run ahead of the real time, or behind it, by as much
// as the whole span of times: what it tells is held within it (WorldClock).
const WorldBound kClockAt{0, kWorldLatest, "a time"};
// Not named as a time, so a refusal prints its ends in digits, from -253402300799 to 253402300799.
const WorldBound kClockOffset{-kWorldLatest, kWorldLatest, "an offset"};

// Walks a record's tables with its fields.
template <class Derived>
class TableWalk {
public:
    // Called by each worldRanges. The fields arrive as a tuple of references made by std::tie, so
    // the visitors see the record's own members and not copies.
    template <class Fields, class Ranges>
    void table(const WorldStoreNames& names, const Fields& fields, const Ranges& ranges)
    {
        // The structured binding stops the build when a member is left out of a table; this stops
        // it when a member has no range or there is a range too many.
        static_assert(std::tuple_size<Fields>::value == std::tuple_size<Ranges>::value,
                      "every field of a record has its range in its table");
        each(names, fields, ranges, std::make_index_sequence<std::tuple_size<Fields>::value>());
    }

private:
    // The fold over the comma operator runs from left to right, so fields are visited in order of
    // declaration and RangeCheck reports the earliest one that is out. The cast reaches the
    // derived class's field overloads without virtual calls, which templates could not be.
    template <class Fields, class Ranges, size_t... I>
    void each(const WorldStoreNames& names, const Fields& fields, const Ranges& ranges,
              std::index_sequence<I...>)
    {
        (static_cast<Derived&>(*this).field(names.name(I), std::get<I>(fields), std::get<I>(ranges)), ...);
    }
};

// Deliberately exact: bool, unsigned and enumeration members do not count as numbers. RangeCheck
// has no overload for such a member beside a WorldBound, so pairing them stops the build.
template <class T>
using IsNumber = std::integral_constant<bool, std::is_same<T, int>::value || std::is_same<T, long long>::value>;

// The check of a whole record: the first field out of its range, with its
// path from the record.
class RangeCheck : public TableWalk<RangeCheck> {
public:
    // The way from the record to the field being looked at, such as "companions[2].level". It is
    // lengthened and cut back by at, and a caller may set a beginning before the walk.
    std::string path;
    // Empty as long as nothing is out of range, so it serves both as the reason and as the flag
    // that stops the walk.
    std::string why;

    bool failed() const { return !why.empty(); }

    template <class Record>
    void record(const Record& value)
    {
        // Resolved at compile time by the record's type: a held record that has no table does not
        // compile.
        worldRanges(*this, value);
    }
    // The clock has no table; its two numbers are taken from its marks. As an ordinary function
    // this is preferred to the template above for a WorldClock.
    void record(const WorldClock& clock) { marks(clock.marks()); }
    // Kept apart from record so that marks can also be checked on their own, without a clock
    // around them.
    void marks(const WorldClock::Marks& marks)
    {
        at("at", [&] { number(marks.at, kClockAt); });
        at("offset", [&] { number(marks.offset, kClockOffset); });
    }

    // Takes int and long long alike; both are widened to long long before they are compared, so no
    // value is cut short on the way.
    template <class T>
    std::enable_if_t<IsNumber<T>::value> field(const std::string& name, const T& value, const WorldBound& bound)
    {
        at(name, [&] { number(value, bound); });
    }
    // Does not look at bound.shortest, since the length of a member array is fixed by its type.
    template <class T, size_t N>
    std::enable_if_t<IsNumber<T>::value> field(const std::string& name, const T (&list)[N], const WorldBound& bound)
    {
        at(name, [&] { numbers(list, bound); });
    }
    template <class T>
    std::enable_if_t<IsNumber<T>::value> field(const std::string& name, const std::vector<T>& list,
                                               const WorldBound& bound)
    {
        at(name, [&] {
            // A list that is too short is still walked below, but fail keeps the first reason. Two
            // entries in exchangesMade, whose table asks for three, give "exchangesMade is not a
            // list of at least 3" whatever the entries hold.
            if (list.size() < bound.shortest) fail("a list of at least " + std::to_string(bound.shortest));
            numbers(list, bound);
        });
    }
    // Either value of a bool is in range, so for single flags and fixed arrays there is nothing to
    // check.
    void field(const std::string&, const bool&, const WorldFlags&) {}
    template <size_t N>
    void field(const std::string&, const bool (&)[N], const WorldFlags&)
    {
    }
    // Only the length can be wrong. collectTaken asks for 9: a list of 8 is refused, and one of 10
    // passes.
    void field(const std::string& name, const std::vector<bool>& list, const WorldFlags& flags)
    {
        at(name, [&] {
            if (list.size() < flags.shortest) fail("a list of at least " + std::to_string(flags.shortest));
        });
    }
    void field(const std::string&, const std::string&, const WorldText&) {}
    void field(const std::string& name, const std::string& text, const WorldHeroName&)
    {
        at(name, [&] {
            if (!worldKeptNameFits(text))
                fail("a name a hero could be given (" + std::to_string(text.size()) +
                     " bytes; letters and digits, no wider than six Chinese characters)");
        });
    }
    void field(const std::string& name, const std::string& text, const WorldAwardText&)
    {
        at(name, [&] {
            // A text that yields no awards passes. The first award out of range ends the loop, and
            // the reason names the whole text rather than the entry.
            for (const WorldAward& award : worldAwards(text)) {
                // These four kinds make a record for each unit, so their count has the small
                // limit; for any other kind a count up to 2^30 passes.
                const bool owned = award.kind == 3 || award.kind == 5 || award.kind == 8 || award.kind == 10;
                if (award.count < 0 || award.count > (owned ? kWorldOwnedAward : kWorldFigure))
                    return fail("an award whose counts lie within 0 and 2^30, and 100 of a companion, magic item, "
                                "piece or mount");
            }
        });
    }
    void field(const std::string&, const std::vector<std::string>&, const WorldText&) {}
    template <class T>
    void field(const std::string&, const T&, const WorldUnkept&)
    {
    }
    // Chosen for a single record only: for a vector or a list the overloads below are more
    // specialised and win.
    template <class Record>
    void field(const std::string& name, const Record& value, const WorldHeld&)
    {
        at(name, [&] { record(value); });
    }
    template <class Record>
    void field(const std::string& name, const std::vector<Record>& list, const WorldHeld&)
    {
        // Stops at the first bad element, so no names are built for the rest. An empty list
        // passes.
        for (size_t i = 0; i < list.size() && !failed(); ++i)
            at(name + "[" + std::to_string(i) + "]", [&] { element(list[i]); });
    }
    // The accounts in memory: a list, so an account found stays where it is.
    template <class Record>
    void field(const std::string& name, const std::list<Record>& list, const WorldHeld&)
    {
        // A list has no index of its own, so one is counted beside the iterator for the path.
        size_t i = 0;
        // Inside the loop `element` is the iterator and hides the member function of that name,
        // which is why the call goes through `this`.
        for (auto element = list.begin(); element != list.end() && !failed(); ++element, ++i)
            at(name + "[" + std::to_string(i) + "]", [&] { this->element(*element); });
    }
    // The key stands in the path in brackets, so a reason can read "saleBought[-1] is not keyed by
    // an id from 0 to 2^53". A bad key ends the entry's check before its value is looked at.
    template <class K, class V>
    void field(const std::string& name, const std::map<K, V>& map, const WorldKeyed& keyed)
    {
        for (const auto& entry : map) {
            if (failed()) return;
            at(name + "[" + std::to_string(entry.first) + "]", [&] {
                if (!keyed.key.holds(entry.first)) return fail(std::string("keyed by ") + rangeWords(keyed.key));
                number(entry.second, keyed.value);
            });
        }
    }
    // Like the overload above, but each value is walked through its own table once its key has
    // passed, giving paths such as "characters[7].level".
    template <class K, class V>
    void field(const std::string& name, const std::map<K, V>& map, const WorldKeyedHeld& keyed)
    {
        for (const auto& entry : map) {
            if (failed()) return;
            at(name + "[" + std::to_string(entry.first) + "]", [&] {
                if (!keyed.key.holds(entry.first)) return fail(std::string("keyed by ") + rangeWords(keyed.key));
                record(entry.second);
            });
        }
    }

private:
    // A step between the lists and record, so that a list whose elements are not plain records can
    // be served by an overload.
    template <class Record>
    void element(const Record& value)
    {
        record(value);
    }
    // A mail sent, with its addressee.
    void element(const std::pair<std::string, WorldMail>& sent) { record(sent.second); }

    // Runs one check with `name` added to the path. Every reason gets its place from here, so a
    // check that calls fail outside of it would blame the parent.
    template <class Step>
    void at(const std::string& name, Step step)
    {
        // Once something has failed, the fields still to come in the fold pass through here
        // without being checked.
        if (failed()) return;
        const size_t mark = path.size();
        // The dot goes between two names only: "companions[2]" and then "level" make
        // "companions[2].level", and the first name gets none.
        if (!name.empty() && name.front() != '[' && !path.empty()) path += ".";
        path += name;
        step();
        // Cutting the path back lets the next sibling start from the same parent. After a failure
        // it is left as it stands, since why has already been built from it and nothing more is
        // checked.
        if (!failed()) path.resize(mark);
    }
    // `what` has to read on after "is not", as "a list of at least 3" does. Later calls change
    // nothing, so the first reason stands.
    void fail(const std::string& what)
    {
        if (!failed()) why = (path.empty() ? std::string("the record") : path) + " is not " + what;
    }
    void number(long long value, const WorldBound& bound)
    {
        if (!bound.holds(value)) fail(rangeWords(bound));
    }
    // Shared by arrays and vectors. The index is added to the path only for the bad element:
    // talents of 5 and -2 give "talents[1] is not a talent (-1: a slot not opened) from -1 to
    // 2^53".
    template <class List>
    void numbers(const List& list, const WorldBound& bound)
    {
        size_t i = 0;
        for (long long value : list) {
            if (!bound.holds(value)) {
                path += "[" + std::to_string(i) + "]";
                return fail(rangeWords(bound));
            }
            ++i;
        }
    }
};

// The caller's string is written on success too, when it becomes empty, so a reason left from an
// earlier call does not linger. A null `why` is allowed.
template <class Record>
bool inRange(const Record& record, std::string* why)
{
    RangeCheck check;
    check.record(record);
    if (why != nullptr) *why = check.why;
    return !check.failed();
}

// The range of the numeric field at an address within a record, through the
// records it holds.
class BoundFinder : public TableWalk<BoundFinder> {
public:
    // The address is only compared, never read through; char pointers let it be compared byte by
    // byte with members of any type.
    explicit BoundFinder(const void* field) : m_field(static_cast<const char*>(field)) {}
    // Null until a range matches. It points into a table's static tuple, not into the record.
    const WorldBound* found = nullptr;

    template <class Record>
    void record(const Record& value)
    {
        worldRanges(*this, value);
    }
    // The clock is not entered, so asking worldBoundOf for a number inside it ends in the
    // std::logic_error.
    void record(const WorldClock&) {}

    template <class T>
    std::enable_if_t<IsNumber<T>::value> field(const std::string&, const T& value, const WorldBound& bound)
    {
        // Works only because `value` refers to the member itself; a copy made anywhere on the way
        // here would have another address and would not match.
        if (within(&value, 1)) found = &bound;
    }
    template <class T, size_t N>
    std::enable_if_t<IsNumber<T>::value> field(const std::string&, const T (&list)[N], const WorldBound& bound)
    {
        // The address of any element, or of the array itself, gives the one range that all
        // elements share.
        if (within(list, N)) found = &bound;
    }
    template <class T>
    std::enable_if_t<IsNumber<T>::value> field(const std::string&, const std::vector<T>& list, const WorldBound& bound)
    {
        // Matches the vector object as well as its elements, which lie in a separate buffer. An
        // empty list still matches by its own address, since a count of 0 covers no bytes.
        if (within(&list, 1) || within(list.data(), list.size())) found = &bound;
    }
    template <class K, class V>
    void field(const std::string&, const std::map<K, V>& map, const WorldKeyed& keyed)
    {
        // Asking with the map itself gives the range of its values, so a command can check a value
        // before its entry exists.
        if (within(&map, 1)) {
            found = &keyed.value;
            return;
        }
        for (const auto& entry : map)
            if (within(&entry.second, 1)) found = &keyed.value;
    }
    template <class K, class V>
    void field(const std::string&, const std::map<K, V>& map, const WorldKeyedHeld&)
    {
        // Map nodes are scattered in memory, so each value is tried in turn, and only the one that
        // contains the address is entered.
        for (const auto& entry : map)
            if (found == nullptr && within(&entry.second, 1)) record(entry.second);
    }
    template <class Record>
    void field(const std::string&, const Record& value, const WorldHeld&)
    {
        // Enters a record only if the address lies in its own bytes. A number in the buffer of a
        // list which that record owns lies elsewhere, so it has to be asked for with the inner
        // record as `record`.
        if (found == nullptr && within(&value, 1)) record(value);
    }
    template <class Record>
    void field(const std::string&, const std::vector<Record>& list, const WorldHeld&)
    {
        // The loop runs on after a match, but the null test keeps it from entering any further
        // element.
        for (const Record& element : list)
            if (found == nullptr && within(&element, 1)) held(element);
    }
    template <class Record>
    void field(const std::string&, const std::list<Record>& list, const WorldHeld&)
    {
        for (const Record& element : list)
            if (found == nullptr && within(&element, 1)) held(element);
    }
    // Takes whatever the overloads above do not: flags, texts and unkept members. They have no
    // numeric range, so `found` stays as it was.
    template <class T, class Range>
    void field(const std::string&, const T&, const Range&)
    {
    }

private:
    template <class Record>
    void held(const Record& value)
    {
        record(value);
    }
    // The elements of the sent mails are pairs; only the mail in them has a table, so the text
    // beside it is passed over.
    void held(const std::pair<std::string, WorldMail>& sent) { record(sent.second); }

    // Half open: with four-byte ints, an array of 3 at address 1000 covers 1000 to 1011, and 1012
    // already belongs to what follows. This keeps neighbouring members apart.
    template <class T>
    bool within(const T* first, size_t count) const
    {
        const char* begin = reinterpret_cast<const char*>(first);
        return m_field >= begin && m_field < begin + count * sizeof(T);
    }

    const char* m_field;
};

template <class Record>
const WorldBound& boundOf(const Record& record, const void* field)
{
    BoundFinder finder(field);
    finder.record(record);
    // Reached for a flag, a text, an unkept member, or an address outside the record, such as that
    // of a local copy of a field.
    if (finder.found == nullptr) throw std::logic_error("the world's ranges name no such numeric field of the record");
    // The reference stays valid after the finder and even the record are gone, because the bounds
    // live in the tables' static tuples.
    return *finder.found;
}

}  // namespace

// The checking templates are local to this source, so callers elsewhere need an ordinary function
// for each record type. The default for `why` stands in the header's declarations and may not be
// repeated here.
#define WORLD_IN_RANGE(Type)                                                                  \
    bool worldInRange(const Type& record, std::string* why) { return inRange(record, why); }

// A new kind of record needs a table above, a line here and in the list of worldBoundOf, and both
// declarations in the header. A declaration without its line here shows up only when a caller is
// linked.
WORLD_IN_RANGE(WorldAccount)
WORLD_IN_RANGE(WorldCompanion)
WORLD_IN_RANGE(WorldItem)
WORLD_IN_RANGE(WorldEquipment)
WORLD_IN_RANGE(WorldMagic)
WORLD_IN_RANGE(WorldHorse)
WORLD_IN_RANGE(WorldLevelRecord)
WORLD_IN_RANGE(WorldTower)
WORLD_IN_RANGE(WorldEvents)
WORLD_IN_RANGE(WorldTimedEvent)
WORLD_IN_RANGE(WorldLord)
WORLD_IN_RANGE(WorldDemonLords)
WORLD_IN_RANGE(WorldAlchemy)
WORLD_IN_RANGE(WorldBeliever)
WORLD_IN_RANGE(WorldGhost)
WORLD_IN_RANGE(WorldSentGhost)
WORLD_IN_RANGE(WorldTempleGhosts)
WORLD_IN_RANGE(WorldCharacter)
WORLD_IN_RANGE(WorldTopUpGood)
WORLD_IN_RANGE(WorldSaleEntry)
WORLD_IN_RANGE(WorldServer)
WORLD_IN_RANGE(WorldStartKit)
WORLD_IN_RANGE(WorldPlayer)
WORLD_IN_RANGE(WorldMail)
WORLD_IN_RANGE(WorldChatLine)
WORLD_IN_RANGE(WorldSocial)
WORLD_IN_RANGE(WorldArenaPlayer)
WORLD_IN_RANGE(WorldArena)
WORLD_IN_RANGE(WorldDebatePosition)
WORLD_IN_RANGE(WorldDebate)
WORLD_IN_RANGE(WorldRankedTier)
WORLD_IN_RANGE(WorldRankedBet)
WORLD_IN_RANGE(WorldRanked)
WORLD_IN_RANGE(WorldState)

#undef WORLD_IN_RANGE

bool worldInRange(const WorldClock::Marks& marks, std::string* why)
{
    RangeCheck check;
    // Gives the marks the same path they have inside a whole state, whose member is called clock:
    // either way a reason reads "clock.at is not a time from the epoch to the year 9999".
    check.path = "clock";
    check.marks(marks);
    if (why != nullptr) *why = check.why;
    return !check.failed();
}

// The field has to be named by its address inside the very object passed as `record`; worldFits
// and worldAdds do this by taking the field by reference.
#define WORLD_BOUND_OF(Type)                                                                          \
    const WorldBound& worldBoundOf(const Type& record, const void* field) { return boundOf(record, field); }

// Has the same kinds as the list above except the clock's marks, which are checked whole and have
// no lookup by address.
WORLD_BOUND_OF(WorldAccount)
WORLD_BOUND_OF(WorldCompanion)
WORLD_BOUND_OF(WorldItem)
WORLD_BOUND_OF(WorldEquipment)
WORLD_BOUND_OF(WorldMagic)
WORLD_BOUND_OF(WorldHorse)
WORLD_BOUND_OF(WorldLevelRecord)
WORLD_BOUND_OF(WorldTower)
WORLD_BOUND_OF(WorldEvents)
WORLD_BOUND_OF(WorldTimedEvent)
WORLD_BOUND_OF(WorldLord)
WORLD_BOUND_OF(WorldDemonLords)
WORLD_BOUND_OF(WorldAlchemy)
WORLD_BOUND_OF(WorldBeliever)
WORLD_BOUND_OF(WorldGhost)
WORLD_BOUND_OF(WorldSentGhost)
WORLD_BOUND_OF(WorldTempleGhosts)
WORLD_BOUND_OF(WorldCharacter)
WORLD_BOUND_OF(WorldTopUpGood)
WORLD_BOUND_OF(WorldSaleEntry)
WORLD_BOUND_OF(WorldServer)
WORLD_BOUND_OF(WorldStartKit)
WORLD_BOUND_OF(WorldPlayer)
WORLD_BOUND_OF(WorldMail)
WORLD_BOUND_OF(WorldChatLine)
WORLD_BOUND_OF(WorldSocial)
WORLD_BOUND_OF(WorldArenaPlayer)
WORLD_BOUND_OF(WorldArena)
WORLD_BOUND_OF(WorldDebatePosition)
WORLD_BOUND_OF(WorldDebate)
WORLD_BOUND_OF(WorldRankedTier)
WORLD_BOUND_OF(WorldRankedBet)
WORLD_BOUND_OF(WorldRanked)
WORLD_BOUND_OF(WorldState)

#undef WORLD_BOUND_OF

}  // namespace standin
