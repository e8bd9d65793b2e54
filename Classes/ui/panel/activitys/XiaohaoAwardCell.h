#pragma once

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/PubilcLoader.h"

class AwardV;
class xiaohaoawardData;
namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot

// One award of the top-spenders ranking (cell type 38, layout
// "XiaohaoAwardCell"): the rank it is for, its quantity text and its icon,
// which opens the award's detail. No screen lists these rows yet; the cell
// factory makes them.
class XiaohaoAwardCell : public TableCell {
public:
    XiaohaoAwardCell() = default;
    ~XiaohaoAwardCell() override;
    static XiaohaoAwardCell* create();

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void setData(marmot::MMObject* row) override;

    void Info(marmot::MMObject* sender);
    // The award's icon on the button and its quality frame on the sprite.
    void showOneAward(AwardV* award, marmot::MMLabelTTF* label, marmot::MMMenuItemImage* button,
                      marmot::MMSprite* sprite);

    AwardV* getAward() const { return m_award; }
    marmot::MMMenuItemImage* getIcon() const { return m_iteminfo; }
    marmot::MMLabelTTF* getRankLabel() const { return m_tx_ranknum; }
    marmot::MMLabelTTF* getQuantityLabel() const { return m_tx_des; }
    marmot::MMSprite* getQualitySprite() const { return m_s_BG; }

private:
    marmot::MMSprite* m_s_BG = nullptr;
    marmot::MMLabelTTF* m_tx_ranknum = nullptr;
    marmot::MMLabelTTF* m_tx_des = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_iteminfo = nullptr;
    xiaohaoawardData* m_row = nullptr;  // retained
    AwardV* m_award = nullptr;          // owned
};
