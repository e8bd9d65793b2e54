#pragma once
// The ledger of the stand-in world's books (WorldLedger_test.cpp): what the
// hero holds, read from the world's state and from the player model the real
// client built; the cases of the world's commands, by the part of the world
// they run; and what their expectations read (the bundle's tables, the
// screens' prices and previews, the replies the client read).

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Classes/main/Msg.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/StandInWorld.h"
#include "tests/support/NotificationLog.h"

namespace ledger {

namespace P = Vx::Protocol;
using standin::StandInGameServer;
using standin::WorldAward;
using standin::WorldCharacter;
using standin::WorldState;
using standin::WorldTable;

// A companion's figures as the lineup shows them.
struct Figures {
    long long attack = 0;
    long long defence = 0;
    long long power = 0;
    long long rank = 0;
    long long evolve = 0;
};

// What the hero holds.
struct Books {
    long long silver = 0;
    long long ingots = 0;
    long long merit = 0;
    long long stamina = 0;
    long long points = 0;
    long long level = 0;
    long long power = 0;
    long long godStamina = 0;
    long long believers = 0;
    long long templeLevel = 0;
    long long vipExp = 0;
    long long qi = 0;  // challenge energy
    // Ingots counted by the spending event: the world's own count (the
    // client holds it only while its page is open). Left as it was, a
    // case's expectation counts every ingot it takes (run()).
    long long spent = 0;
    // The tower's stars left to spend on buffs: the world's count (the
    // client holds it only from the tower's replies).
    long long towerStars = 0;
    std::map<long long, long long> bag;  // item type: count (none: no entry)
    std::map<long long, long long> stones;  // spirit stones by companion type
    std::map<long long, Figures> companions;
    // Companions, equipment, magic items and mounts owned, by type (their
    // type ids lie apart): count.
    std::map<long long, long long> owned;
    // Each record of the hero, field by field, as "<kind> <id> <field>":
    // a companion's lineup place ("place"; 0 on the bench), his protector
    // flag and the perfect matches that hold ("links"); a piece's wearer,
    // strengthen level and main stat; a magic item's wearer, slot, level and
    // experience; a mount's rider; an event's activity switch ("event
    // <flag> open"). The world's and the client's must agree entry by entry;
    // a case's expectation names the entries the tables decide.
    std::map<std::string, std::string> records;

    void add(long long type, long long count)
    {
        bag[type] += count;
        if (bag[type] == 0) bag.erase(type);
    }
    void stone(long long type, long long count)
    {
        stones[type] += count;
        if (stones[type] == 0) stones.erase(type);
    }
    void own(long long type, long long count)
    {
        owned[type] += count;
        if (owned[type] == 0) owned.erase(type);
    }
};

// The differences of `actual` from `expected`, "" when there are none; the
// world's books also hold what the spending event counted. Of the records
// only the entries `expected` names are compared.
std::string differences(const Books& expected, const Books& actual, bool world = false);

// Where the world's records and the client's differ, entry by entry ("" when
// they agree): one book per record.
std::string recordDifferences(const Books& world, const Books& client);

long long number(const std::string& text);

// What the hero gave up from `before` to `after`, as a player pays a price
// ("ingots 600, item 40030 1"): silver, ingots, merit, stamina, arena
// points, god stamina, challenge energy, tower stars, the bag's items and
// spirit stones; "" when nothing.
std::string taken(const Books& before, const Books& after);

Books worldBooks(const standin::WorldState& state, const standin::WorldCharacter& hero);

Books clientBooks();

// The awards as the game means them: silver, ingots, merit and arena points
// (kinds 101 and 105, and their items), stamina (kind 102), items into the bag.
Books gained(Books books, const std::vector<standin::WorldAward>& awards);

std::vector<standin::WorldAward> awardsOf(const google::protobuf::RepeatedPtrField<P::Award>& list);

// One of the bundle's tables, read as it ships.
const standin::WorldTable& table(const std::string& name);

// The text of `column` in the row whose `key` column reads `id`.
std::string cell(const std::string& name, const std::string& key, const std::string& id, const std::string& column);

// The hero's books after gaining `exp`, by the player level table: levels
// and each new level's award (its ingots raised by a tenth per VIP level, as
// the level-up panel shows them).
Books afterExperience(Books books, const standin::WorldCharacter& hero, int exp);
// What a case's expectation may read: the tables through `cell`, the hero
// before the command, the awards the client's award popup showed, the
// replies the client read by name, and what the screens asked before.
struct Context {
    standin::StandInWorld& world;
    const standin::WorldCharacter& hero;
    std::vector<standin::WorldAward> shown;
    const marmot::test::NotificationLog& posts;
    long long shownPrice = 0;
    std::vector<std::string> complaints;

    // The hero's books in the world now.
    Books worldNow() const
    {
        return world.withState([](standin::WorldState& state) { return worldBooks(state, state.characters.begin()->second); });
    }

