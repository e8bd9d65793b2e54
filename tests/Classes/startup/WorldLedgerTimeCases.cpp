// The ledger's time: cases that move the world's clock with the client
// connected (regeneration, the new day's counts and prices, cool-downs run
// out), and the table of every figure the screens show that moves with the
// clock or the day, with the case that holds it (timeFigures), checked
// against a scan of the game's screens (timeFigureSites).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/TaskLevel.h"
#include "Classes/ui/panel/Cards/CardsCell.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/homePage/BaseInfo.h"
#include "Classes/ui/panel/messagebox/CurrencyPromptSource.h"
#include "Classes/ui/panel/task/TaskInfo.h"
#include "WorldLedger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "standin/world/WorldReplies.h"
#include "tests/support/TestPaths.h"

namespace ledger {

// The world's side of the day's figures, put in the units the client shows so that differences can
// compare it field by field with clientDayCounts: purchases and attacks are counts used, while
// refines and low draws are turned from used into left. A level appears in attacksToday only if
// the hero has a record of it.
DayCounts worldDayCounts(const standin::WorldState& state, const standin::WorldCharacter& hero)
{
    DayCounts counts;
    counts.staminaBought = hero.boughtStamina;
    counts.qiBought = hero.boughtQi;
    counts.godStaminaBought = hero.boughtGodStamina;
    counts.attemptsBought = hero.boughtAttackTimes;
    // The limit goes by the hero's current VIP level, and the clamp keeps the result at zero when
    // more refines are recorded than that level allows.
    counts.freeRefinesLeft = std::max(0, state.tables().horseRefineLimit(hero.vip) - hero.horseRefines);
    // Five is the day's allowance of free lowest-grade draws. With all five used this gives 0,
    // with none used 5. It is not clamped as the refines are, so it counts on the used figure
    // staying within 0 to 5.
    counts.freeLowDrawsLeft = 5 - hero.freeLowDrawsUsed;
    for (const standin::WorldLevelRecord& level : hero.levels) counts.attacksToday[level.levelId] = level.attacksToday;
    return counts;
}

// Reads the same figures from the client's own managers. Of the argument only the level ids in
// attacksToday are used, to know which levels to ask the client about, so pass the world's counts
// and both sides cover the same levels.
DayCounts clientDayCounts(const DayCounts& like)
{
    DayCounts counts;
    Person* me = PersonManager::shareManager()->getMe();
    // With no player model there is nothing to read: the counts go back as constructed, with no
    // entry for any level, and differences then reports each expected level as -1.
    if (me == nullptr) return counts;
    counts.staminaBought = number(me->buyStaminaTime);
    counts.qiBought = number(me->buyQiTime);
    counts.godStaminaBought = number(me->buyGodStaminaTime);
    counts.attemptsBought = TaskManager::shareManager()->getTaskResetCount();
    counts.freeRefinesLeft = me->getTodayRefreshHorseGeniusCount();
    counts.freeLowDrawsLeft = me->getTodayRecruitLowCount();
    for (const auto& level : like.attacksToday) {
        TaskLevel* shown = TaskManager::shareManager()->getTaskLevelByID(static_cast<int>(level.first));
        // A level the client does not know is entered as -1. No real count of attacks is negative,
        // so it shows up as a difference even where the world expects 0.
        counts.attacksToday[level.first] = shown ? number(shown->attackCountToday) : -1;
    }
    return counts;
}

// Returns an empty string when the two sides agree, otherwise one phrase for each differing
// figure, the actual value first and the expected one in brackets. The levels compared are those
// of the expected side: a level found only in the actual counts is not reported.
std::string differences(const DayCounts& expected, const DayCounts& actual)
{
    std::string out;
    // Appends to the string outside through the reference capture, so the phrases come out in the
    // order of the calls below and several differences are reported together rather than just the
    // first.
    auto field = [&out](const std::string& name, long long want, long long got) {
        if (want != got) out += name + " " + std::to_string(got) + " (expected " + std::to_string(want) + "); ";
    };
    field("stamina purchases", expected.staminaBought, actual.staminaBought);
    field("energy purchases", expected.qiBought, actual.qiBought);
    field("magic power purchases", expected.godStaminaBought, actual.godStaminaBought);
    field("attempts bought", expected.attemptsBought, actual.attemptsBought);
    field("free talent refines left", expected.freeRefinesLeft, actual.freeRefinesLeft);
    field("free draws left", expected.freeLowDrawsLeft, actual.freeLowDrawsLeft);
    for (const auto& level : expected.attacksToday) {
        // Looked up with find because actual is const and operator[] would have to insert. A level
        // that is absent counts as -1, the same mark clientDayCounts uses for one the client does
        // not know.
        const auto got = actual.attacksToday.find(level.first);
        field("attacks today of level " + std::to_string(level.first), level.second,
              got == actual.attacksToday.end() ? -1 : got->second);
    }
    return out;
}

// Puts the clock the given seconds before a midnight and the hero on the day that ends there. For
// now = 1728005000 the whole day is 20000, the midnight is 20030 * 86400 = 1730592000, and 60
// seconds give a clock of 1730591940 with hero.day 20029. Seconds must lie between 1 and 86400, or
// hero.day is not the day the clock stands in.
void clockBeforeMidnight(standin::WorldState& state, standin::WorldCharacter& hero, long long seconds)
{
    // A day well ahead of the real one, the same for every run.
    const long long midnight = (state.now() / 86400 + 30) * 86400;
    // The clock moves about a month here, so a case must call this before it works out any time
    // from state.now(), such as a cool-down's end. A time taken earlier would already lie far in
    // the past.
    state.clock.set(midnight - seconds);
    hero.day = midnight / 86400 - 1;
    // Read after the clock is set, so the pools start counting at the new time. With their old
    // start times the jump of a month would count as time to regenerate in and fill them at once.
    hero.staminaSince = hero.qiSince = hero.godStaminaSince = hero.timeSeenAt = state.now();
}

namespace {

namespace fs = std::filesystem;

// The world's clock set (today's hour aside) with the hero's pools counting
// from now.
void clockNow(standin::WorldState& state, standin::WorldCharacter& hero)
{
    // Twelve hours before midnight is noon, so a case may let just under twelve hours pass without
    // the day's counts turning over as well.
    clockBeforeMidnight(state, hero, 12 * 3600);
}

// The player information popup as its opener loads it, its figures read
// from the player model.
BaseInfo* infoPopup()
{
    // The popup embeds a CommonInfo node, so that class's loader goes in beside its own. The cast
    // yields null when loading fails or the root is of another class, and callers test for it.
    auto* popup = dynamic_cast<BaseInfo*>(UIHelper::getCCBLayer("mmb/", "BaseInfo", BaseInfoLoader::loader(), nullptr,
                                                                "CommonInfo", CommonInfoLoader::loader()));
    // Without this the labels would not carry the player's figures. Each call of infoPopup builds
    // a fresh popup, so what a caller reads reflects the model at that moment and not an earlier
    // look.
    if (popup != nullptr) popup->refreshData();
    return popup;
}

// The format must hold exactly one conversion for a double. The recovery sentences fit the 128
// bytes with room to spare; a longer text would be cut by snprintf, possibly inside a multi-byte
// character.
std::string hoursText(const char* format, double hours)
{
    char text[128];
    std::snprintf(text, sizeof text, format, hours);
    return text;
}

// The popup's recovery words must be what the world's pools make of its
// promise: a stamina point every 3 minutes up to 60, an energy and a magic
// power point every 30 minutes up to 30.
void popupAgrees(Context& c)
{
    BaseInfo* popup = infoPopup();
    if (popup == nullptr) {
        c.complaints.push_back("the player information popup did not load");
        return;
    }
    // Returns the character by value, so the comparisons below work on a snapshot taken in one go.
    // The first character in the map is taken as the hero, so the world must hold at least one.
    const standin::WorldCharacter hero = c.world.withState([](standin::WorldState& state) { return state.characters.begin()->second; });
    // A point takes 3 minutes, so with 32 stamina the wait is (60 - 32) * 3 / 60.0 = 1.4 hours.
    // The divisor is a double to keep the fraction, and the text must match the popup's to the
    // last character, rounding to one decimal included.
    const std::string stamina = hero.stamina >= 60 ? "您的体力已满"
                                                   : hoursText("3分钟恢复1点体力，还有%.1f小时恢复满",
                                                               (60 - hero.stamina) * 3 / 60.0);
    // Half an hour a point makes the missing points divided by two the hours: 12 energy gives (30
    // - 12) / 2.0 = 9.0. Energy bought past the cap, such as 45, takes the full text and never a
    // negative wait.
    const std::string qi = hero.qi >= 30 ? "您的精力已满"
                                         : hoursText("30分钟恢复1点精力，还有%.1f小时恢复满", (30 - hero.qi) / 2.0);
    const std::string god = hero.godStamina >= 30
                                ? "您的魔力已满"
                                : hoursText("30分钟恢复1点魔力，还有%.1f小时恢复满", (30 - hero.godStamina) / 2.0);
    // The label names do not follow the pools. The label magicDes carries the words for qi (精力)
    // and energyDes those for godStamina (魔力); pairing them by name would swap the two checks.
    const std::pair<const char*, std::string> words[] = {
        {"staminaDes", stamina}, {"magicDes", qi}, {"energyDes", god}};
    for (const auto& word : words) {
        marmot::MMLabelTTF* label = popup->label(word.first);
        // The placeholder equals none of the expected sentences, so a missing label becomes a
        // complaint. The loop goes on after a mismatch and can report all three labels.
        const std::string shown = label ? label->getString() : "(no label)";
        if (shown != word.second)
            c.complaints.push_back(std::string("the popup's ") + word.first + " reads \"" + shown + "\" where the world holds \"" +
                                   word.second + "\"");
    }
}

// The longest of the popup's "hours to full", in seconds: what the popup
// promises time will bring.
long long popupHoursToFull()
{
    // Must be called while the pools are still short, before the clock moves, as it reads the wait
    // off the labels. It gives 0 when the popup does not load or no label speaks of a wait, and
    // the clock then has nothing to advance by.
    BaseInfo* popup = infoPopup();
    if (popup == nullptr) return 0;
    double longest = 0;
    for (const char* name : {"staminaDes", "magicDes", "energyDes"}) {
        marmot::MMLabelTTF* label = popup->label(name);
        const std::string text = label ? label->getString() : "";
        // The number stands straight after 还有, and a full pool's sentence lacks that word and is
        // passed over. The offset skips the word's bytes, not its characters, and atof stops at
        // the 小 that follows: 还有1.5小时 gives 1.5.
        const size_t at = text.find("还有");
        if (at != std::string::npos) longest = std::max(longest, std::atof(text.c_str() + at + std::string("还有").size()));
    }
    // The labels show one decimal, so the result moves in steps of about 360 seconds. A case that
    // relies on it needs pools whose wait is exact to a tenth of an hour; a figure rounded down
    // would end short of full.
    return static_cast<long long>(longest * 3600);
}

// A draw row of the shop as the draws' page shows it.
CardsCell* drawRow(int grade)
{
    // The row takes its grade as a string object, and the cases pass it 0 and 1. Built anew for
    // each reading, it shows the countdown and the day's count as they are after the clock has
    // moved.
    auto* row = dynamic_cast<CardsCell*>(UIHelper::getCCBLayer("mmb/", "CardsCell", CardsCellLoader::loader(), nullptr));
    if (row != nullptr) row->setData(marmot::MMString::create(std::to_string(grade)));
    return row;
}

// The ingots a draw row asks for its next draw: 0 when it offers a free one.
long long drawRowPrice(int grade)
{
    CardsCell* row = drawRow(grade);
    // A row or label that is missing gives -1, kept apart from the 0 of a free draw, so a case
    // that expects a free draw complains instead of passing on a screen that did not load.
    if (row == nullptr || row->getPriceLabel() == nullptr) return -1;
    // The label's visibility decides, not its text: a hidden price label means the draw is free,
    // whatever text it holds.
    return row->getPriceLabel()->isVisible() ? number(row->getPriceLabel()->getString()) : 0;
}

// Belongs with a clock set 60 seconds before midnight: 120 seconds end one minute into the new
// day. It is also shorter than the 180 seconds of a stamina point, so the books of these cases
// need no regeneration. The state is unused and is there to fit the cases' callback.
long long pastMidnight(const standin::WorldState&)
{
    return 120;
}

// The books after a draw: the cards its answer shows, the companions that
// joined with their figures and the lineup's power.
Books drawnBooks(const Books& b, Context& c, Books e)
{
    // Takes the books before the draw as b and, as e, the same books with any price already
    // deducted by the caller, so that one routine serves free and paid draws. It tries the single
    // draw's answer first and then the ten draws'.
    P::RecruitNpc one;
    P::RecruitNpcsList ten;
    std::vector<standin::WorldAward> cards;
    if (c.reply("DataRecruitNpc", one)) cards = awardsOf(one.awardlist());
    else if (c.reply("DataShilianchou", ten)) cards = awardsOf(ten.awardlist());
    // An answer that lists no cards counts as no answer. The books are still completed below, so
    // the case can report other differences too.
    if (cards.empty()) c.complaints.push_back("the draw was not answered");
    for (const standin::WorldAward& a : cards) {
        // Just these two kinds are booked from the cards. Companions are not worked out here but
        // taken from the world's books below.
        if (a.kind == 2) e.stone(a.typeId, a.count);
        if (a.kind == 10) e.own(a.typeId, a.count);
    }
    // Read after the draw. The new companions' figures and the lineup's power are copied from
    // here, as the cards alone do not give them.
    const Books now = c.worldNow();
    // Only companions absent before the draw are copied. One already owned keeps its earlier entry
    // in the expectation, so a draw that altered it would still show as a difference.
    for (const auto& entry : now.companions)
        if (b.companions.count(entry.first) == 0) e.companions[entry.first] = entry.second;
    e.power = now.power;
    return e;
}

// The refine command names a mount by its own id, while a case knows only its type, such as 60010,
// so the id is looked up among the hero's mounts.
long long horseOfType(const standin::WorldCharacter& h, long long type)
{
    return idOfType(h.horses, type);
}

}  // namespace

// Each case gives, in order, a setup for world and hero, the command to send (null for none), a
// reader of the figure the client shows, which arrives as c.shownPrice, and the books expected
// afterwards. Near the end come the seconds to move the clock and an optional check of the
// screens. The expected books start from b, taken before the time passes, so what regeneration
// brings must be added to them.
std::vector<LedgerCase> timeCases()
{
    std::vector<LedgerCase> cases = {
        {"StaminaComesBackEveryThreeMinutes",
         "stamina 30, then seven minutes with the client connected: two points, as the popup says", 
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) {
             // Seven minutes are 420 seconds, and 420 / 180 gives two whole points with a minute
             // left over. Energy and magic power need 1800 seconds for a point, so neither can
             // change in this case and neither has to be set.
             clockNow(state, h);
             h.stamina = 30;
         },
         nullptr, nullptr,
         [](const Books& b, Context&) {
             Books e = b;
             e.stamina += 2;
             return e;
         },
         1, nullptr, false, [](const standin::WorldState&) { return 7LL * 60; }, popupAgrees},
        {"EnergyAndMagicComeBackEveryHalfHour",
         "energy and magic power 10, then 65 minutes: two points each, as the popup says",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) {
             // 65 minutes are 3900 seconds, and 3900 / 1800 gives two points of each. The same
             // time would bring 21 stamina points, yet the expected books leave stamina alone, so
             // the case counts on a hero who starts with stamina at its cap.
             clockNow(state, h);
             h.qi = 10;
             h.godStamina = 10;
         },
         nullptr, nullptr,
         [](const Books& b, Context&) {
             Books e = b;
             e.qi += 2;
             e.godStamina += 2;
             return e;
         },
         1, nullptr, false, [](const standin::WorldState&) { return 65LL * 60; }, popupAgrees},
        {"RegenerationFillsThePoolsInTheHoursThePopupSays",
         "stamina 30, energy 27, magic power 29: after the popup's longest \"hours to full\" all three are full",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) {
             // The waits are 30 * 3 / 60 = 1.5 hours for stamina, 3 / 2 = 1.5 for energy and 0.5
             // for magic power. The longest is 5400 seconds, just enough for 30 stamina points and
             // 3 energy points. All three waits are exact to one decimal, so the popup's rounding
             // loses nothing.
             clockNow(state, h);
             h.stamina = 30;
             h.qi = 27;
             h.godStamina = 29;
         },
         nullptr, nullptr,
         [](const Books& b, Context&) {
             Books e = b;
             // Full values instead of sums: the case states where the pools must end, and magic
             // power, full after half an hour, must not run on past 30 in the remaining hour.
             e.stamina = 60;
             e.qi = 30;
             e.godStamina = 30;
             return e;
         },
         1, nullptr, false, [](const standin::WorldState&) { return popupHoursToFull(); }, popupAgrees},
        {"RegenerationStopsAtTheCap",
         "stamina 59 and bought past the cap (energy 45): a day of time fills to the caps and takes nothing bought",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) {
             // Ten hours would bring 200 stamina points and 20 of magic power where one of each is
             // missing, so the caps must cut them off. From noon they end at 22:00, before the day
             // turns.
             clockNow(state, h);
             h.stamina = 59;
             // Above the cap of 30, as after a purchase. The expected books do not mention energy,
             // so both a cut back to 30 and a further gain would show as a difference.
             h.qi = 45;
             h.godStamina = 29;
         },
         nullptr, nullptr,
         [](const Books& b, Context&) {
             Books e = b;
             e.stamina = 60;
             e.godStamina = 30;
             return e;
         },
         1, nullptr, false, [](const standin::WorldState&) { return 10LL * 3600; }, popupAgrees},
        {"BuyStaminaOnANewDay",
         "yesterday's purchases at the VIP limit, then midnight with the client connected: the prompt asks the "
         "price table's first row and the world takes it",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) {
             clockBeforeMidnight(state, h, 60);
             h.vip = 0;
             // With yesterday's count at the limit, the purchase goes through only if the world
             // starts the new day from zero. A count kept by the client would show as a price from
             // a later row.
             h.boughtStamina = state.tables().purchaseLimit(0);
             h.boughtQi = 1;
             h.dollar = 500;
         },
         [](const standin::WorldCharacter&) { return std::string("BuyStamina"); },
         [] {
             // Follows the prompt's own path: today's purchase count as the client knows it
             // selects the row of the price table. On the new day the count must be 0, which gives
             // the first row.
             return number(CurrencyPromptSource::staminaCostByTimes(
                 static_cast<int>(number(CurrencyPromptSource::todayPurchases(2)))));
         },
         [](const Books& b, Context& c) {
             // The price comes from the world's table, not from the client, so the comparison sets
             // two independent sides against each other. The same figure is then taken from the
             // ingots, which checks what the world charged.
             const long long first = c.world.withState([](standin::WorldState& state) { return state.tables().staminaPrice(0); });
             if (c.shownPrice != first)
                 c.complaints.push_back("the stamina prompt asked " + std::to_string(c.shownPrice) +
                                        " on a new day, the price table's first row is " + std::to_string(first));
             Books e = b;
             e.ingots -= first;
             e.stamina += 10;
             return e;
         },
         1, nullptr, false, pastMidnight, nullptr},
        {"FreeDrawsOfANewDay",
         "the day's five free draws used, then midnight: the row offers a free draw and it takes nothing",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             clockBeforeMidnight(state, h, 60);
             h.freeLowDrawsUsed = 5;
             // Already past, so the countdown between free draws is out of the way and the day's
             // count alone decides whether the row is free. Taken from state.now() after the clock
             // was set.
             h.nextFreeDrawAt[0] = state.now() - 1;
             h.dollar = 1000;
             // Built last, from the state and hero as they now stand. Built before the lines
             // above, it would tell the client of the old draw count and countdown.
             pushes.push_back(standin::worldRecruitInfo(state, h));
         },
         [](const standin::WorldCharacter&) { return std::string("RecruitNpc 0 true"); }, [] { return drawRowPrice(0); },
         [](const Books& b, Context& c) {
             if (c.shownPrice != 0)
                 c.complaints.push_back("the draw row asks " + std::to_string(c.shownPrice) +
                                        " ingots for a draw free again on the new day");
             // The books before the draw serve as the starting point too, as a free draw costs
             // nothing. An ingot charged for it would show as a difference.
             return drawnBooks(b, c, b);
         },
         1, nullptr, false, pastMidnight, nullptr},
        {"RefreshHorseGeniusOnANewDay",
         "the day's free talent refines used, then midnight: the talent screen offers a free one and it is free",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) {
             clockBeforeMidnight(state, h, 60);
             // Uses up the allowance of the hero's own VIP level, whatever that is, so no free
             // refine is left until midnight.
             h.horseRefines = state.tables().horseRefineLimit(h.vip);
         },
         [](const standin::WorldCharacter& h) {
             return "RefreshHorseGenius " + std::to_string(horseOfType(h, 60010)) + " 1 false";
         },
         [] {
             Person* me = PersonManager::shareManager()->getMe();
             return me ? static_cast<long long>(me->getTodayRefreshHorseGeniusCount()) : 0LL;
         },
         [](const Books& b, Context& c) {
             // Here c.shownPrice is the number of free refines left, not a price, so the test runs
             // the other way from the draws': zero is the failure. A missing player model also
             // reads as 0 and is reported.
             if (c.shownPrice <= 0)
                 c.complaints.push_back("the talent screen offers no free refine on the new day");
             return b;
         },
         1, nullptr, false, pastMidnight, nullptr},
        {"AttemptsOfANewDay",
         "a level's attempts used and two purchases of them, then midnight: the client counts none of them",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) {
             clockBeforeMidnight(state, h, 60);
             h.vip = 2;
             // The level's attacks are set to the daily limit from the game's table, so it offers
             // nothing before midnight and any attempt shown afterwards comes from the new day.
             h.levels = {{50001, 3, static_cast<int>(number(cell("XLevel", "id", "50001", "dailyLimit")))}};
             h.boughtAttackTimes = 2;
             h.boughtGodStamina = 1;
         },
         nullptr,
         // The attempts the level detail offers today: what it lets the
         // player attack.
         [] {
             // Attempts offered are the limit less today's attacks, so a client that kept
             // yesterday's count shows 0. An unknown level gives -1, which also differs from the
             // limit.
             TaskLevel* level = TaskManager::shareManager()->getTaskLevelByID(50001);
             return level ? number(level->dailyLimit) - number(level->attackCountToday) : -1;
         },
         [](const Books& b, Context& c) {
             const long long limit = number(cell("XLevel", "id", "50001", "dailyLimit"));
             if (c.shownPrice != limit)
                 c.complaints.push_back("the level offers " + std::to_string(c.shownPrice) + " of its " +
                                        std::to_string(limit) + " attempts on the new day");
             // No command is sent, so the turn of the day itself must leave the books as they
             // were.
             return b;
         },
         1, nullptr, false, pastMidnight, nullptr},
        {"SweepCoolDownRunsOut",
         "the sweep's cool-down running, then its 300 seconds: the level asks nothing to clear it and sweeps",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto&) {
             clockNow(state, h);
             h.vip = 1;
             // At the cap on purpose: the 301 seconds that pass would otherwise bring one stamina
             // point, which the expected books do not contain.
             h.stamina = 60;
             h.levels = {{50001, 3, 0}};
             // Has to follow clockNow, which moves the clock. The case then lets 301 seconds pass,
             // one more than the cool-down, so it does not hang on whether the last second still
             // counts.
             h.sweepReadyAt = state.now() + 300;
         },
         [](const standin::WorldCharacter&) { return std::string("SweepLevel 50001"); },
         [] { return static_cast<long long>(TaskInfo::coolDownCost(TaskManager::shareManager()->remainingSweepTime())); },
         [](const Books& b, Context& c) {
             if (c.shownPrice != 0)
                 c.complaints.push_back("the level asks " + std::to_string(c.shownPrice) +
                                        " ingots to clear a cool-down the world's clock has run out");
             P::SweepLevel reply;
             // Without a result there is nothing to book, so the unchanged books are returned and
             // the case reports the missing sweep instead of a string of wrong figures.
             if (!c.reply("SweepLevelRes", reply) || reply.resultlist_size() == 0) {
                 c.complaints.push_back("the sweep ran no level after its cool-down");
                 return b;
             }
             // One sweep command may run the level several times. The answer's result count
             // multiplies the stamina cost and both awards: three results take three times the
             // level's staminaCost.
             const long long runs = reply.resultlist_size();
             Books e = b;
             e.stamina -= runs * number(cell("XLevel", "id", "50001", "staminaCost"));
             e.silver += runs * number(cell("XLevel", "id", "50001", "coinAward"));
             // Experience is added to books that already hold the stamina spent and the silver
             // won. The step after it, levelled, gets the outcome and needs the world's state,
             // hence the call inside withState.
             e = afterExperience(e, c.hero, static_cast<int>(runs * number(cell("XLevel", "id", "50001", "expAward"))));
             return c.world.withState([&](standin::WorldState& state) { return levelled(e, state, c.hero); });
         },
         1, nullptr, false, [](const standin::WorldState&) { return 301LL; }, nullptr},
        {"DrawCountdownRunsOut",
         "the middle grade's free draw ten minutes away, then ten minutes: the row offers it free and it is",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             clockNow(state, h);
             // Counted from the clock just set. The case passes 601 seconds, one beyond the
             // countdown. That is time for three stamina points, which the expected books leave
             // out, so the hero has to start with stamina at the cap.
             h.nextFreeDrawAt[1] = state.now() + 600;
             h.dollar = 2000;
             pushes.push_back(standin::worldRecruitInfo(state, h));
         },
         [](const standin::WorldCharacter&) { return std::string("RecruitNpc 1 true"); }, [] { return drawRowPrice(1); },
         [](const Books& b, Context& c) {
             if (c.shownPrice != 0)
                 c.complaints.push_back("the draw row asks " + std::to_string(c.shownPrice) +
                                        " ingots once its countdown ran out");
             return drawnBooks(b, c, b);
         },
         1, nullptr, false, [](const standin::WorldState&) { return 601LL; }, nullptr},
        {"TopDrawCountdownRunsOut",
         "the top grade's free draw three days away, then three days: the ten draws take it first",
         [](standin::WorldState& state, standin::WorldCharacter& h, auto& pushes) {
             clockNow(state, h);
             h.nextFreeDrawAt[2] = state.now() + 3 * 86400;
             h.topDrawCounter = 1;
             h.dollar = 30000;
             // Three days fill the pools: full already, they stay as they are.
             h.qi = 30;
             h.godStamina = 30;
             pushes.push_back(standin::worldRecruitInfo(state, h));
         },
         [](const standin::WorldCharacter&) { return std::string("RecruitNpcInBatch 2"); },
         [] { return static_cast<long long>(CardsCell::freeDrawRemaining(2) > 0 ? 1 : 0); },
         [](const Books& b, Context& c) {
             // For this case c.shownPrice is a flag, 1 while the client's countdown for the top
             // grade is above zero and 0 once it has run out, not an amount of ingots.
             if (c.shownPrice != 0) c.complaints.push_back("the top grade's countdown still runs on the client");
             Books e = b;
             // Ten draws with the first one free leave nine to pay at 2700, which is 24300 of the
             // 30000 ingots. Had the free draw not been used, the world would take a tenth price
             // and the books would differ.
             e.ingots -= 9 * 2700;
             return drawnBooks(b, c, e);
         },
         1, nullptr, false, [](const standin::WorldState&) { return 3LL * 86400 + 1; }, nullptr},
    };
    return cases;
}

