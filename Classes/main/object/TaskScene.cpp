/*
 * Builds a scene's level list lazily: the first addLevel retains the autoreleased array, and the
 * destructor drops that one reference.
 */
#include "Classes/main/object/TaskScene.h"

#include "Classes/main/object/TaskLevel.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"

TaskScene::~TaskScene()
{
    MM_SAFE_RELEASE(m_lvList);
}

void TaskScene::addLevel(TaskLevel* level)
{
    if (m_lvList == nullptr) {
        m_lvList = marmot::MMArray::create();
        m_lvList->retain();
    }
    m_lvList->addObject(level);
}
