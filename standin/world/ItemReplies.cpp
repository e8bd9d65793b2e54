// The item commands of the world's heroes: using items, putting on and
// dismantling equipment and magic items, answered by the item stand-in
// (StandInItems) from the hero's own bag, equipment and magic items, which
// take back what the answer changed; strengthening equipment by the
// equipment and strengthen tables.

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "standin/StandInItems.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldRanges.h"
#include "standin/world/WorldFigures.h"
#include "standin/world/WorldIds.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

void load(const WorldTables& tables, const WorldCharacter& hero, StandInItems& items)
{
    for (const WorldItem& item : hero.items) items.items[item.id] = {item.typeId, item.count};
    for (const WorldEquipment& piece : hero.equipment) {
        const WorldEquipTemplate* kind = tables.equipment(piece.typeId);
        items.pieces[piece.id] = {piece.typeId, piece.slot,    piece.wearer,    piece.level,
                                  piece.attack, piece.defense, 10 * piece.level, kind ? kind->quality : 0};
    }
    for (const WorldMagic& magic : hero.magic)
        items.magics[magic.id] = {magic.typeId, magic.wearer, magic.part, magic.level, magic.exp, 0};
    long long next = 90001;
    for (const WorldItem& item : hero.items) next = std::max(next, item.id + 1);
    items.nextItemId = next;
}

// The hero's lists after the answer, in their old order, new stacks last.
void store(const StandInItems& items, WorldCharacter& hero)
{
    std::vector<WorldItem> bag;
    std::map<int64_t, StandInItems::Stack> left = items.items;
    for (const WorldItem& item : hero.items) {
        auto found = left.find(item.id);
        if (found == left.end()) continue;
        bag.push_back({item.id, found->second.typeId, found->second.count});
        left.erase(found);
    }
    for (const auto& entry : left) bag.push_back({entry.first, entry.second.typeId, entry.second.count});
    hero.items = bag;

    std::vector<WorldEquipment> equipment;
    for (const WorldEquipment& piece : hero.equipment) {
        auto found = items.pieces.find(piece.id);
        if (found == items.pieces.end()) continue;
        const StandInItems::Piece& now = found->second;
        equipment.push_back({piece.id, now.typeId, now.level, now.wearer, now.slot, now.attack, now.defense, piece.life});
    }
    hero.equipment = equipment;

    std::vector<WorldMagic> magic;
    for (const WorldMagic& owned : hero.magic) {
        auto found = items.magics.find(owned.id);
        if (found == items.magics.end()) continue;
        const StandInItems::MagicItem& now = found->second;
        magic.push_back({owned.id, now.typeId, now.level, now.exp, now.wearer, now.part});
    }
    hero.magic = magic;
}

using Step = StandInGameServer::Step;

// The word at `index` as a number within the bounds, `missing` when there is
// none; anything else refuses the command (CommandArgumentError).
long long argumentAt(const std::vector<std::string>& words, size_t index, long long missing,
                     long long least = LLONG_MIN, long long most = LLONG_MAX)
{
    return index < words.size() ? commandNumber(words[index], least, most) : missing;
}

// What the stamina pills restore ("恢复少量体力", "恢复大量体力", "恢复海量体力"):
// the tables name no figure, so the world's is the one its answer shows.
const std::map<long long, int> kPillStamina = {{40006, 20}, {40007, 60}, {40106, 150}};

WorldItem* stackOf(WorldCharacter& hero, long long id)
{
    for (WorldItem& item : hero.items)
        if (item.id == id) return &item;
    return nullptr;
}

WorldItem* stackOfType(WorldCharacter& hero, long long typeId)
{
    for (WorldItem& item : hero.items)
        if (item.typeId == typeId && item.count > 0) return &item;
    return nullptr;
}

