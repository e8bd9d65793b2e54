#ifndef CLASSES_UI_PANEL_AWARD_AWARDCELL_H
#define CLASSES_UI_PANEL_AWARD_AWARDCELL_H

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class AwardData;

// A row of the award list (cell type 24, layout "AwardCell"): the award's
// icon on its quality background (a button that opens the award's detail),
// its name and count, and the soul-stone badge.
class AwardCell : public TableCell {
public:
    AwardCell() = default;
    ~AwardCell() override;

    // Autoreleased; null when init fails.
    static AwardCell* create();
    bool init() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Fills the row from an AwardData, kept while shown; anything else is
    // ignored.
    void setData(marmot::MMObject* data) override;
    // The row's menu takes the list's priority.
    void setMenuTouchPriority(int priority) override;
    // The icon: the award's detail, also right after a scroll.
    void callBackIcon(marmot::MMObject* sender);

    AwardData* getAward() const { return m_award; }
    marmot::MMSprite* getIcon() const { return m_sIcon; }
    marmot::MMMenuItemImage* getIconButton() const { return m_sIconBG; }
    marmot::MMLabelTTF* getNameLabel() const { return m_lName; }
    marmot::MMLabelTTF* getValueLabel() const { return m_lValue; }
    marmot::MMSprite* getFragmentSprite() const { return fragmentSprite; }
    marmot::MMMenu* getMenu() const { return m_pMenu; }

private:
    marmot::MMMenuItemImage* m_sIconBG = nullptr;
    marmot::MMSprite* m_sIcon = nullptr;
    marmot::MMLabelTTF* m_lName = nullptr;
    marmot::MMLabelTTF* m_lCount = nullptr;
    marmot::MMLabelTTF* m_lValue = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMSprite* fragmentSprite = nullptr;
    AwardData* m_award = nullptr;  // retained
};

class AwardCellLoader : public marmot::extension::MMLayerLoader {
public:
    static AwardCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
