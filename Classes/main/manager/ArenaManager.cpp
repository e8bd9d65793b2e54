/*
 * Keeps the arena figures and a viewed player's lineup in reference-counted lists owned by one
 * shared object. Records arrive through the add methods or the two table loaders, and readers
 * borrow the lists or ask the look-ups, which share one first-match scan. A piece of equipment, a
 * magic item or a horse is tied to its wearer by its equiptorid text alone. The clearing methods
 * empty a list in place, while getPropsByEquipType builds a fresh filtered list on each call and
 * drops the one before.
 */
#include "Classes/main/manager/ArenaManager.h"

#include <cstdint>
#include <cstdlib>

#include "Classes/framework/ConfigHelper.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/object/ArenaData.h"
#include "Classes/main/object/ArenaPointAward.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/RewardRankData.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMCommon.h"

namespace {

ArenaManager* s_instance = nullptr;

// The award bits of the two daily awards.
constexpr int kTopHundredBit = 27;
constexpr int kLuckyBit = 28;

// Takes the list pointer by reference so that an array made here lands in the caller's member.
// That array's first reference belongs to the manager and is given back in the destructor. A null
// record is dropped before the array is made, so it cannot turn a null list into an empty one.
void append(marmot::MMArray*& list, marmot::MMObject* record)
{
    if (record == nullptr) return;
    if (list == nullptr) list = new marmot::MMArray();
    list->addObject(record);
}

void empty(marmot::MMArray* list)
{
    if (list) list->removeAllObjects();
}

// The first record of a list of T that satisfies `match`, or null.
template <typename T, typename Match>
T* firstOf(marmot::MMArray* list, Match match)
{
    // The null test sits in the loop condition, so a list that was never made simply yields no
    // match. Entries of another class fail the cast and are skipped.
    for (unsigned int i = 0; list && i < list->count(); ++i) {
        auto* record = dynamic_cast<T*>(list->objectAtIndex(i));
        if (record && match(record)) return record;
    }
    return nullptr;
}

// Lets sort work on a list of any record class: the cast finds the SortAble side of the record. A
// record without one, or with a text that does not start with a number, gets key 0.
int sortKey(marmot::MMObject* record)
{
    auto* sortable = dynamic_cast<SortAble*>(record);
    return sortable ? std::atoi(sortable->sortValue.c_str()) : 0;
}

}  // namespace

ArenaManager* ArenaManager::shareManager()
{
    if (s_instance == nullptr) s_instance = new ArenaManager();
    return s_instance;
}

void ArenaManager::resetForTests()
{
    // Must come before the delete: viewedTeam may point at this very object and would dangle
    // afterwards. A store set by someone else is left in place.
    if (CharacterHooks::viewedTeam == s_instance) CharacterHooks::viewedTeam = nullptr;
    delete s_instance;
    s_instance = nullptr;
}

ArenaManager::~ArenaManager()
{
    MM_SAFE_RELEASE(m_arenaList);
    MM_SAFE_RELEASE(m_npcList);
    MM_SAFE_RELEASE(m_equipList);
    MM_SAFE_RELEASE(m_wugongList);
    MM_SAFE_RELEASE(m_horseList);
    MM_SAFE_RELEASE(m_propsList);
    MM_SAFE_RELEASE(m_arenaPointList);
    MM_SAFE_RELEASE(m_rewardRankArr);
}

// ---- The arena list ----

void ArenaManager::addArenaData(ArenaData* row)
{
    append(m_arenaList, row);
}

void ArenaManager::clear()
{
    empty(m_arenaList);
}

int ArenaManager::getMyArenaIndex()
{
    if (m_arenaList == nullptr) return -1;
    // The scan has no early exit, so with rows 3 and 7 both flagged the answer is 7.
    int index = -2;
    for (unsigned int i = 0; i < m_arenaList->count(); ++i) {
        auto* row = dynamic_cast<ArenaData*>(m_arenaList->objectAtIndex(i));
        if (row && row->m_isMe) index = static_cast<int>(i);
    }
    return index;
}

// ---- Award bits ----

int ArenaManager::awardBitOfKind(int kind)
{
    if (kind == 1) return kTopHundredBit;
    if (kind == 2) return kLuckyBit;
    // Kind 3 gives bit 1 and kind 33 gives bit 31; kind 34 would need bit 32 and falls through to
    // -1, as do 0 and negative kinds.
    if (kind >= 3 && kind - 2 <= 31) return kind - 2;
    return -1;
}

bool ArenaManager::maskHas(int mask, int bit)
{
    // The -1 of awardBitOfKind ends here as "not set"; shifting by a negative count or by 32 and
    // more is undefined.
    if (bit < 0 || bit > 31) return false;
    // Shifting as unsigned keeps bit 31 an ordinary bit, although it is the sign bit of the int
    // mask.
    return ((static_cast<uint32_t>(mask) >> bit) & 1u) != 0;
}

// ---- Tables ----

void ArenaManager::initArenaPointsAward(CSVFile*, ConfigHelper* helper)
{
    if (m_arenaPointList == nullptr) m_arenaPointList = new marmot::MMArray();
    ConfigHelper::forEachRow(helper, "ArenaManager", "XRewareIntegral.csv", [this](ConfigHelper& row) {
        auto* award = new ArenaPointAward();
        row.CSVRead("id", award->id);
        row.CSVRead("points", award->points);
        row.CSVRead("configText", award->configText);
        m_arenaPointList->addObject(award);
        // The list holds its own reference by now; this gives back the one from new, so the award
        // lives as long as the list keeps it.
        award->release();
    });
}

