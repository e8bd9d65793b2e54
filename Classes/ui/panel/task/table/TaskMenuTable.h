#pragma once

#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

class DT_TaskMenu;

// The horizontal row of scene buttons: open scenes in the normal look (the
// selected one highlighted), locked ones dimmed and inert; the selected
// button is centred after every reload.
class TaskMenuTable : public marmot::MMLayer,
                      public marmot::extension::MMTableViewDataSource,
                      public marmot::extension::MMTableViewDelegate {
public:
    static constexpr int kTableTag = 252;
    static constexpr int kButtonTag = 250;
    static constexpr int kLabelTag = 251;

    TaskMenuTable() = default;
    ~TaskMenuTable() override;

    // Autoreleased; null when init fails.
    static TaskMenuTable* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void scrollViewDidScroll(marmot::extension::MMScrollView* view) override;
    void scrollViewDidZoom(marmot::extension::MMScrollView* view) override;
    void tableCellTouched(marmot::extension::MMTableView* table, marmot::extension::MMTableViewCell* cell) override;
    marmot::MMSize tableCellSizeForIndex(marmot::extension::MMTableView* table, unsigned int index) override;
    marmot::extension::MMTableViewCell* tableCellAtIndex(marmot::extension::MMTableView* table,
                                                        unsigned int index) override;
    unsigned int numberOfCellsInTableView(marmot::extension::MMTableView* table) override;

    // The menu shown (retained).
    virtual DT_TaskMenu* getData();
    virtual void setData(DT_TaskMenu* menu);

    void reloadTable();
    // Scrolls so that the button at `index` stands in the middle, within the
    // list's bounds.
    void topOffset(marmot::extension::MMTableView* view, int index);
    // The look of one scene button.
    void optBtnStatus(marmot::MMNode* cell, unsigned int index);
    // Borrowed.
    marmot::extension::MMTableView* getTableView();
    const marmot::MMSize& getCellSize() const { return m_cellSize; }

private:
    DT_TaskMenu* m_data = nullptr;
    marmot::MMSize m_cellSize;
};
