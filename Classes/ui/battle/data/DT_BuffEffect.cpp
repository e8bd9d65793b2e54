/*
 * Starts a secret-art record with zero ids and both icon flags false.
 */
#include "Classes/ui/battle/data/DT_BuffEffect.h"

DT_BuffEffect::DT_BuffEffect()
    : m_actorId(0),
      m_leaderId(0),
      m_mifaTypeId(0),
      m_iconActiviated(false),
      m_hasActiviate(false)
{
}

DT_BuffEffect::~DT_BuffEffect()
{
}
