/*
 * Starts without rows, focused on index 0, and releases its rows when destroyed.
 */
#include "Classes/ui/panel/task/data/DT_TaskLevel.h"

DT_TaskLevel::DT_TaskLevel() : m_data(nullptr), m_focusIdx(0) {}

DT_TaskLevel::~DT_TaskLevel()
{
    MM_SAFE_RELEASE(m_data);
}
