#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// A ghost another player sent into the player's temple.
class TempleGhostInMy : public marmot::MMObject {
public:
    std::string senderId;  // decimal
    std::string senderName;
};
