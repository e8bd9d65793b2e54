#pragma once

#include "Classes/main/protocol/Morvane.pb.h"

namespace marmot {
class MMSprite;
}

// Shows a bracket player's head on `head`: the "_b" frame of the lead
// companion's template (the first `actortypeids` entry), or the placeholder
// "friend000_b.png" for a player without one or without a loaded frame.
void xianwangShowHead(marmot::MMSprite* head, const Vx::Protocol::XianWangOther& other);
