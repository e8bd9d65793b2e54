#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// One campaign level (a row of "XLevel.csv") with the player's progress on
// it. Values are the table's texts; `star` and `attackCountToday` stay empty
// until the first level-record reply ("0" after a reset). Ids above 50900 are
// the scenes' exploration levels.
class TaskLevel : public marmot::MMObject {
public:
    std::string id;
    std::string name;
    std::string groupID;    // id of the level's scene
    std::string groupName;  // the scene's name as the level table writes it
    std::string description;
    std::string monsterNum;
    std::string coinAward;
    std::string expAward;
    std::string staminaCost;
    std::string dailyLimit;
    std::string star;              // "0" to "3"; "0": not yet beaten
    std::string attackCountToday;  // attacks made today
    std::string stance1;           // type id of the leading enemy
    std::string clearanceAwardString;
    std::string rareAwardString;
    std::string difficulty;  // 0, 1 or 2: the row's background
    std::string roleName;
    std::string roleLv;

    // An exploration level (id above 50900).
    bool isExplore() const;
};
