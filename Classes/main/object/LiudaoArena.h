#pragma once

#include <cstdint>

#include "Classes/main/object/Arena.h"

// One row of the six-path tower's ranking: the player and the level entry
// he has reached.
class LiudaoArena : public Arena {
public:
    LiudaoArena() = default;
    ~LiudaoArena() override = default;

    int32_t m_levelId = 0;
};
