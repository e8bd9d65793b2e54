// The item commands of the world's heroes: using items, putting on,
// strengthening and dismantling equipment and magic items, answered by the
// item stand-in (StandInItems) from the hero's own bag, equipment and magic
// items, which take back what the answer changed.

#include <algorithm>
#include <map>
#include <vector>

#include "tests/support/game/StandInItems.h"
#include "tests/support/game/world/StandInWorld.h"

namespace marmot {
namespace test {

namespace {

// Copies the hero's lists into maps keyed by id; items is expected to be empty. The values are
// positional and their order differs from the one store writes back (slot before level here, level
// before slot there), so a changed field must be matched in both.
void load(const WorldCharacter& hero, StandInItems& items)
{
    for (const WorldItem& item : hero.items) items.items[item.id] = {item.typeId, item.count};
    for (const WorldEquipment& piece : hero.equipment) {
        items.pieces[piece.id] = {piece.typeId, piece.slot, piece.wearer, piece.level, piece.attack, piece.defense,
                                  10 * piece.level};
    }
    for (const WorldMagic& magic : hero.magic)
        items.magics[magic.id] = {magic.typeId, magic.wearer, magic.part, magic.level, magic.exp, 0};
    // New stacks get ids above every stack in the bag, so none replaces an existing one: ids 12
    // and 90004 give 90005, while a bag of low ids starts at 90001.
    long long next = 90001;
    for (const WorldItem& item : hero.items) next = std::max(next, item.id + 1);
    items.nextItemId = next;
}

// The hero's lists after the answer, in their old order, new stacks last.
void store(const StandInItems& items, WorldCharacter& hero)
{
    // Matched stacks are erased from the copy, so what remains in it is new. A bag of 5 and 9
    // whose answer holds 9 and 90001 becomes 9, 90001; stack 5 is dropped.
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

    // Walks the hero's own pieces, which keeps their order and drops those the answer removed. The
    // list is replaced only after the loop that reads it.
    std::vector<WorldEquipment> equipment;
    for (const WorldEquipment& piece : hero.equipment) {
        auto found = items.pieces.find(piece.id);
        if (found == items.pieces.end()) continue;
        const StandInItems::Piece& now = found->second;
        equipment.push_back({piece.id, now.typeId, now.level, now.wearer, now.slot, now.attack, now.defense});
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

}  // namespace

// Each command works on a fresh StandInItems, so nothing but the hero's lists carries over to the
// next. Loading, answering and storing happen within one withState call; without the store the
// answer's changes would be lost.
void installItemReplies(StandInWorld& world)
{
    for (const char* verb : StandInItems::kVerbs) {
        const std::string name(verb);
        world.gameServer().onCommand(verb, [&world, name](const StandInGameServer::Command& command) {
            return world.withState([&](WorldState& state) {
                WorldCharacter* hero = state.heroOf(command.connection);
                if (hero == nullptr) return StandInItems::Steps{};
                StandInItems items;
                load(*hero, items);
                StandInItems::Steps steps = items.answer(name, commandArguments(command.line));
                store(items, *hero);
                return steps;
            });
        });
    }
}

}  // namespace test
}  // namespace marmot
