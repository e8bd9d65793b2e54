#pragma once

#include <string>

#include "Classes/main/object/TempleGhostInMy.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMObject.h"

// What "uiKickGhost" carries: the ghost driven out of the player's temple
// (retained) and the merit and believers gained, as decimal texts.
class KickGhosts : public marmot::MMObject {
public:
    ~KickGhosts() override { MM_SAFE_RELEASE(ghost); }

    TempleGhostInMy* ghost = nullptr;
    std::string merit;
    std::string believer;
};
