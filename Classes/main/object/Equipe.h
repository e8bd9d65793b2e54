#pragma once

#include <string>

#include "Classes/main/interface/EquipeAble.h"
#include "Classes/main/interface/IllustrationData.h"
#include "Classes/main/interface/SelectObjectData.h"
#include "Classes/main/object/Item.h"

// A piece of equipment. For an owned piece the inherited item fields mean:
// sortValue its battle power, level its strengthen level, mainStatType and
// mainStatValue the main stat the server computed for that level,
// instanceId the piece's id; equiptorid names the companion wearing it.
class Equipe : public sClient::Item, public EquipeAble, public SelectObjectData, public IllustrationData {
public:
    Equipe() = default;
    ~Equipe() override = default;

    // A new piece holding one reference for the caller: the equipment
    // template values, deep-copied; every other field (the item part, the
    // wearer, the selection) at its first value.
    Equipe* copy() const override;

    std::string type = "0";   // slot kind: 1, 2 or 3
    std::string baseAttack = "0";
    std::string baseDefense = "0";
    std::string baseHp = "0";
    std::string baseMagic = "0";
    std::string baseStrengthenCost = "0";  // silver of one step, times the level's multiple
    std::string growth = "0";              // main stat per strengthen level
    std::string talentTypeId = "0";        // "0": no talent
    std::string canDessemble = "0";        // "0": cannot be dismantled
    bool satisfied = false;   // the server's satisfied flag (the slot lights up)
};
