/*
 * Carries one table row as plain text; fields start empty, so a number must be converted before
 * arithmetic.
 */
#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// One VIP level ("XVip.csv").
class VIPData : public marmot::MMObject {
public:
    std::string id;
    std::string level;
    std::string exp;
    std::string buyStaminaLimit;
    std::string trainHorseLimit;
    std::string description;
    std::string vipAwardID;
    std::string dailyArenaPoint;
};
