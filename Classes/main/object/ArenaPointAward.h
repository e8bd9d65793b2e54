#pragma once

#include <string>

#include "Classes/main/object/Arena.h"

// One row of the arena points shop ("XRewareIntegral.csv"); the player fields
// of Arena stay empty.
class ArenaPointAward : public Arena {
public:
    ArenaPointAward() = default;
    ~ArenaPointAward() override = default;

    std::string id;          // sent by the exchange command
    std::string points;      // the price in arena points
    std::string configText;  // the award text, "kind:id:count" joined by "|"
};
