/*
 * Keeps a bag, equipment and magic items in maps and answers item commands by changing those maps
 * and returning the frames to send. A command reaches answer() through the handlers that install()
 * registers, which hold the lock while the words are parsed and the matching private method runs.
 * That method looks up its ids first, changes the state, and returns its reply followed by the
 * push of a stack that grew. The record methods turn state into wire records for gain() and for
 * pushAll(), which sends the whole state at once. State must be filled in before install, or
 * changed under the same lock afterwards.
 */
#include "standin/StandInItems.h"

#include <algorithm>
#include <climits>
#include <sstream>

#include "standin/world/WorldRanges.h"

namespace standin {

namespace {

using Step = StandInGameServer::Step;

// The word at `index` as a number within the bounds (0 when it is missing);
// anything else throws CommandArgumentError, which refuses the command.
int64_t number(const std::vector<std::string>& words, size_t index, long long least = LLONG_MIN,
               long long most = LLONG_MAX)
{
    // A missing word becomes 0 without passing the bounds check, so callers must cope with 0 even
    // where their lower bound is higher.
    return index < words.size() ? commandNumber(words[index], least, most) : 0;
}

// "a,b,c" as numbers; one that is none throws as number() does.
std::vector<int64_t> numberList(const std::string& text)
{
    // "3,5" gives {3, 5} and an empty text gives an empty list. Nothing is returned if one entry
    // is refused, so a command with one bad id changes no state.
    std::vector<int64_t> out;
    std::istringstream list(text);
    std::string id;
    while (std::getline(list, id, ',')) out.push_back(commandNumber(id));
    return out;
}

}  // namespace

// Only writes the award into a reply. The bag itself changes through gain(), so a method that
// grants something needs both calls with the same type and count.
void StandInItems::addItemAward(google::protobuf::RepeatedPtrField<Vx::Protocol::Award>* awards, int64_t typeId,
                                int count)
{
    Vx::Protocol::Award* award = awards->Add();
    award->set_entitytype(static_cast<Vx::Protocol::EntityType>(7));
    award->set_preview(false);
    award->set_satisfied(true);
    award->mutable_shadowentity()->set_typeid_(typeId);
    award->mutable_shadowentity()->set_count(count);
}

// An id the bag does not hold gives a record with type 0 and count 0, unlike the piece and magic
// records, which need an id that exists.
Vx::Protocol::Item StandInItems::itemRecord(int64_t id) const
{
    Vx::Protocol::Item record;
    record.set_id(id);
    auto found = items.find(id);
    record.set_typeid_(found != items.end() ? found->second.typeId : 0);
    record.set_count(found != items.end() ? found->second.count : 0);
    return record;
}

Vx::Protocol::Equip StandInItems::pieceRecord(int64_t id) const
{
    Vx::Protocol::Equip record;
    // at() throws std::out_of_range for an unknown id, so callers pass ids they have just taken
    // from the map.
    const Piece& piece = pieces.at(id);
    record.set_id(id);
    record.set_typeid_(piece.typeId);
    record.set_equiptorid(piece.wearer);
    record.set_level(piece.level);
    record.set_battlepower(piece.battlePower);
    // A stat that is zero is left unset in the record rather than sent as 0. levelUpPiece()
    // follows the same rule in its reply.
    if (piece.attack > 0) record.set_attack(piece.attack);
    if (piece.defense > 0) record.set_defense(piece.defense);
    record.set_satisfied(false);
    return record;
}

Vx::Protocol::Magic StandInItems::magicRecord(int64_t id) const
{
    Vx::Protocol::Magic record;
    const MagicItem& magic = magics.at(id);
    record.set_id(id);
    record.set_typeid_(magic.typeId);
    record.set_category(Vx::Protocol::MAGIC_CATEGORY_1);
    // Power, battle power and the next threshold are derived from the level and not stored: level
    // 3 gives power 30, battle power 60 and a next level at 400 experience. feedMagic() uses the
    // same power and threshold formulas, so they must change together.
    record.set_power(10 * magic.level);
    record.set_equippart(static_cast<Vx::Protocol::MagicPart>(magic.part));
    record.set_level(magic.level);
    record.set_equiptorid(magic.wearer);
    record.set_battlepower(20 * magic.level);
    record.set_exp(magic.exp);
    record.set_nextlevelexp(100 * (magic.level + 1));
    record.set_satisfied(false);
    return record;
}

void StandInItems::pushAll(StandInGameServer& server)
{
    // Takes the lock itself, and the mutex is not recursive, so a caller must not already hold it.
    // It stays held through the three pushes, so no command can change the state between the
    // lists.
    auto guard = lock();
    Vx::Protocol::AllItem bag;
    for (const auto& entry : items) *bag.add_itemlist() = itemRecord(entry.first);
    Vx::Protocol::AllEquip equipment;
    for (const auto& entry : pieces) *equipment.add_equiplist() = pieceRecord(entry.first);
    Vx::Protocol::AllMagic magicItems;
    for (const auto& entry : magics) *magicItems.add_magiclist() = magicRecord(entry.first);
    // The lists travel under crossed names: 402 carries the equipment, 403 the magic items.
    server.push(406, bag);
    server.push(402, equipment);
    server.push(403, magicItems);
}

// Each verb here needs its branch in answer(); one without a branch is accepted and gets no
// frames. The header fixes the array's size, so a new verb changes that number too.
const char* const StandInItems::kVerbs[] = {"UseItem",        "UseItemInBatch", "Equip",     "EquipMagic",
                                            "LvUpEquip",      "DessembleEquip", "DessembleMagic", "LvUpMagic",
                                            "LvUpMagicAll"};

void StandInItems::install(StandInGameServer& server)
{
    for (const char* verb : kVerbs) {
        // The handler outlives this loop, so it captures its own copy of the verb. It also
        // captures this object by pointer, which is why the object has to outlive the server's use
        // of it.
        const std::string name(verb);
        server.onCommand(verb, [this, name](const StandInGameServer::Command& command) {
            // Held until answer() has returned or thrown, so a command sees and leaves the state
            // whole with respect to other holders of the lock.
            auto guard = lock();
            return answer(name, commandArguments(command.line));
        });
    }
}

// Takes no lock. The numbers are parsed before the chosen method is entered, so a refused word
// leaves the state as it was. An unknown verb gives an empty list of steps.
StandInItems::Steps StandInItems::answer(const std::string& verb, const std::vector<std::string>& words)
{
    if (verb == "UseItem") return useItem(number(words, 0), 1);
    // Without a second word the count is 0, which useItem() refuses with a reply.
    if (verb == "UseItemInBatch") return useItem(number(words, 0), static_cast<int>(number(words, 1, INT_MIN, INT_MAX)));
    if (verb == "Equip") return equip(number(words, 0), number(words, 1));
    if (verb == "EquipMagic") {
        // The part is a slot of the wire's enumeration (0 to 3); the setter
        // of its reply asserts it.
        const int part = static_cast<int>(number(words, 2, INT_MIN, INT_MAX));
        // Checked before equipMagic() runs, so a bad part neither changes who wears what nor
        // reaches the reply's setter.
        if (!Vx::Protocol::MagicPart_IsValid(part)) {
            throw CommandArgumentError("no magic item part: " + std::to_string(part));
        }
        return equipMagic(number(words, 0), number(words, 1), part);
    }
    if (verb == "LvUpEquip") return levelUpPiece(number(words, 0), static_cast<int>(number(words, 1, INT_MIN, INT_MAX)));
    if (verb == "DessembleMagic") return dismantleMagic(number(words, 0));
    if (verb == "DessembleEquip") {
        // A lone word is the piece's own id, not a tab, and asks for the single-piece reply.
        if (words.size() == 1) return dismantlePieces({number(words, 0)}, false);
        // "<tab> true null": every unworn piece of the tab; "<tab> false a,b,c": those.
        std::vector<int64_t> ids;
        const int64_t tab = number(words, 0);
        if (words.size() >= 2 && words[1] == "true") {
            for (const auto& entry : pieces) {
                // Tab 0 stands for all slots; tab 2 picks only pieces of slot 2. The ids are
                // gathered first and erased later in dismantlePieces(), so this loop does not
                // erase from the map it walks.
                if (entry.second.wearer == 0 && (tab == 0 || entry.second.slot == tab)) ids.push_back(entry.first);
            }
        } else if (words.size() >= 3) {
            // The tab does not filter an explicit list. Worn and unknown ids in it are skipped by
            // dismantlePieces().
            for (int64_t id : numberList(words[2])) ids.push_back(id);
        }
        return dismantlePieces(ids, true);
    }
    if (verb == "LvUpMagic") {
        // The bound -1 switches off the automatic choice in feedMagic(), leaving just the listed
        // materials.
        return feedMagic(number(words, 0), words.size() >= 2 ? numberList(words[1]) : std::vector<int64_t>{}, -1);
    }
    // The second word is the highest quality to consume. Left out it is 0, which still feeds
    // unworn items of quality 0; a negative one feeds none.
    if (verb == "LvUpMagicAll") return feedMagic(number(words, 0), {}, static_cast<int>(number(words, 1, INT_MIN, INT_MAX)));
    return {};
}

Step StandInItems::gain(int64_t typeId, int count)
{
    int64_t id = 0;
    for (const auto& entry : items) {
        // The scan runs to the end, so with several stacks of one type the one with the highest id
        // grows. An emptied stack still in the map counts as a match and is refilled under its old
        // id.
        if (entry.second.typeId == typeId) id = entry.first;
    }
    // 0 means no stack was found, so real stacks need other ids. nextItemId must stay ahead of the
    // ids in use, because the assignment below replaces whatever is stored under it.
    if (id == 0) {
        id = nextItemId++;
        items[id] = Stack{typeId, 0};
    }
    // Added wide, stopping at the int's ends: a stack past its range is
    // refused by the world's check of the change.
    const long long sum = static_cast<long long>(items[id].count) + count;
    items[id].count = static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(sum, INT_MAX)));
    Vx::Protocol::GetItem push;
    *push.mutable_item() = itemRecord(id);
    // The push carries the stack's new total, not the gain: 3 held and 2 gained sends 5.
    return Step::makeReply(kItemGet, push);
}

