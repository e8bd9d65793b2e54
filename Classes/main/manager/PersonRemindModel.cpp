/*
 * Answers the reminder model's questions about the current player by turning the player's own
 * object lists into small plain records. Each query asks PersonManager for the player afresh,
 * picks one of the player's lists and passes it through a shared filter-and-convert template with
 * a converter for that kind. Nothing is cached here, so an answer shows the player at the moment
 * of the call. Without a current player the lists come back empty, the level is 0 and no companion
 * has a mount.
 */
#include "Classes/main/manager/PersonRemindModel.h"

#include <cstdlib>

#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/MailInfo.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "marmot/cocoa/MMArray.h"

namespace {

// Null until a player is set and again after setMe(null), so callers test it before use. Don't
// keep the pointer: setMe releases the old player when another takes its place.
Person* me()
{
    return PersonManager::shareManager()->getMe();
}

// The records of one kind in a list of the player, in list order.
template <typename Record, typename Out, typename Make>
std::vector<Out> recordsOf(marmot::MMArray* list, Make make)
{
    std::vector<Out> out;
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(list, object)
    {
        // The cast skips objects of another kind, so a list of NPC, Equipe, NPC gives two
        // companions. An index in the result therefore need not match the index in the player's
        // list.
        if (auto* record = dynamic_cast<Record*>(object)) out.push_back(make(*record));
    }
    return out;
}

RemindModel::Companion companionOf(const NPC& npc)
{
    // The braces fill the record by position, so the order here must follow the declaration in
    // RemindModel; the same holds for the other converters.
    return {npc.instanceId, npc.position};
}

RemindModel::Equipment equipmentOfPiece(const Equipe& piece)
{
    return {piece.equiptorid, piece.type};
}

RemindModel::MagicItem magicItemOf(const MagicWeapon& item)
{
    return {item.equiptorid, item.id};
}

}  // namespace

std::vector<RemindModel::Companion> PersonRemindModel::lineup()
{
    Person* player = me();
    if (player == nullptr) return {};
    // As stored: in lineup position order.
    return recordsOf<NPC, Companion>(player->getEquipNpcList(false, 0), companionOf);
}

std::vector<RemindModel::Companion> PersonRemindModel::companions()
{
    Person* player = me();
    if (player == nullptr) return {};
    return recordsOf<NPC, Companion>(player->getNpcList(), companionOf);
}

std::vector<RemindModel::Equipment> PersonRemindModel::equipment()
{
    Person* player = me();
    if (player == nullptr) return {};
    return recordsOf<Equipe, Equipment>(player->getEquipList(), equipmentOfPiece);
}

// The player does the selection by companion id; here the pieces are only converted, just as for
// the whole list in equipment().
std::vector<RemindModel::Equipment> PersonRemindModel::equipmentOf(const std::string& companionId)
{
    Person* player = me();
    if (player == nullptr) return {};
    return recordsOf<Equipe, Equipment>(player->getEquipesByNpcID(companionId), equipmentOfPiece);
}

std::vector<RemindModel::MagicItem> PersonRemindModel::magicItems()
{
    Person* player = me();
    if (player == nullptr) return {};
    return recordsOf<MagicWeapon, MagicItem>(player->getWugongList(), magicItemOf);
}

std::vector<RemindModel::MagicItem> PersonRemindModel::magicItemsOf(const std::string& companionId)
{
    Person* player = me();
    if (player == nullptr) return {};
    return recordsOf<MagicWeapon, MagicItem>(player->getMagicWeaponsByNpcID(companionId), magicItemOf);
}

std::vector<RemindModel::Mount> PersonRemindModel::mounts()
{
    Person* player = me();
    if (player == nullptr) return {};
    // Order 2 leaves the list as it is: only the owners count here, and the
    // mount screens sort it their own way.
    return recordsOf<HorseOne, Mount>(player->getHorseList(2), [](const HorseOne& mount) {
        return Mount{mount.equiptorid};
    });
}

bool PersonRemindModel::hasMount(const std::string& companionId)
{
    Person* player = me();
    // The null test must come first, as it keeps the lookup from running without a player.
    return player != nullptr && player->getHorseByNpcID(companionId) != nullptr;
}

int PersonRemindModel::level()
{
    Person* player = me();
    // The level is held as text: "35" gives 35, while empty or non-numeric text gives 0, which
    // callers can't tell from having no player.
    return player != nullptr ? std::atoi(player->level.c_str()) : 0;
}

std::vector<RemindModel::Mail> PersonRemindModel::mails()
{
    Person* player = me();
    if (player == nullptr) return {};
    // Only the status and the attachment mark are passed on, in the order of the player's mail
    // list.
    return recordsOf<MailInfo, Mail>(player->getMailList(), [](const MailInfo& mail) {
        return Mail{mail.mailStatus, mail.hasAttachment};
    });
}
