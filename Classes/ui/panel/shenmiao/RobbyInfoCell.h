#pragma once

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMSprite;
}  // namespace marmot

// One harassment result (cell type 27, layout "RobbyInfoCell"): the other
// party's name, the result's icon and what it brought, as picture numbers
// with a plus sign: a success +200 believers and +50 merit, a failure +100
// believers, being harassed nothing. A kind it does not know leaves the row
// as it was.
class RobbyInfoCell : public TableCell {
public:
    RobbyInfoCell() = default;
    ~RobbyInfoCell() override;
    static RobbyInfoCell* create();

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Takes a TempleGoastResult; anything else is logged and ignored.
    void setData(marmot::MMObject* data) override;

    marmot::MMLabelTTF* getName() const { return name; }
    marmot::MMSprite* getIcon() const { return s1; }
    marmot::MMSprite* getBelieverSign() const { return s2; }
    marmot::MMLabelTTF* getBelieverLabel() const { return l1; }
    marmot::MMSprite* getMeritSign() const { return m_sGongdeSprite; }
    marmot::MMLabelTTF* getMeritLabel() const { return m_lGongdeLabel; }

private:
    marmot::MMLabelTTF* name = nullptr;
    marmot::MMSprite* s1 = nullptr;
    marmot::MMSprite* s2 = nullptr;
    marmot::MMLabelTTF* l1 = nullptr;
    marmot::MMSprite* m_sGongdeSprite = nullptr;
    marmot::MMLabelTTF* m_lGongdeLabel = nullptr;
};

class RobbyInfoCellLoader : public marmot::extension::MMLayerLoader {
public:
    static RobbyInfoCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
