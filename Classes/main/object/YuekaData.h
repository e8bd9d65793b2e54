#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// The player's month card, as the last status or claim reply gave it; the
// client counts no days itself.
class YuekaData : public marmot::MMObject {
public:
    std::string vipDollarNeeded = "0";  // top-up that activates the card
    std::string vipLastDays = "0";      // days of privilege per activation
    bool activated = false;
    std::string accDollar = "0";      // topped up so far towards activation
    std::string remainingDays = "0";  // days of privilege left
    bool canTakeAward = false;        // today's award can be taken
};
