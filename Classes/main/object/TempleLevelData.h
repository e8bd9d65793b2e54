#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// One row of "XTempleExp.csv": a temple level. Every value is the column's
// text as read, empty when the column is missing; rewardStr is an award
// text ("kind:id:count|...").
class TempleLevelData : public marmot::MMObject {
public:
    std::string level;
    std::string name;
    std::string code;
    std::string believerRequirement;
    std::string backgroundPeople;
    std::string rewardStr;
};
