#pragma once

#include <string>

#include "Classes/main/object/Arena.h"

// Kinds of a player of the follow relation.
enum FriendType {
    FRIEND_FOLLOWED = 0,      // the player follows him
    FRIEND_FAN = 1,           // he follows the player
    FRIEND_TREASURE_FOE = 2,  // robbed the player's treasure
    FRIEND_DUEL_FOE = 3,      // beat the player in a duel
    FRIEND_OFFERED = 4,       // offered for following
};

// One player of the follow relation, as the friend replies send him.
class FriendArena : public Arena {
public:
    FriendArena() = default;
    ~FriendArena() override = default;

    int friendType = FRIEND_FOLLOWED;
    std::string templeLevel;
    std::string todayGhost;
    bool isBeliever = false;
};
