#pragma once

#include <string>

#include "marmot/cocoa/MMObject.h"

// One row of the evolution table ("XNpcEvolution.csv"); id is the evolution level.
class HuashenData : public marmot::MMObject {
public:
    std::string id = "0";
    std::string consumeMerit = "0";
    std::string buffAttack = "0";
    std::string buffDefense = "0";
    std::string buffHp = "0";
    std::string buffMagic = "0";
    std::string drugNum = "0";
};
