#pragma once

#include "Classes/ui/panel/task/cellEx/TaskCellEx.h"

// An exploration level row ("探索"): open once every ordinary level of the
// scene has three stars; no paid reset.
class TaskCellExLevelEx : public TaskCellEx {
public:
    static TaskCellExLevelEx* create();
    bool init() { return true; }

    void setData(marmot::MMObject* data) override;
    void menuClick(marmot::MMObject* data) override;
};
