#pragma once

#include "Classes/ui/panel/horse/HorseCell.h"

// A row of the mount list in release mode (cell type 19, the same layout
// "HorseCell"): the talent and release groups hidden, the selection button
// shown with its mark (child tag 1 of "choiceNode") when the mount is in the
// panel's release selection. Only "onChoice" is wired.
class HorseGoCell : public HorseCell {
public:
    HorseGoCell() = default;
    ~HorseGoCell() override;
    static HorseGoCell* create();

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void setData(marmot::MMObject* data) override;

    // Marks or unmarks the row's mount in the release selection.
    void onChoice(marmot::MMObject* sender);
    marmot::MMNode* getChoiceNode() const { return choiceNode; }

private:
    void showMark(bool shown);

    marmot::MMNode* choiceNode = nullptr;
};

class HorseGoCellLoader : public marmot::extension::MMLayerLoader {
public:
    static HorseGoCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
