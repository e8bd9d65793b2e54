/*
 * Turns a stored position into an eased move-to action of the given duration.
 */
#include "extensions/MarmotStudio/Action/ActionMoveFrame.h"

#include "marmot/actions/MMMoveTo.h"

namespace marmot {
namespace extension {

ActionMoveFrame::ActionMoveFrame() : m_position(0, 0)
{
    // The type decides which of the node's lists addFrame appends this keyframe to.
    m_frameType = kKeyframeMove;
}

ActionMoveFrame::~ActionMoveFrame() {}

MMActionInterval* ActionMoveFrame::getAction(float duration)
{
    return getEasingAction(MMMoveTo::create(duration, m_position));
}

void ActionMoveFrame::setPosition(MMPoint pos)
{
    m_position = pos;
}

MMPoint ActionMoveFrame::getPosition() const
{
    return m_position;
}

}  // namespace extension
}  // namespace marmot