    template <typename Reply>
    bool reply(const std::string& name, Reply& out) const
    {
        for (auto it = posts.entries().rbegin(); it != posts.entries().rend(); ++it) {
            if (it->name != name) continue;
            auto* msg = dynamic_cast<Msg*>(it->object);
            return msg != nullptr && out.ParseFromArray(msg->getBody(), msg->getLength());
        }
        return false;
    }
};

using Prepare = std::function<void(standin::WorldState&, standin::WorldCharacter&, std::vector<standin::StandInGameServer::Step>&)>;

struct LedgerCase {
    const char* id;  // the case's name in the test's
    const char* name;
    Prepare prepare;
    std::function<std::string(const standin::WorldCharacter&)> command;
    // The price the screen that asks shows, read from the client before the
    // command is sent (0: none).
    std::function<long long()> price;
    std::function<Books(const Books& before, Context& c)> expect;
    int times = 1;
    // Done on the client right before the command goes (what the client
    // changes on its own, as the guide's sandbox does).
    std::function<void()> onClient;
    // The command is the hero's login anew: the connection is closed and
    // opened again (the command's text only names the verb).
    bool login = false;
    // Time passing with the client connected, once the case's state has
    // reached it and before the command (null: none): the seconds the
    // world's clock moves, given the state after `prepare`. The books before
    // are those before the time passed; a time case may send no command
    // (`command` null). After it the world's and the client's day counts
    // must agree.
    std::function<long long(const standin::WorldState&)> elapse;
    // The screen's words afterwards: complaints where what it shows is not
    // what the world holds (null: none).
    std::function<void(Context&)> screen;
    // The command is played below the gate of its screen (gates()); every
    // other case of a gated command starts at its gate.
    bool belowGate = false;
};

// The verb a case sends ("" for a case of time alone).
std::string verbOf(const LedgerCase& c);

// A command the screens open only from a player level or a VIP level, and
// the words they show below it (the panel host's toasts, the temple's).
struct Gate {
    const char* verb;
    int level;
    int vip;
    // The words below the gate (read when the case runs: the word table is
    // the client's).
    std::function<std::string()> words;
};
// The gates, by the screens: the arena from level 15, the trials hub from
// 20 (alchemy and the ranked event with it), its tower from 25, demon lords
// from 30 and debate from 45, the temple's automatic run from VIP 3.
const std::vector<Gate>& gates();
// The hero raised to the gate of the command `verb` (nothing for a command
// without one).
void openGates(const std::string& verb, standin::WorldCharacter& hero);

// What the day counts and resets, in the world or in the player model the
// client built: purchases of stamina, energy and magic power, the level
// attempts bought, the free mount talent refines left and the free draws
// of the lowest grade left today, the attacks made today by level.
struct DayCounts {
    long long staminaBought = 0;
    long long qiBought = 0;
    long long godStaminaBought = 0;
    long long attemptsBought = 0;
    long long freeRefinesLeft = 0;
    long long freeLowDrawsLeft = 0;
    std::map<long long, long long> attacksToday;
};
DayCounts worldDayCounts(const standin::WorldState& state, const standin::WorldCharacter& hero);
// The client's, for the levels `like` counts.
DayCounts clientDayCounts(const DayCounts& like);
// The differences of `actual` from `expected`, "" when there are none.
std::string differences(const DayCounts& expected, const DayCounts& actual);

// The world's clock set `seconds` before a midnight of the world's days
// with the hero's day that one and his pools counting from now, so a case
// that moves the clock past midnight crosses exactly one day.
void clockBeforeMidnight(standin::WorldState& state, standin::WorldCharacter& hero, long long seconds);

// A figure a screen shows that moves with the world's clock or its day, as
// the game's code shows it (a site: a file under Classes/ui and what the
// scan of timeFigureSites() found there), and the case that moves the
// world's clock past its period with the client connected: a ledger case's
// id or a test's "Suite.Name". A site that shows nothing of the world's
// clock names why instead (`reason`).
struct TimeFigure {
    const char* site;
    const char* screen;
    const char* figure;
    const char* period;
    const char* kase;
    const char* reason;
};
const std::vector<TimeFigure>& timeFigures();
// The sites of the game's screens that show a figure moving with the clock
// or the day, by a scan of Classes/ui: "<file under Classes/ui>|<what>",
// each with the first line that showed it.
std::map<std::string, std::string> timeFigureSites();

// The id of the hero's first record of that type in one of his lists, or 0.
template <typename Records>
long long idOfType(const Records& records, long long type)
{
    for (const auto& record : records)
        if (record.typeId == type) return record.id;
    return 0;
}

long long companionOfType(const standin::WorldCharacter& hero, long long type);

long long stackOf(const standin::WorldCharacter& hero, long long type);

// Gives the hero `count` of an item type, with the push that tells the client.
void give(standin::WorldState& state, standin::WorldCharacter& hero, long long type, int count,
          std::vector<standin::StandInGameServer::Step>& pushes);

// The companion of `type`'s books after a change of rank or evolution, its
// figures by the tables.
Books refigured(Books books, const standin::WorldState& state, standin::WorldCharacter hero, long long id, int rank, int evolve);

// The books with the hero's own companion at the books' level.
Books levelled(Books books, const standin::WorldState& state, standin::WorldCharacter hero);
// The hero's sword (the start kit's 30001) put on his own companion, with
// the pushes that tell the client: the piece's record, the companion's and
// the lineup's power.
void wearSword(standin::WorldState& state, standin::WorldCharacter& h, std::vector<standin::StandInGameServer::Step>& pushes);

long long swordOf(const standin::WorldCharacter& h);

// The running total of the strengthen multiples up to `level` (0 for none).
long long strengthenTotal(long long level);

// The first row of a table whose `column` passes `test`.
size_t rowWhere(const std::string& name, const std::string& column, const std::function<bool(const std::string&)>& test);

// The item table's first chest that takes a key.
long long keyedChest();

// The arena's first rank award row that gives a mount.
size_t mountAwardRow();

// The first level award row without a companion: a VIP row.
size_t vipAwardRow();

// The figure a purchase prompt of `kind` shows after the text of `key`, as
// the player reads it in the prompt's rows (-1 when it shows none).
long long promptFigureAfter(int kind, int price, const char* key);

// The campaign's top bar (the bar with stamina, silver and ingots) made to
// show, and the ingots it shows as the player reads them, beside the text
// it would show for `ingots`.
void showCampaignTopBar();
std::string topBarIngots();
std::string shownIngots(long long ingots);

// Nothing changes, and the world's error reply says `words` (any words for
// ""): a complaint in the context otherwise.
Books refusal(const Books& b, Context& c, const std::string& words);

// The fusion table's first recipe with every companion it asks and its
// pills, given the hero with the pushes that tell the client; and the books
// after it: the companions it takes go, its target joins, its pills are
// taken.
void giveFirstFusion(standin::WorldState& state, standin::WorldCharacter& h, std::vector<standin::StandInGameServer::Step>& pushes);
Books firstFusion(const Books& b, Context& c);

// Whether the award popup showed `award`.
bool shows(const Context& c, const standin::WorldAward& award);

// What a temple task takes: a point of god stamina (the temple starts a task
// only while the hero has one).
constexpr long long kTaskGodStamina = 1;


// The cases of the world's commands, by the part of the world they run; the
// test runs them all (ledgerCases()).
std::vector<LedgerCase> baseCases();
// The trials: demon lords, the debate, the tower's buffs, alchemy and the
// ranked event.
std::vector<LedgerCase> trialsCases();
// The home screen, mail, follows, the chat, creation, login, the end of the
// guide and the lineup.
std::vector<LedgerCase> socialCases();
// Items, equipment, magic items, companions, mounts and draws.
std::vector<LedgerCase> itemCases();
// The arena, the sweep, daily welfare, the events hub, the shop and the
// temple.
std::vector<LedgerCase> eventCases();
// Commands in the states their screens allow but the world refuses: short of
// their price, at the day's limit, taken already, on one's own record.
std::vector<LedgerCase> refusalCases();
// Time with the client connected: regeneration, the new day's counts and
// prices, cool-downs run out.
std::vector<LedgerCase> timeCases();
// Where two books meet: a lineup slot's gear and its newcomer, protectors
// and the release screen, a released or fused companion and what he wore.
std::vector<LedgerCase> bookCases();
// The kinds of record the books hold one book each of, as bits.
enum : unsigned {
    kCompanionRecords = 1,
    kEquipmentRecords = 2,
    kMagicRecords = 4,
    kMountRecords = 8,
    kItemRecords = 16,  // the bag's stacks
    kSlotRecords = 32,  // lineup slots
    kProtectorRecords = 64,
    kEventRecords = 128,
};

// A command of the world (its verb; "" for time passing with the client
// connected) with the kinds of record it changes: those it changes or
// removes of what the hero holds, or refuses to (what it only adds, an award
// or a draw, its own cases hold); and the ledger case that plays it in the
// pairs, or why it changes no record.
struct VerbKinds {
    const char* verb;
    unsigned kinds;
    const char* move;
    const char* reason;
};
// Every command of the world that is not a pure query (withoutCase()).
const std::vector<VerbKinds>& verbKinds();
// Every ordered pair of moves whose commands share a kind of record (a move
// after itself among them): the ledger case ids, first and second.
std::vector<std::pair<std::string, std::string>> ledgerPairs();

// Every gated command below its gate, made from its first case of `cases`:
// refused in the gate's words, nothing taken (a page of the trials hub also
// below the hub's own level).
std::vector<LedgerCase> gateCases(const std::vector<LedgerCase>& cases);

}  // namespace ledger
