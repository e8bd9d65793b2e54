/*
 * Shows the campaign screen: a scene menu at the top, the level list below it and the chosen
 * scene's description between them. Control runs through the notification centre: selection
 * messages go to the data centre as clicks, and refresh messages make the panel copy the data
 * centre's current state into the tables. The level records must be there first, so onEnter either
 * requests them and waits for "UIGetLevelRecord" or loads them directly, and both ways meet in
 * optTaskData. The observers last from init to the destructor, while the message centre exists
 * only between onEnter and onExit.
 */
#include "Classes/ui/panel/task/TaskPanel.h"

#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/TaskLevel.h"
#include "Classes/main/object/TaskScene.h"
#include "Classes/ui/panel/messagebox/MessageCenter.h"
#include "Classes/ui/panel/task/data/DT_TaskLevel.h"
#include "Classes/ui/panel/task/data/DT_TaskLevelCell.h"
#include "Classes/ui/panel/task/data/DT_TaskMenu.h"
#include "Classes/ui/panel/task/data/TaskDataCenter.h"
#include "Classes/ui/panel/task/table/TaskLevelTable.h"
#include "Classes/ui/panel/task/table/TaskMenuTable.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

using marmot::MMPoint;

namespace {

const char* const kSheet = "image/ui/task/taskRes.plist";

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

// The ok flag is needed because 0 is a valid value, the first scene or row, and could not be told
// from a wrong or missing object.
int integerOf(marmot::MMObject* object, bool& ok)
{
    auto* value = dynamic_cast<marmot::MMInteger*>(object);
    ok = value != nullptr;
    return value ? value->getValue() : 0;
}

}  // namespace

TaskPanel::~TaskPanel()
{
    MM_SAFE_RELEASE(m_dataCenter);
    MM_SAFE_RELEASE(m_messageCenter);
    // Pairs with the observers added in init; without it the centre would go on calling a
    // destroyed panel.
    centre()->removeAllObservers(this);
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kSheet);
}

TaskPanel* TaskPanel::create()
{
    auto* panel = new TaskPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool TaskPanel::init()
{
    if (!MMPanel::init()) return false;
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheet);
    setPanelType(2);
    setAnchorPoint(MMPoint(0.5f, 0.5f));

    if (marmot::MMSprite* background = marmot::MMSprite::create("image/ui/common/disable/bg_034.jpg")) {
        // A half-transparent black layer that darkens the picture behind the lists.
        background->addChild(marmot::MMLayerColor::create(marmot::mmc4(0, 0, 0, 120), 640, 960));
        addChild(background);
    }
    const float g = AutoLayer::shared()->getGlobalOffset();
    m_menuTable = TaskMenuTable::create();
    m_levelTable = TaskLevelTable::create();
    if (m_menuTable == nullptr || m_levelTable == nullptr) return false;
    // The offset moves the menu down and the level list up, towards the middle: with g = 20 they
    // stand at y = 350 and y = -365. The description moves down with the menu.
    m_menuTable->setPosition(MMPoint(-320, 370 - g));
    m_levelTable->setPosition(MMPoint(-320, g - 385));
    addChild(m_menuTable);
    addChild(m_levelTable);

    m_sceneDescLabel = marmot::MMLabelTTF::create("", "Helvetica-Bold", 20, marmot::MMSize(600, 0),
                                                  marmot::kMMTextAlignmentLeft);
    m_sceneDescLabel->setAnchorPoint(MMPoint(0, 0.5f));
    m_sceneDescLabel->setPosition(MMPoint(-300, 280 - g));
    m_sceneDescLabel->setColor(marmot::mmc3(159, 178, 182));
    addChild(m_sceneDescLabel);

    centre()->addObserver(this, callfuncO_selector(TaskPanel::optTaskData), "UIGetLevelRecord", nullptr);
    centre()->addObserver(this, callfuncO_selector(TaskPanel::optSceneSelect), "UI_Task_SceneSelect", nullptr);
    centre()->addObserver(this, callfuncO_selector(TaskPanel::optLevelSelect), "UI_Task_LevelSelect", nullptr);
    centre()->addObserver(this, callfuncO_selector(TaskPanel::optMenuTable), "UI_Task_RefreshMenu", nullptr);
    centre()->addObserver(this, callfuncO_selector(TaskPanel::optLevelTable), "UI_Task_RefreshLevel", nullptr);
    centre()->addObserver(this, callfuncO_selector(TaskPanel::optLevelFocus), "UI_Task_SetLevelFocus", nullptr);
    return true;
}

