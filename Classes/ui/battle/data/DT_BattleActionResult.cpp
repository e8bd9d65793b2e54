/*
 * Starts an action record with zeros and null lists, and releases whichever of its three retained
 * arrays were set.
 */
#include "Classes/ui/battle/data/DT_BattleActionResult.h"

DT_BattleActionResult::DT_BattleActionResult()
    : m_leaderId(0),
      m_actorId(0),
      m_action(0),
      m_value(0),
      m_preBuffEffect(nullptr),
      m_postBuffEffect(nullptr),
      m_consequence(nullptr)
{
}

DT_BattleActionResult::~DT_BattleActionResult()
{
    MM_SAFE_RELEASE(m_preBuffEffect);
    MM_SAFE_RELEASE(m_postBuffEffect);
    MM_SAFE_RELEASE(m_consequence);
}
