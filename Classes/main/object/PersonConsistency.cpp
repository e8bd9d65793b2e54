/*
 * Checks that the player record's lists agree with each other and returns the first problem found
 * as text, or an empty string when there is none. Owned records are checked by kind first, then
 * the lineup, bench and shown companion are compared with the owned companions.
 */
#include "Classes/main/object/PersonConsistency.h"

#include <set>

#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "marmot/cocoa/MMArray.h"

namespace {

// Records of one kind with distinct ids, the ids into `ids`; "" when they are.
template <typename T>
std::string distinctRecords(marmot::MMArray* list, const char* what, std::set<std::string>* ids)
{
    if (list == nullptr) return std::string("no ") + what + " list";
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(list, object)
    {
        auto* record = dynamic_cast<T*>(object);
        if (record == nullptr) return std::string("a foreign record in the ") + what + " list";
        // insert reports false for an id already in the set. Each kind has its own set, so a mount
        // and an item may share an id.
        if (!ids->insert(record->instanceId).second) return std::string(what) + " " + record->instanceId + " twice";
    }
    return std::string();
}

}  // namespace

std::string checkPersonConsistency(Person* person)
{
    if (person == nullptr) return "no player record";
    std::set<std::string> companions, equipment, magic, horses, held;
    marmot::MMArray* npcs = person->getNpcList();
    std::string problem = distinctRecords<NPC>(npcs, "companion", &companions);
    if (problem.empty()) problem = distinctRecords<Equipe>(person->getEquipList(), "equipment", &equipment);
    if (problem.empty()) problem = distinctRecords<MagicWeapon>(person->getWugongList(), "magic item", &magic);
    // Order 2 leaves the mounts unsorted, whereas getItemList below sorts the bag in place even
    // during this check.
    if (problem.empty()) problem = distinctRecords<HorseOne>(person->getHorseList(2), "mount", &horses);
    if (problem.empty()) problem = distinctRecords<sClient::Item>(person->getItemList(), "item", &held);
    // Leaving here also keeps a null companion list from being used below.
    if (!problem.empty()) return problem;
    marmot::MMArray* lineup = person->getEquipNpcList(false, 0);
    marmot::MMArray* bench = person->getUnEquipNpcList(false, 0);
    for (marmot::MMArray* group : {lineup, bench}) {
        marmot::MMObject* object = nullptr;
        MMARRAY_FOREACH(group, object)
        {
            if (!npcs->containsObject(object)) return "the lineup or bench holds a companion that is not owned";
        }
    }
    // With strangers ruled out above, a larger sum means someone is listed twice: 3 and 3 against
    // 5 owned fails. A smaller sum passes.
    if (lineup->count() + bench->count() > npcs->count()) return "more companions in the lineup and bench than owned";
    if (person->currentNpc != nullptr && !npcs->containsObject(person->currentNpc))
        return "the shown companion is not owned";
    return std::string();
}
