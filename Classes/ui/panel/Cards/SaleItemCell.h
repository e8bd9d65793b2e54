#pragma once

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot
namespace sClient {
class SaleItemData;
}
class CardsPanel;

// One timed-sale entry on the shop's sale tab (cell type 30, layout
// "SaleItemCell"): icon, name, description, the sale price (ingots, else
// silver), the pieces left and the count the player owns. The buy button
// opens the shop's buy dialog capped by the entry's quota; the icon its
// detail (or a pack's contents). The entry is kept while the row shows it
// (the buy dialog finds it again by its id in each new sale list); the shop
// is not retained.
class SaleItemCell : public TableCell {
public:
    SaleItemCell() = default;
    ~SaleItemCell() override;
    static SaleItemCell* create();
    void onEnter() override;
    void onExit() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows an sClient::SaleItemData.
    void setData(marmot::MMObject* entry) override;
    // The shop (any other panel leaves the row without one).
    void setParentPanel(MMPanel* panel) override;

    void callBackRightBtn(marmot::MMObject* sender);
    void callBackIcon(marmot::MMObject* sender);

    sClient::SaleItemData* getItem() const { return m_pItem; }
    marmot::MMLabelTTF* getPriceLabel() const { return m_lDollar; }
    marmot::MMLabelTTF* getSaleCountLabel() const { return m_lSaleCount; }
    marmot::MMLabelTTF* getCountLabel() const { return m_lCountLabel; }
    marmot::MMMenuItemImage* getBuyButton() const { return m_pRightBtn; }
    marmot::MMMenuItemImage* getIconButton() const { return m_sIconBtn; }

private:
    marmot::MMLabelTTF* m_pTitleLabel = nullptr;
    marmot::MMLabelTTF* m_pExplainLabel = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_pRightBtn = nullptr;
    marmot::MMMenuItemImage* m_sIconBtn = nullptr;
    marmot::MMSprite* m_pIcon = nullptr;
    marmot::MMSprite* m_sCountBG = nullptr;
    marmot::MMLabelTTF* m_lCountLabel = nullptr;
    marmot::MMLabelTTF* m_lSaleCount = nullptr;
    marmot::MMLabelTTF* m_sRightBtnFont = nullptr;
    marmot::extension::MMScale9Sprite* m_pPriceBg = nullptr;
    marmot::MMLabelTTF* m_lDollar = nullptr;
    marmot::MMSprite* m_sGoldSprite = nullptr;
    sClient::SaleItemData* m_pItem = nullptr;  // retained
    CardsPanel* m_pParentPanel = nullptr;
};

class SaleItemCellLoader : public marmot::extension::MMLayerLoader {
public:
    static SaleItemCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
