#pragma once

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMArray;
}
class DT_TaskLevel;
class DT_TaskMenu;
class TaskScene;

// The campaign's view model: the scene menu (names, open scenes, the
// selected one) and, for the selected scene, the level rows with the focused
// and expanded row and the rows that close a scene (peach award, exploration
// level, next scene). It keeps its state between refreshes: a refresh grows
// the list by the newly opened level, so focus and expansion survive a reply.
// It reads the campaign tables and records of TaskManager. Main thread only.
class TaskDataCenter : public marmot::MMObject {
public:
    TaskDataCenter() = default;
    ~TaskDataCenter() override;

    // Autoreleased.
    static TaskDataCenter* create();
    bool init();

    // Borrowed.
    virtual DT_TaskMenu* getMenuData();

    // Builds the menu (first call) or refreshes it and the selected scene's
    // list; posts "UI_Task_RefreshMenu" when the menu changed, then always
    // "UI_Task_RefreshLevel".
    void reloadData();
    // Selects the scene at that index (scene id - 1).
    void menuClick(int index);
    // A tap on the row at that index of the selected list.
    void levelClick(int index);
    // Open scenes among scene ids 1 to sceneCount.
    int getActiveCount(int sceneCount);

    // ---- The steps the panel's behaviour is defined by ----
    bool initMenuData();
    int calcActiveCount(int sceneCount);
    void optTaskMenuForLevel(DT_TaskMenu* menu, int index);
    void optTaskLevel(TaskScene* scene, DT_TaskLevel* list);
    void optLevelData(const marmot::MMArray* levels, DT_TaskLevel* list);
    void optLevelExData(DT_TaskLevel* list);
    bool optLevelExLogic(bool want, marmot::MMObject* existing, marmot::MMArray* cells);

private:
    DT_TaskMenu* m_menuData = nullptr;
};
