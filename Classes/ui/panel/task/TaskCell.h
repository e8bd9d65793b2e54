#pragma once

#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMLabelTTF;
}
class DT_TaskLevelCell;
class TaskCellEx;

// One row of the campaign's level list, the root of the layout "TaskCell".
// It owns the row's nodes; the behaviour of each kind of row (level, peach
// award, exploration level, next scene) is a TaskCellEx that setData swaps
// when the kind changes. A row whose record asks for details shows the level
// detail (TaskInfo, tag 250) under it. The attack button acts only when the
// touch ended inside the list's visible area, so a press on a row scrolled
// out of view does nothing.
class TaskCell : public marmot::MMLayer,
                 public marmot::extension::MMBMemberVariableAssigner,
                 public marmot::extension::MMBSelectorResolver,
                 public marmot::extension::MMNodeLoaderListener {
public:
    static constexpr int kDetailTag = 250;

    TaskCell() = default;
    ~TaskCell() override;

    // Autoreleased; null when init fails.
    static TaskCell* create();
    bool init() override;
    // Registers the row's own touch handler just before the button's menu.
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Binds the row to a DT_TaskLevelCell (retained).
    virtual void setData(marmot::MMObject* record);

    void onAttack(marmot::MMObject* sender);
    void onIcon(marmot::MMObject* sender);

    // Borrowed.
    DT_TaskLevelCell* getRecord() const { return m_record; }
    TaskCellEx* getLogic() const { return m_logic; }
    marmot::MMNode* getTaskNode() const { return m_taskNode; }
    marmot::MMNode* getTaskExNode() const { return m_taskExNode; }
    marmot::MMNode* getBtnNode() const { return m_btnNode; }
    bool touchEndedInside() const { return m_touchInside; }

private:
    marmot::MMNode* m_taskNode = nullptr;
    marmot::MMNode* m_taskExNode = nullptr;
    marmot::MMNode* m_btnNode = nullptr;
    marmot::MMLabelTTF* m_btnLabel = nullptr;
    DT_TaskLevelCell* m_record = nullptr;
    TaskCellEx* m_logic = nullptr;
    bool m_touchInside = false;
    bool m_registered = false;
};

// Makes TaskCell for the layout reader.
class TaskCellLoader : public marmot::extension::MMLayerLoader {
public:
    static TaskCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