// A use of `times` of an item that gives something: a pill's stamina, or
// what its table row says a chest or a gift pack holds: the stack goes down,
// the awards are given, their pushes come first and the answer lists them.
// A chest that takes a key takes one a chest, or, short of keys, each
// chest's key in ingots, as its popup prices them. False (nothing answered)
// for an item that gives nothing by the table.
bool useByTable(WorldState& state, WorldCharacter& hero, const std::vector<std::string>& words, bool batch,
                std::vector<Step>& steps)
{
    const long long id = argumentAt(words, 0, 0);
    const int times = batch ? static_cast<int>(argumentAt(words, 1, 0, INT_MIN, INT_MAX)) : 1;
    WorldItem* stack = stackOf(hero, id);
    const WorldItemTemplate* kind = stack ? state.tables().item(stack->typeId) : nullptr;
    std::vector<WorldAward> gives = worldAwards(kind ? kind->useAward : std::string());
    auto pill = stack ? kPillStamina.find(stack->typeId) : kPillStamina.end();
    if (pill != kPillStamina.end()) gives.push_back({102, 0, pill->second});
    if (gives.empty() || kind == nullptr) return false;
    Vx::Protocol::UseItem reply;
    reply.set_itemid(stack->id);
    reply.set_newcount(stack->count);
    auto refuse = [&](const char* message) {
        reply.set_message(message);
        steps.push_back(Step::makeReply(StandInItems::kItemUse, reply));
        return true;
    };
    if (times <= 0 || stack->count < times) return refuse("道具数量不足");
    if (hero.level < kind->useLevel) return refuse("主角等级不足，无法开启");
    WorldItem* key = kind->key > 0 ? stackOfType(hero, kind->key) : nullptr;
    int ingots = 0;
    if (kind->key > 0 && (key == nullptr || key->count < times)) {
        const WorldItemTemplate* keyKind = state.tables().item(kind->key);
        // Priced wide: a key's price times the chests past an int is one no
        // purse holds.
        const long long price = keyKind ? static_cast<long long>(keyKind->ingotPrice) * times : 0;
        key = nullptr;
        if (price <= 0) return refuse("道具数量不足");
        if (hero.dollar < price) return refuse("元宝不足");
        ingots = static_cast<int>(price);
    }
    stack->count -= times;
    reply.set_newcount(stack->count);
    if (key != nullptr) {
        key->count -= times;
        reply.set_consumeditemid(key->id);
        reply.set_consumeditemnewcount(key->count);
    }
    worldSpendIngots(hero, ingots);
    std::vector<WorldAward> awards;
    for (WorldAward award : gives) {
        // Counted wide and stopped at the int: an award past a figure's range
        // is one the hero cannot hold, and the use is refused (withState).
        award.count = static_cast<int>(std::min<long long>(static_cast<long long>(award.count) * times, INT_MAX));
        awards.push_back(award);
    }
    // Ingots paid change the record whatever the awards are.
    worldGrant(state, hero, awards, reply.mutable_awardlist(), steps, ingots == 0);
    hero.items.erase(std::remove_if(hero.items.begin(), hero.items.end(), [](const WorldItem& item) { return item.count <= 0; }),
                     hero.items.end());
    if (ingots > 0) steps.push_back(worldCharacterUpdate(state.tables(), hero));
    steps.push_back(Step::makeReply(StandInItems::kItemUse, reply));
    return true;
}

// The strengthen popup's several steps stop at ten.
constexpr int kMostStrengthenSteps = 10;
constexpr int kExecutionError = 1004;

// A strengthen of one of the hero's pieces by `times` steps (the popup's
// choice; one when the command names none) for the silver the popup asks,
// the main stat grown by the template's growth a step; never past the
// hero's level nor more steps than the popup offers. One the hero cannot
// have is refused with an "ExecutionError".
StandInItems::Steps strengthen(WorldState& state, WorldCharacter& hero, const std::vector<std::string>& words)
{
    const long long id = argumentAt(words, 0, 0);
    const int times = static_cast<int>(argumentAt(words, 1, 1, INT_MIN, INT_MAX));
    WorldEquipment* piece = nullptr;
    for (WorldEquipment& owned : hero.equipment)
        if (owned.id == id) piece = &owned;
    const WorldEquipTemplate* kind = piece ? state.tables().equipment(piece->typeId) : nullptr;
    const int price = kind ? state.tables().strengthenPrice(piece->level, times, kind->strengthenCost) : 0;
    if (kind == nullptr || times < 1 || times > kMostStrengthenSteps || piece->level + times > hero.level ||
        hero.coin < price)
        return {Step::makeReply(kExecutionError, Vx::Protocol::ExecutionError())};
    hero.coin -= price;
    piece->level += times;
    const int growth = kind->growth * times;
    if (piece->attack > 0) piece->attack += growth;
    else if (piece->defense > 0) piece->defense += growth;
    else piece->life += growth;
    const Vx::Protocol::Equip record = worldEquipRecord(*piece);
    Vx::Protocol::LevelUpEquip reply;
    reply.set_id(piece->id);
    reply.set_newlevel(piece->level);
    reply.set_levelup(times);
    if (record.has_attack()) reply.set_attack(record.attack());
    if (record.has_defense()) reply.set_defense(record.defense());
    if (record.has_hp()) reply.set_maxhp(record.hp());
    reply.set_battlepower(record.battlepower());
    return {worldCharacterUpdate(state.tables(), hero), Step::makeReply(StandInItems::kLvUpEquip, reply)};
}