void TaskPanel::onEnter()
{
    MMPanel::onEnter();
    // Read once, because both the loading below and the scene request depend on the same answer.
    const bool fetching = TaskManager::shareManager()->getIsFirstGetLevelData();
    if (fetching) {
        GameManager::shareManager()->askForScreen(this, "GetLevelRecords", false);
    } else {
        optTaskData(nullptr);
    }
    GameInfo* info = GameInfo::getInstance();
    // A scene request left by another part of the game, with -1 for none. The number counts from 1
    // and the menu from 0, so a request for 3 selects index 2.
    if (info->getTujianTaskLevel() != -1) {
        // While the records are being fetched the menu does not exist yet:
        // the request waits for it.
        if (fetching) {
            m_pendingSceneIndex = info->getTujianTaskLevel() - 1;
        } else {
            optSceneSelect(marmot::MMInteger::create(info->getTujianTaskLevel() - 1));
        }
        // Cleared once taken, so the next visit does not jump to that scene again.
        info->setTujianTaskLevel(-1);
    }
    if (m_messageCenter != nullptr) {
        marmot::MMLog("TaskPanel: entered twice without leaving; the message centre is made anew");
        MM_SAFE_RELEASE_NULL(m_messageCenter);
    }
    m_messageCenter = MessageCenter::create();
    // Holds the message centre beyond the current autorelease pool; onExit gives this reference
    // back.
    m_messageCenter->retain();
}

void TaskPanel::onExit()
{
    MM_SAFE_RELEASE_NULL(m_messageCenter);
    // Tells GameManager that the panel is gone, the counterpart of askForScreen in onEnter.
    GameManager::shareManager()->screenLeft(this);
    MMPanel::onExit();
}

TaskDataCenter* TaskPanel::getDataCenter()
{
    // Made on first use and kept until the destructor, so the data centre outlives a leave and
    // return of the same panel.
    if (m_dataCenter == nullptr) {
        m_dataCenter = TaskDataCenter::create();
        m_dataCenter->retain();
    }
    return m_dataCenter;
}

void TaskPanel::optTaskData(marmot::MMObject*)
{
    // The data has to be loaded before a waiting scene request can be carried out.
    getDataCenter()->reloadData();
    if (m_pendingSceneIndex >= 0) {
        const int index = m_pendingSceneIndex;
        // Reset before the selection, so a later or nested call of this method does not repeat the
        // request.
        m_pendingSceneIndex = -1;
        optSceneSelect(marmot::MMInteger::create(index));
    }
}

void TaskPanel::optSceneSelect(marmot::MMObject* object)
{
    bool ok = false;
    const int index = integerOf(object, ok);
    if (ok) getDataCenter()->menuClick(index);
}

void TaskPanel::optLevelSelect(marmot::MMObject* object)
{
    bool ok = false;
    const int index = integerOf(object, ok);
    if (ok) getDataCenter()->levelClick(index);
}

void TaskPanel::optMenuTable(marmot::MMObject*)
{
    // The table gets its data before the reload, which builds the rows from it.
    m_menuTable->setData(getDataCenter()->getMenuData());
    m_menuTable->reloadTable();
}

void TaskPanel::optLevelTable(marmot::MMObject*)
{
    DT_TaskMenu* menu = getDataCenter()->getMenuData();
    // Scene ids count from 1 and the focus from 0, so focus 0 looks up scene 1. An unknown scene
    // leaves the description blank.
    TaskScene* scene = TaskManager::shareManager()->getSceneByID(menu->getFocusIdx() + 1);
    m_sceneDescLabel->setString(scene ? scene->description.c_str() : "");
    m_levelTable->setData(menu->getTaskLevel());
    m_levelTable->reloadTable();
}

void TaskPanel::optLevelFocus(marmot::MMObject* object)
{
    bool ok = false;
    const int levelId = integerOf(object, ok);
    DT_TaskLevel* list = getDataCenter()->getMenuData()->getTaskLevel();
    marmot::MMArray* cells = list ? list->getData() : nullptr;
    if (!ok || cells == nullptr) return;
    for (unsigned i = 0; i < cells->count(); ++i) {
        auto* cell = static_cast<DT_TaskLevelCell*>(cells->objectAtIndex(i));
        // Rows whose data is not a TaskLevel give null here and are passed over.
        auto* level = dynamic_cast<TaskLevel*>(cell->getData());
        // The ids are compared as text, so 12 matches "12" but not "012".
        if (level && level->id == std::to_string(levelId)) {
            // Focus is the row's position in the list, not the level id. This only records it; the
            // table is not reloaded here.
            list->setFocusIdx(static_cast<int>(i));
            return;
        }
    }
    marmot::MMLog("TaskPanel: level %d is not in the list; the focus stays", levelId);
}