// A row's first field is its key, the file's path below Classes/ui, a bar and the rule's name,
// spelled exactly as timeFigureSites builds it. A row then names either the case that holds the
// figure or, with that field empty, the reason why none is needed. A dotted name gives a test
// suite and its test. When a screen file is moved or a rule renamed, the key must change too.
const std::vector<TimeFigure>& timeFigures()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // for callers.
    static const std::vector<TimeFigure> rows = {
        // Regeneration.
        {"panel/homePage/BaseInfo.cpp|the regeneration's words", "player information popup",
         "stamina, energy and magic power with the hours to full", "3 and 30 minutes",
         "RegenerationFillsThePoolsInTheHoursThePopupSays", ""},
        {"panel/homePage/BaseInfo.cpp|a label ticked every second", "player information popup", "the local clock",
         "1 s", "", "the device's own time of day, not the world's"},
        {"panel/homePage/BaseInfo.cpp|time on the client's clock", "player information popup", "the local clock",
         "1 s", "", "the device's own time of day, not the world's"},
        // The day's counts and prices.
        {"panel/messagebox/CurrencyPromptSource.cpp|a count of the day", "purchase prompts",
         "today's purchases (the price row and the limit)", "a day", "BuyStaminaOnANewDay", ""},
        {"panel/messagebox/MessageBoxEx.cpp|a count of the day", "purchase prompts", "today's purchases", "a day",
         "BuyStaminaOnANewDay", ""},
        {"panel/messagebox/MessageCenter.cpp|a count of the day", "purchase prompts",
         "the limit of today's purchases", "a day", "BuyStaminaOnANewDay", ""},
        {"panel/Cards/CardsCell.cpp|a count of the day", "draws", "free draws of the lowest grade left today",
         "a day", "FreeDrawsOfANewDay", ""},
        {"uiMain/BottomMenu.cpp|a count of the day", "bottom menu", "the draws' reminder dot", "a day",
         "FreeDrawsOfANewDay", ""},
        {"panel/horse/HorseTalentInfo.cpp|a count of the day", "mount talents", "剩余N次: free refines left today",
         "a day", "RefreshHorseGeniusOnANewDay", ""},
        {"panel/task/TaskInfo.cpp|a count of the day", "level detail", "attempts used today", "a day",
         "AttemptsOfANewDay", ""},
        {"panel/task/cellEx/TaskCellEx.cpp|a count of the day", "campaign levels", "attempts used today", "a day",
         "AttemptsOfANewDay", ""},
        {"panel/task/cellEx/TaskCellExVariants.cpp|a count of the day", "campaign levels", "attempts used today",
         "a day", "AttemptsOfANewDay", ""},
        {"TuJian/TuJianWjSuiPian.cpp|a count of the day", "where-to-get of a piece", "a level's attempts today",
         "a day", "AttemptsOfANewDay", ""},
        {"panel/zhumo/ZhumoLayer.cpp|a count of the day", "demon lords", "summons left today", "a day",
         "SummonGhostLordNextDay", ""},
        // Cool-downs and countdowns.
        {"panel/task/TaskInfo.cpp|a label ticked every second", "level detail", "the sweep's cool-down", "300 s",
         "SweepCoolDownRunsOut", ""},
        {"panel/Cards/CardsCell.cpp|a countdown formatted", "draws", "time to the next free draw",
         "10 minutes, a day, three days", "DrawCountdownRunsOut", ""},
        {"panel/Cards/CardsCell.cpp|a label ticked every second", "draws", "time to the next free draw",
         "10 minutes, a day, three days", "DrawCountdownRunsOut", ""},
        {"panel/Cards/CardsCell.cpp|time on the client's clock", "draws", "time to the next free draw",
         "10 minutes, a day, three days", "DrawCountdownRunsOut", ""},
        {"panel/zhumo/ZhumoLayer.cpp|a countdown formatted", "demon lords", "the summon cool-down", "125 s",
         "WorldLedgerScreens.TheDemonLordsCoolDownRunsOutOnTheWorldsClock", ""},
        {"panel/zhumo/ZhumoLayer.cpp|a label ticked every second", "demon lords", "the summon cool-down", "125 s",
         "WorldLedgerScreens.TheDemonLordsCoolDownRunsOutOnTheWorldsClock", ""},
        {"panel/lilan/NewPVP/PVPFightPanel.cpp|a countdown formatted", "debate", "time left of the fight", "an hour",
         "WorldLedgerScreens.TheDebatesCountdownRunsOutOnTheWorldsClock", ""},
        {"panel/lilan/NewPVP/PVPFightPanel.cpp|a label ticked every second", "debate", "time left of the fight",
         "an hour", "WorldLedgerScreens.TheDebatesCountdownRunsOutOnTheWorldsClock", ""},
        {"panel/lilan/NewPVP/PVPCanbaiPanel.cpp|a label ticked every second", "debate's worship",
         "time to the next opening", "23 hours", "WorldLedgerScreens.TheDebatesCountdownRunsOutOnTheWorldsClock", ""},
        // No figure of the world's clock.
        {"OpeningComicsStep/OpeningComicsStep.cpp|a label ticked every second", "opening comic",
         "the comic's lines, one a second", "", "", "the comic's pace, no figure"},
        {"guide/NewPlayerGuideStep.cpp|a count of the day", "new-player guide", "the guide sandbox's mount record",
         "", "", "the guide's own answers, shown before the player is in the world"},
        {"uiMain/HelpPageGuide.cpp|a label ticked every second", "panel host", "the level-up panel after a second",
         "", "", "a one-off delay, no figure"},
        {"uiMain/UILoadingTouchLayer.cpp|a label ticked every second", "waiting indicator",
         "the seconds the client waits for an answer", "", "", "the client's own wait, no figure of the world"},
        {"panel/shenmiao/TempleRun.cpp|a label ticked every second", "temple", "the automatic run's steps", "", "",
         "the automatic run's pace on the client, no figure of the world's clock"},
        {"panel/Cards/ShilianchouLayer.cpp|a label ticked every second", "ten draws",
         "time to the top grade's free draw", "three days", "TopDrawCountdownRunsOut", ""},
        {"panel/zhumo/ZhumoCell.cpp|a label ticked every second", "demon lords", "time to a lord's escape",
         "its escape", "FightGhostLordEscaped", ""},
        // The timed sale, the events' clock, yesterday's figures and the
        // accruals, the VIP shop's, the daily top-up's and the debate's daily
        // awards, worship and the daily peach (WorldLedgerClockEventCases.cpp).
        {"panel/Cards/CardsPanel.cpp|a countdown formatted", "shop", "time left of the timed sale",
         "two hours, then ended", "WorldClockScreens.TheTimedSaleEndsOnTheWorldsClock", ""},
        {"panel/Cards/CardsPanel.cpp|a label ticked every second", "shop", "time left of the timed sale",
         "two hours, then ended", "WorldClockScreens.TheTimedSaleEndsOnTheWorldsClock", ""},
        {"panel/activitys/ActivityPages.cpp|a countdown formatted", "events hub", "time left of an event",
         "its end (the next period or the close)", "WorldClockScreens.TheEventsCountdownsEndOnTheWorldsClock", ""},
        {"panel/activitys/CollectHeroPanel.cpp|a label ticked every second", "events hub",
         "time left of the collection goals", "3 days 5:12:30, then closed",
         "WorldClockScreens.TheEventsCountdownsEndOnTheWorldsClock", ""},
        {"panel/activitys/ShopXianbao.cpp|a label ticked every second", "events hub",
         "time left of the treasure exchange", "1 day 2:03:04, then closed",
         "WorldClockScreens.TheEventsCountdownsEndOnTheWorldsClock", ""},
        {"panel/activitys/TierAwardPage.cpp|a label ticked every second", "events hub",
         "time left of the accumulated top-up and spending", "periods of 3 days 5 hours",
         "WorldClockScreens.TheEventsCountdownsEndOnTheWorldsClock", ""},
        {"panel/activitys/TreasureBowlPanel.cpp|a label ticked every second", "events hub",
         "time left of the treasure bowl", "2 days 1:01:01, then closed",
         "WorldClockScreens.TheEventsCountdownsEndOnTheWorldsClock", ""},
        {"panel/Recharge/RechargeAward.cpp|a count of the day", "top-up awards", "the daily top-up award",
         "a day", "WorldClockScreens.TheDailyAwardsAreDueAgainPastMidnight", ""},
        {"panel/activitys/RechargeOfActivityPanel.cpp|a count of the day", "events hub", "the daily top-up award",
         "a day", "WorldClockScreens.TheDailyAwardsAreDueAgainPastMidnight", ""},
        {"panel/activitys/VIPShopCell.cpp|a count of the day", "VIP shop", "today's offer bought", "a day",
         "WorldClockScreens.TheDailyAwardsAreDueAgainPastMidnight", ""},
        {"panel/adventure/BaiShenLayer.cpp|a count of the day", "worship", "worshipped today", "a day",
         "WorldClockScreens.TheWorshipIsDueAgainPastMidnight", ""},
        {"panel/adventure/PeachPanel.cpp|a count of the day", "daily peach", "the peaches eaten today", "a day",
         "WorldClockScreens.TheDailyPeachFollowsTheWorldsHoursAndDay", ""},
        {"panel/adventure/PeachPanel.cpp|a label ticked every second", "daily peach", "time to the next peach",
         "its hours (12, 14, 18 and 20 o'clock UTC)", "WorldClockScreens.TheDailyPeachFollowsTheWorldsHoursAndDay", ""},
        {"panel/lilan/NewPVP/PVPCanbaiPanel.cpp|a count of the day", "debate's worship", "worshipped today",
         "a day", "WorldClockScreens.TheDailyAwardsAreDueAgainPastMidnight", ""},
        {"panel/lilan/NewPVP/PVPFightPanel.cpp|a count of the day", "debate",
         "insight gained today, minutes held and insight of each position", "a minute",
         "WorldClockScreens.TheDebatesMinutesHeldAndInsightGrowOnTheWorldsClock", ""},
        {"panel/jingjichang/PKPanel.cpp|a figure of yesterday", "arena", "yesterday's place", "a day",
         "WorldClockScreens.TheArenasDailyAwardGoesByYesterdaysPlace", ""},
        {"panel/jingjichang/RankAwardCell.cpp|a figure of yesterday", "arena awards",
         "the daily awards by yesterday's place", "a day",
         "WorldClockScreens.TheArenasDailyAwardGoesByYesterdaysPlace", ""},
        {"panel/liudao/LiudaoLayer.cpp|a figure of yesterday", "six-path tower",
         "yesterday's result, stars and place", "a day",
         "WorldClockScreens.TheTowersYesterdayIsTheDayBeforesClimb", ""},
        {"panel/liudao/LiudaoStartBuf.cpp|a figure of yesterday", "six-path tower",
         "yesterday's stars and the start buff they leave", "a day",
         "WorldClockScreens.TheTowersYesterdayIsTheDayBeforesClimb", ""},
        {"panel/shenmiao/TempleRun_rank.cpp|a figure of yesterday", "believer ranking", "yesterday's place",
         "a day", "WorldClockScreens.TheTempleRankingsWeekAndYesterdayRunOnTheWorldsClock", ""},
        {"panel/shenmiao/TempleRun_rank.cpp|a countdown formatted", "believer ranking",
         "time left of the week, the believers gained in it", "a week (to Monday)",
         "WorldClockScreens.TheTempleRankingsWeekAndYesterdayRunOnTheWorldsClock", ""},
        {"panel/shenmiao/TempleRun_rank.cpp|a label ticked every second", "believer ranking",
         "time left of the week", "a week (to Monday)",
         "WorldClockScreens.TheTempleRankingsWeekAndYesterdayRunOnTheWorldsClock", ""},
    };
    return rows;
}

