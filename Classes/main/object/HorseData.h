#pragma once

#include <string>

#include "Classes/main/interface/IllustrationData.h"
#include "Classes/main/interface/QualityAble.h"
#include "marmot/cocoa/MMObject.h"

// A mount kind: one row of the mount table. Every value is decimal text,
// converted where a screen computes with it.
class HorseData : public marmot::MMObject, public QualityAble, public IllustrationData {
public:
    HorseData() { gallaryIndex = "0"; }
    ~HorseData() override = default;

    static constexpr int kGeniusSlots = 5;

    std::string id;  // type id
    std::string code;
    std::string name;
    std::string description;
    std::string baseAttack;
    std::string baseDefense;
    std::string baseHp;
    std::string baseMagic;
    std::string attackGrowth;
    std::string defenseGrowth;
    std::string hpGrowth;
    std::string magicGrowth;
    // The talent of slot 0.
    std::string geniusTypeId;
    // How many of the five slots the kind may use; slots at or past it stay locked.
    std::string geniusMaxNumber;
    // Talent slots 0 to 4; a value not above 0 is an empty slot.
    std::string geniusIds[kGeniusSlots] = {"-1", "-1", "-1", "-1", "-1"};
    std::string freeAwardId;  // templates only
};
