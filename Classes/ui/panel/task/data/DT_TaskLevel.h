#pragma once

#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMObject.h"

// The level list of one scene: its rows (DT_TaskLevelCell, retained; null
// until first built) and the focused row's index.
class DT_TaskLevel : public marmot::MMObject {
public:
    MM_CREATE_FUNC(DT_TaskLevel)
    DT_TaskLevel();
    ~DT_TaskLevel() override;
    bool init() { return true; }

    MM_SYNTHESIZE_RETAIN(marmot::MMArray*, m_data, Data)
    MM_SYNTHESIZE(int, m_focusIdx, FocusIdx)
};
