#ifndef CLASSES_UI_PANEL_CHARACTER_LINEUPHOOKS_H
#define CLASSES_UI_PANEL_CHARACTER_LINEUPHOOKS_H

#include <functional>
#include <string>

namespace marmot {
class MMNode;
class MMObject;
}  // namespace marmot
class Equipe;
class HorseOne;
class MagicWeapon;
class MMPanel;

// What the lineup screens open of other features: the detail popups of
// equipment, magic items, mounts and companions, and the choice screens they
// configure after a panel switch. The item, mount and companion features fill
// these at start-up; an empty hook logs once and opens nothing. A maker
// returns the filled popup autoreleased (the caller places and stacks it),
// or null. Main thread only.
struct LineupHooks {
    // "EquipInfoPanel": the piece, its equipment type and the wearer's id;
    // viewOnly gives the other-player mode (show type 1).
    static std::function<marmot::MMNode*(Equipe* piece, int type, const std::string& memberId, bool viewOnly)>
        equipInfo;
    // "MagicInfoPanel" with its show type (0 view only, 1 exchangeable, 2
    // close only), the wearer's id and the slot (1 to 3).
    static std::function<marmot::MMNode*(MagicWeapon* item, int showType, const std::string& memberId, int part)>
        magicInfo;
    // "HorseInfo" with its button type (0 own, 1 view only) and the panel
    // its buttons report to (callbackFromSubUI 0 change, 1 talents; may be null).
    static std::function<marmot::MMNode*(HorseOne* mount, int buttonType, MMPanel* parent)> horseInfo;
    // "HorseTalentInfo" of GameInfo's mount id, owned by `owner`.
    static std::function<marmot::MMNode*(marmot::MMObject* owner)> horseTalentInfo;
    // "NPCInfo" of member `index` of another player's lineup.
    static std::function<marmot::MMNode*(int index)> viewedCompanionInfo;
    // Configure the choice screen that just became current; false when the
    // panel is not of the expected class.
    static std::function<bool(MMPanel* panel, int type, const std::string& memberId)> chooseEquip;
    static std::function<bool(MMPanel* panel, const std::string& memberId, int part)> chooseMagic;
    static std::function<bool(MMPanel* panel, const std::string& memberId, const std::string& mountId)> chooseMount;
    // A new equipment choice panel (autoreleased) for a type and a member.
    static std::function<MMPanel*(int type, const std::string& memberId)> makeEquipChoice;

    // Logs, once per name, that a hook is empty.
    static void missing(const char* what);
    // Tests: empties every hook.
    static void reset();
};

#endif
