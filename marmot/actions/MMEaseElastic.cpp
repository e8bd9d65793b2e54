/*
 * Keeps the swing period for the elastic eases, storing it only once the base has accepted the
 * inner action.
 */
#include "marmot/actions/MMEaseElastic.h"

namespace marmot {

MMEaseElastic::MMEaseElastic()
    : m_fPeriod(0.3f)
{
}

bool MMEaseElastic::initWithAction(MMActionInterval* pAction, float fPeriod)
{
    if (!MMActionEase::initWithAction(pAction))
        return false;
    m_fPeriod = fPeriod;
    return true;
}

} // namespace marmot
