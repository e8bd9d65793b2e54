#pragma once

#include <string>

#include "Classes/main/interface/IllustrationData.h"
#include "Classes/main/interface/QualityAble.h"
#include "marmot/cocoa/MMObject.h"

// A mount kind: one row of the mount table.
class HorseData : public marmot::MMObject, public QualityAble, public IllustrationData {
public:
    HorseData() { gallaryIndex = "0"; }
    ~HorseData() override = default;

    static constexpr int kGeniusSlots = 5;

    std::string id;  // type id
    std::string code;
    std::string name;
    std::string description;
    // Talent slots 0 to 4; a value not above 0 is an empty slot.
    std::string geniusIds[kGeniusSlots] = {"-1", "-1", "-1", "-1", "-1"};
};
