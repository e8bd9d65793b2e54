/*
 * Turns a tint keyframe into an eased action that ends at the stored colour.
 */
#include "extensions/MarmotStudio/Action/ActionTintFrame.h"

#include "marmot/actions/MMTintTo.h"

namespace marmot {
namespace extension {

// White is the neutral tint, so a keyframe without a colour ends untinted.
ActionTintFrame::ActionTintFrame() : m_color(mmc3(255, 255, 255))
{
    m_frameType = kKeyframeTint;
}

ActionTintFrame::~ActionTintFrame() {}

MMActionInterval* ActionTintFrame::getAction(float duration)
{
    return getEasingAction(MMTintTo::create(duration, m_color.r, m_color.g, m_color.b));
}

void ActionTintFrame::setColor(mmColor3B color)
{
    m_color = color;
}

mmColor3B ActionTintFrame::getColor() const
{
    return m_color;
}

}  // namespace extension
}  // namespace marmot
