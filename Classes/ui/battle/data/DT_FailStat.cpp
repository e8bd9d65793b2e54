/*
 * Starts a fighter's failure record with zero round and damage.
 */
#include "Classes/ui/battle/data/DT_FailStat.h"

DT_FailStat::DT_FailStat()
    : m_failedRound(0),
      m_allDamage(0)
{
}

DT_FailStat::~DT_FailStat()
{
}
