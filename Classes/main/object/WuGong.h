#pragma once

#include <string>

#include "Classes/main/interface/IllustrationData.h"
#include "Classes/main/interface/QualityAble.h"
#include "marmot/cocoa/MMObject.h"

// A magic item kind: one row of the magic-item table (a template, kept by
// ItemManager), and the base of the owned magic item.
class WuGong : public marmot::MMObject, public QualityAble, public IllustrationData {
public:
    WuGong() = default;
    ~WuGong() override = default;

    std::string id;  // type id
    std::string code;
    std::string name;
    std::string description;
    std::string basePower;
    std::string baseAttack;
    std::string baseDefense;
    std::string baseHp;
    std::string baseMagic;
    std::string category;
    std::string affectScope;  // 0 single, 1 group, 2 boost
    std::string increment;
    std::string attackGrowth;
    std::string defenseGrowth;
    std::string hpGrowth;
    std::string magicGrowth;
    std::string baseMagicPower;
    std::string magicPowerIncrement;
    std::string magicPowerType;
    std::string performType;
    float triggerProbability = 0;
    std::string mainBaseValue;  // the base stat that counts (the last non-"0" of attack, defense, magic, hp)
    int mainBaseType = 0;       // 1 attack, 2 defense, 3 magic, 4 hp; 0 none
    std::string canDessemble;   // "0": cannot be dismantled
    bool satisfied = false;     // the server's satisfied flag (owned magic items)
    std::string baseBattlePower;
    std::string baseBattlePowerGrowth;
};
