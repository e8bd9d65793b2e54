#pragma once

#include "Classes/framework/uiControl/MMPanel.h"

namespace marmot {
class MMLabelTTF;
}
class MessageCenter;
class TaskDataCenter;
class TaskLevelTable;
class TaskMenuTable;

// The campaign panel (panel type 2): the row of scene buttons, the selected
// scene's description and its level list, all built from the panel's view
// model. On entering it asks the server for the level records when the
// campaign state was reset ("GetLevelRecords") and otherwise shows the
// stored ones at once; while on stage a message centre turns the campaign's
// purchase prompts into message boxes and commands.
class TaskPanel : public MMPanel {
public:
    TaskPanel() = default;
    ~TaskPanel() override;

    // Autoreleased; null when init fails.
    static TaskPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Made on the first call; retained by the panel.
    TaskDataCenter* getDataCenter();

    void optTaskData(marmot::MMObject* object);
    void optSceneSelect(marmot::MMObject* index);
    void optLevelSelect(marmot::MMObject* index);
    void optMenuTable(marmot::MMObject* object);
    void optLevelTable(marmot::MMObject* object);
    void optLevelFocus(marmot::MMObject* levelId);

    // Borrowed.
    TaskMenuTable* getMenuTable() const { return m_menuTable; }
    TaskLevelTable* getLevelTable() const { return m_levelTable; }
    marmot::MMLabelTTF* getSceneDescLabel() const { return m_sceneDescLabel; }
    MessageCenter* getMessageCenter() const { return m_messageCenter; }

private:
    TaskMenuTable* m_menuTable = nullptr;
    TaskLevelTable* m_levelTable = nullptr;
    marmot::MMLabelTTF* m_sceneDescLabel = nullptr;
    TaskDataCenter* m_dataCenter = nullptr;
    MessageCenter* m_messageCenter = nullptr;
    // A scene the collection book asked for while the records were being
    // fetched; selected once the menu is first built (-1: none).
    int m_pendingSceneIndex = -1;
};
