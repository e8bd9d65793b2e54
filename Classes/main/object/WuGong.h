#pragma once

#include <string>

#include "Classes/main/interface/IllustrationData.h"
#include "Classes/main/interface/QualityAble.h"
#include "marmot/cocoa/MMObject.h"

// A magic item kind: one row of the magic-item table.
class WuGong : public marmot::MMObject, public QualityAble, public IllustrationData {
public:
    WuGong() = default;
    ~WuGong() override = default;

    std::string id;  // type id
    std::string code;
    std::string name;
    std::string description;
    std::string baseBattlePower;
    bool satisfied = false;  // the server's satisfied flag (owned magic items)
};
