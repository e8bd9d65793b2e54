/*
 * Turns a rotation keyframe into an eased action: a turn to the stored angle when no rotation
 * keyframe precedes it, otherwise a turn by the difference between the two angles.
 */
#include "extensions/MarmotStudio/Action/ActionRotationFrame.h"

#include "marmot/actions/MMRotateBy.h"
#include "marmot/actions/MMRotateTo.h"

namespace marmot {
namespace extension {

ActionRotationFrame::ActionRotationFrame() : m_rotation(0)
{
    m_frameType = kKeyframeRotate;
}

ActionRotationFrame::~ActionRotationFrame() {}

MMActionInterval* ActionRotationFrame::getAction(float duration)
{
    return getEasingAction(MMRotateTo::create(duration, m_rotation));
}

MMActionInterval* ActionRotationFrame::getAction(float duration, ActionFrame* srcFrame)
{
    ActionRotationFrame* src = dynamic_cast<ActionRotationFrame*>(srcFrame);
    if (src == nullptr) return getAction(duration);
    // The difference is not wrapped: going from 350 to 10 degrees turns by -340, not by 20.
    return getEasingAction(MMRotateBy::create(duration, m_rotation - src->m_rotation));
}

void ActionRotationFrame::setRotation(float rotation)
{
    m_rotation = rotation;
}

float ActionRotationFrame::getRotation() const
{
    return m_rotation;
}

}  // namespace extension
}  // namespace marmot
