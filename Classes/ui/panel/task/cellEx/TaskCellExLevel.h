#pragma once

#include "Classes/ui/panel/task/cellEx/TaskCellEx.h"

class Character;

// A regular level row: name, stars, the leading enemy's head, the attack
// button ("闯") with the ingot marker when a paid reset is on offer.
class TaskCellExLevel : public TaskCellEx {
public:
    static TaskCellExLevel* create();
    bool init() { return true; }

    void setData(marmot::MMObject* data) override;
    void menuClick(marmot::MMObject* data) override;

    void optAttackBtn(TaskLevel* level);
    // Stars 0 to n - 1 earned, the rest not.
    void optStarNode(int stars);
    void optHeadNode(const Character* character);
};
