/*
 * Finds out which menu dots to show by comparing what the player owns with what the lineup wears.
 * The three gear checks walk the lineup in stored order and answer with the position of the first
 * companion that could wear something more. isShowPointOfRenwu chains them with isAddNPC and stops
 * at the first non-zero answer, while the mail count and the status value stand apart.
 */
#include "Classes/main/manager/RemindManager.h"

#include <cstdint>
#include <cstdlib>

#include "Classes/framework/utils/UIHelper.h"

namespace {

// The model keeps numbers as decimal texts.
int64_t number(const std::string& text)
{
    // Text that does not start with a number, an empty one included, reads as 0, so an empty owner
    // counts as nobody.
    return std::strtoll(text.c_str(), nullptr, 10);
}

// Magic items that are never offered for wearing.
bool neverOffered(const std::string& itemId)
{
    const int64_t id = number(itemId);
    return id == 20001 || id == 20002;
}

const int kFullSlots = 3;

}  // namespace

int RemindManager::isShowPointOfEquip()
{
    if (!m_model) return 0;
    const std::vector<RemindModel::Equipment> all = m_model->equipment();
    for (const RemindModel::Companion& companion : m_model->lineup()) {
        const std::vector<RemindModel::Equipment> worn = m_model->equipmentOf(companion.id);
        if (worn.size() >= static_cast<size_t>(kFullSlots)) continue;
        // Indexed by slot number, so entry 0 is a filler. Worn slots "1" and "3" leave only
        // free[2], and then an unowned piece of slotType "2" gives this companion's position.
        bool free[kFullSlots + 1] = {false, true, true, true};
        for (const RemindModel::Equipment& piece : worn) {
            const int64_t slot = number(piece.slotType);
            // The range test keeps an unexpected slot number from writing outside the array.
            if (slot >= 1 && slot <= kFullSlots) free[slot] = false;
        }
        for (int slot = 1; slot <= kFullSlots; ++slot) {
            if (!free[slot]) continue;
            for (const RemindModel::Equipment& piece : all)
                if (number(piece.owner) == 0 && number(piece.slotType) == slot)
                    return static_cast<int>(number(companion.position));
        }
    }
    return 0;
}

int RemindManager::isShowPointOfMagicWeapon()
{
    if (!m_model) return 0;
    const std::vector<RemindModel::MagicItem> all = m_model->magicItems();
    for (const RemindModel::Companion& companion : m_model->lineup()) {
        const std::vector<RemindModel::MagicItem> worn = m_model->magicItemsOf(companion.id);
        if (worn.size() >= static_cast<size_t>(kFullSlots)) continue;
        for (const RemindModel::MagicItem& item : all) {
            if (number(item.owner) != 0 || neverOffered(item.itemId)) continue;
            bool wearsSame = false;
            // A companion is not offered a second item with an itemId it already wears; the ids
            // are compared as numbers.
            for (const RemindModel::MagicItem& w : worn)
                if (number(w.itemId) == number(item.itemId)) wearsSame = true;
            if (!wearsSame) return static_cast<int>(number(companion.position));
        }
    }
    return 0;
}

int RemindManager::isShowPointOfHorse()
{
    if (!m_model) return 0;
    bool freeMount = false;
    for (const RemindModel::Mount& mount : m_model->mounts())
        if (number(mount.owner) == 0) freeMount = true;
    if (!freeMount) return 0;
    for (const RemindModel::Companion& companion : m_model->lineup())
        if (!m_model->hasMount(companion.id)) return static_cast<int>(number(companion.position));
    return 0;
}

int RemindManager::isAddNPC()
{
    if (!m_model) return 0;
    const int room = UIHelper::getUpNumByLv(m_model->level());
    const int count = static_cast<int>(m_model->lineup().size());
    if (room <= count) return 0;
    // Position 0 or below, or an empty text, means outside the lineup. With room for 5 and 3 in
    // the lineup, one such companion gives 3.
    for (const RemindModel::Companion& companion : m_model->companions())
        if (number(companion.position) <= 0) return count;
    return 0;
}

int RemindManager::isShowPointOfRenwu()
{
    if (int position = isShowPointOfEquip()) return position;
    if (int position = isShowPointOfMagicWeapon()) return position;
    if (int position = isShowPointOfHorse()) return position;
    return isAddNPC();
}

int RemindManager::isHaveMailAward()
{
    if (!m_model) return 0;
    int count = 0;
    // A mail that is both unread and has an attachment counts once.
    for (const RemindModel::Mail& mail : m_model->mails())
        if (mail.status == "0" || mail.hasAttachment) ++count;
    return count;
}

int RemindManager::getUnOpitionStatus()
{
    return m_unOptionStatus;
}

void RemindManager::setUnOpitionStatus(int status)
{
    m_unOptionStatus = status;
}
