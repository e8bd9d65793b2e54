#pragma once

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMArray;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class NPC;
class PerfectMatchActiveData;

// One candidate of the team choice (layout "TempleTeamCell"): the
// companion's portrait in its quality button and up to two of the lineup's
// perfect-match links it would complete ("name（link）"). A tap on the
// portrait opens the companion's details unless it ended a scroll.
// Main thread only.
class TempleTeamCell : public TableCell {
public:
    TempleTeamCell() = default;
    ~TempleTeamCell() override;
    // Autoreleased; null when init fails.
    static TempleTeamCell* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // An NPC; anything else clears the shown companion.
    void setData(marmot::MMObject* data) override;
    // Moves the shared selection mark onto this row.
    void selected(int index) override;
    void setParentPanel(MMPanel* panel) override;
    // The row p - 1, its menu p (when the menu is bound).
    void setMenuTouchPriority(int priority) override;

    void callBackIconBtn(marmot::MMObject* sender = nullptr);
    // Shows `entry` in a caption node, or hides the node without one.
    void showPerfectMatchInfo(marmot::MMNode* node, PerfectMatchActiveData* entry);

    // Read-only views for tests.
    NPC* getNpc() const { return m_npc; }
    marmot::MMSprite* getIcon() const { return m_sIcon; }
    marmot::MMNode* getCaptionNode(int index) const;
    marmot::MMArray* getEntries() const { return m_entries; }

private:
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_pIconBg = nullptr;
    marmot::MMSprite* m_sIcon = nullptr;
    marmot::MMNode* perfectMatchNode1 = nullptr;
    marmot::MMNode* perfectMatchNode2 = nullptr;
    NPC* m_npc = nullptr;  // retained
    MMPanel* m_panel = nullptr;  // not retained, not read
    marmot::MMArray* m_entries = nullptr;
    marmot::MMArray* m_captionNodes = nullptr;
};

class TempleTeamCellLoader : public marmot::extension::MMLayerLoader {
public:
    static TempleTeamCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
