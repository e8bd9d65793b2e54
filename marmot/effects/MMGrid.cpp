/*
 * Keeps an active flag that starts off, with draw hooks that do nothing unless overridden.
 */
#include "marmot/effects/MMGrid.h"

namespace marmot {

MMGridBase::MMGridBase()
    : m_bActive(false)
{
}

MMGridBase::~MMGridBase() = default;

void MMGridBase::setActive(bool bActive)
{
    m_bActive = bActive;
}

void MMGridBase::beforeDraw()
{
}

void MMGridBase::afterDraw(MMNode*)
{
}

} // namespace marmot
