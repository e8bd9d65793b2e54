#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// A secret art: one row of the secret-art table, kept by ItemManager.
class Mifa : public marmot::MMObject {
public:
    Mifa() = default;
    ~Mifa() override = default;

    std::string id;
    std::string code;
    std::string name;
    std::string description;
    std::string addPower;
    std::string code1;
};
