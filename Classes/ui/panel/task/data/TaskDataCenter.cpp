/*
 * Builds and updates the campaign's view model from the scene and level records. A reload builds
 * the menu once, then only brings the selected scene's rows and the number of open scenes up to
 * date. Level rows come first in a list, followed by the award, exploration and next-scene rows as
 * they become due. Taps change the same model, and each change is followed by a refresh
 * notification without a payload, so the model must be complete before it is posted.
 */
#include "Classes/ui/panel/task/data/TaskDataCenter.h"

#include <cstdlib>

#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/TaskLevel.h"
#include "Classes/main/object/TaskScene.h"
#include "Classes/ui/panel/task/data/DT_TaskLevel.h"
#include "Classes/ui/panel/task/data/DT_TaskLevelCell.h"
#include "Classes/ui/panel/task/data/DT_TaskMenu.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

void post(const char* name)
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(name, nullptr);
}

bool unbeaten(const TaskLevel* level)
{
    // Only the exact text "0" counts as unbeaten.
    return level->star == "0";
}

void appendCell(marmot::MMArray* cells, marmot::MMObject* data, int type)
{
    DT_TaskLevelCell* cell = DT_TaskLevelCell::create();
    // The cell retains the data and the array retains the cell, so the caller keeps no ownership.
    // The new row starts collapsed.
    cell->setData(data);
    cell->setDataType(type);
    cells->addObject(cell);
}

TaskLevel* levelAt(const marmot::MMArray* levels, unsigned index)
{
    // The cast drops const only to call objectAtIndex; the list is not changed. The index must be
    // below the count.
    return static_cast<TaskLevel*>(const_cast<marmot::MMArray*>(levels)->objectAtIndex(index));
}

}  // namespace

TaskDataCenter::~TaskDataCenter()
{
    MM_SAFE_RELEASE(m_menuData);
}

TaskDataCenter* TaskDataCenter::create()
{
    auto* center = new TaskDataCenter();
    if (!center->init()) {
        delete center;
        return nullptr;
    }
    center->autorelease();
    return center;
}

bool TaskDataCenter::init()
{
    // A second call is refused, so the existing model is neither replaced nor leaked.
    if (m_menuData != nullptr) return false;
    m_menuData = DT_TaskMenu::create();
    // create returns an autoreleased object; this reference is the one the destructor releases.
    m_menuData->retain();
    return true;
}

DT_TaskMenu* TaskDataCenter::getMenuData()
{
    return m_menuData;
}

void TaskDataCenter::reloadData()
{
    // The menu is redrawn only when it was first built or the open count changed, the level list
    // on every reload.
    if (initMenuData()) post("UI_Task_RefreshMenu");
    post("UI_Task_RefreshLevel");
}

int TaskDataCenter::getActiveCount(int sceneCount)
{
    return calcActiveCount(sceneCount);
}

int TaskDataCenter::calcActiveCount(int sceneCount)
{
    TaskManager* tasks = TaskManager::shareManager();
    // Finds the first unfinished scene, which is the last open one. With scene 1 finished and
    // scene 2 begun the result is 2; with all scenes finished it is the scene count.
    for (int s = 1; s <= sceneCount; ++s) {
        TaskScene* scene = tasks->getSceneByID(s);
        marmot::MMArray* levels = scene ? scene->getLvList() : nullptr;
        // Without levels nothing shows that the scene was finished, so no later scene is opened.
        if (levels == nullptr || levels->count() == 0) {
            marmot::MMLog("TaskDataCenter: scene %d has no levels; counted as the last open one", s);
            return s;
        }
        if (unbeaten(levelAt(levels, 0))) return s;
        // A scene is finished when its last ordinary level has a star.
        TaskLevel* lastOrdinary = nullptr;
        // Walks backwards with an unsigned index: the test comes before the decrement, so 3 levels
        // give 2, 1, 0 and an empty list gives no pass.
        for (unsigned i = levels->count(); i-- > 0;) {
            TaskLevel* level = levelAt(levels, i);
            if (!level->isExplore()) {
                lastOrdinary = level;
                break;
            }
        }
        if (lastOrdinary == nullptr || unbeaten(lastOrdinary)) return s;
    }
    return sceneCount > 0 ? sceneCount : 0;
}

