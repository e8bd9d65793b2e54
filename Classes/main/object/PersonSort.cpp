// Orders of the player record's lists.
#include "Classes/main/object/Person.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <utility>
#include <vector>

#include "Classes/framework/SortAble.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/SoulNPC.h"
#include "marmot/cocoa/MMArray.h"

namespace {

// The type id the shown companion asks for, for the list sorted last.
std::string s_npcKarmaTypeId;

int64_t wide(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

int number(const std::string& text)
{
    return strtoi(text);
}

// A product formed in 32 bits, as the sort values have always been.
int64_t product32(int a, int b)
{
    // Multiplying as unsigned makes an overflow wrap, where a signed product would be undefined.
    // In sortValueOf, quality 20 still gives 21 x 100000000 = 2100000000 exactly, while quality 21
    // passes the 32-bit limit and wraps to -2094967296.
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Packs the keys by weight: the leading flag, then quality, level and type id. A worn piece of
// quality 4, level 35 and id 20010 gives 1000000000 + 500000000 + 3500000 + 20010 = 1503520010.
// Level and type id stay below the next weight while they are under 1000 and 100000.
int64_t sortValueOf(bool first, const std::string& quality, const std::string& level, const std::string& typeId)
{
    return (first ? 1000000000LL : 0) + product32(number(quality) + 1, 100000000) + product32(number(level), 100000) +
           wide(typeId);
}

// Reorders the array's elements to `order` (the same objects, no reference
// changes hands).
void putInOrder(marmot::MMArray* array, const std::vector<marmot::MMObject*>& order)
{
    marmot::mmArray* data = marmot::mmArrayOf(array);
    // Writes pointers without retain or release, so order must hold exactly the array's own
    // objects, each once. One missing or doubled would upset the reference counts, and a shorter
    // vector would be read past its end.
    for (unsigned int i = 0; i < data->count; ++i) data->items[i] = order[i];
}

std::vector<marmot::MMObject*> elementsOf(marmot::MMArray* array)
{
    marmot::mmArray* data = marmot::mmArrayOf(array);
    return std::vector<marmot::MMObject*>(data->items, data->items + data->count);
}

struct ChoiceKeys {
    std::string typeId;
    int quality = 0;
    int level = 0;
    bool worn = false;
};

ChoiceKeys keysOf(Equipe* equip)
{
    return {equip->id, number(equip->quality), number(equip->level), equip->isWorn()};
}

ChoiceKeys keysOf(HorseOne* horse)
{
    return {horse->id, number(horse->quality), number(horse->level), horse->isWorn()};
}

ChoiceKeys keysOf(MagicWeapon* magic)
{
    return {magic->id, number(magic->quality), number(magic->level), magic->isWorn()};
}

ChoiceKeys keysOf(NPC* npc)
{
    // Companions are not worn, so the flag is a constant false and topToLow skips that key for
    // them.
    return {npc->typeId, number(npc->quality), number(npc->level), false};
}

template <typename T>
bool topToLow(marmot::MMObject* first, marmot::MMObject* second)
{
    auto* a = dynamic_cast<T*>(first);
    auto* b = dynamic_cast<T*>(second);
    if (a == nullptr || b == nullptr) return false;
    const ChoiceKeys ka = keysOf(a);
    const ChoiceKeys kb = keysOf(b);
    const bool matchA = ka.typeId == s_npcKarmaTypeId;
    const bool matchB = kb.typeId == s_npcKarmaTypeId;
    // A karma match leads only against a record of quality below 5. A match of quality 3 goes
    // ahead of a non-match of quality 4, but against quality 5 the test falls through and the
    // later keys decide.
    if (matchA != matchB) {
        const int otherQuality = matchA ? kb.quality : ka.quality;
        if (otherQuality < 5) return matchA;
    }
    constexpr bool wearable = !std::is_same<T, NPC>::value;
    // Unworn goes first here, the reverse of getSortValue, whose bonus for worn records brings
    // them to the front in descending order.
    if (wearable && ka.worn != kb.worn) return !ka.worn;
    if (ka.quality != kb.quality) return ka.quality > kb.quality;
    return ka.level > kb.level;
}

// The first differing key decides, the larger first.
bool largerFirst(const int64_t* a, const int64_t* b, int count)
{
    for (int i = 0; i < count; ++i) {
        if (a[i] != b[i]) return a[i] > b[i];
    }
    return false;
}

}  // namespace

// An object that is not of the given kind scores 0. For companions the leading bonus goes to a
// place above 0, where the other kinds use being worn.
int64_t Person::getSortValue(SortObject_Type kind, marmot::MMObject* object)
{
    switch (kind) {
    case SORT_OBJECT_EQUIP:
        if (auto* equip = dynamic_cast<Equipe*>(object)) {
            return sortValueOf(equip->isWorn(), equip->quality, equip->level, equip->id);
        }
        return 0;
    case SORT_OBJECT_HORSE:
        if (auto* horse = dynamic_cast<HorseOne*>(object)) {
            return sortValueOf(horse->isWorn(), horse->quality, horse->level, horse->id);
        }
        return 0;
    case SORT_OBJECT_MAGIC:
        if (auto* magic = dynamic_cast<MagicWeapon*>(object)) {
            return sortValueOf(magic->isWorn(), magic->quality, magic->level, magic->id);
        }
        return 0;
    case SORT_OBJECT_NPC:
        if (auto* npc = dynamic_cast<NPC*>(object)) {
            return sortValueOf(number(npc->position) > 0, npc->quality, npc->level, npc->typeId);
        }
        return 0;
    default:
        return 0;
    }
}

void Person::sortByCondition(SortObject_Type kind, marmot::MMArray* array, Sort_Type order)
{
    if (array == nullptr || array->count() == 0 || (order != 0 && order != 1)) return;
    // The neighbour exchanges of the lists' bubble order, on keys worked out once.
    std::vector<std::pair<uint64_t, marmot::MMObject*>> keyed;
    for (marmot::MMObject* object : elementsOf(array)) {
        keyed.emplace_back(static_cast<uint64_t>(getSortValue(kind, object)), object);
    }
    const size_t count = keyed.size();
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = 0; j + 1 < count - i; ++j) {
            const uint64_t a = keyed[j].first;
            const uint64_t b = keyed[j + 1].first;
            // Order 1 swaps equal neighbours as well, so a pair with the same key changes places
            // on each call. A library sort here would give ties another order.
            if ((order == 0 && a > b) || (order == 1 && a <= b)) std::swap(keyed[j], keyed[j + 1]);
        }
    }
    std::vector<marmot::MMObject*> ordered;
    for (const auto& entry : keyed) ordered.push_back(entry.second);
    putInOrder(array, ordered);
}

