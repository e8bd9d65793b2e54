#pragma once

#include <string>

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMNode;
class MMSprite;
}  // namespace marmot

// The nodes the arena's two award rows (LingJiangLayer, RankAwardCell) bind
// from their shared layout "LingJiangLayer", retained while bound, and what
// both do with them: the claim button's normal or greyed look, and freeing
// the icon's texture when the row shows another icon or goes.
struct AwardRowMembers {
    ~AwardRowMembers();
    // False for a name that is not one of these.
    bool bind(const std::string& member, marmot::MMNode* node);
    // A missing node is a fault of the layout: named in the log, false.
    bool complete(const char* owner) const;
    // The normal look ("bt_normal_001.png", pressed "bt_down_001.png") or
    // the greyed one ("bt_disable_001.png"); the button stays enabled.
    void showBtnNormal(bool normal);
    // Drops the texture the icon shows from the texture cache.
    void releaseIconTexture();
    // Shows a frame in the icon; a frame that is not loaded shows
    // "friend000_b.png".
    void showIcon(const std::string& frame);

    marmot::MMLabelTTF* name = nullptr;
    marmot::MMLabelTTF* des = nullptr;
    marmot::MMSprite* head = nullptr;
    marmot::MMLabelTTF* fl1 = nullptr;
    marmot::MMMenu* m1 = nullptr;
    marmot::MMMenuItemImage* m_sIconBG = nullptr;
    marmot::MMMenuItemImage* m_pBtn = nullptr;
    marmot::MMSprite* m_sGetSprite = nullptr;
    marmot::MMSprite* fragmentSprite = nullptr;
};
