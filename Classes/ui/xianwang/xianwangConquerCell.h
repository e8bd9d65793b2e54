#pragma once

#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMSprite;
}  // namespace marmot

// One stored battle of a bracket battle (layout "xianwangConquerCell"):
// "第%d场", both names, the result icon under the winner and play, which
// posts "xianwang_playBattle" with the stored battle's index.
class xianwangConquerCell : public TableCell {
public:
    xianwangConquerCell() = default;
    ~xianwangConquerCell() override;
    static xianwangConquerCell* create();

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void setData(marmot::MMObject* data) override;

    // Fills the row at once from `battle` (not kept) and stored battle `index`.
    void setUIData(const Vx::Protocol::XianWangBattle* battle, int index);
    void onPlay(marmot::MMObject* sender = nullptr);

    int index() const { return m_index; }
    marmot::MMLabelTTF* player(int i) const { return i == 1 ? m_player1 : m_player2; }
    marmot::MMLabelTTF* number() const { return m_competeNums; }
    marmot::MMSprite* resultIcon() const { return m_resulticon; }

private:
    marmot::MMLabelTTF* m_player1 = nullptr;
    marmot::MMLabelTTF* m_player2 = nullptr;
    marmot::MMLabelTTF* m_competeNums = nullptr;
    marmot::MMSprite* m_resulticon = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    int m_index = 0;
};

class xianwangConquerCellLoader : public marmot::extension::MMLayerLoader {
public:
    static xianwangConquerCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