// Stores the demanded id when its demand type fits the list being sorted, and otherwise leaves the
// stored one alone. Equipment types 1, 2 and 3 answer to demand types "3", "4" and "5".
void setNpcKarmaTypeId(SortObject_Type kind, int equipType, const std::string& demandType,
                       const std::string& demandId)
{
    bool fits = false;
    switch (kind) {
    case SORT_OBJECT_MAGIC: fits = demandType == "2"; break;
    case SORT_OBJECT_HORSE: fits = demandType == "6"; break;
    case SORT_OBJECT_EQUIP:
        fits = (equipType == 1 && demandType == "3") || (equipType == 2 && demandType == "4") ||
               (equipType == 3 && demandType == "5");
        break;
    default: break;
    }
    if (fits) s_npcKarmaTypeId = demandId;
}

void Person::sortByEquip(SortObject_Type kind, marmot::MMArray* array, int equipType)
{
    if (array == nullptr || array->count() == 0) return;
    // Without this reset, a demand from an earlier sort would steer this one when none fits now.
    // When several of the six fit, the last one stays.
    s_npcKarmaTypeId.clear();
    if (currentNpc) {
        for (int i = 0; i < 6; ++i) {
            setNpcKarmaTypeId(kind, equipType, currentNpc->karmaDemandTypeInt[i], currentNpc->karmaDemandId[i]);
        }
    }
    switch (kind) {
    case SORT_OBJECT_EQUIP: UIHelper::stdSort(array, topToLow<Equipe>); break;
    case SORT_OBJECT_HORSE: UIHelper::stdSort(array, topToLow<HorseOne>); break;
    case SORT_OBJECT_MAGIC: UIHelper::stdSort(array, topToLow<MagicWeapon>); break;
    case SORT_OBJECT_NPC: UIHelper::stdSort(array, topToLow<NPC>); break;
    default: break;
    }
}

// Reflects the latest sortByEquip on whichever list, since the id is shared, so read it before
// another sort replaces it.
std::string Person::getNPCKarmaTypeId()
{
    return s_npcKarmaTypeId;
}

// Orders other than 1 sort upwards, whereas sortByCondition leaves the array alone for values
// other than 0 and 1.
void Person::sort(marmot::MMArray* array, Sort_Type order)
{
    UIHelper::stdSort(array, order == 1 ? compareByBattlePowerDown : compareByBattlePowerUp);
}

