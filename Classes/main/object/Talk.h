#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// One dialogue line of a level battle (a row of "XLevelTalk.csv").
class Talk : public marmot::MMObject {
public:
    std::string levelId;      // the talk id: the level the line belongs to
    std::string sequenceNum;  // stored; the file's order is the order spoken
    std::string qianhou;      // "2": after the battle; anything else: before it
    std::string speakerSide;  // first character '0' the attacking side, '1' the defending one
    std::string talkAbout;    // the line
};