// A figure of a magic item at `level` as the feeding screen previews it:
// the level-1 figure and its growth a level, in single precision, truncated.
int magicFigure(double base, double growth, int level)
{
    return static_cast<int>(static_cast<float>(base) + static_cast<float>(level - 1) * static_cast<float>(growth));
}

// The experience one material brings, as the feeding screen counts it: a
// figure by its quality and the experience it holds.
int feedExp(const WorldTables& tables, const WorldMagic& material)
{
    const WorldMagicTemplate* kind = tables.magic(material.typeId);
    const int quality = kind ? kind->quality : 0;
    static const int kByQuality[] = {25, 100, 400};
    return (quality >= 0 && quality <= 2 ? kByQuality[quality] : 0) + material.exp;
}

// Feeding magic items into one of the hero's: "LvUpMagic <target> a,b,c"
// feeds those, "LvUpMagicAll <target> <bound>" every unworn one of quality
// up to the bound. Worn items and the target itself are no material. The
// target's experience grows by what each brings and its level follows the
// experience table of its quality up to the table's last level, as the
// feeding screen previews both. An unknown target or no material at all is
// refused.
StandInItems::Steps feedMagic(WorldState& state, WorldCharacter& hero, const std::string& verb,
                              const std::vector<std::string>& words)
{
    const WorldTables& tables = state.tables();
    const long long target = argumentAt(words, 0, 0);
    WorldMagic* fed = nullptr;
    for (WorldMagic& magic : hero.magic)
        if (magic.id == target) fed = &magic;
    std::vector<long long> materials;
    if (verb == "LvUpMagicAll") {
        const int bound = static_cast<int>(argumentAt(words, 1, -1, INT_MIN, INT_MAX));
        for (const WorldMagic& magic : hero.magic) {
            const WorldMagicTemplate* kind = tables.magic(magic.typeId);
            if (magic.id != target && magic.wearer == 0 && kind && kind->quality <= bound) materials.push_back(magic.id);
        }
    } else if (words.size() > 1) {
        materials = numberListArgument(words[1]);
    }
    Vx::Protocol::LevelUpMagic reply;
    reply.set_id(target);
    // Summed wide and stopped at a figure: each material holds up to one.
    long long wide = 0;
    for (long long id : materials) {
        auto material = std::find_if(hero.magic.begin(), hero.magic.end(), [&](const WorldMagic& m) { return m.id == id; });
        if (fed == nullptr || material == hero.magic.end() || id == target || material->wearer != 0) continue;
        wide += feedExp(tables, *material);
        reply.add_consumedmagics(id);
    }
    const int gained = static_cast<int>(std::min<long long>(wide, kWorldFigure));
    if (fed == nullptr || reply.consumedmagics_size() == 0) return {};
    for (long long id : reply.consumedmagics())
        hero.magic.erase(std::remove_if(hero.magic.begin(), hero.magic.end(), [id](const WorldMagic& m) { return m.id == id; }),
                         hero.magic.end());
    for (WorldMagic& magic : hero.magic)
        if (magic.id == target) fed = &magic;
    const WorldMagicTemplate* kind = tables.magic(fed->typeId);
    const int quality = kind ? kind->quality : 0;
    Vx::Protocol::NpcExpAward* award = reply.mutable_expaward();
    award->set_id(target);
    award->set_exp(gained);
    award->set_oldlevel(fed->level);
    worldAddTo(fed->exp, gained);
    while (fed->level < tables.magicLevels() && fed->exp >= tables.magicExpToReach(quality, fed->level + 1)) ++fed->level;
    award->set_levelup(fed->level);
    award->set_newexp(fed->exp);
    award->set_type(Vx::Protocol::EXP_TYPE_3);
    const Vx::Protocol::Magic record = worldMagicRecord(tables, *fed);
    reply.set_power(record.power());
    reply.set_magicpower(record.magicpower());
    return {Step::makeReply(StandInItems::kDataLevelUpMagic, reply)};
}

}  // namespace

