#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// One login day of the newcomer awards that is not yet taken: its day
// number, whether it can be taken now and up to three award texts
// ("kind:id:count", "0" for an empty slot).
class NoviceWelfareData : public marmot::MMObject {
public:
    static constexpr int kAwards = 3;
    int dayIndex = 0;
    bool taken = true;
    bool canTake = false;
    std::string awardStrs[kAwards] = {"0", "0", "0"};
};
