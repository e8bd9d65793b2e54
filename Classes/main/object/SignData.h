#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// One sign-in award item (a row of "XRewardLogin.csv"); a column the table
// lacks keeps its default.
class SignData : public marmot::MMObject {
public:
    std::string id = "1";
    std::string itemID = "40097";
    std::string count = "100";
};
