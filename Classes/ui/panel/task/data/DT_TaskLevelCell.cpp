/*
 * Starts collapsed, without data or type, and releases its data when destroyed.
 */
#include "Classes/ui/panel/task/data/DT_TaskLevelCell.h"

DT_TaskLevelCell::DT_TaskLevelCell() : m_data(nullptr), m_dataType(0), m_needDetail(false) {}

DT_TaskLevelCell::~DT_TaskLevelCell()
{
    MM_SAFE_RELEASE(m_data);
}
