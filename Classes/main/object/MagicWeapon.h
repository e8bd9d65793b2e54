#pragma once

#include <string>

#include "Classes/main/interface/EquipeAble.h"
#include "Classes/main/interface/SelectObjectData.h"
#include "Classes/main/object/WuGong.h"

// An owned magic item: its kind (copied from the template by
// ItemManager::copyMagicByType) plus what the server sends for it.
// equiptorid names the wearer; equippart the wearer's slot ("1" holds the
// wearer's innate magic item, "0" none).
class MagicWeapon : public WuGong, public EquipeAble, public SelectObjectData {
public:
    MagicWeapon() = default;
    ~MagicWeapon() override = default;

    std::string instanceId;
    std::string level;
    std::string equippart = "0";
    std::string exp;
    std::string nextlevelexp;
    int buffType = 0;  // 1 attack, 2 defense, 3 magic, 4 hp
    std::string buffValue;
    std::string power;
    std::string magicpower;
};
