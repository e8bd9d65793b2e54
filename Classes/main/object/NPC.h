#pragma once

#include <string>

#include "Classes/main/interface/HuashenAble.h"
#include "Classes/main/object/Character.h"

// An owned companion: the character record plus the live values the server
// sends and the evolution bonus of its evolution level.
class NPC : public Character, public HuashenAble {
public:
    NPC();
    ~NPC() override = default;

    // The engine's copy of a companion is the companion itself, with one more
    // reference for the caller: a copied list holds the same companions.
    marmot::MMObject* copyWithZone(marmot::MMZone* zone) override;

    std::string position = "-1";  // "1".."8" a lineup slot; "0" or less the bench
    std::string maxhp = "0";
    std::string attack = "0";
    std::string defense = "0";
    std::string magic = "0";
    std::string level = "0";
    std::string evolvelevel = "0";
    bool ismain = false;   // the player's own hero
    bool inhufa = false;   // placed as a temple protector
};
