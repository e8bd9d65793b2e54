#pragma once

#include <string>

// Mix-in of a companion's evolution bonus: the six values of the evolution
// row of its evolution level. Also made on its own, as the temporary result
// of PersonManager::getHuashenDataByLevel (the caller deletes it).
class HuashenAble {
public:
    std::string consumeMerit = "0";
    std::string buffAttack = "0";
    std::string buffDefense = "0";
    std::string buffHp = "0";
    std::string buffMagic = "0";
    std::string drugNum = "0";
};
