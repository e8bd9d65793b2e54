/*
 * Stores the server's status of a goal and answers lookups from it; "0" marks a free slot, so a
 * lookup of "0" matches while one is free.
 */
#include "Classes/main/object/TianyuanCollectData.h"

#include "marmot/platform/MMCommon.h"

bool TianyuanCollectData::isHaveActiveNPC(const std::string& typeId) const
{
    for (const std::string& present : activeNpcIds) {
        if (present == typeId) return true;
    }
    return false;
}

void TianyuanCollectData::applyStatus(bool taken, bool claimable, const std::vector<std::string>& presentTypeIds)
{
    hasTakenAward = taken;
    canTakeAward = claimable;
    // Clears the old ids first, since a shorter list overwrites only its own slots: with 3 ids,
    // slots 3 to 7 stay "0".
    for (std::string& slot : activeNpcIds) slot = "0";
    const size_t kept = presentTypeIds.size() < kSlots ? presentTypeIds.size() : kSlots;
    if (kept < presentTypeIds.size()) {
        marmot::MMLog("TianyuanCollectData: goal %s lists %zu companions; the first %d are kept", id.c_str(),
                      presentTypeIds.size(), kSlots);
    }
    for (size_t i = 0; i < kept; ++i) activeNpcIds[i] = presentTypeIds[i];
    activeNpcCount = static_cast<int>(presentTypeIds.size());
}
