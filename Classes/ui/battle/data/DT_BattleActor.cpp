/*
 * Starts a fighter record with zeros and no secret arts, and releases that list on destruction.
 */
#include "Classes/ui/battle/data/DT_BattleActor.h"

DT_BattleActor::DT_BattleActor()
    : m_id(0),
      m_typeId(0),
      m_maxHp(0),
      m_magic(0),
      m_quality(0),
      m_buffType(nullptr)
{
}

DT_BattleActor::~DT_BattleActor()
{
    MM_SAFE_RELEASE(m_buffType);
}
