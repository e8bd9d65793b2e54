#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// One row of the player-level table ("XPlayer.csv").
class XPlayerData : public marmot::MMObject {
public:
    std::string id = "0";           // the player level
    std::string upgradeNeed = "0";
    std::string rewardStr;
};
