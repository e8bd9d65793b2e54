/*
 * Declares a layer that serves as both data source and delegate of a scrolling table. The table
 * view asks it for the row count, the row size and the row nodes, and reports touches and
 * scrolling back to it, while the rows themselves come from the one array passed to setData.
 */
#pragma once

#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMArray;
}

// The list of the sweep result popup: one TaskAttackCell per run of the
// sweep, the first run at the top.
class TaskAwardTable : public marmot::MMLayer,
                       public marmot::extension::MMTableViewDataSource,
                       public marmot::extension::MMTableViewDelegate {
public:
    static constexpr int kTableTag = 250;

    TaskAwardTable() = default;
    ~TaskAwardTable() override;

    // Autoreleased; null when init fails.
    static TaskAwardTable* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void setTouchPriority(int priority) override;

    // The runs (TaskAttackAwardData), retained.
    virtual marmot::MMArray* getData();
    virtual void setData(marmot::MMArray* runs);
    void scrollViewDidScroll(marmot::extension::MMScrollView* view) override;
    void scrollViewDidZoom(marmot::extension::MMScrollView* view) override;
    void tableCellTouched(marmot::extension::MMTableView* table, marmot::extension::MMTableViewCell* cell) override;
    marmot::MMSize tableCellSizeForIndex(marmot::extension::MMTableView* table, unsigned int index) override;
    // The table view asks for rows as they come into view, with an index below
    // numberOfCellsInTableView.
    marmot::extension::MMTableViewCell* tableCellAtIndex(marmot::extension::MMTableView* table,
                                                        unsigned int index) override;
    unsigned int numberOfCellsInTableView(marmot::extension::MMTableView* table) override;

    void reloadTable();
    // Borrowed.
    marmot::extension::MMTableView* getTableView();

private:
    // Null until setData supplies an array.
    marmot::MMArray* m_data = nullptr;
};
