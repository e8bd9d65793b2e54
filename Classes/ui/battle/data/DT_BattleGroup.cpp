/*
 * Starts one side's record empty and releases its fighter array on destruction.
 */
#include "Classes/ui/battle/data/DT_BattleGroup.h"

DT_BattleGroup::DT_BattleGroup()
    : m_leaderId(0),
      m_actors(nullptr),
      m_battlePower(0)
{
}

DT_BattleGroup::~DT_BattleGroup()
{
    MM_SAFE_RELEASE(m_actors);
}