StandInItems::Steps StandInItems::useItem(int64_t id, int times)
{
    Vx::Protocol::UseItem reply;
    reply.set_itemid(id);
    auto found = items.find(id);
    // The whole amount must be there: asking for 5 of a stack of 4 uses none and reports the 4
    // still held.
    if (found == items.end() || times <= 0 || found->second.count < times) {
        // Refused: the stack stays as it is.
        reply.set_newcount(found != items.end() ? found->second.count : 0);
        reply.set_message("道具数量不足");
        return {Step::makeReply(kItemUse, reply)};
    }
    Steps pushes;
    const int64_t typeId = found->second.typeId;
    auto key = keys.find(typeId);
    if (key != keys.end()) {
        for (auto& entry : items) {
            if (entry.second.typeId != key->second) continue;
            // Limited to what the stack holds, so the key count ends at zero and not below it.
            // Only the first stack of the key type, in id order, is charged.
            const int used = entry.second.count < times ? entry.second.count : times;
            entry.second.count -= used;
            reply.set_consumeditemid(entry.first);
            reply.set_consumeditemnewcount(entry.second.count);
            break;
        }
    }
    // Emptied stacks stay in the map until the sweep further down. This keeps `found` valid and
    // lets gain() refill a stack of the same type instead of opening a new one.
    found->second.count -= times;
    reply.set_newcount(found->second.count);
    auto gives = loot.find(typeId);
    if (gives != loot.end()) {
        // Counted wide and stopped at the int.
        const int count =
            static_cast<int>(std::min<long long>(static_cast<long long>(gives->second.count) * times, INT_MAX));
        // The reply shows the award and gain() adds it to the bag. A loot of 3 opened 4 times
        // gives 12 in both.
        addItemAward(reply.mutable_awardlist(), gives->second.typeId, count);
        pushes.push_back(gain(gives->second.typeId, count));
    }
    // Sweeps the whole bag, so it removes an emptied key stack as well as the used one. `found`
    // may dangle from here on; the reply took its counts earlier.
    for (auto it = items.begin(); it != items.end();) {
        it = it->second.count == 0 ? items.erase(it) : std::next(it);
    }
    // The reply first, then the pushes that bring the awards into the model.
    Steps steps{Step::makeReply(kItemUse, reply)};
    steps.insert(steps.end(), pushes.begin(), pushes.end());
    return steps;
}

