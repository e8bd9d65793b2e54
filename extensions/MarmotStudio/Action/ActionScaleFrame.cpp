/*
 * Turns a scale keyframe into an eased action that ends at the stored horizontal and vertical
 * factors, whatever keyframe came before.
 */
#include "extensions/MarmotStudio/Action/ActionScaleFrame.h"

#include "marmot/actions/MMScaleTo.h"

namespace marmot {
namespace extension {

// Factors of 1 mean natural size, so an axis that is not set is brought back to it.
ActionScaleFrame::ActionScaleFrame() : m_scaleX(1.0f), m_scaleY(1.0f)
{
    m_frameType = kKeyframeScale;
}

ActionScaleFrame::~ActionScaleFrame() {}

MMActionInterval* ActionScaleFrame::getAction(float duration)
{
    return getEasingAction(MMScaleTo::create(duration, m_scaleX, m_scaleY));
}

void ActionScaleFrame::setScaleX(float scaleX)
{
    m_scaleX = scaleX;
}

float ActionScaleFrame::getScaleX() const
{
    return m_scaleX;
}

void ActionScaleFrame::setScaleY(float scaleY)
{
    m_scaleY = scaleY;
}

float ActionScaleFrame::getScaleY() const
{
    return m_scaleY;
}

}  // namespace extension
}  // namespace marmot
