#pragma once
// Small helpers the adventure hub's pages share.

namespace marmot {
class MMMenuItemImage;
class MMNode;
}  // namespace marmot

namespace adventure {

// The claim button's look: "bt_normal_001.png" / "bt_down_001.png" when it
// can claim, "bt_disable_001.png" for both otherwise. The look does not
// disable the button; its handler decides again.
void setClaimLook(marmot::MMMenuItemImage* button, bool claimable);

// The first item of the menu at tag 0 of the node, or null.
marmot::MMMenuItemImage* claimButtonIn(marmot::MMNode* btnNode);

// The player's level as a number (0 before sign-in).
int playerLevel();

}  // namespace adventure
