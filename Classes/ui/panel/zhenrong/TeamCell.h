#ifndef CLASSES_UI_PANEL_ZHENRONG_TEAMCELL_H
#define CLASSES_UI_PANEL_ZHENRONG_TEAMCELL_H

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMSprite;
}  // namespace marmot
class HorseOne;
class NPC;

// A row of the formation list (cell type 12, layout "TeamCell"): a bench
// companion (or a mount) with portrait, name, grade, level, quality, battle
// power, the in-lineup mark and the selection mark. The portrait opens the
// detail; the row selects the companion on its formation screen.
class TeamCell : public TableCell {
public:
    // Kind shown.
    enum { kCompanion = 0, kMount = 1 };

    TeamCell() = default;
    ~TeamCell() override;

    // Autoreleased; null when init fails.
    static TeamCell* create();
    // The row's own touch priority becomes -563.
    bool init() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // An NPC or a HorseOne (kept, not retained: the list's array holds it).
    void setData(marmot::MMObject* data) override;
    void selected(int index) override;
    void setParentPanel(MMPanel* panel) override { m_parentPanel = panel; }
    // The row's menu keeps its own priority.
    void setMenuTouchPriority(int priority) override {}

    void callBackIconBtn(marmot::MMObject* sender);
    void callBackSelect(marmot::MMObject* sender);

    int getKind() const { return m_kind; }
    NPC* getCompanion() const { return m_npc; }
    marmot::MMLabelTTF* getNameLabel() const { return m_name; }
    marmot::MMLabelTTF* getLevelLabel() const { return m_lv; }
    marmot::MMSprite* getHead() const { return m_head; }
    marmot::MMLabelTTF* getInPos() const { return m_inPos; }
    marmot::MMSprite* getSelectIcon() const { return m_selectIcon; }
    marmot::MMLabelTTF* getBattlePower() const { return m_bp; }

private:
    marmot::MMLabelTTF* m_name = nullptr;
    marmot::MMLabelTTF* m_lv = nullptr;
    marmot::MMSprite* m_head = nullptr;
    marmot::MMSprite* m_nClass = nullptr;
    marmot::MMLabelTTF* m_bp = nullptr;
    marmot::MMLabelTTF* m_inPos = nullptr;
    marmot::MMSprite* m_headBG = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMLabelTTF* m_grade = nullptr;
    marmot::MMSprite* m_pBattlePowerExplain = nullptr;
    marmot::MMSprite* m_selectIcon = nullptr;
    NPC* m_npc = nullptr;  // retained
    HorseOne* m_horse = nullptr;  // retained
    int m_kind = kCompanion;
    MMPanel* m_parentPanel = nullptr;  // not retained
};

class TeamCellLoader : public marmot::extension::MMLayerLoader {
public:
    static TeamCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
