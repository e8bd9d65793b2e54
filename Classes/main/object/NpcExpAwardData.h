#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// One experience award of a companion, mount or item, as text.
class NpcExpAwardData : public marmot::MMObject {
public:
    std::string id;
    std::string exp;
    std::string levelup;  // "" when the award carries none
    std::string newexp;
    std::string oldlevel;
    std::string reserved;  // stays empty
    int type = 0;          // the wire ExpType, 1 to 4
};
