#pragma once

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMMenu;
}
class LiudaoArena;

// One row of the tower ranking (cell type 20, layout "LiudaoRankCell"): the
// place (medals for the first three, a picture number after), name, level,
// the tier and stage reached and the award of the place. Its button sends a
// friend request; a tap on the row opens the player popup (LiudaoRankTip).
class LiudaoRankCell : public TableCell {
public:
    LiudaoRankCell() = default;
    ~LiudaoRankCell() override;
    static LiudaoRankCell* create();
    void onEnter() override;
    void onExit() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Takes a LiudaoArena (retained); anything else leaves the row empty.
    void setData(marmot::MMObject* data) override;
    void onClicked() override;
    void onFollow(marmot::MMObject* sender);

    // The award shown for a place.
    static int awardOfPlace(int place);
    LiudaoArena* getData() const { return m_data; }
    marmot::MMNode* getInfoNode() const { return m_infoNode; }
    marmot::MMNode* getRankNode() const { return m_rankNode; }
    marmot::MMMenu* getMenu() const { return m_menu; }

private:
    marmot::MMNode* m_infoNode = nullptr;
    marmot::MMNode* m_rankNode = nullptr;
    marmot::MMMenu* m_menu = nullptr;
    LiudaoArena* m_data = nullptr;  // retained
};

class LiudaoRankCellLoader : public marmot::extension::MMLayerLoader {
public:
    static LiudaoRankCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
