/*
 * Declares the row that shows a single fight's result and the loader that lets the layout reader
 * build it. The reader binds the labels first and setData fills them afterwards.
 */
#pragma once

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
}

// One fight of the results (cell type 59, layout "PKMELianCell"): its title
// ("tenChallengeTitle1" with its place), "+experience" and "+score".
class PKMELianCell : public TableCell {
public:
    PKMELianCell() = default;
    ~PKMELianCell() override;
    static PKMELianCell* create();

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    // Gives null for every name, as the row has nothing to tap.
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows an AreaWeakData.
    void setData(marmot::MMObject* data) override;

    marmot::MMLabelTTF* title() const { return m_title; }
    marmot::MMLabelTTF* exp() const { return m_exp; }
    marmot::MMLabelTTF* score() const { return m_score; }

private:
    // The three labels are null until the layout binds them by name, so setData checks them before
    // use. The destructor releases them.
    marmot::MMLabelTTF* m_exp = nullptr;
    marmot::MMLabelTTF* m_score = nullptr;
    marmot::MMLabelTTF* m_title = nullptr;
};

class PKMELianCellLoader : public marmot::extension::MMLayerLoader {
public:
    static PKMELianCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
