#pragma once

#include <string>

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMArray;
class MMNode;
}  // namespace marmot
class Character;
class XianyouSalvationPanel;

// One row of the release screen (cell type 41, layout "XianyouSalvationCell"):
// up to two candidates, companions or spirit stones, in the slot nodes
// m_pCell0 and m_pCell1 (children by tag: 1 background, 2 portrait, 4 count
// background, 5 hexagon quality, 6 selection mark, 7 name, 8 count; buttons
// 100 and 101 "callBackBtn"). A tap on a companion toggles it; a tap on a
// single stone takes it (until the rows refill); a tap on a kind held more
// than once opens the count picker. Each step is told to the release screen.
// The panel is not retained. Main thread only.
class XianyouSalvationCell : public TableCell {
public:
    XianyouSalvationCell();
    ~XianyouSalvationCell() override;
    static XianyouSalvationCell* create();
    bool init() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // An MMArray of one or two Character records.
    void setData(marmot::MMObject* entries) override;
    void setParentPanel(MMPanel* panel) override;
    void setMenuTouchPriority(int priority) override;

    void showNode(marmot::MMNode* node, Character* candidate, int slot);
    void callBackBtn(marmot::MMObject* sender);

    marmot::MMNode* getSlotNode(int slot) const { return slot == 0 ? m_pCell0 : m_pCell1; }
    // Borrowed: the candidate shown in a slot, or null.
    Character* getEntry(int slot) const;
    int getRemaining(int slot) const { return m_remaining[slot & 1]; }

private:
    marmot::MMNode* m_pCell0 = nullptr;
    marmot::MMNode* m_pCell1 = nullptr;
    XianyouSalvationPanel* m_pParentPanel = nullptr;
    marmot::MMArray* m_pEntries = nullptr;  // retained: the row of the release screen
    marmot::MMArray* m_pSlotNodes = nullptr;  // retained: the layout's two slots
    int m_remaining[2] = {1, 1};
    std::string m_ids[2] = {"0", "0"};
    int m_merits[2] = {0, 0};
};

class XianyouSalvationCellLoader : public marmot::extension::MMLayerLoader {
public:
    static XianyouSalvationCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