// Label 0 means equipped and 1 an unknown piece, which changes nothing. The unequipped fields stay
// unset when the slot was free.
StandInItems::Steps StandInItems::equip(int64_t wearer, int64_t pieceId)
{
    Vx::Protocol::EquipEquip reply;
    reply.set_label(0);
    auto found = pieces.find(pieceId);
    if (found == pieces.end()) {
        reply.set_label(1);
        return {Step::makeReply(kEquipEquip, reply)};
    }
    // The wearer's piece of the same slot comes off.
    for (auto& entry : pieces) {
        // Skipping the piece itself lets a wearer equip again what it already wears without the
        // reply reporting it as taken off.
        if (entry.first != pieceId && entry.second.wearer == wearer && entry.second.slot == found->second.slot) {
            entry.second.wearer = 0;
            reply.set_unequipedequip(entry.first);
            reply.set_unequipednpc(wearer);
        }
    }
    // A piece worn by someone else moves straight over, since a piece stores just one wearer.
    found->second.wearer = wearer;
    reply.set_equipid(pieceId);
    reply.set_equiptorid(wearer);
    return {Step::makeReply(kEquipEquip, reply)};
}

// Works like equip(), except that the slot comes from the command and is stored with the item
// while it is worn, where a piece has a fixed slot. The caller must have checked `part`.
StandInItems::Steps StandInItems::equipMagic(int64_t wearer, int64_t magicId, int part)
{
    Vx::Protocol::EquipMagic reply;
    reply.set_label(0);
    reply.set_equippart(static_cast<Vx::Protocol::MagicPart>(part));
    auto found = magics.find(magicId);
    if (found == magics.end()) {
        reply.set_label(1);
        return {Step::makeReply(kMagicEquip, reply)};
    }
    for (auto& entry : magics) {
        if (entry.first != magicId && entry.second.wearer == wearer && entry.second.part == part) {
            // The part goes back to 0, which is also a real slot, so only the wearer tells whether
            // an item is worn.
            entry.second.wearer = 0;
            entry.second.part = 0;
            reply.set_unequipedequip(entry.first);
            reply.set_unequipednpc(wearer);
        }
    }
    found->second.wearer = wearer;
    found->second.part = part;
    reply.set_equipid(magicId);
    reply.set_equiptorid(wearer);
    return {Step::makeReply(kMagicEquip, reply)};
}

