#pragma once

#include "Classes/ui/panel/task/data/DT_TaskLevel.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMObject.h"

// The scene menu: the campaign scenes' names (index i is scene id i + 1),
// how many scenes exist and are open, the selected scene's index (-1 until
// the menu is first built) and its level list (retained).
class DT_TaskMenu : public marmot::MMObject {
public:
    MM_CREATE_FUNC(DT_TaskMenu)
    DT_TaskMenu();
    ~DT_TaskMenu() override;
    bool init() { return true; }

    MM_SYNTHESIZE_RETAIN(marmot::MMArray*, m_names, Names)
    MM_SYNTHESIZE(int, m_sceneCount, SceneCount)
    MM_SYNTHESIZE(int, m_activeCount, ActiveCount)
    MM_SYNTHESIZE(int, m_focusIdx, FocusIdx)
    MM_SYNTHESIZE_RETAIN(DT_TaskLevel*, m_taskLevel, TaskLevel)
};
