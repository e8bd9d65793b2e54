#pragma once

#include <string>

#include "Classes/main/object/Character.h"

// A stack of spirit stones of one companion type.
class SoulNPC : public Character {
public:
    SoulNPC() = default;
    ~SoulNPC() override = default;

    std::string count;  // stones held
};
