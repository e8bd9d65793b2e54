/*
 * Starts with zero duration and offers no reverse unless a subclass overrides it.
 */
#include "marmot/actions/MMFiniteTimeAction.h"

namespace marmot {

MMFiniteTimeAction::MMFiniteTimeAction()
    : m_fDuration(0.0f)
{
}

MMFiniteTimeAction* MMFiniteTimeAction::reverse()
{
    return nullptr;
}

} // namespace marmot
