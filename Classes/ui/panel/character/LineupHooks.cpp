/*
 * Holds the storage behind the lineup hooks, all static and empty until a feature assigns them,
 * plus a record of the names already reported as unfilled. missing() consults that record, and
 * reset() clears it together with the hooks.
 */
#include "Classes/ui/panel/character/LineupHooks.h"

#include <set>
#include <string>

#include "marmot/platform/MMCommon.h"

std::function<marmot::MMNode*(Equipe*, int, const std::string&, bool)> LineupHooks::equipInfo;
std::function<marmot::MMNode*(MagicWeapon*, int, const std::string&, int)> LineupHooks::magicInfo;
std::function<marmot::MMNode*(HorseOne*, int, MMPanel*)> LineupHooks::horseInfo;
std::function<marmot::MMNode*(marmot::MMObject*)> LineupHooks::horseTalentInfo;
std::function<marmot::MMNode*(int)> LineupHooks::viewedCompanionInfo;
std::function<bool(MMPanel*, int, const std::string&)> LineupHooks::chooseEquip;
std::function<bool(MMPanel*, const std::string&, int)> LineupHooks::chooseMagic;
std::function<bool(MMPanel*, const std::string&, const std::string&)> LineupHooks::chooseMount;
std::function<MMPanel*(int, const std::string&)> LineupHooks::makeEquipChoice;

namespace {
// Built on first use, so missing() works even when called during another source file's static
// initialisation.
std::set<std::string>& logged()
{
    static std::set<std::string> names;
    return names;
}
}  // namespace

void LineupHooks::missing(const char* what)
{
    // insert().second is true only when the name was new, which limits the log to one line per
    // name.
    if (logged().insert(what).second) marmot::MMLog("LineupHooks: nothing fills %s yet", what);
}

void LineupHooks::reset()
{
    equipInfo = nullptr;
    magicInfo = nullptr;
    horseInfo = nullptr;
    horseTalentInfo = nullptr;
    viewedCompanionInfo = nullptr;
    chooseEquip = nullptr;
    chooseMagic = nullptr;
    chooseMount = nullptr;
    makeEquipChoice = nullptr;
    // Forgetting the names lets an empty hook log again after a reset.
    logged().clear();
}
