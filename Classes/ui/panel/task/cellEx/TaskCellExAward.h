#pragma once

#include "Classes/ui/panel/task/cellEx/TaskCellEx.h"

class AwardV;

// A scene's all-three-star award row ("领取"): the award's head opens its
// detail, the button claims it with "EatPeach <scene id>".
class TaskCellExAward : public TaskCellEx {
public:
    static TaskCellExAward* create();
    bool init() { return true; }

    void setData(marmot::MMObject* data) override;
    void menuClick(marmot::MMObject* data) override;
    void iconClick(marmot::MMObject* data) override;

    void optHeadNode(AwardV* award);
};
