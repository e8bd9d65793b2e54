#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// One row of "XLevelTemple.csv": a temple task. Every value is the column's
// text as read, empty when the column is missing. The first character of
// taskType picks the action: '0' battle, '1' shake, '2' swipe, '3' none.
class TempleTaskData : public marmot::MMObject {
public:
    std::string id;
    std::string taskType;
    std::string name;
    std::string code;
    std::string request;
    std::string response1;
    std::string response2;
    std::string enemyTypeId;
    std::string cutType;
    std::string shakeType;
    std::string specialTargetId;
    std::string baseBelieverIncrease;
    std::string baseMeritIncrease;
};
