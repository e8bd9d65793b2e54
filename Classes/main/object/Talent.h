#pragma once

#include <string>

#include "Classes/main/interface/QualityAble.h"
#include "marmot/cocoa/MMObject.h"

// An innate talent of companions and mounts ("XTalent.csv").
class Talent : public marmot::MMObject, public QualityAble {
public:
    std::string id;
    std::string inbornName;
    std::string description;
    std::string inbornType;
    std::string addFighting = "100";
};
