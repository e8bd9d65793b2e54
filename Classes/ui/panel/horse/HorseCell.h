#pragma once

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class HorseOne;

// One row of the mount list in list mode (cell type 18, layout "HorseCell"):
// icon on its quality background, name, level, magic bonus, talent count and
// rider. A ridden mount offers its talents, a free one its release; the icon
// opens the detail. The row retains its mount, so a list refresh while it is
// shown never leaves it on a freed record; the panel is not retained (it
// owns the list).
class HorseCell : public TableCell {
public:
    HorseCell() = default;
    ~HorseCell() override;
    static HorseCell* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // A HorseOne; anything else empties the row's mount and leaves the drawing.
    void setData(marmot::MMObject* data) override;
    void setParentPanel(MMPanel* panel) override;
    // The row's buttons answer one step before the list.
    void setMenuTouchPriority(int priority) override;
    // Rider caption and name with the text group at (0, 0), or hidden with
    // the group at (0, -10); the talent or the release group to match.
    void showEquiped(const std::string& riderId);

    void onAbandon(marmot::MMObject* sender);
    void onTalent(marmot::MMObject* sender);
    void callBackHorseInfoBtn(marmot::MMObject* sender);

    HorseOne* getHorse() const { return m_pHorse; }
    marmot::MMNode* getTalentNode() const { return m_talentNode; }
    marmot::MMNode* getAbandonNode() const { return m_abandonNode; }
    marmot::MMMenuItemImage* getIconButton() const { return m_pIconBtn; }
    marmot::MMLabelTTF* getTalentLabel() const { return m_lTalentLabel; }

protected:
    void keep(HorseOne* horse);

    marmot::MMSprite* m_pIcon = nullptr;
    marmot::MMLabelTTF* m_pHorseName = nullptr;
    marmot::MMSprite* m_pHorseClass = nullptr;
    marmot::MMLabelTTF* m_pLevelLabel = nullptr;
    marmot::MMLabelTTF* m_pEquipTo = nullptr;
    marmot::MMMenuItemImage* m_pIconBtn = nullptr;
    marmot::MMNode* m_pSubLayer = nullptr;
    marmot::MMLabelTTF* m_lTalentLabel = nullptr;
    marmot::MMLabelTTF* m_magicAdd = nullptr;
    marmot::MMLabelTTF* equipToExplain = nullptr;
    marmot::MMLabelTTF* abandonFont = nullptr;
    marmot::MMLabelTTF* talentFont = nullptr;
    marmot::MMMenuItemImage* m_pReleaseBtn = nullptr;
    MMPanel* m_pParentPanel = nullptr;
    HorseOne* m_pHorse = nullptr;  // retained
    marmot::MMNode* m_talentNode = nullptr;
    marmot::MMNode* m_abandonNode = nullptr;
};

class HorseCellLoader : public marmot::extension::MMLayerLoader {
public:
    static HorseCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
