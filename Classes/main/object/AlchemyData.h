#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// One recipe, a row of "XAlchemistRecipe.csv". A missing column keeps the
// default, so a recipe without its opening level opens at 99.
class AlchemyData : public marmot::MMObject {
public:
    std::string m_id = "0";                    // argument of "MakeAlchemist"
    std::string m_goldMetallurgyType = "0";    // "0" type 0, "1" type 1, else type 2
    std::string m_needGoldMetallurgyLv = "99"; // alchemy level at which it opens
    std::string m_getEXP = "0";                // alchemy experience it gives
    std::string m_needStr = "0";               // materials, award texts joined by "|"
    std::string m_awardStr = "0";              // products, the same form
};

// One row of "XAlchemistExp.csv"; row k of the file stands for level k.
class AlchemyLevelData : public marmot::MMObject {
public:
    std::string m_id = "0";
    std::string m_upgradeExp = "0";  // the goal while one level below this row
    std::string m_rewardStr;         // the level-up awards of this level
};