StandInItems::Steps StandInItems::levelUpPiece(int64_t id, int times)
{
    Vx::Protocol::LevelUpEquip reply;
    reply.set_id(id);
    auto found = pieces.find(id);
    // A refusal still replies, with the current level, or 0 for an unknown piece, and no levels
    // gained.
    if (found == pieces.end() || times <= 0) {
        reply.set_newlevel(found != pieces.end() ? found->second.level : 0);
        reply.set_levelup(0);
        return {Step::makeReply(kLvUpEquip, reply)};
    }
    Piece& piece = found->second;
    piece.level += times;
    // Only the main stat grows. Three levels turn attack 20 into 35, or add 12 to the defense of a
    // piece without attack, and add 30 battle power either way.
    if (piece.attack > 0) piece.attack += 5 * times;
    else piece.defense += 4 * times;
    piece.battlePower += 10 * times;
    reply.set_newlevel(piece.level);
    reply.set_levelup(times);
    if (piece.attack > 0) reply.set_attack(piece.attack);
    if (piece.defense > 0) reply.set_defense(piece.defense);
    reply.set_battlepower(piece.battlePower);
    return {Step::makeReply(kLvUpEquip, reply)};
}

StandInItems::Steps StandInItems::dismantlePieces(const std::vector<int64_t>& ids, bool batch)
{
    // Each piece gives two of the dismantle award a step of its quality
    // (two for the lowest), as the dismantle prompt says better pieces give
    // more.
    int stones = 0;
    Vx::Protocol::OneDessembleEquip many;
    Vx::Protocol::DessembleEquip one;
    for (int64_t id : ids) {
        auto found = pieces.find(id);
        // Pieces are erased as the loop goes, so an id listed twice is unknown the second time and
        // pays once.
        if (found == pieces.end() || found->second.wearer != 0) continue;
        // Quality 0 or below yields 2 and quality 3 yields 8. It is read before the erase, which
        // ends the piece's life.
        const int yield = 2 * (std::max(0, found->second.quality) + 1);
        pieces.erase(found);
        stones += yield;
        many.add_equipids(id);
        // The batch reply lists one award per piece, while the bag gets their sum in a single
        // gain() after the loop.
        addItemAward(many.mutable_awards(), dismantleAward, yield);
        if (!batch) {
            one.set_equipid(id);
            addItemAward(one.mutable_awards(), dismantleAward, yield);
        }
    }
    Steps steps;
    // A batch replies even when nothing was dismantled, then with empty lists.
    if (batch) {
        steps.push_back(Step::makeReply(kTypeOneDessembleEquip, many));
    } else if (one.has_equipid()) {
        // The id was set only if the piece was really dismantled, so its presence tells success
        // from refusal.
        steps.push_back(Step::makeReply(kDessembleEquip, one));
    } else {
        return {};  // a worn or unknown piece is refused without a reply
    }
    // Without this check an empty batch would have gain() create a stack of zero.
    if (stones > 0) steps.push_back(gain(dismantleAward, stones));
    return steps;
}

