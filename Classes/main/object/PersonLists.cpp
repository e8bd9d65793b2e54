// The player record's lists: adding, removing, lookups, derived lists and
// the checks behind red points and the evolve button.
#include "Classes/main/object/Person.h"

#include <cstdlib>
#include <map>
#include <set>
#include <vector>
#include <algorithm>

#include "Classes/framework/utils/AwardData.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/FriendArena.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/MailInfo.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/SoulNPC.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"

namespace {

// Keeps the player's records in reference-counted arrays, which the lookups scan from front to
// back, skipping entries of another kind by dynamic_cast. Lookups return pointers the lists still
// own. Adding a companion, equipment, magic item or horse consults them first to keep instance ids
// distinct, and several changes raise the update-point flag on GameInfo. Lineup and bench are
// derived from m_npcList by updataNpcList, which has to run again after companions or their places
// change. Some getters sort or refill arrays the record keeps, so an array handed out earlier can
// change with a later call.
void raiseUpdatePoint()
{
    GameInfo::getInstance()->setIsUpdatePointPossible(true);
}

// Ids and wearer ids are 64-bit decimal texts.
int64_t idValue(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

// Stops at the first record of kind T, in list order, that match accepts. Null means nothing
// fitted. The result is borrowed, since the list still holds the reference.
template <typename T, typename Match>
T* firstOf(marmot::MMArray* list, Match match)
{
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(list, object)
    {
        auto* record = dynamic_cast<T*>(object);
        if (record && match(record)) return record;
    }
    return nullptr;
}

// Collects the matches in list order into a new array, empty rather than null when nothing fits. A
// caller that keeps it has to retain it, as updataNpcList does with the arrays it creates.
template <typename T, typename Match>
marmot::MMArray* allOf(marmot::MMArray* list, Match match)
{
    auto* out = marmot::MMArray::create();
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(list, object)
    {
        auto* record = dynamic_cast<T*>(object);
        if (record && match(record)) out->addObject(record);
    }
    return out;
}

}  // namespace

// ---- Adding and removing ----

void Person::addNpc(Character* npc)
{
    if (npc == nullptr) return;
    // One record per instance, as for equipment and magic items.
    if (!npc->instanceId.empty() && getNpcByID(npc->instanceId) != nullptr) {
        marmot::MMLog("Person::addNpc: companion %s is already held", npc->instanceId.c_str());
        return;
    }
    m_npcList->addObject(npc);
    raiseUpdatePoint();
}

void Person::removeNpc(Character* npc)
{
    if (npc == nullptr) return;
    // The shown companion is not owned by the record: it must not outlive
    // the list's reference.
    if (currentNpc == npc) currentNpc = nullptr;
    // The list's reference may be the last one, so npc must not be used after this unless the
    // caller holds its own.
    m_npcList->removeObject(npc);
    raiseUpdatePoint();
}

void Person::releaseNpcList()
{
    currentNpc = nullptr;
    m_npcList->removeAllObjects();
}

void Person::addEquip(Equipe* equip)
{
    if (equip == nullptr) return;
    // One record per instance: a second gain of a held id would show it twice.
    if (!equip->instanceId.empty() && getEquipByID(equip->instanceId) != nullptr) {
        marmot::MMLog("Person::addEquip: equipment %s is already held", equip->instanceId.c_str());
        return;
    }
    m_equipList->addObject(equip);
    raiseUpdatePoint();
}

void Person::releaseEquipList()
{
    m_equipList->removeAllObjects();
}

void Person::removeEquipByID(const std::string& equipId)
{
    if (Equipe* equip = getEquipByID(equipId)) m_equipList->removeObject(equip);
    raiseUpdatePoint();
}

void Person::addWugong(WuGong* magic)
{
    if (magic == nullptr) return;
    // The duplicate test needs a MagicWeapon. Another WuGong is stored without it, and the magic
    // lookups pass over it because they cast to MagicWeapon.
    auto* weapon = dynamic_cast<MagicWeapon*>(magic);
    if (weapon != nullptr && !weapon->instanceId.empty() && getMagicByID(weapon->instanceId) != nullptr) {
        marmot::MMLog("Person::addWugong: magic item %s is already held", weapon->instanceId.c_str());
        return;
    }
    m_wugongList->addObject(magic);
    raiseUpdatePoint();
}

void Person::releaseWugongList()
{
    m_wugongList->removeAllObjects();
}

void Person::removeMagicByID(const std::string& magicId)
{
    if (MagicWeapon* magic = getMagicByID(magicId)) m_wugongList->removeObject(magic);
    raiseUpdatePoint();
}

// Keeps one stack for each type id: a stack of a kind already in the bag replaces the held record
// whole, and no amounts are added up. With "40013" at index 2, a new "40013" stack lands at index
// 2 and the bag's size stays the same.
void Person::addItem(sClient::Item* item)
{
    if (item == nullptr) return;
    // One stack per instance: another kind's stack under the same id would
    // list that id twice.
    sClient::Item* same = item->instanceId.empty() ? nullptr : getItemByID(item->instanceId);
    if (same != nullptr && same->id != item->id) {
        marmot::MMLog("Person::addItem: item %s is already held as another kind", item->instanceId.c_str());
        return;
    }
    marmot::MMObject* object = nullptr;
    unsigned int index = 0;
    MMARRAY_FOREACH(m_itemList, object)
    {
        auto* held = dynamic_cast<sClient::Item*>(object);
        if (held && held->id == item->id) {
            m_itemList->replaceObjectAtIndex(index, item);
            // Leaving the loop at once matters: the replaced record may already be released while
            // object still points to it.
            return;
        }
        ++index;
    }
    m_itemList->addObject(item);
}

void Person::removeItemByID(const std::string& itemId)
{
    if (sClient::Item* item = getItemByID(itemId)) m_itemList->removeObject(item);
}

void Person::releaseItemList()
{
    m_itemList->removeAllObjects();
}

// Unlike equipment, an empty instance id is not exempt from the duplicate test: once a horse with
// an empty id is held, a second one is refused.
void Person::addHorse(HorseOne* horse)
{
    if (horse == nullptr || isHaveHorseOfID(horse->instanceId)) return;
    m_horseList->addObject(horse);
}

void Person::releaseHorse()
{
    m_horseList->removeAllObjects();
}

void Person::addSoulNPC(SoulNPC* soul)
{
    if (soul) m_soulNpcList->addObject(soul);
}

void Person::releaseSoulNPC()
{
    m_soulNpcList->removeAllObjects();
}

void Person::addFriends(marmot::MMObject* friendRecord)
{
    if (friendRecord) m_friendsList->addObject(friendRecord);
}

void Person::releaseFriendList()
{
    m_friendsList->removeAllObjects();
}

void Person::addMail(marmot::MMObject* mail)
{
    if (mail == nullptr) return;
    m_mailList->addObject(mail);
    raiseUpdatePoint();
}

void Person::releaseMail()
{
    m_mailList->removeAllObjects();
}

// Works as a rolling window of 20 lines: new ones go to the end and the oldest sits at index 0, so
// the 21st pushes out the first.
void Person::addSpeakMsg(marmot::MMObject* line)
{
    if (line == nullptr) return;
    m_speakMsgList->addObject(line);
    while (m_speakMsgList->count() > 20) m_speakMsgList->removeObjectAtIndex(0);
}

void Person::releaseSpeakMsgList()
{
    m_speakMsgList->removeAllObjects();
}

void Person::addBoughtVipGift(int giftLevel)
{
    m_boughtVipGiftList->addObject(marmot::MMString::createWithFormat("%d", giftLevel));
}

bool Person::isBoughtVipGift(const std::string& levelText)
{
    const int wanted = strtoi(levelText);
    return firstOf<marmot::MMString>(m_boughtVipGiftList,
                                     [wanted](marmot::MMString* entry) { return entry->intValue() == wanted; }) !=
           nullptr;
}

void Person::addShilianchouNPCID(marmot::MMString* npcId)
{
    if (npcId) m_shilianchouNpcIdArr->addObject(npcId);
}

void Person::addShilianchouAward(AwardData* award)
{
    if (award) m_shilianchouAwardArr->addObject(award);
}

void Person::releaseShilianchouData()
{
    m_shilianchouNpcIdArr->removeAllObjects();
    m_shilianchouAwardArr->removeAllObjects();
}

// ---- Lookups ----

NPC* Person::getNpcByID(const std::string& npcId)
{
    return firstOf<NPC>(m_npcList, [&](NPC* npc) { return npc->instanceId == npcId; });
}

// Several companions can share a type id. This gives the one nearest the front of m_npcList, so
// the answer can change after sortAllList reorders that list.
NPC* Person::getNpcByTypeID(const std::string& typeId)
{
    return firstOf<NPC>(m_npcList, [&](NPC* npc) { return npc->typeId == typeId; });
}

bool Person::isHavaNPC(const std::string& typeId)
{
    return getNpcByTypeID(typeId) != nullptr;
}

NPC* Person::getHeroNPC()
{
    return firstOf<NPC>(m_npcList, [](NPC* npc) { return npc->ismain; });
}

// Searches the lineup, not all companions, and compares the place as text, so position 3 looks for
// "3". The answer is as current as the last updataNpcList.
NPC* Person::getNpcByPosition(int position)
{
    const std::string text = std::to_string(position);
    return firstOf<NPC>(m_equipNpcList, [&](NPC* npc) { return npc->position == text; });
}

Equipe* Person::getEquipByID(const std::string& equipId)
{
    return firstOf<Equipe>(m_equipList, [&](Equipe* equip) { return equip->instanceId == equipId; });
}

Equipe* Person::getEquipByTypeID(const std::string& typeId)
{
    return firstOf<Equipe>(m_equipList, [&](Equipe* equip) { return equip->id == typeId; });
}

MagicWeapon* Person::getMagicByID(const std::string& magicId)
{
    return firstOf<MagicWeapon>(m_wugongList, [&](MagicWeapon* magic) { return magic->instanceId == magicId; });
}

MagicWeapon* Person::getMagicByTypeID(const std::string& typeId)
{
    return firstOf<MagicWeapon>(m_wugongList, [&](MagicWeapon* magic) { return magic->id == typeId; });
}

MagicWeapon* Person::getMagicByType(const std::string& part, const std::string& npcId)
{
    return firstOf<MagicWeapon>(m_wugongList, [&](MagicWeapon* magic) {
        return magic->equiptorid == npcId && magic->equippart == part;
    });
}

// Finds a copy of the kind worn by this companion outside one slot. "-1" for exceptPart turns the
// exclusion off, while "2" passes over a copy in slot "2" and accepts one in slot "3".
MagicWeapon* Person::getMagicByMagicType(const std::string& typeId, const std::string& npcId,
                                         const std::string& exceptPart)
{
    return firstOf<MagicWeapon>(m_wugongList, [&](MagicWeapon* magic) {
        return magic->equiptorid == npcId && magic->id == typeId &&
               (exceptPart == "-1" || magic->equippart != exceptPart);
    });
}

// Slot "1" is the talent slot, which getMagicsByID and getUnEquipMagicList leave out.
MagicWeapon* Person::getTalentMagicWeaponByNPCID(const std::string& npcId)
{
    return getMagicByType("1", npcId);
}

sClient::Item* Person::getItemByID(const std::string& itemId)
{
    return firstOf<sClient::Item>(m_itemList, [&](sClient::Item* item) { return item->instanceId == itemId; });
}

sClient::Item* Person::getItemByType(const std::string& typeId)
{
    return firstOf<sClient::Item>(m_itemList, [&](sClient::Item* item) { return item->id == typeId; });
}

sClient::Item* Person::getItemBySpecilaItem(int kind)
{
    switch (kind) {
    case 0: return getItemByType("40016");
    case 1: return getItemByType("40017");
    case 2: return getItemByType("40013");
    default: return nullptr;
    }
}

HorseOne* Person::getHorseByID(const std::string& horseId)
{
    return firstOf<HorseOne>(m_horseList, [&](HorseOne* horse) { return horse->instanceId == horseId; });
}

HorseOne* Person::getHorseByTypeID(const std::string& typeId)
{
    return firstOf<HorseOne>(m_horseList, [&](HorseOne* horse) { return horse->id == typeId; });
}

HorseOne* Person::getHorseByNpcID(const std::string& npcId)
{
    return firstOf<HorseOne>(m_horseList, [&](HorseOne* horse) { return horse->equiptorid == npcId; });
}

HorseOne* Person::getHorseOfNPC(const std::string& npcId)
{
    return getHorseByNpcID(npcId);
}

bool Person::isHaveHorseOfID(const std::string& horseId)
{
    return getHorseByID(horseId) != nullptr;
}

SoulNPC* Person::getSoulNPCByID(const std::string& typeId)
{
    return firstOf<SoulNPC>(m_soulNpcList, [&](SoulNPC* soul) { return soul->typeId == typeId; });
}

// ---- Lists ----

marmot::MMArray* Person::getItemList()
{
    // Sorts the live bag and hands out that same array, so an index taken from it earlier may name
    // another item after this call.
    sortItemBySortIndex(m_itemList);
    return m_itemList;
}

marmot::MMArray* Person::getHorseList(Sort_Type order)
{
    if (order != 2) sortByCondition(SORT_OBJECT_HORSE, m_horseList, order);
    return m_horseList;
}

// The unsorted form is the live lineup in place order. The sorted form rearranges the snapshot
// made by updataNpcList, so the place order survives. Sorted callers share that array, and the
// last requested order stands.
marmot::MMArray* Person::getEquipNpcList(bool sorted, Sort_Type order)
{
    if (!sorted) return m_equipNpcList;
    Maths::sort(m_equipNpcSnapshot, order);
    return m_equipNpcSnapshot;
}

marmot::MMArray* Person::getUnEquipNpcList(bool sorted, Sort_Type order)
{
    if (!sorted) return m_unEquipNpcList;
    Maths::sort(m_unEquipNpcSnapshot, order);
    return m_unEquipNpcSnapshot;
}

marmot::MMArray* Person::getTempleHufaNPC()
{
    return allOf<NPC>(m_npcList, [](NPC* npc) { return npc->inhufa; });
}

marmot::MMArray* Person::getEquipesByNpcID(const std::string& npcId)
{
    return allOf<Equipe>(m_equipList, [&](Equipe* equip) { return equip->equiptorid == npcId; });
}

marmot::MMArray* Person::getMagicWeaponsByNpcID(const std::string& npcId)
{
    return allOf<MagicWeapon>(m_wugongList, [&](MagicWeapon* magic) { return magic->equiptorid == npcId; });
}

marmot::MMArray* Person::getEquipsByID(const std::string& npcId)
{
    return getEquipesByNpcID(npcId);
}

marmot::MMArray* Person::getMagicsByID(const std::string& npcId)
{
    return allOf<MagicWeapon>(m_wugongList, [&](MagicWeapon* magic) {
        return magic->equiptorid == npcId && magic->equippart != "1";
    });
}

// Type 0 accepts pieces of all types. With onlyUnworn set, npcId plays no part; without it, just
// the pieces npcId wears drop out. For npcId "7", a piece worn by "9" is taken when onlyUnworn is
// false and left out when it is true. The array is made with new, so the caller receives that
// reference and has to release it.
marmot::MMArray* Person::getPropsByEquipType(int type, bool sort, Sort_Type order, bool onlyUnworn,
                                             const std::string& npcId, bool byEquip)
{
    auto* out = new marmot::MMArray();
    out->init();
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(m_equipList, object)
    {
        auto* equip = dynamic_cast<Equipe*>(object);
        if (equip == nullptr) continue;
        if (type != 0 && strtoi(equip->type) != type) continue;
        const bool take = onlyUnworn ? !equip->isWorn() : equip->equiptorid != npcId;
        if (take) out->addObject(equip);
    }
    if (sort) {
        // byEquip ranks by the shown companion's karma demands and ignores order. The type goes
        // along because an equipment demand fits one type, so type 0 matches none.
        if (byEquip) {
            sortByEquip(SORT_OBJECT_EQUIP, out, type);
        } else {
            sortByCondition(SORT_OBJECT_EQUIP, out, order);
        }
    }
    return out;
}

// Keeps scanning after a hit, so with several matches the last in list order is returned, unlike
// the firstOf lookups. Type 0 accepts pieces of all types.
Equipe* Person::getEquipedByType(int type, const std::string& npcId)
{
    Equipe* found = nullptr;
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(m_equipList, object)
    {
        auto* equip = dynamic_cast<Equipe*>(object);
        if (equip == nullptr || (type != 0 && strtoi(equip->type) != type)) continue;
        if (equip->equiptorid == npcId) found = equip;
    }
    return found;
}

// Refills one shared array, so an earlier result changes with each call. Worn items stay in the
// list; the excluded item, slot "1" and two fixed type ids do not. The order argument has no
// effect.
marmot::MMArray* Person::getUnEquipMagicList(Sort_Type order, MagicWeapon* exclude)
{
    (void)order;
    m_unEquipMagicList->removeAllObjects();
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(m_wugongList, object)
    {
        auto* magic = dynamic_cast<MagicWeapon*>(object);
        if (magic == nullptr || magic == exclude || strtoi(magic->equippart) == 1) continue;
        if (magic->id == "20001" || magic->id == "20002") continue;
        m_unEquipMagicList->addObject(magic);
    }
    sortByEquip(SORT_OBJECT_MAGIC, m_unEquipMagicList, 0);
    return m_unEquipMagicList;
}

// A candidate must sit in slot "0", be unworn, have a quality below 3 and differ from the item
// named by magicId. The result is a shared array, refilled on each call.
marmot::MMArray* Person::getLevelUpMagicWeapon(const std::string& magicId)
{
    m_levelUpMagicList->removeAllObjects();
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(m_wugongList, object)
    {
        auto* magic = dynamic_cast<MagicWeapon*>(object);
        if (magic == nullptr) continue;
        if (magic->equippart == "0" && magic->instanceId != magicId && !magic->isWorn() &&
            strtoi(magic->quality) < 3) {
            m_levelUpMagicList->addObject(magic);
        }
    }
    return m_levelUpMagicList;
}

marmot::MMArray* Person::getChoiceHorseList(const std::string& horseId)
{
    m_choiceHorseList->removeAllObjects();
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(m_horseList, object)
    {
        auto* horse = dynamic_cast<HorseOne*>(object);
        if (horse && horse->instanceId != horseId) m_choiceHorseList->addObject(horse);
    }
    sortByEquip(SORT_OBJECT_HORSE, m_choiceHorseList, 0);
    return m_choiceHorseList;
}

// ---- Checks ----

bool Person::isHaveEquipOfPartCanEquiped(int type, const std::string& npcId)
{
    (void)npcId;
    // A piece is free when its wearer id reads as 0, so "" and "0" both count. npcId is not
    // consulted, and the answer is the same for all companions.
    return firstOf<Equipe>(m_equipList, [type](Equipe* equip) {
               return idValue(equip->equiptorid) == 0 && strtoi(equip->type) == type;
           }) != nullptr;
}

// Takes two passes: the first gathers the type ids npcId already wears, the second looks for an
// unworn item of another type. If the companion wears type "300", a spare "300" does not count,
// but a spare "301" does.
bool Person::isHaveMagicWeaponCanEquiped(const std::string& npcId)
{
    std::set<std::string> worn;
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(m_wugongList, object)
    {
        auto* magic = dynamic_cast<MagicWeapon*>(object);
        if (magic && magic->equiptorid == npcId) worn.insert(magic->id);
    }
    return firstOf<MagicWeapon>(m_wugongList, [&](MagicWeapon* magic) {
               return !magic->isWorn() && worn.count(magic->id) == 0 && magic->id != "20001" &&
                      magic->id != "20002";
           }) != nullptr;
}

bool Person::isHaveHorseCanEquiped()
{
    return firstOf<HorseOne>(m_horseList, [](HorseOne* horse) { return !horse->isWorn(); }) != nullptr;
}

// Compares pointers, not ids, so another record with the same instance id is not in the lineup.
// The list tested dates from the last updataNpcList.
bool Person::isInLineup(const NPC* npc) const
{
    if (npc == nullptr) return false;
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(m_equipNpcList, object)
    {
        if (object == npc) return true;
    }
    return false;
}

// An evoluationLevel of "0" rules evolution out. Then the player's own level must reach
// evolveRequiredLevel: 29 fails a requirement of 30, and 30 passes. That is enough while no
// companion of the target type is owned; otherwise evolvelevel must still be below
// evoluationLevel.
bool Person::couldHuaShen(NPC* npc)
{
    if (npc == nullptr || npc->evoluationLevel == "0") return false;
    if (strtoi(npc->evolveRequiredLevel) > strtoi(level)) return false;
    if (!isHavaNPC(npc->evoluationTargetId)) return true;
    return strtoi(npc->evolvelevel) < strtoi(npc->evoluationLevel);
}

// ---- Lineup ----

void Person::updataNpcList()
{
    m_equipNpcList->removeAllObjects();
    m_unEquipNpcList->removeAllObjects();
    // Every owned companion is in one of the two lists: a place outside the
    // lineup's eight (the bench's 0 and below, or a number past the last
    // place) or one another companion took later leaves it on the bench, so
    // nothing the server lists is lost from view. The lineup runs in place
    // order; a place no one holds is skipped.
    std::map<int, NPC*> byPosition;
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(m_npcList, object)
    {
        auto* npc = dynamic_cast<NPC*>(object);
        if (npc == nullptr) continue;
        const int position = strtoi(npc->position);
        if (position < 1 || position > kLineupPlaces) continue;
        // A later companion in m_npcList overwrites an earlier one at the same place: if two claim
        // place 3, the second gets it and the first falls to the bench in the next pass.
        byPosition[position] = npc;
    }
    std::set<NPC*> placed;
    for (const auto& entry : byPosition) {
        m_equipNpcList->addObject(entry.second);
        placed.insert(entry.second);
    }
    MMARRAY_FOREACH(m_npcList, object)
    {
        auto* npc = dynamic_cast<NPC*>(object);
        if (npc != nullptr && placed.count(npc) == 0) m_unEquipNpcList->addObject(npc);
    }
    // The snapshots are separate arrays over the same companions, so sorted getters and
    // sortAllList can reorder them without touching the lineup's place order. They are retained
    // because members keep them past this call.
    marmot::MMArray* lineup = marmot::MMArray::createWithArray(m_equipNpcList);
    marmot::MMArray* bench = marmot::MMArray::createWithArray(m_unEquipNpcList);
    lineup->retain();
    bench->retain();
    m_equipNpcSnapshot->release();
    m_unEquipNpcSnapshot->release();
    m_equipNpcSnapshot = lineup;
    m_unEquipNpcSnapshot = bench;
}

// ---- Friends and mails ----

FriendArena* Person::getFriendByID(const std::string& id, int friendType)
{
    return firstOf<FriendArena>(m_friendsList, [&](FriendArena* record) {
        return record->m_id == id && record->friendType == friendType;
    });
}

// Followed and fan ask for exactly their own kind. Other values yield both kinds of foe, treasure
// and duel, whichever was passed.
marmot::MMArray* Person::getFriendByType(int friendType)
{
    marmot::MMArray* out = marmot::MMArray::create();
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(m_friendsList, object)
    {
        auto* record = dynamic_cast<FriendArena*>(object);
        if (record == nullptr) continue;
        const bool wanted = friendType == FRIEND_FOLLOWED || friendType == FRIEND_FAN
                                ? record->friendType == friendType
                                : record->friendType == FRIEND_TREASURE_FOE || record->friendType == FRIEND_DUEL_FOE;
        if (wanted) out->addObject(record);
    }
    return out;
}

MailInfo* Person::getMailByID(const std::string& mailId)
{
    return firstOf<MailInfo>(m_mailList, [&](MailInfo* mail) { return mail->mailId == mailId; });
}

// Puts the largest sendTime first, and mails with equal times keep their order. Entries that are
// not MailInfo are not collected and so leave the list.
void Person::sortMailByTime()
{
    std::vector<MailInfo*> mails;
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(m_mailList, object)
    {
        if (auto* mail = dynamic_cast<MailInfo*>(object)) mails.push_back(mail);
    }
    std::stable_sort(mails.begin(), mails.end(),
                     [](MailInfo* a, MailInfo* b) { return idValue(a->sendTime) > idValue(b->sendTime); });
    // Emptying the list could otherwise drop the last reference to a mail and leave a dangling
    // pointer in the vector. The extra reference is given back once addObject has taken the list's
    // own.
    for (MailInfo* mail : mails) mail->retain();
    m_mailList->removeAllObjects();
    for (MailInfo* mail : mails) {
        m_mailList->addObject(mail);
        mail->release();
    }
}
