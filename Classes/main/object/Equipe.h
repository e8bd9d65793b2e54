#pragma once

#include <string>

#include "Classes/main/interface/EquipeAble.h"
#include "Classes/main/interface/IllustrationData.h"
#include "Classes/main/interface/SelectObjectData.h"
#include "Classes/main/object/Item.h"

// A piece of equipment. Its sort value is its battle power; equiptorid names
// the companion wearing it.
class Equipe : public sClient::Item, public EquipeAble, public SelectObjectData, public IllustrationData {
public:
    Equipe() = default;
    ~Equipe() override = default;

    std::string type = "0";   // slot kind: 1, 2 or 3
    bool satisfied = false;   // the server's satisfied flag (the slot lights up)
};
