#pragma once

#include <string>
#include <vector>

#include "Classes/main/object/Arena.h"

// One row of the arena list: an opponent, a player below, or the player
// himself (m_isMe; his row has no id and no status).
class ArenaData : public Arena {
public:
    ArenaData() = default;
    ~ArenaData() override = default;

    // The opponent's state (the wire's ArenaOpponentStatus, 0 to 3, in
    // decimal); empty on the player's own row.
    std::string m_status;
    // Companion type ids of the shown lineup, in order; the first picks the portrait.
    std::vector<std::string> m_actorTypeIds;
    bool m_isMe = false;
    // A real player, whose team can be viewed.
    bool m_real = false;
    std::string m_battlePower;
    bool m_isLuck = false;
    int m_rankChange = 0;
};
