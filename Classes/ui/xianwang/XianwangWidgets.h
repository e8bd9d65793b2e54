#pragma once
// Small node helpers the ranked event's screens share; each accepts null.

#include <string>

#include "Classes/main/protocol/Morvane.pb.h"

namespace marmot {
class MMMenuItem;
class MMNode;
class MMSprite;
}  // namespace marmot

// Shows a bracket player's head on `head`: the "_b" frame of the lead
// companion's template (the first `actortypeids` entry), or the placeholder
// "friend000_b.png" for a player without one or without a loaded frame.
void xianwangShowHead(marmot::MMSprite* head, const Vx::Protocol::XianWangOther& other);
void xianwangShow(marmot::MMNode* node, bool visible);
// The text of a label node; other nodes are left alone.
void xianwangSetLabel(marmot::MMNode* node, const std::string& text);
// A loaded sprite frame on `sprite`; an unknown frame changes nothing.
void xianwangShowFrame(marmot::MMSprite* sprite, const char* frame);
// A tab: the chosen one disabled and shown selected, the others usable.
void xianwangSelectTab(marmot::MMMenuItem* tab, bool chosen);
