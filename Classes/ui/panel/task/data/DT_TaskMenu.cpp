/*
 * Starts with focus -1, which makes TaskDataCenter::initMenuData build the menu.
 */
#include "Classes/ui/panel/task/data/DT_TaskMenu.h"

DT_TaskMenu::DT_TaskMenu() : m_names(nullptr), m_sceneCount(0), m_activeCount(0), m_focusIdx(-1), m_taskLevel(nullptr)
{
}

DT_TaskMenu::~DT_TaskMenu()
{
    MM_SAFE_RELEASE(m_names);
    MM_SAFE_RELEASE(m_taskLevel);
}
