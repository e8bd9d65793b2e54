#pragma once

#include "extensions/GUI/MMScrollView/MMTableView.h"

// The level list's table view: it keeps the touch that ended last, so the
// list can tell a tap on a row's body from one in its expanded detail.
class TaskLevelTableView : public marmot::extension::MMTableView {
public:
    TaskLevelTableView() = default;
    ~TaskLevelTableView() override;

    // As MMTableView::create does: the view made with the size (and
    // container), autoreleased, the source set and the cells laid out.
    static TaskLevelTableView* create(marmot::extension::MMTableViewDataSource* source, marmot::MMSize size);
    static TaskLevelTableView* create(marmot::extension::MMTableViewDataSource* source, marmot::MMSize size,
                                      marmot::MMNode* container);

    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    // Borrowed; retained by the view.
    virtual marmot::MMTouch* getTouch();
    virtual void setTouch(marmot::MMTouch* touch);

private:
    marmot::MMTouch* m_touch = nullptr;
};
