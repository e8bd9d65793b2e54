#include "WorldLedger.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/ArenaManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/SoulNPC.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/ui/panel/messagebox/DT_MessageEx.h"
#include "Classes/ui/panel/messagebox/MessageBoxEx.h"
#include "Classes/ui/uiMain/TopMenu.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "LedgerCaseHelpers.h"
#include "tests/support/game/KitScreen.h"
#include "standin/world/WorldFigures.h"
#include "standin/world/WorldReplies.h"

namespace ledger {

// Lists what went down between two books, as "silver 200, item 40020 3"; gains and unchanged
// values are left out, so an empty string means that nothing it looks at was spent. Level, battle
// power, believers and owned records are not looked at.
std::string taken(const Books& before, const Books& after)
{
    std::ostringstream out;
    auto field = [&](const std::string& name, long long was, long long is) {
        // The stream position tells whether something is already written, so the comma goes
        // between entries and not before the first.
        if (is < was) out << (out.tellp() > 0 ? ", " : "") << name << " " << was - is;
    };
    field("silver", before.silver, after.silver);
    field("ingots", before.ingots, after.ingots);
    field("merit", before.merit, after.merit);
    field("stamina", before.stamina, after.stamina);
    field("points", before.points, after.points);
    field("god stamina", before.godStamina, after.godStamina);
    field("challenge energy", before.qi, after.qi);
    field("tower stars", before.towerStars, after.towerStars);
    auto counts = [&field](const char* what, const std::map<long long, long long>& was,
                           const std::map<long long, long long>& is) {
        // Walking the earlier map is enough: a key found only in the later one is a gain. A stack
        // that has vanished counts as 0, so its whole former count is reported as taken.
        for (const auto& held : was) {
            auto now = is.find(held.first);
            field(what + std::to_string(held.first), held.second, now == is.end() ? 0 : now->second);
        }
    };
    counts("item ", before.bag, after.bag);
    counts("spirit stones of ", before.stones, after.stones);
    return out.str();
}

// Describes each value that is not as expected; an empty string means the books agree. Pass
// `world` as false when `actual` comes from the client, whose books leave the event spending and
// the tower stars unfilled.
std::string differences(const Books& expected, const Books& actual, bool world)
{
    std::ostringstream out;
    auto field = [&](const char* name, long long want, long long got) {
        if (want != got) out << name << " " << got << " (expected " << want << "); ";
    };
    field("silver", expected.silver, actual.silver);
    field("ingots", expected.ingots, actual.ingots);
    field("merit", expected.merit, actual.merit);
    field("stamina", expected.stamina, actual.stamina);
    field("points", expected.points, actual.points);
    field("level", expected.level, actual.level);
    field("battle power", expected.power, actual.power);
    field("god stamina", expected.godStamina, actual.godStamina);
    field("believers", expected.believers, actual.believers);
    field("temple level", expected.templeLevel, actual.templeLevel);
    field("VIP experience", expected.vipExp, actual.vipExp);
    field("challenge energy", expected.qi, actual.qi);
    if (world) field("ingots the spending event counted", expected.spent, actual.spent);
    if (world) field("tower stars", expected.towerStars, actual.towerStars);
    auto counts = [&field](const char* what, const std::map<long long, long long>& want,
                           const std::map<long long, long long>& got) {
        // Keys of both sides are walked, so an unexpected item is reported too. emplace does not
        // overwrite, so a key already wanted keeps its count and one found only in `got` is
        // expected to be 0: 3 unforeseen pills read "3 (expected 0)".
        std::map<long long, long long> all = want;
        for (const auto& held : got) all.emplace(held.first, 0);
        for (const auto& entry : all) {
            auto found = got.find(entry.first);
            field((what + std::to_string(entry.first)).c_str(), entry.second, found == got.end() ? 0 : found->second);
        }
    };
    counts("item ", expected.bag, actual.bag);
    counts("spirit stones of ", expected.stones, actual.stones);
    counts("owned of type ", expected.owned, actual.owned);
    // Unlike the counts above, records and companions are checked from the expected side alone:
    // one that exists only in `actual` is passed over. recordDifferences is the check that looks
    // both ways.
    for (const auto& entry : expected.records) {
        auto got = actual.records.find(entry.first);
        const std::string is = got == actual.records.end() ? "(none)" : got->second;
        if (is != entry.second) out << entry.first << " " << is << " (expected " << entry.second << "); ";
    }
    for (const auto& entry : expected.companions) {
        auto got = actual.companions.find(entry.first);
        const Figures none;
        // A companion missing from `actual` is compared with default figures, so he shows up
        // through each expected figure that differs from the default.
        const Figures& a = got == actual.companions.end() ? none : got->second;
        const std::string who = "companion " + std::to_string(entry.first) + " ";
        field((who + "attack").c_str(), entry.second.attack, a.attack);
        field((who + "defence").c_str(), entry.second.defence, a.defence);
        field((who + "power").c_str(), entry.second.power, a.power);
        field((who + "rank").c_str(), entry.second.rank, a.rank);
        field((who + "evolution").c_str(), entry.second.evolve, a.evolve);
    }
    return out.str();
}

// Compares the detailed records of the two sides in both directions, so a record that one side
// lacks is reported as "(none)" there. An empty string means they agree.
std::string recordDifferences(const Books& world, const Books& client)
{
    std::ostringstream out;
    // This map serves for its keys alone; the values are looked up again below, which is why the
    // client's extra keys can go in with empty text.
    std::map<std::string, std::string> all = world.records;
    for (const auto& entry : client.records) all.emplace(entry.first, std::string());
    for (const auto& entry : all) {
        auto w = world.records.find(entry.first);
        auto c = client.records.find(entry.first);
        const std::string inWorld = w == world.records.end() ? "(none)" : w->second;
        const std::string inClient = c == client.records.end() ? "(none)" : c->second;
        if (inWorld != inClient) out << entry.first << ": world " << inWorld << ", client " << inClient << "; ";
    }
    return out.str();
}

namespace {

// A lineup place as both sides mean it: 1 to 8, anything else the bench.
std::string place(long long position)
{
    // Both readers pass positions through here, so a bench written as 0 on one side and as -1 or 9
    // on the other still gives the same "0".
    return text(position >= 1 && position <= 8 ? position : 0);
}

}  // namespace

// The client keeps its figures as strings. Text without leading digits, the empty string included,
// reads as 0, and reading stops at the first character that is not a digit: "12/50" gives 12.
long long number(const std::string& text)
{
    return std::atoll(text.c_str());
}

// Reads the world's side. The record keys built here must match those of clientBooks letter for
// letter, or recordDifferences reports each of them twice, once as missing on either side.
Books worldBooks(const standin::WorldState& state, const standin::WorldCharacter& hero)
{
    Books books;
    books.silver = hero.coin;
    books.ingots = hero.dollar;
    books.merit = hero.merit;
    books.stamina = hero.stamina;
    books.points = hero.arenaPoints;
    books.level = hero.level;
    books.power = standin::worldBattlePower(state.tables(), hero);
    books.godStamina = hero.godStamina;
    books.believers = hero.believers;
    books.templeLevel = hero.templeLevel;
    books.vipExp = hero.vipExp;
    books.qi = hero.qi;
    books.spent = hero.eventSpent;
    books.towerStars = hero.tower.remainingStars;
    // Empty stacks are skipped here and in clientBooks, so a side that keeps a used-up stack at 0
    // and a side that drops it give the same books.
    for (const standin::WorldItem& item : hero.items)
        if (item.count != 0) books.add(item.typeId, item.count);
    for (const standin::WorldItem& stack : hero.spiritStones)
        if (stack.count != 0) books.stone(stack.typeId, stack.count);
    for (const auto& c : hero.companions) books.own(c.typeId, 1);
    for (const auto& piece : hero.equipment) books.own(piece.typeId, 1);
    for (const auto& magic : hero.magic) books.own(magic.typeId, 1);
    for (const auto& horse : hero.horses) books.own(horse.typeId, 1);
    for (const standin::WorldCompanion& companion : hero.companions) {
        // The figures are worked out from the tables and the whole hero at the time of reading, so
        // they reflect what he wears and rides now.
        const standin::WorldFigures f = standin::worldCompanionFigures(state.tables(), companion, &hero);
        books.companions[companion.id] = {f.attack, f.defence, f.power, companion.potential, companion.evolveLevel};
        const std::string who = "companion " + text(companion.id) + " ";
        books.records[who + "place"] = place(companion.position);
        books.records[who + "protector"] = text(standin::worldIsProtector(hero, companion.id));
        books.records[who + "links"] = text(standin::worldRelation(state.tables(), hero, companion));
    }
    for (const auto& piece : hero.equipment) {
        const std::string what = "equipment " + text(piece.id) + " ";
        books.records[what + "wearer"] = text(piece.wearer);
        books.records[what + "level"] = text(piece.level);
        // The client holds one main stat for a piece, so the world's three are reduced to one: the
        // first positive of attack and defence, otherwise life. With attack 0, defence 35 and life
        // 10 the stat is 35.
        books.records[what + "stat"] = text(piece.attack > 0 ? piece.attack : piece.defense > 0 ? piece.defense : piece.life);
    }
    for (const auto& magic : hero.magic) {
        const std::string what = "magic " + text(magic.id) + " ";
        books.records[what + "wearer"] = text(magic.wearer);
        // A magic that nobody wears may still carry the part it was last worn in; both sides write
        // 0 for it so that this leftover makes no difference.
        books.records[what + "slot"] = text(magic.wearer == 0 ? 0 : magic.part);
        books.records[what + "level"] = text(magic.level);
        books.records[what + "exp"] = text(magic.exp);
    }
    for (const auto& horse : hero.horses) books.records["mount " + text(horse.id) + " rider"] = text(horse.rider);
    for (size_t flag = 0; flag < hero.activityOpening.size(); ++flag)
        books.records["event " + text(static_cast<long long>(flag)) + " open"] = text(hero.activityOpening[flag]);
    return books;
}

// Reads the client's side from its managers and objects, under the same keys and rules as
// worldBooks. The event spending and the tower stars stay at their defaults.
Books clientBooks()
{
    Books books;
    Person* me = PersonManager::shareManager()->getMe();
    // Without a signed-in hero the books stay as constructed, so a comparison reports differences
    // where a read through the pointer would crash.
    if (me == nullptr) return books;
    books.silver = number(me->coin);
    books.ingots = number(me->dollar);
    books.merit = number(me->merit);
    books.stamina = number(me->stamina);
    books.points = number(ArenaManager::shareManager()->m_arenaPoints);
    books.level = number(me->level);
    books.power = number(me->battlePower);
    books.godStamina = number(me->godStamina);
    books.believers = number(me->believerNumber);
    books.templeLevel = number(me->templeLevel);
    books.vipExp = number(me->vipExp);
    books.qi = number(me->qi);
    marmot::MMArray* stones = me->getSoulNPCList();
    for (unsigned int i = 0; stones && i < stones->count(); ++i) {
        auto* stack = static_cast<SoulNPC*>(stones->objectAtIndex(i));
        if (number(stack->count) != 0) books.stone(number(stack->typeId), number(stack->count));
    }
    // Counts one of its type for each object in a list; a null list counts as empty. The caller
    // supplies the type because the classes keep it in different members.
    auto own = [&books](marmot::MMArray* list, const std::function<std::string(marmot::MMObject*)>& type) {
        for (unsigned int i = 0; list && i < list->count(); ++i) books.own(number(type(list->objectAtIndex(i))), 1);
    };
    own(me->getNpcList(), [](marmot::MMObject* o) { return static_cast<NPC*>(o)->typeId; });
    // For equipment, magic and mounts `id` is the type and `instanceId` the single record;
    // companions use `typeId` for the type. Mixing them up would count records under the wrong
    // keys.
    own(me->getEquipList(), [](marmot::MMObject* o) { return static_cast<Equipe*>(o)->id; });
    own(me->getWugongList(), [](marmot::MMObject* o) { return static_cast<MagicWeapon*>(o)->id; });
    own(me->getHorseList(2), [](marmot::MMObject* o) { return static_cast<HorseOne*>(o)->id; });
    marmot::MMArray* items = me->getItemList();
    for (unsigned int i = 0; items && i < items->count(); ++i) {
        auto* item = static_cast<sClient::Item*>(items->objectAtIndex(i));
        if (number(item->count) != 0) books.add(number(item->id), number(item->count));
    }
    marmot::MMArray* npcs = me->getNpcList();
    for (unsigned int i = 0; npcs && i < npcs->count(); ++i) {
        auto* npc = static_cast<NPC*>(npcs->objectAtIndex(i));
        // The order is attack, defence, power, rank and evolution, as in worldBooks; the client's
        // battle power for a companion is in `sortValue`.
        books.companions[number(npc->instanceId)] = {number(npc->attack), number(npc->defense), number(npc->sortValue),
                                                     number(npc->potential), number(npc->evolvelevel)};
        const std::string who = "companion " + npc->instanceId + " ";
        books.records[who + "place"] = place(number(npc->position));
        books.records[who + "protector"] = text(npc->inhufa);
        books.records[who + "links"] = text(number(npc->relation));
    }
    marmot::MMArray* pieces = me->getEquipList();
    for (unsigned int i = 0; pieces && i < pieces->count(); ++i) {
        auto* piece = static_cast<Equipe*>(pieces->objectAtIndex(i));
        const std::string what = "equipment " + piece->instanceId + " ";
        books.records[what + "wearer"] = text(number(piece->equiptorid));
        books.records[what + "level"] = text(number(piece->level));
        books.records[what + "stat"] = text(number(piece->mainStatValue));
    }
    marmot::MMArray* magics = me->getWugongList();
    for (unsigned int i = 0; magics && i < magics->count(); ++i) {
        auto* magic = static_cast<MagicWeapon*>(magics->objectAtIndex(i));
        const std::string what = "magic " + magic->instanceId + " ";
        const long long wearer = number(magic->equiptorid);
        books.records[what + "wearer"] = text(wearer);
        books.records[what + "slot"] = text(wearer == 0 ? 0 : number(magic->equippart));
        books.records[what + "level"] = text(number(magic->level));
        books.records[what + "exp"] = text(number(magic->exp));
    }
    marmot::MMArray* horses = me->getHorseList(2);
    for (unsigned int i = 0; horses && i < horses->count(); ++i) {
        auto* horse = static_cast<HorseOne*>(horses->objectAtIndex(i));
        books.records["mount " + horse->instanceId + " rider"] = text(number(horse->equiptorid));
    }
    // The world's loop runs over the length of its own list and this one over a fixed number of
    // flags, so a flag that one side lacks appears as "(none)" in recordDifferences.
    for (int flag = 0; flag < Person::kActivityFlags; ++flag)
        books.records["event " + text(flag) + " open"] = text(me->activityOpening[flag]);
    return books;
}

// Adds awards to a copy of the books, giving what they should read once the awards are paid. Kinds
// not handled here leave the books as they were.
Books gained(Books books, const std::vector<standin::WorldAward>& awards)
{
    for (const standin::WorldAward& a : awards) {
        // Currencies can arrive as items, so the branches for their types must come before the
        // plain bag branch: kind 7, type 40001, count 500 adds 500 silver and puts nothing in the
        // bag. Kinds 3, 5, 8 and 10 are single records and are counted as owned by type.
        const bool item = a.kind == 7 || a.kind == 101 || a.kind == 105;
        if (a.kind == 101 || (item && (a.typeId == 40001 || a.typeId == 40094))) books.silver += a.count;
        else if (a.kind == 105 || (item && (a.typeId == 40002 || a.typeId == 40095))) books.ingots += a.count;
        else if (item && a.typeId == 40003) books.merit += a.count;
        else if (item && a.typeId == 40004) books.points += a.count;
        else if (a.kind == 102) books.stamina += a.count;
        else if (a.kind == 7) books.add(a.typeId, a.count);
        else if (a.kind == 2) books.stone(a.typeId, a.count);
        else if (a.kind == 3 || a.kind == 5 || a.kind == 8 || a.kind == 10) books.own(a.typeId, a.count);
    }
    return books;
}

// Turns the awards of a reply into the form the config strings are parsed to, in the reply's
// order, so that both can go through gained.
std::vector<standin::WorldAward> awardsOf(const google::protobuf::RepeatedPtrField<P::Award>& list)
{
    std::vector<standin::WorldAward> out;
    for (const P::Award& a : list)
        out.push_back({static_cast<int>(a.entitytype()), a.shadowentity().typeid_(), a.shadowentity().count()});
    return out;
}

// Reads a staged config table on first use and returns the same one afterwards. The reference
// stays valid while other tables are added, because map insertion does not move existing entries.
const standin::WorldTable& table(const std::string& name)
{
    static std::map<std::string, standin::WorldTable> read;
    auto found = read.find(name);
    if (found == read.end()) {
        // The entry is made before the read, so a table that cannot be read fails the test once
        // and is then returned as the read left it, without another attempt.
        found = read.emplace(name, standin::WorldTable()).first;
        EXPECT_TRUE(found->second.read(uikit::stagedResourceFolder() + "/config/" + name + ".csv")) << name;
    }
    return found->second;
}

// Finds the first row whose key column is exactly `id` and returns the text of another column.
// Keys are compared as text, so "01" is not "1". A missing row fails the running test and gives an
// empty string, which number turns into 0.
std::string cell(const std::string& name, const std::string& key, const std::string& id, const std::string& column)
{
    const standin::WorldTable& t = table(name);
    for (size_t row = 0; row < t.rows(); ++row)
        if (t.text(row, key) == id) return t.text(row, column);
    ADD_FAILURE() << name << " has no row " << key << " " << id;
    return std::string();
}

// Carries experience through as many levels as it pays for and adds each level's award. With needs
// of 100 at level 5, 150 at level 6 and 300 at level 7, a total of 260 pays 100, then 150, and
// stops at level 7 with 10 left. `books.level` must be the level that `hero.exp` belongs to.
// Companion figures are not touched; levelled does that.
Books afterExperience(Books books, const standin::WorldCharacter& hero, int exp)
{
    long long have = hero.exp + exp;
    for (;;) {
        const long long need = number(cell("XPlayer", "id", std::to_string(books.level), "upgradeNeed"));
        const std::string next = std::to_string(books.level + 1);
        // A level whose own need is not positive is not entered. The next row is looked up last,
        // so a hero short of experience does not ask for a row that may not exist, which would
        // fail the test.
        if (need <= 0 || have < need || number(cell("XPlayer", "id", next, "upgradeNeed")) <= 0) break;
        have -= need;
        books.level += 1;
        std::vector<standin::WorldAward> award = standin::worldAwards(cell("XPlayer", "id", next, "rewardStr"));
        for (standin::WorldAward& a : award) {
            if (a.kind == 7 && a.typeId == 40002) {
                // The VIP bonus is a tenth per VIP level, with the fraction cut off: 15 ingots at
                // VIP 1 make 16.5 and count as 16. The break limits it to the first such award of
                // the level.
                a.count = static_cast<int>(a.count + (hero.vip * 0.1) * a.count);
                break;
            }
        }
        books = gained(books, award);
    }
    return books;
}

long long companionOfType(const standin::WorldCharacter& hero, long long type)
{
    return idOfType(hero.companions, type);
}

// Returns the id of the first stack of this type that still holds something, or 0; emptied stacks
// left in the list are passed over, since a command could not use them.
long long stackOf(const standin::WorldCharacter& hero, long long type)
{
    for (const auto& item : hero.items)
        if (item.typeId == type && item.count > 0) return item.id;
    return 0;
}

// The step must still be pushed by the caller, or the client does not learn of the item.
void give(standin::WorldState& state, standin::WorldCharacter& hero, long long type, int count,
          std::vector<standin::StandInGameServer::Step>& pushes)
{
    pushes.push_back(standin::worldGiveItem(state, hero, type, count));
}

// Predicts a companion's figures at a new rank and evolution. The hero is taken by value, so the
// world's own hero stays as he is. Rank and evolution are set before the figures are worked out,
// and the total battle power comes last because it is taken over the changed hero. An unknown id
// changes no companion.
Books refigured(Books books, const standin::WorldState& state, standin::WorldCharacter hero, long long id, int rank, int evolve)
{
    for (auto& c : hero.companions) {
        if (c.id != id) continue;
        c.potential = rank;
        c.evolveLevel = evolve;
        const standin::WorldFigures f = standin::worldCompanionFigures(state.tables(), c, &hero);
        books.companions[id] = {f.attack, f.defence, f.power, rank, evolve};
    }
    books.power = standin::worldBattlePower(state.tables(), hero);
    return books;
}

// Brings the figures in line with the level already in the books, so it belongs after
// afterExperience. The main companion's level follows the hero's; the figures of the others are
// left as they were.
Books levelled(Books books, const standin::WorldState& state, standin::WorldCharacter hero)
{
    hero.level = static_cast<int>(books.level);
    for (auto& c : hero.companions) {
        if (!c.isMain) continue;
        c.level = hero.level;
        const standin::WorldFigures f = standin::worldCompanionFigures(state.tables(), c, &hero);
        books.companions[c.id] = {f.attack, f.defence, f.power, c.potential, c.evolveLevel};
    }
    books.power = standin::worldBattlePower(state.tables(), hero);
    return books;
}

// Puts the sword on the hero's first companion, who must exist, and queues the pushes that show
// it: the equipment record first, then the changed figures.
void wearSword(standin::WorldState& state, standin::WorldCharacter& h, std::vector<standin::StandInGameServer::Step>& pushes)
{
    // This copy has to be taken before the wearer changes; the companion changes below are found
    // by comparing the two heroes.
    const standin::WorldCharacter before = h;
    P::UpdateEquip update;
    for (auto& piece : h.equipment) {
        if (piece.typeId != 30001) continue;
        piece.wearer = h.companions[0].id;
        *update.add_equip() = standin::worldEquipRecord(piece);
    }
    pushes.push_back(standin::StandInGameServer::Step::makeReply(261, update));  // "UpdateEquip"
    // Its wearer's figures, and those of whoever wore it before.
    for (standin::StandInGameServer::Step& step : standin::worldCompanionChanges(state.tables(), before, h))
        pushes.push_back(std::move(step));
}

long long swordOf(const standin::WorldCharacter& h)
{
    for (const auto& piece : h.equipment)
        if (piece.typeId == 30001) return piece.id;
    return 0;
}

// Rows are taken by position, so level 1 is row 0 and level 10 is row 9. The guard also keeps
// level 0 from becoming a huge unsigned row number.
long long strengthenTotal(long long level)
{
    return level <= 0 ? 0 : number(table("XEquipStrengthen").text(static_cast<size_t>(level - 1), "total"));
}

// Finds the first row whose cell passes the test. With no match the running test fails and row 0
// is returned, so the caller goes on with a row that does not fit.
size_t rowWhere(const std::string& name, const std::string& column, const std::function<bool(const std::string&)>& test)
{
    const standin::WorldTable& t = table(name);
    for (size_t row = 0; row < t.rows(); ++row)
        if (test(t.text(row, column))) return row;
    ADD_FAILURE() << name << " has no such row";
    return 0;
}

// Picks the first item that consumes another one, so the case follows the table and needs no fixed
// id.
long long keyedChest()
{
    return number(table("XItem").text(
        rowWhere("XItem", "consumeItemId", [](const std::string& key) { return number(key) > 0; }), "id"));
}

// Picks the first rank reward with a mount among its awards; kind 8 is one of the kinds gained
// counts as owned.
size_t mountAwardRow()
{
    return rowWhere("XRewardRank", "awardStr", [](const std::string& text) {
        for (const standin::WorldAward& a : standin::worldAwards(text))
            if (a.kind == 8) return true;
        return false;
    });
}

size_t vipAwardRow()
{
    // number reads a blank cell as 0 too, so a row with no npcId written also matches.
    return rowWhere("XRewardLevel", "npcId", [](const std::string& id) { return number(id) == 0; });
}

// Builds the message box for a priced prompt and returns the figure shown right after the words of
// `key`. If its labels read "Spend", "20", "ingots" and the key's word is "Spend", the result is
// 20. The result is -1 when the box cannot be loaded or no text follows the word.
long long promptFigureAfter(int kind, int price, const char* key)
{
    auto* box = dynamic_cast<MessageBoxEx*>(
        UIHelper::getCCBLayer("mmb/", "MessageBox", MessageBoxExLoader::loader(), nullptr));
    if (box == nullptr) return -1;
    DT_MessageEx* prompt = DT_MessageEx::create();
    prompt->setType(kind);
    marmot::MMDictionary* data = marmot::MMDictionary::create();
    data->setObject(marmot::MMInteger::create(price), DT_MessageEx::kPrice);
    prompt->setData(data);
    box->setType(kind);
    box->setData(prompt);
    box->setMsg("", kind, nullptr, true, false);
    std::vector<std::string> texts;
    marmot::MMArray* pieces = box->getExtensionNode()->getChildren();
    for (unsigned int i = 0; pieces && i < pieces->count(); ++i) {
        auto* piece = static_cast<marmot::MMNode*>(pieces->objectAtIndex(i));
        auto* label = piece->getChildren() ? dynamic_cast<marmot::MMLabelTTF*>(piece->getChildren()->objectAtIndex(0))
                                           : nullptr;
        // A piece that is not a label is kept as empty text, so that the neighbours of each label
        // stay where they are on the screen.
        texts.push_back(label ? label->getString() : "");
    }
    const std::string text = WordController::GetInstance()->GetWordByKey(key);
    // Written as i + 1 < size because size - 1 would wrap round for an empty list; the last text
    // has nothing after it to return.
    for (size_t i = 0; i + 1 < texts.size(); ++i)
        if (texts[i] == text) return number(texts[i + 1]);
    return -1;
}

void showCampaignTopBar()
{
    TopMenu::getInstance()->setMenuType(1);
}

// Reads the ingots label by its place in the node tree. Each step may find nothing, and the words
// returned then cannot be mistaken for a figure, so a comparison fails with a readable reason.
std::string topBarIngots()
{
    TopMenuLayer* bar = TopMenu::getInstance()->getLayer();
    marmot::MMNode* shown = bar ? bar->getTaskNode() : nullptr;
    marmot::MMNode* group = shown ? shown->getChildByTag(2) : nullptr;
    auto* label = group ? dynamic_cast<marmot::MMLabelTTF*>(group->getChildByTag(0)) : nullptr;
    return label ? label->getString() : std::string("(no top bar)");
}

std::string shownIngots(long long ingots)
{
    // Uses the client's own number formatting, so the expected text is written by the same rules
    // as a label that goes through it.
    return UIHelper::getNumberOfLabel(std::to_string(ingots));
}

// Gives the first word of the line a case sends, "SellHorse" for "SellHorse 12", or an empty
// string for a case without a command.
std::string verbOf(const LedgerCase& c)
{
    if (!c.command) return std::string();
    // Any hero with a lineup will do: the verb does not depend on him.
    standin::WorldCharacter hero;
    // Commands may index the lineup directly, so eight blank companions keep indices 0 to 7 in
    // range.
    hero.companions.resize(8);
    std::istringstream words(c.command(hero));
    std::string verb;
    words >> verb;
    return verb;
}

// The expectation for a refused command: the books come back unchanged, and a missing or
// differently worded error reply is added to the complaints. Empty `words` accept any wording.
Books refusal(const Books& b, Context& c, const std::string& words)
{
    P::GeneralError error;
    if (!c.reply("generalError", error))
        c.complaints.push_back("no error reply");
    else if (!words.empty() && error.message() != words)
        c.complaints.push_back("the refusal reads \"" + error.message() + "\", not \"" + words + "\"");
    return b;
}

namespace {

// Shared by the setup and the expectation, so both walk the same columns.
const char* const kFusionNeeds[] = {"requirement1", "requirement2", "requirement3"};

}  // namespace

// Gives the hero exactly what the first fusion asks. Each column becomes an award of its own, so a
// type named in two columns is granted twice.
void giveFirstFusion(standin::WorldState& state, standin::WorldCharacter& h, std::vector<standin::StandInGameServer::Step>& pushes)
{
    std::vector<standin::WorldAward> needs;
    for (const char* column : kFusionNeeds) needs.push_back({10, number(cell("XEvolution", "id", "1", column)), 1});
    standin::worldGrant(state, h, needs, nullptr, pushes);
    give(state, h, 40020, static_cast<int>(number(cell("XEvolution", "id", "1", "drugCount"))), pushes);
}

Books firstFusion(const Books& b, Context& c)
{
    Books e = b;
    // A count that falls to 0 here still matches books without that type, since differences treats
    // a missing key as 0.
    for (const char* column : kFusionNeeds) e.own(number(cell("XEvolution", "id", "1", column)), -1);
    e.own(number(cell("XEvolution", "id", "1", "targetId")), 1);
    e.add(40020, -number(cell("XEvolution", "id", "1", "drugCount")));
    // Companion figures and battle power are taken from the world's current books, not worked out
    // here, so it is a comparison with the client that puts them to the test.
    const Books now = c.worldNow();
    e.companions = now.companions;
    e.power = now.power;
    return e;
}

// Kind, type and count must all match within one shown award; two awards of 5 do not stand for one
// of 10.
bool shows(const Context& c, const standin::WorldAward& award)
{
    for (const standin::WorldAward& a : c.shown)
        if (a.kind == award.kind && a.typeId == award.typeId && a.count == award.count) return true;
    return false;
}

}  // namespace ledger
