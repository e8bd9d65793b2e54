#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// One outcome of ghost harassment: 0 the player's ghost failed at a
// believer, 1 it succeeded, 2 another player's ghost harassed the player.
class TempleGoastResult : public marmot::MMObject {
public:
    int resultType = 0;
    std::string targetName;  // kinds 0 and 1
    std::string senderName;  // kind 2
};
