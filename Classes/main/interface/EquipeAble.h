#pragma once

#include <string>

// Mix-in of what a companion can wear: the instance id of the wearer, "0"
// when nobody wears it.
class EquipeAble {
public:
    std::string equiptorid = "0";

    bool isWorn() const { return equiptorid != "0"; }
};