StandInItems::Steps StandInItems::dismantleMagic(int64_t id)
{
    Vx::Protocol::DessembleMagic reply;
    reply.set_magicid(id);
    auto found = magics.find(id);
    // A worn or unknown item is refused without a reply.
    if (found == magics.end() || found->second.wearer != 0) return {};
    // Erased before the award is granted. The yield is a flat 1, whatever the quality, and the
    // reply's award must match the gain.
    magics.erase(found);
    addItemAward(reply.mutable_awards(), dismantleAward, 1);
    return {Step::makeReply(kDessembleMagic, reply), gain(dismantleAward, 1)};
}

// Merges materials into the target: they are erased, and their feed value plus their own
// experience goes to it. With nothing usable the reply still goes out, with a gain of 0.
StandInItems::Steps StandInItems::feedMagic(int64_t target, std::vector<int64_t> materials, int bound)
{
    auto found = magics.find(target);
    if (found == magics.end()) return {};  // an unknown target is refused without a reply
    if (bound >= 0) {
        for (const auto& entry : magics) {
            // Bound 1 takes unworn items of quality 0 and 1. Ids are only collected here, as
            // erasing would upset the loop.
            if (entry.first != target && entry.second.wearer == 0 && entry.second.quality <= bound) {
                materials.push_back(entry.first);
            }
        }
    }
    static const int kFeed[] = {25, 100, 400};
    Vx::Protocol::LevelUpMagic reply;
    reply.set_id(target);
    // Summed wide and stopped at a figure: each material holds up to one.
    long long wide = 0;
    for (int64_t id : materials) {
        auto material = magics.find(id);
        // Guards the explicit list: the target cannot eat itself, worn items are kept, and an id
        // listed twice is already erased when it comes round again.
        if (material == magics.end() || id == target || material->second.wearer != 0) continue;
        const int quality = material->second.quality;
        // A material of quality 1 holding 50 experience gives 100 + 50 = 150. A quality outside 0
        // to 2 gives just the stored experience.
        wide += (quality >= 0 && quality <= 2 ? kFeed[quality] : 0) + material->second.exp;
        reply.add_consumedmagics(id);
        magics.erase(material);
    }
    const int gained = static_cast<int>(std::min<long long>(wide, kWorldFigure));
    // The loop skips the target's id, so it is still in the map and at() finds it.
    MagicItem& magic = magics.at(target);
    Vx::Protocol::NpcExpAward* award = reply.mutable_expaward();
    award->set_id(target);
    award->set_exp(gained);
    award->set_oldlevel(magic.level);
    // Experience is a running total and is not spent on levels. From level 1, a total of 300 meets
    // 200 and then 300 but not 400, so the loop stops at level 3. At the cap experience still adds
    // up.
    worldAddTo(magic.exp, gained);
    while (magic.level < magicLevelCap && magic.exp >= 100 * (magic.level + 1)) ++magic.level;
    // Here the field holds the level reached, while levelUpPiece() puts the number of levels
    // gained in its field of that name.
    award->set_levelup(magic.level);
    award->set_newexp(magic.exp);
    award->set_type(Vx::Protocol::EXP_TYPE_3);
    reply.set_power(10 * magic.level);
    return {Step::makeReply(kDataLevelUpMagic, reply)};
}

}  // namespace standin
