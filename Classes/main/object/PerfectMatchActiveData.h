#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// One relation link as the protector screens list it: whose link, and its name.
class PerfectMatchActiveData : public marmot::MMObject {
public:
    std::string ownerName;
    std::string relationName;
};
