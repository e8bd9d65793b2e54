/*
 * Starts a battle record with zeros, false flags and null objects, except for the level id, which
 * starts at -1, and releases the six retained objects on destruction, whether or not all were
 * filled in.
 */
#include "Classes/ui/battle/data/DT_BattleResult.h"

DT_BattleResult::DT_BattleResult()
    : m_win(false),
      m_star(0),
      m_attacker(nullptr),
      m_defender(nullptr),
      m_award(nullptr),
      m_attackerFirst(false),
      m_battleType(0),
      m_tripleAward(false),
      m_rounds(nullptr),
      m_failStat(nullptr),
      m_liudaoLevelStar(0),
      m_bestStar(0),
      m_levelId(-1),
      m_skipType(0),
      m_otherAward(nullptr),
      m_battleMode(0)
{
}

DT_BattleResult::~DT_BattleResult()
{
    MM_SAFE_RELEASE(m_attacker);
    MM_SAFE_RELEASE(m_defender);
    MM_SAFE_RELEASE(m_award);
    MM_SAFE_RELEASE(m_rounds);
    MM_SAFE_RELEASE(m_failStat);
    MM_SAFE_RELEASE(m_otherAward);
}
