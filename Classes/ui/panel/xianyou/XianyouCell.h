#pragma once

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class NPC;

// One row of the companion list (cell type 14, layout "XianyouCell"):
// portrait on its quality background, name with "+" and the rank, level,
// battle power, lineup mark, the owned/needed count of the next rank's items
// and the rank button ("进阶", or "降阶" at the rank limit), which asks the
// panel for the rank-up screen or the rank-down question. The portrait opens
// the companion detail. The companion is kept while shown; the panel is not
// retained.
class XianyouCell : public TableCell {
public:
    XianyouCell() = default;
    ~XianyouCell() override;
    static XianyouCell* create();
    bool init() override;
    void onExit() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows an NPC.
    void setData(marmot::MMObject* npc) override;
    void setParentPanel(MMPanel* panel) override;
    void setMenuTouchPriority(int priority) override;

    // The lineup mark shows for a position other than 0.
    void showShangzhen(int position);
    void callBackBtn(marmot::MMObject* sender);
    void callBackIconBtn(marmot::MMObject* sender);

    NPC* getNpc() const { return m_pNpc; }
    marmot::MMLabelTTF* getButtonCaption() const { return btnFont; }
    marmot::MMLabelTTF* getNeedCount() const { return m_pNeedCount; }
    marmot::MMLabelTTF* getGradeLabel() const { return m_pGradeLabel; }
    marmot::MMSprite* getTeamMark() const { return m_sTeamSprite; }
    marmot::MMMenuItemImage* getRankButton() const { return m_pBtn; }
    marmot::MMMenuItemImage* getIconButton() const { return m_IconBtn; }

private:
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_pBtn = nullptr;
    marmot::MMMenuItemImage* m_IconBtn = nullptr;
    marmot::MMLabelTTF* m_pNameLabel = nullptr;
    marmot::MMLabelTTF* m_pValueLabel = nullptr;
    marmot::MMSprite* m_pIcon = nullptr;
    marmot::MMSprite* m_pIconBG = nullptr;
    marmot::MMLabelTTF* btnFont = nullptr;
    marmot::MMSprite* m_sMaxGrade = nullptr;
    marmot::MMSprite* m_sQuality = nullptr;
    marmot::MMLabelTTF* m_pGradeLabel = nullptr;
    marmot::MMSprite* m_sTeamSprite = nullptr;
    marmot::MMLabelTTF* m_pLvLabel = nullptr;
    marmot::MMLabelTTF* m_pNeedCount = nullptr;
    NPC* m_pNpc = nullptr;  // retained
    MMPanel* m_pParentPanel = nullptr;
};

class XianyouCellLoader : public marmot::extension::MMLayerLoader {
public:
    static XianyouCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
