/*
 * Starts an order empty, lets it report once, and releases its call-back and data but not the
 * borrowed attack.
 */
#include "Classes/ui/battle/data/DT_UIBattleOPT.h"

DT_UIBattleOPT::DT_UIBattleOPT() : m_cbk(nullptr), m_data(nullptr), m_atkAction(nullptr)
{
}

DT_UIBattleOPT::~DT_UIBattleOPT()
{
    MM_SAFE_RELEASE(m_cbk);
    MM_SAFE_RELEASE(m_data);
}

bool DT_UIBattleOPT::takeReport()
{
    if (m_reported) return false;
    m_reported = true;
    return true;
}