void ArenaManager::initRewardRank(CSVFile*, ConfigHelper* helper)
{
    if (m_rewardRankArr == nullptr) m_rewardRankArr = new marmot::MMArray();
    ConfigHelper::forEachRow(helper, "ArenaManager", "XRewardRank.csv", [this](ConfigHelper& row) {
        auto* award = new RewardRankData();
        row.CSVRead("id", award->id);
        row.CSVRead("rankingNum", award->rankingNum);
        row.CSVRead("rankingDepict", award->rankingDepict);
        row.CSVRead("awardStr", award->awardStr);
        m_rewardRankArr->addObject(award);
        award->release();
    });
}

// ---- The viewed player's lineup ----

void ArenaManager::setViewedExp(const std::string& exp, const std::string& nextLevelExp)
{
    m_viewedExp = exp;
    m_viewedNextLevelExp = nextLevelExp;
}

void ArenaManager::addNpc(NPC* npc)
{
    append(m_npcList, npc);
}

void ArenaManager::addEquip(Equipe* equip)
{
    append(m_equipList, equip);
}

void ArenaManager::addWugong(MagicWeapon* magic)
{
    append(m_wugongList, magic);
}

void ArenaManager::addHorse(HorseOne* horse)
{
    append(m_horseList, horse);
}

void ArenaManager::releaseNpcList()
{
    empty(m_npcList);
}

void ArenaManager::releaseEquipList()
{
    empty(m_equipList);
}

void ArenaManager::releaseWugongList()
{
    empty(m_wugongList);
}

void ArenaManager::releaseHorse()
{
    empty(m_horseList);
}

marmot::MMArray* ArenaManager::getPropsByEquipType(int type, bool sorted, Sort_Type order, bool unwornOnly)
{
    auto* props = new marmot::MMArray();
    // Frees the list handed out by the previous call, so a caller that needs a result for longer
    // must retain it.
    MM_SAFE_RELEASE(m_propsList);
    m_propsList = props;
    for (unsigned int i = 0; m_equipList && i < m_equipList->count(); ++i) {
        auto* equip = dynamic_cast<Equipe*>(m_equipList->objectAtIndex(i));
        if (equip == nullptr) continue;
        if (type != 0 && type != std::atoi(equip->type.c_str())) continue;
        // An equiptorid of "0" marks a piece that nobody wears.
        if (unwornOnly && equip->equiptorid != "0") continue;
        props->addObject(equip);
    }
    if (sorted) sort(props, order);
    return props;
}

Equipe* ArenaManager::getEquipedByType(int type, const std::string& companionId)
{
    // Goes through getPropsByEquipType and therefore replaces m_propsList, which ends the life of
    // a list borrowed from an earlier call. The order argument has no effect because sorting is
    // off.
    return firstOf<Equipe>(getPropsByEquipType(type, false, 1, false),
                           [&](Equipe* equip) { return equip->equiptorid == companionId; });
}

MagicWeapon* ArenaManager::getMagicByType(const std::string& part, const std::string& companionId)
{
    return firstOf<MagicWeapon>(m_wugongList, [&](MagicWeapon* magic) {
        return magic->equippart == part && magic->equiptorid == companionId;
    });
}

MagicWeapon* ArenaManager::getMagicByID(const std::string& id)
{
    return firstOf<MagicWeapon>(m_wugongList, [&](MagicWeapon* magic) { return magic->instanceId == id; });
}

MagicWeapon* ArenaManager::getMagicByMagicType(const std::string& typeId, const std::string& companionId,
                                               const std::string& part)
{
    return firstOf<MagicWeapon>(m_wugongList, [&](MagicWeapon* magic) {
        if (magic->equiptorid != companionId || magic->id != typeId) return false;
        // With part "2", an item worn in part "2" is passed over and the same type in part "3"
        // matches; "-1" accepts both.
        return part == "-1" || magic->equippart != part;
    });
}

HorseOne* ArenaManager::getHorseOfNPC(const std::string& companionId)
{
    return firstOf<HorseOne>(m_horseList, [&](HorseOne* horse) { return horse->equiptorid == companionId; });
}

void ArenaManager::sort(marmot::MMArray* list, Sort_Type order)
{
    if (list == nullptr || (order != 0 && order != 1)) return;
    const int n = static_cast<int>(list->count());
    for (int i = 0; i < n; ++i) {
        // Each pass carries one record to its final place at the end, so the next pass can stop
        // one earlier. Descending, the order of equal keys depends on the rest of the list: 5, 5
        // alone ends swapped, while 5, 5, 3 swaps the pair in both of the first two passes and
        // leaves it as it was.
        for (int j = 0; j < n - i - 1; ++j) {
            const int a = sortKey(list->objectAtIndex(j));
            const int b = sortKey(list->objectAtIndex(j + 1));
            // Descending also swaps equal neighbours, as the lineup always has.
            const bool swap = order == 0 ? a > b : a <= b;
            if (swap) list->exchangeObjectAtIndex(j, j + 1);
        }
    }
}
