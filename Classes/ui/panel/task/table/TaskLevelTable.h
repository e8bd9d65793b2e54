#pragma once

#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

class DT_TaskLevel;

// The selected scene's level list: one TaskCell per row of the view model,
// a row expanded with its detail taking 588 points, the focused row scrolled
// to the top after every reload.
class TaskLevelTable : public marmot::MMLayer,
                       public marmot::extension::MMTableViewDataSource,
                       public marmot::extension::MMTableViewDelegate {
public:
    static constexpr int kTableTag = 251;
    static constexpr int kRowTag = 250;

    TaskLevelTable() = default;
    ~TaskLevelTable() override;

    // Autoreleased; null when init fails.
    static TaskLevelTable* create();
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

    // The list shown (retained).
    virtual DT_TaskLevel* getData();
    virtual void setData(DT_TaskLevel* list);

    void reloadTable();
    // Scrolls so that the row at `index` stands at the top (or the list
    // from its start when it fits).
    void topOffset(marmot::extension::MMTableView* view, int index);
    // Where a node of that size sits in row `index`: the top of the row.
    marmot::MMPoint positionInCell(const marmot::MMSize& size, int index);
    // Borrowed.
    marmot::extension::MMTableView* getTableView();

private:
    DT_TaskLevel* m_data = nullptr;
};
