#ifndef CLASSES_UI_PANEL_ZHENRONG_TEAMCHANGECELL_H
#define CLASSES_UI_PANEL_ZHENRONG_TEAMCHANGECELL_H

#include <string>

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMSprite;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot
class NPC;

// The card of one lineup position in the formation screen's arrange view
// (layout "TeamChangeCell"): portrait, name, grade, level, quality and battle
// power, a swap button and a selection frame.
class TeamChangeCell : public TableCell {
public:
    TeamChangeCell() = default;
    ~TeamChangeCell() override;

    // Autoreleased; null when init fails.
    static TeamChangeCell* create();
    bool init() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // An NPC (kept, not retained); anything else keeps the old texts.
    void setData(marmot::MMObject* data) override;
    // The swap button and its caption together.
    void setShow(bool show);
    void setSelect(bool select);
    void disappearAll();
    // The shown companion's instance id; "" before any companion.
    std::string getNpcData() const;
    // Swap: the parent's callbackFromSubUI(0, own tag as decimal text).
    void huan(marmot::MMObject* sender);

    marmot::MMLabelTTF* getNameLabel() const { return m_name; }
    marmot::MMLabelTTF* getGradeLabel() const { return m_grade; }
    marmot::MMLabelTTF* getLevelLabel() const { return m_lv; }
    // Holds the battle power's figure pictures.
    marmot::MMLabelTTF* getPowerLabel() const { return m_bp; }
    marmot::MMSprite* getPortrait() const { return m_head; }
    marmot::MMSprite* getPortraitBackground() const { return m_headBG; }
    marmot::MMSprite* getQualityBadge() const { return m_nClass; }
    marmot::MMMenu* getSwapMenu() const { return m_m1; }
    marmot::extension::MMScale9Sprite* getSelectSprite() const { return m_sSelectSprite; }

private:
    marmot::MMLabelTTF* m_name = nullptr;
    marmot::MMSprite* m_head = nullptr;
    marmot::MMSprite* m_nClass = nullptr;
    marmot::MMLabelTTF* m_lv = nullptr;
    marmot::MMMenu* m_m1 = nullptr;
    marmot::MMSprite* m_l1 = nullptr;
    marmot::MMSprite* m_headBG = nullptr;
    marmot::MMLabelTTF* m_grade = nullptr;
    marmot::MMLabelTTF* m_bp = nullptr;
    marmot::extension::MMScale9Sprite* m_sSelectSprite = nullptr;
    NPC* m_npc = nullptr;  // retained
};

class TeamChangeCellLoader : public marmot::extension::MMLayerLoader {
public:
    static TeamChangeCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