Vx::Protocol::Magic worldMagicRecord(const WorldTables& tables, const WorldMagic& magic)
{
    const WorldMagicTemplate* kind = tables.magic(magic.typeId);
    const WorldMagicTemplate none;
    const WorldMagicTemplate& t = kind ? *kind : none;
    Vx::Protocol::Magic record;
    record.set_id(magic.id);
    record.set_typeid_(magic.typeId);
    record.set_category(Vx::Protocol::MAGIC_CATEGORY_1);
    record.set_power(magicFigure(t.basePower, t.powerGrowth, magic.level));
    record.set_magicpower(magicFigure(t.baseMagicPower, t.magicPowerGrowth, magic.level));
    record.set_equippart(static_cast<Vx::Protocol::MagicPart>(magic.part));
    record.set_level(magic.level);
    record.set_equiptorid(magic.wearer);
    record.set_battlepower(20 * magic.level);
    record.set_exp(magic.exp);
    record.set_nextlevelexp(tables.magicExpToReach(t.quality, magic.level + 1));
    record.set_satisfied(false);
    return record;
}

void installItemReplies(StandInWorld& world)
{
    for (const char* verb : StandInItems::kVerbs) {
        const std::string name(verb);
        world.gameServer().onCommand(verb, [&world, name](const StandInGameServer::Command& command) {
            return world.withState([&](WorldState& state) {
                WorldCharacter* hero = state.heroOf(command.connection);
                if (hero == nullptr) return StandInItems::Steps{};
                const std::vector<std::string> words = commandArguments(command.line);
                StandInItems::Steps steps;
                if (name == "UseItem" || name == "UseItemInBatch") {
                    if (useByTable(state, *hero, words, name == "UseItemInBatch", steps)) return steps;
                    // An item whose row gives nothing on use (its bag row
                    // offers no button) is refused in the use's answer, and
                    // kept.
                    Vx::Protocol::UseItem reply;
                    const long long id = argumentAt(words, 0, 0);
                    reply.set_itemid(id);
                    for (const WorldItem& item : hero->items)
                        if (item.id == id) reply.set_newcount(item.count);
                    if (!reply.has_newcount()) reply.set_newcount(0);
                    reply.set_message(kWorldCannotNow);
                    world.log("item use refused: " + command.line);
                    return StandInItems::Steps{Step::makeReply(StandInItems::kItemUse, reply)};
                }
                const WorldCharacter before = *hero;
                if (name == "LvUpEquip") {
                    steps = strengthen(state, *hero, words);
                } else if (name == "LvUpMagic" || name == "LvUpMagicAll") {
                    steps = feedMagic(state, *hero, name, words);
                } else {
                    StandInItems items;
                    load(state.tables(), *hero, items);
                    steps = items.answer(name, words);
                    store(items, *hero);
                    // A dismantling that took no piece is refused, not
                    // answered with an award of nothing: a worn piece in the
                    // dismantle screen's own words, a tab without a free
                    // piece (a second press) in the world's.
                    if (name == "DessembleEquip" && hero->equipment.size() == before.equipment.size())
                        steps = {worldRefusal(words.size() == 1 ? kWorldWornPiece : kWorldCannotNow)};
                }
                // A piece put on or taken off changes its wearers' figures:
                // their records follow the answer, and the lineup's power.
                for (Step& step : worldCompanionChanges(state.tables(), before, *hero)) steps.push_back(std::move(step));
                return steps;
            });
        });
    }
}

}  // namespace standin
