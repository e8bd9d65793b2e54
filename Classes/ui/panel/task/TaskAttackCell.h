#pragma once

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMLayerColor;
}  // namespace marmot
class TaskAttackAwardData;

// One run of a sweep (layout "TaskAttackCell"): "第N次", the experience and
// coins of the run and its further award with icon and description.
class TaskAttackCell : public TableCell {
public:
    TaskAttackCell() = default;
    ~TaskAttackCell() override;

    // Autoreleased; null when init fails.
    static TaskAttackCell* create();
    bool init() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    // The row takes its background's size.
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows a TaskAttackAwardData, kept while shown.
    void setData(marmot::MMObject* record) override;

    marmot::MMLabelTTF* getTitleLabel() const { return m_titleLabel; }
    marmot::MMLabelTTF* getDesLabel() const { return m_desLabel; }
    marmot::MMNode* getHeadNode() const { return m_headNode; }
    marmot::MMNode* getBasicAwardNode() const { return m_basicAwardNode; }

private:
    void showAwardHead();

    marmot::MMNode* m_headNode = nullptr;
    marmot::MMNode* m_basicAwardNode = nullptr;
    marmot::MMLabelTTF* m_titleLabel = nullptr;
    marmot::MMLabelTTF* m_desLabel = nullptr;
    marmot::MMLayerColor* m_grayBg = nullptr;
    TaskAttackAwardData* m_record = nullptr;  // retained
};

// Makes TaskAttackCell for the layout reader.
class TaskAttackCellLoader : public marmot::extension::MMLayerLoader {
public:
    static TaskAttackCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
