#pragma once

#include <functional>
#include <string>
#include <vector>

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMArray;
class MMLabelTTF;
class MMMenuItemImage;
class MMNode;
class MMSprite;
}  // namespace marmot
class MMTableViewLayer;
class Equipe;
class MagicWeapon;
class MMPanel;
class Person;

// What the item screens share: their list rows' registration with the list
// component (start-up makes the one call), the popups more than one screen
// opens, and small helpers. Main thread only.
namespace ItemScreens {

// Cell types 1 to 4 (equipment rows, bag rows, magic item rows), 31 and 33
// (the choice lists) and 40 (feeding materials).
void registerRows();

// The player's record; logged for `caller` when there is none yet.
Person* player(const char* caller);

// A transient message.
void toast(const std::string& text);

// A currency the player lacks: kind 0 ingots (a two-button box offering the
// top-up screen; the panel's message-box case becomes 0, its OK answer
// leads there), 1 silver (a toast); other kinds show nothing.
void showCurrencyShortage(MMPanel* panel, int kind);

// Every menu below `root` answers one step before `priority` (a row's
// buttons before its list).
void setMenusPriority(marmot::MMNode* root, int priority);

// Shows the icon frame of an item code on `sprite`, or `fallback` when the
// frame cache has neither the code's frame nor its default. False when
// nothing could be shown.
bool showIcon(marmot::MMSprite* sprite, const std::string& code, const char* fallback);
// Shows a frame by name on a sprite; false (and nothing changed) when the
// frame cache lacks it.
bool showFrame(marmot::MMSprite* sprite, const std::string& frame);

// The equipment detail popup for a piece (autoreleased, not placed), acting
// for a slot type and a companion in show type 0; null when it cannot be
// read. The caller keeps the piece alive while the popup is open.
marmot::MMNode* makeEquipInfo(Equipe* piece, int showType, int slotType, const std::string& companionId);
// The same at the screen centre on the popup stack.
void openEquipInfo(Equipe* piece, int showType);
// The strengthen popup for a piece at (320, 480); the list that opened it,
// or null.
void openEquipStrengthen(Equipe* piece, MMPanel* delegate);
// The magic item detail popup (autoreleased, not placed) with its show type
// and the companion and slot its change button acts for; null when it
// cannot be read.
marmot::MMNode* makeMagicInfo(MagicWeapon* magic, int showType, const std::string& companionId, int slot);
// The magic item detail popup (show type 0) at the screen centre.
void openMagicInfo(MagicWeapon* magic);

// ---- Magic items ----

// One stat row of a magic item: 0 power, 1 buff, 2 magic power; the row's
// icon frame and its bare value.
struct MagicStat {
    int kind = 0;
    std::string icon;
    std::string value;
};
// The rows shown, in their order: the power unless it is "0", the buff
// unless its kind is 0, the magic power unless its kind is "0" (empty texts
// count as "0").
std::vector<MagicStat> magicStats(const std::string& power, int buffType, const std::string& buffValue,
                                  const std::string& magicPowerType, const std::string& magicPower);
// The stats of an owned magic item.
std::vector<MagicStat> magicStats(const MagicWeapon* magic);
// A magic item row's quality and stats: the quality background behind
// `icon`, the hexagon, then a stat icon and value holder for each of the
// item's stats (the other slots hidden); `showValue` writes a shown holder.
void showMagicLine(const MagicWeapon* magic, marmot::MMMenuItemImage* qualityBg, marmot::MMSprite* icon,
                   marmot::MMSprite* hexagon, marmot::MMSprite* const (&statIcons)[3],
                   marmot::MMLabelTTF* const (&statValues)[3],
                   const std::function<void(marmot::MMLabelTTF* holder, const MagicStat& stat, size_t slot)>& showValue);

// ---- The choice lists (equipment and magic items) ----

// Tag of the selection mark a choice row puts on its mark holder.
constexpr int kSelectionMarkTag = 100;
// "确定" (confirm) and a cancel button at the foot of a choice list, their
// captions `captionRaise` points above the buttons' centres.
void addChoiceButtons(MMPanel* panel, marmot::SEL_MenuHandler confirm, marmot::SEL_MenuHandler cancel,
                      const char* cancelCaption, float captionRaise);
// Shows or hides the main scene's bottom menu.
void showBottomMenu(bool shown);
// Exactly the entry at `index` of a list of selectable records is selected;
// its instance id is copied to `selectedId`.
void markSelection(marmot::MMArray* list, int index, std::string* selectedId);
// The index in a list of selectable records of the one whose instance id is
// `id`; -1 when the list holds none (an empty id included).
int indexOfSelectable(marmot::MMArray* list, const std::string& id);
// Reloads a list where it stands (the offset goes through the remembered
// slot of `panelType`, as every list screen's does).
void reloadKeepingOffset(MMTableViewLayer* table, marmot::MMArray* list, int cellType, int panelType);
// The selection mark ("bg_0010.png") at the holder's centre, or none.
void showSelectionMark(marmot::MMSprite* holder, bool selected);

}  // namespace ItemScreens
