#pragma once

#include <string>

#include "Classes/main/interface/EquipeAble.h"
#include "Classes/main/interface/SelectObjectData.h"
#include "Classes/main/object/HorseData.h"

// An owned mount: its kind plus what the server sends for it; equiptorid
// names the companion riding it.
class HorseOne : public HorseData, public EquipeAble, public SelectObjectData {
public:
    HorseOne() = default;
    ~HorseOne() override = default;

    std::string instanceId;
    std::string level;
    std::string attack;
    std::string defense;
    std::string hp;
    std::string magic;
    bool satisfied = false;
};
