/*
 * Keeps a rate beside the wrapped action; a failed base init leaves the old rate.
 */
#include "marmot/actions/MMEaseRateAction.h"

namespace marmot {

MMEaseRateAction::MMEaseRateAction()
    : m_fRate(1.0f)
{
}

bool MMEaseRateAction::initWithAction(MMActionInterval* pAction, float fRate)
{
    if (!MMActionEase::initWithAction(pAction))
        return false;
    m_fRate = fRate;
    return true;
}

} // namespace marmot
