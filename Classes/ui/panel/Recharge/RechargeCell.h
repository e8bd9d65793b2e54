#pragma once

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class RechargeData;

// One top-up good of the top-up screen (cell type 22, layout
// "RechargeCell"): its price in yuan, the ingots it credits, the
// first-top-up bonus when the good carries it, and one of eight icons by its
// place in the server's list. Its button does nothing: the client buys
// nothing itself, top-ups are credited by the server. The row is not retained.
class RechargeCell : public TableCell {
public:
    RechargeCell() = default;
    ~RechargeCell() override;
    static RechargeCell* create();
    bool init() override;
    void registerWithTouchDispatcher() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows a RechargeData.
    void setData(marmot::MMObject* row) override;
    // The row at a + 1, its menu at a + 2.
    void setMenuTouchPriority(int priority) override;
    void onIconClick(marmot::MMObject* sender);

    RechargeData* getRow() const { return m_pRow; }
    marmot::MMLabelTTF* getPriceLabel() const { return rmbFlipLabel; }
    marmot::MMLabelTTF* getDiamondLabel() const { return diamondLabel; }
    marmot::MMLabelTTF* getBonusLabel() const { return diamondExLabel; }
    marmot::MMSprite* getIcon() const { return m_sIcon; }
    marmot::MMMenuItemImage* getIconSlot() const { return m_pIconBtn; }
    marmot::MMSprite* getFirstBadge() const { return m_sFirstRecharge; }

private:
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_pIconBtn = nullptr;
    marmot::MMSprite* m_sIcon = nullptr;
    marmot::MMSprite* m_sFirstRecharge = nullptr;
    marmot::MMLabelTTF* diamondLabel = nullptr;
    marmot::MMLabelTTF* diamondExLabel = nullptr;
    marmot::MMLabelTTF* rmbFlipLabel = nullptr;
    marmot::MMLabelTTF* m_pBtnFont = nullptr;
    marmot::MMNode* priceNode = nullptr;
    RechargeData* m_pRow = nullptr;  // retained
};

class RechargeCellLoader : public marmot::extension::MMLayerLoader {
public:
    static RechargeCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
