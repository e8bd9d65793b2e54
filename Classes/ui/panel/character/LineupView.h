#ifndef CLASSES_UI_PANEL_CHARACTER_LINEUPVIEW_H
#define CLASSES_UI_PANEL_CHARACTER_LINEUPVIEW_H

#include <array>
#include <functional>
#include <string>

#include "marmot/MMTypes.h"

namespace marmot {
class MMLabelTTF;
class MMMenuItemImage;
class MMNode;
class MMProgressTimer;
class MMSprite;
}  // namespace marmot
class Equipe;
class HorseOne;
class MagicWeapon;
class NPC;

// The layout members that the own lineup screen and another player's lineup
// popup share (stat block, the equipment and magic-item columns, the mount
// slot, the relation list and the experience bar) and the drawing of one
// member into them. Each bound node is retained until the view is destroyed.
// Groups index 0-2 the magic-item slots, 3-5 the equipment slots and 6 the
// mount (level labels, add hints and frames), as the layouts number them.
class LineupView {
public:
    // Tag of the experience bar timer under "nodeSubHead".
    static constexpr int kExpBarTag = 201;

    // Where a member's things are found, and how the slots look.
    struct Source {
        std::function<Equipe*(int type, const std::string& memberId)> equip;
        std::function<MagicWeapon*(int part, const std::string& memberId)> magic;
        std::function<HorseOne*(const std::string& memberId)> mount;
        // Null: empty slots never blink (another player's lineup).
        std::function<bool(int type, const std::string& memberId)> canFillEquip;
        std::function<bool(const std::string& memberId)> canFillMagic;
        std::function<bool()> canFillMount;
        // Item backgrounds of the columns: the item frame (own) or the portrait frame (another's).
        bool portraitBackgrounds = false;
        marmot::mmColor3B activeRelation = {255, 248, 57};
        marmot::mmColor3B idleRelation = {240, 237, 233};
        // The battle power as a picture number (own) or as the label's text.
        bool picturePower = true;
    };

    LineupView() = default;
    ~LineupView();
    LineupView(const LineupView&) = delete;
    LineupView& operator=(const LineupView&) = delete;

    // Binds one of the shared names; false for any other name.
    bool bind(const char* name, marmot::MMNode* node);
    // After binding: the experience bar over "expPic" under "nodeSubHead",
    // "bp" and "exp" blank, the relation labels hidden.
    void setUp();

    // The whole member: stat block, columns, experience, mount, relations.
    void drawMember(NPC* member, const Source& source, const std::string& exp, const std::string& nextLevelExp);
    void drawEquipment(NPC* member, const Source& source);
    void drawMagic(NPC* member, const Source& source);
    void drawMount(NPC* member, const Source& source);
    void drawRelations(NPC* member, const Source& source);
    // The bar from two decimal texts; a needed value below 1 counts as 1.
    static void setExpPercent(marmot::MMProgressTimer* bar, const std::string& current, const std::string& needed);
    // "e / n x 100" truncated, then "%", n below 1 counting as 1; not capped.
    static std::string expText(const std::string& exp, const std::string& nextLevelExp);
    // Fades a sprite in and out, a second each, forever.
    static void runAddIconAction(marmot::MMSprite* sprite);

    marmot::MMProgressTimer* expBar();

    marmot::MMLabelTTF* lv = nullptr;
    marmot::MMLabelTTF* name = nullptr;
    marmot::MMLabelTTF* grade = nullptr;
    marmot::MMSprite* nClass = nullptr;
    marmot::MMLabelTTF* gongCount = nullptr;
    marmot::MMLabelTTF* fangCount = nullptr;
    marmot::MMLabelTTF* xueCount = nullptr;
    marmot::MMLabelTTF* neiCount = nullptr;
    marmot::MMLabelTTF* bp = nullptr;
    marmot::MMLabelTTF* exp = nullptr;
    marmot::MMSprite* expPic = nullptr;
    std::array<marmot::MMMenuItemImage*, 3> equipBtns{};
    std::array<marmot::MMSprite*, 3> equipIcons{};
    std::array<marmot::MMMenuItemImage*, 3> magicBtns{};
    std::array<marmot::MMSprite*, 3> magicIcons{};
    marmot::MMMenuItemImage* horseBtn = nullptr;
    marmot::MMSprite* horseIcon = nullptr;
    std::array<marmot::MMLabelTTF*, 7> levelLabels{};
    std::array<marmot::MMSprite*, 7> addIcons{};
    std::array<marmot::MMSprite*, 7> iconFrames{};
    marmot::MMNode* magicEffect = nullptr;
    marmot::MMNode* wuqiEffect = nullptr;
    marmot::MMNode* horseEffect = nullptr;
    std::array<marmot::MMLabelTTF*, 6> yuanLabels{};
    std::array<marmot::MMSprite*, 6> yuanSprites{};
    marmot::MMNode* nodeSubHead = nullptr;
    marmot::MMNode* nodeSubMiddle = nullptr;
    marmot::MMNode* scrollNode = nullptr;

private:
    // One item slot: group index g, button, icon, the item's picture frame
    // (empty when none), its level and whether it lights up.
    void drawSlot(int group, marmot::MMMenuItemImage* button, marmot::MMSprite* icon, marmot::MMNode* effect,
                  bool filled, const std::string& frame, const std::string& quality, const std::string& level,
                  bool lit, const char* emptyFrame, bool blink, bool portraitBackground);
};

#endif