bool Person::compareByBattlePowerDown(marmot::MMObject* a, marmot::MMObject* b)
{
    auto* sa = dynamic_cast<SortAble*>(a);
    auto* sb = dynamic_cast<SortAble*>(b);
    // Compared as numbers because text would place "9" above "10".
    return sa && sb && number(sa->sortValue) > number(sb->sortValue);
}

bool Person::compareByBattlePowerUp(marmot::MMObject* a, marmot::MMObject* b)
{
    auto* sa = dynamic_cast<SortAble*>(a);
    auto* sb = dynamic_cast<SortAble*>(b);
    return sa && sb && number(sa->sortValue) < number(sb->sortValue);
}

// Higher places come first, so place 5 precedes place 2 and the bench, at 0 or below, follows.
// Quality, sortValue and type id break ties in that order.
bool Person::compareNPCList(marmot::MMObject* first, marmot::MMObject* second)
{
    auto* a = dynamic_cast<NPC*>(first);
    auto* b = dynamic_cast<NPC*>(second);
    if (a == nullptr || b == nullptr) return false;
    const int64_t ka[] = {number(a->position), number(a->quality), number(a->sortValue), wide(a->typeId)};
    const int64_t kb[] = {number(b->position), number(b->quality), number(b->sortValue), wide(b->typeId)};
    return largerFirst(ka, kb, 4);
}

bool Person::compareEquipList(marmot::MMObject* first, marmot::MMObject* second)
{
    auto* a = dynamic_cast<Equipe*>(first);
    auto* b = dynamic_cast<Equipe*>(second);
    if (a == nullptr || b == nullptr) return false;
    // Leading with the wearer id keeps one companion's pieces together and puts unworn ones, whose
    // id reads as 0, after those with positive ids.
    const int64_t ka[] = {wide(a->equiptorid), number(a->quality), number(a->sortValue), wide(a->id)};
    const int64_t kb[] = {wide(b->equiptorid), number(b->quality), number(b->sortValue), wide(b->id)};
    return largerFirst(ka, kb, 4);
}

// The order reaches beyond display: type lookups take the first match, and updataNpcList lets the
// later companion win a shared place. m_equipNpcList is left alone and keeps its place order.
void Person::sortAllList()
{
    UIHelper::stdSort(m_npcList, compareNPCList);
    UIHelper::stdSort(m_equipList, compareEquipList);
    sortByCondition(SORT_OBJECT_MAGIC, m_wugongList, 1);
    sort(m_itemList, 1);
    sort(m_soulNpcList, 1);
    sort(m_equipNpcSnapshot, 1);
    sort(m_unEquipNpcSnapshot, 1);
}

bool sortFuncOfSoulNPC(marmot::MMObject* a, marmot::MMObject* b)
{
    auto* sa = dynamic_cast<SoulNPC*>(a);
    auto* sb = dynamic_cast<SoulNPC*>(b);
    return sa && sb && sa->quality > sb->quality;
}

void Person::sortSoulOfCount()
{
    std::vector<marmot::MMObject*> recruitable;
    std::vector<marmot::MMObject*> others;
    for (marmot::MMObject* object : elementsOf(m_soulNpcList)) {
        auto* soul = dynamic_cast<SoulNPC*>(object);
        // Exactly the needed number is enough: 30 of 30 qualifies, 29 does not, and a type already
        // owned goes to the others whatever its count.
        const bool canRecruit = soul && !isHavaNPC(soul->typeId) &&
                                number(soul->count) >= number(soul->spiritToRecruit);
        (canRecruit ? recruitable : others).push_back(object);
    }
    std::stable_sort(recruitable.begin(), recruitable.end(), sortFuncOfSoulNPC);
    std::stable_sort(others.begin(), others.end(), sortFuncOfSoulNPC);
    recruitable.insert(recruitable.end(), others.begin(), others.end());
    // Each element went into one of the two groups, so the joined vector is complete, as
    // putInOrder requires.
    putInOrder(m_soulNpcList, recruitable);
}

void Person::sortItemBySortIndex(marmot::MMArray* array)
{
    if (array == nullptr || array->count() < 2) return;
    std::vector<marmot::MMObject*> items = elementsOf(array);
    // Stability matters because getItemList runs this on each call: items with equal sortIndex
    // keep their order instead of shifting between calls.
    std::stable_sort(items.begin(), items.end(), [](marmot::MMObject* a, marmot::MMObject* b) {
        auto* ia = dynamic_cast<sClient::Item*>(a);
        auto* ib = dynamic_cast<sClient::Item*>(b);
        return ia && ib && number(ia->sortIndex) < number(ib->sortIndex);
    });
    putInOrder(array, items);
}
