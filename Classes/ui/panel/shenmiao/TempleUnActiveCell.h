#pragma once

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
}

// One inactive perfect-match link of a lineup companion in the protector
// layer's list (cell type 39, layout "TempleUnActiveCell"): the companion's
// name and the link's name. Main thread only.
class TempleUnActiveCell : public TableCell {
public:
    TempleUnActiveCell() = default;
    ~TempleUnActiveCell() override;
    // Autoreleased; null when init fails.
    static TempleUnActiveCell* create();
    bool init() override;

    // Binds the two labels; accepts any other name without binding it.
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // A PerfectMatchActiveData; anything else changes nothing.
    void setData(marmot::MMObject* data) override;

    marmot::MMLabelTTF* getNpcNameLabel() const { return npcNameLabel; }
    marmot::MMLabelTTF* getTalentNameLabel() const { return talentNameLabel; }

private:
    marmot::MMLabelTTF* npcNameLabel = nullptr;
    marmot::MMLabelTTF* talentNameLabel = nullptr;
};

class TempleUnActiveCellLoader : public marmot::extension::MMLayerLoader {
public:
    static TempleUnActiveCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
