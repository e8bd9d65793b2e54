#pragma once

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMMenuItem;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class HorseOne;

// One row of the mount choice list (cell type 32, layout "HorseChoiceCell"):
// the mount with its rider, talent count and magic bonus, the selection
// highlight when it is the chosen row. A tap selects the row (through the
// panel, by the mount's select index); the info button opens the detail in
// its view-only form. The row retains its mount; the panel is not retained.
class HorseChoiceCell : public TableCell {
public:
    static constexpr int kHighlightTag = 100;

    HorseChoiceCell() = default;
    ~HorseChoiceCell() override;
    static HorseChoiceCell* create();
    bool init() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // A HorseOne; anything else empties the row's mount and keeps the drawing.
    void setData(marmot::MMObject* data) override;
    void setParentPanel(MMPanel* panel) override;
    // The row's buttons answer one step before the list.
    void setMenuTouchPriority(int priority) override;

    void callBackSelected(marmot::MMObject* sender);
    void showInfo(marmot::MMObject* sender);
    void showEquiped(const std::string& riderId);

    HorseOne* getHorse() const { return m_pHorse; }
    marmot::MMMenuItem* getSelectButton() const { return m_pSelectedBtn; }
    marmot::MMNode* getHighlightHolder() const { return m_sSelectSprite; }
    marmot::MMLabelTTF* getTalentLabel() const { return m_lTalentLabel; }

private:
    marmot::MMLabelTTF* name = nullptr;
    marmot::MMLabelTTF* lv = nullptr;
    marmot::MMSprite* head = nullptr;
    marmot::MMSprite* nClass = nullptr;
    marmot::MMLabelTTF* m_lEquipToLabel = nullptr;
    marmot::MMMenuItemImage* m_sIconBG = nullptr;
    marmot::MMNode* m_pSubLayer = nullptr;
    marmot::MMLabelTTF* m_lTalentLabel = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItem* m_pSelectedBtn = nullptr;
    marmot::MMNode* m_sSelectSprite = nullptr;
    marmot::MMLabelTTF* magicAdd = nullptr;
    marmot::MMNode* equipToExplain = nullptr;
    MMPanel* m_pParentPanel = nullptr;
    HorseOne* m_pHorse = nullptr;  // retained
};

class HorseChoiceCellLoader : public marmot::extension::MMLayerLoader {
public:
    static HorseChoiceCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
