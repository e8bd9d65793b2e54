#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// The award of one run of a sweep, for the sweep-result popup.
class TaskAttackAwardData : public marmot::MMObject {
public:
    std::string levelId;
    std::string coin = "0";
    std::string times = "0";  // number of the run, from 1
    std::string exp;          // experience of the run's first companion award
    std::string otherAward;   // award text of the run's further award
};
