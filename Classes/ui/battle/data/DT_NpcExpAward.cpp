/*
 * Starts a companion's experience record with zeros; it holds no retained objects.
 */
#include "Classes/ui/battle/data/DT_NpcExpAward.h"

DT_NpcExpAward::DT_NpcExpAward()
    : m_id(0),
      m_exp(0),
      m_levelUp(0),
      m_newExp(0),
      m_oldLevel(0),
      m_type(0)
{
}

DT_NpcExpAward::~DT_NpcExpAward()
{
}
