#pragma once

#include <string>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMArray;
class MMLabelTTF;
class MMLayer;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot
class Equipe;
class MMTableViewLayer;

// The equipment choice list (panel type 27, a sub-panel): the pieces of one
// slot type that a companion may put on (not those it wears already), the
// karma piece, unworn pieces, higher quality and level first. A row tap
// selects; "确定" sends "Equip <companion> <piece>", "关闭" goes back. The
// reply returns to the screen that opened the list. Main thread only.
class EquipChoicePanel : public MMPanel {
public:
    EquipChoicePanel() = default;
    ~EquipChoicePanel() override;
    static EquipChoicePanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // A row's choose button: its index; no object.
    void callbackFromSubUI(int index, marmot::MMObject* unused) override;

    // Fills the list for a slot type (1 to 3) and a companion; called once,
    // right after the switch to the panel.
    void setEquipType(int slotType, const std::string& companionId);
    // "UIUpdateEquip": the list refilled from the player model where it
    // stood; a chosen piece he no longer holds is no longer chosen.
    void updateList(marmot::MMObject* unused);
    void makeSureChange(marmot::MMObject* sender = nullptr);
    void cancelChange(marmot::MMObject* sender = nullptr);

    marmot::MMArray* getList() const { return m_pList; }
    MMTableViewLayer* getTableViewLayer() const { return m_pTableView; }
    bool hasSelection() const { return m_hasSelection; }
    const std::string& getSelectedId() const { return m_selectedId; }

private:
    std::string m_companionId;
    int m_slotType = 0;
    marmot::MMArray* m_pList = nullptr;
    MMTableViewLayer* m_pTableView = nullptr;
    bool m_hasSelection = false;
    int m_selectedIndex = 0;
    std::string m_selectedId;
};

// One row of the equipment choice list (cell type 33, layout "EquipTeamCell").
class EquipTeamCell : public TableCell {
public:
    EquipTeamCell() = default;
    ~EquipTeamCell() override;
    static EquipTeamCell* create();
    bool init() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void setData(marmot::MMObject* entry) override;
    void setParentPanel(MMPanel* panel) override;
    void setMenuTouchPriority(int priority) override;
    void showInfo(marmot::MMObject* sender);
    void callBackSelected(marmot::MMObject* sender);

    Equipe* getPiece() const { return m_pPiece; }
    bool showsSelection() const;
    marmot::MMLabelTTF* getPersonLabel() const { return person; }

private:
    marmot::MMLabelTTF* name = nullptr;
    marmot::MMLabelTTF* lv = nullptr;
    marmot::MMSprite* pic = nullptr;
    marmot::MMSprite* nClass = nullptr;
    marmot::MMLabelTTF* m_lTalentLabel = nullptr;
    marmot::MMSprite* m_nTypes = nullptr;
    marmot::MMLabelTTF* person = nullptr;
    marmot::MMLabelTTF* value = nullptr;
    marmot::MMMenuItemImage* m_sIconBG = nullptr;
    marmot::MMLayer* m_pSubLayer = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_pSelectedBtn = nullptr;
    marmot::MMSprite* m_sSelectSprite = nullptr;
    marmot::MMSprite* m_sTalentSprite = nullptr;
    marmot::MMLabelTTF* equipToExplain = nullptr;
    marmot::extension::MMScale9Sprite* m_sTalentBg = nullptr;
    MMPanel* m_pPanel = nullptr;
    Equipe* m_pPiece = nullptr;  // retained
};

class EquipTeamCellLoader : public marmot::extension::MMLayerLoader {
public:
    static EquipTeamCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
