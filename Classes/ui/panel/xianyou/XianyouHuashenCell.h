#pragma once

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMSprite;
}  // namespace marmot
class NPC;

// One row of the evolvable companions (cell type 16, layout
// "XianyouHuashenCell"): portrait, name, level and the evolution level out of
// the last one. Its button stores the companion in GameInfo and asks the
// panel for the evolution screen; the portrait opens the companion detail.
// The companion is kept while shown; the panel is not retained.
class XianyouHuashenCell : public TableCell {
public:
    XianyouHuashenCell() = default;
    ~XianyouHuashenCell() override;
    static XianyouHuashenCell* create();
    bool init() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows an NPC.
    void setData(marmot::MMObject* npc) override;
    void setParentPanel(MMPanel* panel) override;
    void setMenuTouchPriority(int priority) override;

    void callBackBtn(marmot::MMObject* sender);
    void callBackIconBtn(marmot::MMObject* sender);

    NPC* getNpc() const { return m_pNpc; }
    marmot::MMLabelTTF* getEvolveLevelLabel() const { return m_lHuashenLv; }

private:
    marmot::MMLabelTTF* m_pNameLabel = nullptr;
    marmot::MMLabelTTF* m_lHuashenLv = nullptr;
    marmot::MMLabelTTF* m_pBtnFt = nullptr;
    marmot::MMSprite* m_pIconBG = nullptr;
    marmot::MMSprite* m_pIcon = nullptr;
    marmot::MMLabelTTF* m_pLvLabel = nullptr;
    marmot::MMSprite* m_sQuality = nullptr;
    NPC* m_pNpc = nullptr;  // retained
    MMPanel* m_pParentPanel = nullptr;
};

class XianyouHuashenCellLoader : public marmot::extension::MMLayerLoader {
public:
    static XianyouHuashenCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
