#pragma once

#include "Classes/framework/uiControl/MMPanel.h"

namespace marmot {
class MMArray;
class MMSprite;
namespace extension {
class MMScrollView;
}
}  // namespace marmot
class NPC;
class TempleTeamCell;

// The team choice of a protector slot (panel type 26): the bench companions
// that are no protector yet and would complete a perfect-match link of a
// lineup companion, one hand-placed row each in a scroll view, sortable by
// battle power. Confirming hands the marked row's companion to the
// protector layer (the parent); with no candidate, confirm leads to the
// market panel. While on stage the top menu's buttons are disabled.
// Main thread only.
class TempleTeamPanel : public MMPanel {
public:
    static constexpr int kListTag = 101;
    static constexpr int kCellTagBase = 100;
    static constexpr float kRowHeight = 152;

    TempleTeamPanel() = default;
    ~TempleTeamPanel() override;
    // Autoreleased; null when init fails.
    static TempleTeamPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Builds the whole panel from the player's companions.
    void setShowType();
    // Selector of a row's tap sprite (its tag is the row).
    void upSelect(marmot::MMObject* sprite);
    void makeSureChange(marmot::MMObject* sender = nullptr);
    void cancelChange(marmot::MMObject* sender = nullptr);
    // The header's toggle: an MMString "1" (descending) or "0" (ascending).
    void sortCallBack(marmot::MMNode* toggle, void* order) override;
    void showZeroCommand();

    // Read-only views for tests.
    marmot::MMArray* getCandidates() const { return m_candidates; }
    NPC* getSelected() const { return m_selected; }
    int getSelectedRow() const { return m_selectedRow; }
    marmot::extension::MMScrollView* getList();
    // The row cell of row i; null when there is none.
    TempleTeamCell* getCell(int row);
    // The tap sprite of row i; null when there is none.
    marmot::MMSprite* getTapSprite(int row);

private:
    NPC* candidateAt(int index) const;

    marmot::MMArray* m_candidates = nullptr;
    NPC* m_selected = nullptr;  // retained
    int m_selectedRow = -1;
};
