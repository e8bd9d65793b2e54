#pragma once

#include <string>

#include "Classes/main/object/Info.h"

// One row of the six-path tower's level table ("XLevelSix.csv"); the entry id
// is Info's typeId. The three difficulties of a level are consecutive ids.
// Every value is kept as the table's text.
class Liudao : public Info {
public:
    Liudao() = default;
    ~Liudao() override = default;

    std::string groupID;                  // the tier; screens show groupID - 100
    std::string firstWinItemDisplayCode;  // kept, not shown
    std::string groupName;
    std::string stance1;     // companion type whose portrait stands on the entry
    std::string npcCount;    // opponents of the entry
    std::string levelIndex;  // 1-based floor within the tier
    std::string baseMerit;   // kept, not shown
    std::string baseCoin;
    std::string awardStr;    // first-win award, "kind:id:count"
};
