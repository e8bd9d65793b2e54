/*
 * Holds a recipe as plain text with no logic of its own; every field, including all eight
 * requirement slots, starts as "0".
 */
#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// One fusion recipe ("XEvolution.csv").
class CombineBuddaData : public marmot::MMObject {
public:
    std::string id = "0";
    std::string targetId = "0";
    std::string requirement[8] = {"0", "0", "0", "0", "0", "0", "0", "0"};
    std::string drugCount = "0";
    std::string prerequisite = "0";
    std::string openLevel = "0";
    std::string vipRequirement = "0";
};