bool TaskDataCenter::initMenuData()
{
    DT_TaskMenu* menu = m_menuData;
    // The index stays -1 until a scene has been selected, so a build that found no scene is tried
    // again on the next reload.
    if (menu->getFocusIdx() == -1) {
        TaskManager* tasks = TaskManager::shareManager();
        const int count = tasks->getSceneCount();
        marmot::MMArray* names = marmot::MMArray::create();
        for (int id = 1; id <= count; ++id) {
            TaskScene* scene = tasks->getSceneByID(id);
            // A missing scene still gets an empty name, since index i must stay scene id i + 1.
            names->addObject(marmot::MMString::create(scene ? scene->name : std::string()));
        }
        menu->setNames(names);
        // Must be set before the selection below, which takes the scene index from it and compares
        // it again when deciding on the next-scene row.
        menu->setActiveCount(calcActiveCount(count));
        menu->setSceneCount(count);
        // Selects the last open scene: with 4 open that is index 3.
        optTaskMenuForLevel(menu, menu->getActiveCount() - 1);
        return true;
    }
    optTaskMenuForLevel(menu, menu->getFocusIdx());
    const int active = calcActiveCount(menu->getSceneCount());
    if (active == menu->getActiveCount()) return false;
    menu->setActiveCount(active);
    return true;
}

void TaskDataCenter::optTaskMenuForLevel(DT_TaskMenu* menu, int index)
{
    // Indexes start at 0 and scene ids at 1. An unknown scene leaves the current selection
    // untouched.
    TaskScene* scene = TaskManager::shareManager()->getSceneByID(index + 1);
    if (scene == nullptr) {
        marmot::MMLog("TaskDataCenter: no scene %d to select", index + 1);
        return;
    }
    // Selecting the same scene updates its list in place, so expanded rows and the focus survive a
    // reload. Another scene gets a new list.
    if (index == menu->getFocusIdx() && menu->getTaskLevel() != nullptr) {
        optTaskLevel(scene, menu->getTaskLevel());
        return;
    }
    DT_TaskLevel* list = DT_TaskLevel::create();
    optTaskLevel(scene, list);
    menu->setTaskLevel(list);
    menu->setFocusIdx(index);
}

void TaskDataCenter::optTaskLevel(TaskScene* scene, DT_TaskLevel* list)
{
    marmot::MMArray* levels = scene->getLvList();
    if (levels == nullptr) {
        marmot::MMLog("TaskDataCenter: scene %s has no levels", scene->id.c_str());
        return;
    }
    marmot::MMArray* cells = list->getData();
    if (cells == nullptr) {
        // The array must be in place before the two fill steps, which append to it.
        list->setData(marmot::MMArray::create());
        optLevelData(levels, list);
        optLevelExData(list);
        return;
    }
    const unsigned m = cells->count();
    const unsigned n = levels->count();
    if (m < n) {
        // Keeps m - 2 from wrapping around, as the counts are unsigned.
        if (m < 2) return;
        // The list grows once the level before the last listed one is beaten.
        if (unbeaten(levelAt(levels, m - 2))) return;
        TaskLevel* next = levelAt(levels, m);
        if (next->isExplore()) {
            marmot::MMLog("TaskDataCenter: scene %s would list its exploration level as a level; not grown",
                          scene->id.c_str());
        } else {
            appendCell(cells, next, 1);
            // m is the count before the append, so this is the row just above the new one.
            list->setFocusIdx(static_cast<int>(m) - 1);
        }
    }
    optLevelExData(list);
}

void TaskDataCenter::optLevelData(const marmot::MMArray* levels, DT_TaskLevel* list)
{
    // With stars 3, 1, 0, 0, 0 the rows are levels 1 to 4 and the focus is index 2: the first
    // unbeaten level is focused and one more is shown after it. When every level is beaten, all
    // are listed and the focus stays at its initial 0.
    marmot::MMArray* cells = list->getData();
    bool unbeatenSeen = false;
    for (unsigned i = 0; i < levels->count(); ++i) {
        TaskLevel* level = levelAt(levels, i);
        if (level->isExplore()) continue;
        appendCell(cells, level, 1);
        if (!unbeaten(level)) continue;
        // The list ends with the level after the first unbeaten one.
        if (unbeatenSeen) break;
        // Taken from the rows and not from i, because a skipped exploration level has no row here.
        list->setFocusIdx(static_cast<int>(cells->count()) - 1);
        unbeatenSeen = true;
    }
}

