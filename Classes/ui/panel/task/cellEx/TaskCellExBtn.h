#pragma once

#include "Classes/ui/panel/task/cellEx/TaskCellEx.h"

// The button row to the next scene ("继续冒险"); its data is the current
// scene's id, which is the next scene's index.
class TaskCellExBtn : public TaskCellEx {
public:
    static TaskCellExBtn* create();
    bool init() { return true; }

    void setData(marmot::MMObject* data) override;
    void menuClick(marmot::MMObject* data) override;
};
