#pragma once

#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMObject.h"

// One row of the campaign's level list. Data types: 1 a level (TaskLevel),
// 2 the scene's peach award (TaskScene), 3 the scene's exploration level
// (TaskLevel), 4 the button to the next scene (MMInteger: the current
// scene's id). The data object is retained.
class DT_TaskLevelCell : public marmot::MMObject {
public:
    MM_CREATE_FUNC(DT_TaskLevelCell)
    DT_TaskLevelCell();
    ~DT_TaskLevelCell() override;
    bool init() { return true; }

    MM_SYNTHESIZE_RETAIN(marmot::MMObject*, m_data, Data)
    MM_SYNTHESIZE(int, m_dataType, DataType)
    // Shown expanded with the level's detail.
    MM_SYNTHESIZE(bool, m_needDetail, NeedDetail)
};
