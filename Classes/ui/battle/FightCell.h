#ifndef CLASSES_UI_BATTLE_FIGHTCELL_H
#define CLASSES_UI_BATTLE_FIGHTCELL_H

#include <cstdint>
#include <string>

#include "marmot/sprite_nodes/MMSprite.h"

namespace marmot {
class MMArray;
class MMInteger;
class MMLabelTTF;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot

class DT_BattleActor;

// One fighter on the battle field: quality frame, portrait with the fighter's
// name over its top edge (tag kNameTag), life bar with the life as a number,
// and the secret-art frame with its icon, all in one
// container around the cell's origin. Its tag is the low 32 bits of the
// fighter's id; the battle finds it by the whole id (getActorId). A fighter
// whose life reaches 0 turns grey and stays.
class FightCell : public marmot::MMSprite {
public:
    // Autoreleased.
    static FightCell* create();
    FightCell();
    ~FightCell() override;

    bool init() override;
    virtual int getGender();

    // Builds the cell for a DT_BattleActor (kept); `flip` mirrors the
    // portrait (the right-hand side).
    void setData(marmot::MMObject* actor, bool flip);
    // "bg_zhandou_015.png" (quality 1 and below) to "bg_zhandou_019.png" (5 and above).
    static std::string getQualityBg(int quality);
    // "bg_zhandou_mifa01.png" (quality 0 and below) to "bg_zhandou_mifa06.png" (5 and above).
    static std::string getMifaQualityBg(int quality);
    // Fills the secret-art frame with the icon of the first buff type; the
    // frame shows only when that secret art exists.
    void optMifaNode(marmot::MMNode* frame, marmot::MMArray* buffTypes);
    // Lowers the shown life by the damage (never below 0), updates the bar,
    // greys the fighter when its life is gone.
    void optInfoNode(marmot::MMInteger* damage);
    // Rebuilds the cell as a fighter of maximum life 1 (the indomitable effect).
    void optBuquInfo();
    // The secret-art frame (tag 251 in the container).
    marmot::MMNode* getMifaNode();

    // The fighter's whole id (0 before setData).
    int64_t getActorId() const;
    DT_BattleActor* getActor() const { return m_actor; }
    marmot::MMNode* getContainer() const { return m_container; }
    marmot::extension::MMScale9Sprite* getHpBar() const { return m_hpBar; }
    float getHpBarWidth() const { return m_hpBarWidth; }
    int getMaxHp() const { return m_maxHp; }
    // The life as the label shows it.
    int getShownHp();

    static const char* const kSheet;
    // The name label's tag in the container.
    static constexpr int kNameTag = 253;

private:
    marmot::MMLabelTTF* lifeLabel();

    int m_gender;  // Character::sexOf of the template's gender
    marmot::extension::MMScale9Sprite* m_hpBar;  // a child of the container
    float m_hpBarWidth;
    int m_maxHp;
    DT_BattleActor* m_actor;     // retained
    marmot::MMNode* m_container;  // the cell's child
};

#endif