// Walks the .cpp files below Classes/ui line by line and returns, for each pair of file and rule
// that matches, the first matching line as a sample. Its keys have the form of the first field in
// timeFigures, so the two can be compared directly.
std::map<std::string, std::string> timeFigureSites()
{
    // Each rule's pattern runs only on lines holding one of its words: the
    // scan reads every screen's code.
    struct Rule {
        // Becomes the second half of the key, so its wording is tied to the rows of timeFigures.
        const char* what;
        // Every text the pattern can match must contain one of these words, or the pattern is
        // never tried on it. When a pattern gains an alternative, add its word here.
        std::vector<const char*> words;
        std::regex pattern;
    };
    // Static so that the regular expressions are compiled once and not at each call.
    static const std::vector<Rule> rules = {
        {"a label ticked every second", {"schedule"}, std::regex(R"re(schedule\w*\(.*,\s*1(\.0)?f?\s*\))re")},
        {"a countdown formatted", {"3600", "86400", "kSecondsPerDay"},
         std::regex(R"re((/|%)\s*(3600|86400|kSecondsPerDay)\b)re")},
        {"time on the client's clock", {"wallClock", "getTime"},
         std::regex(R"re(Person::wallClock\(\)|UIHelper::getTime\(\))re")},
        {"the regeneration's words", {"恢复1点"}, std::regex("恢复1点")},
        {"a count of the day", {"oday", "TaskResetCount", "今日", "今天"},
         std::regex("(Today|today|TaskResetCount|今日|今天)")},
        {"a figure of yesterday", {"esterday", "昨日", "昨天"}, std::regex("(Yesterday|yesterday|昨日|昨天)")},
    };
    std::map<std::string, std::string> sites;
    const fs::path screens = fs::path(marmot::test::sourceDir()) / "Classes" / "ui";
    // The iterator throws if the directory does not exist, so a wrong source path ends the scan
    // with an error and not with an empty result.
    for (const auto& entry : fs::recursive_directory_iterator(screens)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
        // Written with forward slashes on every platform, as the keys in timeFigures are.
        const std::string file = fs::relative(entry.path(), screens).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            const size_t first = line.find_first_not_of(" \t");
            // Blank lines and lines that begin with // are skipped, so a remark about today or a
            // countdown does not count as a figure. A comment after code on the same line is still
            // scanned.
            if (first == std::string::npos || line.compare(first, 2, "//") == 0) continue;
            for (const Rule& rule : rules) {
                const bool hinted = std::any_of(rule.words.begin(), rule.words.end(),
                                                [&line](const char* word) { return line.find(word) != std::string::npos; });
                // The plain word search comes first and spares most lines the slower regular
                // expression. emplace keeps the entry already there, so the sample is the first
                // match in the file. There is no break, as one line may satisfy several rules and
                // each needs its own row.
                if (hinted && std::regex_search(line, rule.pattern))
                    sites.emplace(file + "|" + rule.what, line.substr(first));
            }
        }
    }
    return sites;
}

}  // namespace ledger
