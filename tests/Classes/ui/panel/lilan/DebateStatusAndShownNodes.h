#pragma once
// What both trials suites read: the debate status reply's message type, a
// label's text and whether a sprite shows a frame.

#include <string>

#include "marmot/base_nodes/MMNode.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace trialstest {

constexpr int kLundaoStatus = 461;

// "?" when `node` is no label.
inline std::string text(marmot::MMNode* node)
{
    auto* label = dynamic_cast<marmot::MMLabelTTF*>(node);
    return label ? label->getString() : "?";
}

inline bool shows(marmot::MMNode* node, const char* frame)
{
    auto* sprite = dynamic_cast<marmot::MMSprite*>(node);
    marmot::MMSpriteFrame* wanted = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
    return sprite && wanted && sprite->isFrameDisplayed(wanted);
}

}  // namespace trialstest
