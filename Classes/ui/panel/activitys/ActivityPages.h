#pragma once
// What the events hub's pages share: frames by name, the four award slots
// of the top-up and month card pages, the award list they own, the
// countdown labels, the player's holdings and the way to the top-up screen.

#include <cstdint>
#include <string>

class AwardData;
namespace marmot {
class MMArray;
class MMMenuItemImage;
class MMNode;
class MMObject;
class MMSprite;
}  // namespace marmot

namespace activity {

// Shows the frame on the sprite; a frame missing from the cache is logged
// and leaves the sprite as it is.
void showFrame(marmot::MMSprite* sprite, const char* name);
// Normal and selected frames of a button; missing frames leave it as it is.
void showButtonFrames(marmot::MMMenuItemImage* button, const char* normal, const char* selected);
// "bt_normal_001.png"/"bt_down_001.png" for a claimable row, else
// "bt_disable_001.png" for both (the look only: the handler decides again).
void showClaimLook(marmot::MMMenuItemImage* button, bool claimable);

// Takes every record out of an award list the page owns and deletes it.
void clearAwardList(marmot::MMArray* list);
// The four slots of `awardsNode` (nodes tagged 1 to 4, their icon buttons
// 11 to 14 in the menu tagged 10) from the list; `label` gives a slot's name
// text. Slots without an entry are hidden with their icon button.
void showAwardSlots(marmot::MMNode* awardsNode, marmot::MMArray* list, std::string (*label)(AwardData*, void*),
                    void* context);
// The list entry that an icon button (tag 11 to 14) shows, or null.
AwardData* awardOfIcon(marmot::MMArray* list, marmot::MMObject* icon);
// Opens an award's detail popup (kinds without one are ignored there).
void showAwardInfo(AwardData* award);

// Days, hours, minutes and seconds of `seconds` (0 for a negative time) on
// the four labels tagged 0 to 3 of `timeNode`.
void showCountdown(marmot::MMNode* timeNode, int64_t seconds);

// How much the player holds of a currency id: "40001" silver, "40002"
// ingots, "40003" merit, "40004" arena points; false for any other id.
bool currencyHeld(const std::string& typeId, std::string* amount);
// The count of that item in the player's bag, or "0".
std::string itemHeld(const std::string& typeId);

// Stores the hub page to come back to and posts "UIShowRechargeInActivity".
void showRechargeFrom(int pageType);

}  // namespace activity
