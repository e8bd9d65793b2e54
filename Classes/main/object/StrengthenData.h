#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// One row of the companion strengthen table ("XNpcStrengthen.csv"), or the
// increments of one strengthen step (PersonManager::optStrengthenAdd).
class StrengthenData : public marmot::MMObject {
public:
    std::string quality;
    std::string diyerLv;
    std::string attackAdd;
    std::string defendAdd;
    std::string hpAdd;
    std::string mpAdd;
};
