/*
 * Starts a battle's award record with zeros and no companion list, and releases the list, if set,
 * on destruction.
 */
#include "Classes/ui/battle/data/DT_BattleAward.h"

DT_BattleAward::DT_BattleAward()
    : m_coin(0),
      m_cexp(0),
      m_levelUp(0),
      m_levelUpDollar(0),
      m_newcExp(0),
      m_oldLevel(0),
      m_arenaScore(0),
      m_npcAwards(nullptr),
      m_sectFeats(0),
      m_sectCredit(0)
{
}

DT_BattleAward::~DT_BattleAward()
{
    MM_SAFE_RELEASE(m_npcAwards);
}
