#include "extensions/MarmotStudio/Action/ActionFadeFrame.h"

#include "marmot/actions/MMFadeTo.h"

namespace marmot {
namespace extension {

ActionFadeFrame::ActionFadeFrame() : m_opacity(255)
{
    m_frameType = kKeyframeFade;
}

ActionFadeFrame::~ActionFadeFrame() {}

MMActionInterval* ActionFadeFrame::getAction(float duration)
{
    // Files may hold any integer: the low 8 bits are the opacity (300 fades to 44).
    return getEasingAction(MMFadeTo::create(duration, static_cast<uint8_t>(static_cast<long long>(m_opacity))));
}

void ActionFadeFrame::setOpacity(int opacity)
{
    m_opacity = static_cast<float>(opacity);
}

int ActionFadeFrame::getOpacity() const
{
    return static_cast<int>(static_cast<long long>(m_opacity));
}

}  // namespace extension
}  // namespace marmot