void TaskDataCenter::optLevelExData(DT_TaskLevel* list)
{
    marmot::MMArray* cells = list->getData();
    if (cells == nullptr) return;
    DT_TaskLevelCell* peach = nullptr;
    DT_TaskLevelCell* explore = nullptr;
    DT_TaskLevelCell* next = nullptr;
    TaskLevel* last = nullptr;
    // Goes from the end up to the last level row. The special rows stand after the levels, so by
    // then all that exist have been seen.
    for (unsigned i = cells->count(); i-- > 0;) {
        auto* cell = static_cast<DT_TaskLevelCell*>(cells->objectAtIndex(i));
        switch (cell->getDataType()) {
        case 1: last = static_cast<TaskLevel*>(cell->getData()); break;
        case 2: peach = cell; break;
        case 3: explore = cell; break;
        case 4: next = cell; break;
        default: break;
        }
        // The break inside the switch leaves only the switch, so the loop needs its own exit.
        if (last) break;
    }
    if (last == nullptr) return;
    TaskManager* tasks = TaskManager::shareManager();
    TaskScene* scene = tasks->getSceneByID(last->groupID);
    if (scene == nullptr || scene->getLvList() == nullptr) return;
    marmot::MMArray* levels = scene->getLvList();

    unsigned k = levels->count();
    const bool hasExplore = levelAt(levels, k - 1)->isExplore();
    // From here k is the number of ordinary levels and also the index of the exploration level: of
    // 6 levels with the last one exploration, k is 5.
    if (hasExplore) --k;
    // Once the award has been claimed, the next pass removes its row.
    bool wantPeach = !scene->peachEaten;
    bool wantExplore = hasExplore;
    const bool lastBeaten = !unbeaten(last);
    // Until every ordinary level is listed the scene is not closing yet.
    if (k > cells->count()) {
        wantPeach = false;
        wantExplore = false;
    }
    // The order of these three steps is the order of the rows on screen.
    if (optLevelExLogic(wantPeach, peach, cells)) appendCell(cells, scene, 2);
    if (optLevelExLogic(wantExplore, explore, cells)) appendCell(cells, levelAt(levels, k), 3);
    const int sceneId = std::atoi(scene->id.c_str());
    // The button needs the last listed level beaten and the scene to be among the open ones.
    const bool wantNext = lastBeaten && sceneId <= m_menuData->getActiveCount();
    // The call stands first so that an unwanted button is removed even when there is no next
    // scene.
    if (optLevelExLogic(wantNext, next, cells) && tasks->getSceneByID(sceneId + 1) != nullptr) {
        appendCell(cells, marmot::MMInteger::create(sceneId), 4);
    }
}

bool TaskDataCenter::optLevelExLogic(bool want, marmot::MMObject* existing, marmot::MMArray* cells)
{
    // True asks the caller to append the row; removal is done here. A row that is already as
    // wanted is left alone, so repeated passes add no duplicates.
    if (want && existing == nullptr) return true;
    if (!want && existing != nullptr) cells->removeObject(existing);
    return false;
}

void TaskDataCenter::menuClick(int index)
{
    // Tapping the selected scene changes nothing and posts nothing.
    if (index == m_menuData->getFocusIdx()) return;
    optTaskMenuForLevel(m_menuData, index);
    post("UI_Task_RefreshMenu");
    post("UI_Task_RefreshLevel");
}

void TaskDataCenter::levelClick(int index)
{
    DT_TaskLevel* list = m_menuData->getTaskLevel();
    marmot::MMArray* cells = list ? list->getData() : nullptr;
    if (cells == nullptr || index < 0 || static_cast<unsigned>(index) >= cells->count()) {
        marmot::MMLog("TaskDataCenter: no row %d to tap", index);
        return;
    }
    auto* cell = static_cast<DT_TaskLevelCell*>(cells->objectAtIndex(index));
    switch (cell->getDataType()) {
    case 1:
    case 3: {
        const int focus = list->getFocusIdx();
        // At most the former focus row is collapsed, and its index is checked first because the
        // list may have changed since it was set.
        if (index != focus && focus >= 0 && static_cast<unsigned>(focus) < cells->count()) {
            static_cast<DT_TaskLevelCell*>(cells->objectAtIndex(focus))->setNeedDetail(false);
        }
        // With row 2 expanded, a tap on row 4 collapses 2 and expands 4; another tap on 4
        // collapses it, and the focus stays at 4.
        cell->setNeedDetail(!cell->getNeedDetail());
        list->setFocusIdx(index);
        post("UI_Task_RefreshLevel");
        break;
    }
    // menuClick posts the refreshes itself, so none is posted here.
    case 4: menuClick(m_menuData->getFocusIdx() + 1); break;
    // An award row does not expand; its button and icon have their own handlers.
    default: break;
    }
}
