/*
 * Starts a round as unfinished with null lists, and releases both lists on destruction.
 */
#include "Classes/ui/battle/data/DT_BattleRoundResult.h"

DT_BattleRoundResult::DT_BattleRoundResult()
    : m_turns(nullptr),
      m_finished(false),
      m_preBuffEffect(nullptr)
{
}

DT_BattleRoundResult::~DT_BattleRoundResult()
{
    MM_SAFE_RELEASE(m_turns);
    MM_SAFE_RELEASE(m_preBuffEffect);
}
