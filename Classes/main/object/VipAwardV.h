#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// One row of the level-award table ("XRewardLevel.csv").
class VipAwardV : public marmot::MMObject {
public:
    std::string level;
    std::string npcId;
    std::string vipExp;
    std::string vipExpTitle;
    int index = 0;       // 0-based row position in the file
    bool taken = false;  // set by the level-award status reply
    std::string discipleSynopsis;
};
