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
class Item;
}

// One item for sale on the shop's items tab (cell type 25, layout
// "ShopCell"): icon on its quality background, name, description, the price
// in ingots (or silver when it has no ingot price), the count the player
// owns. The buy button opens the shop's buy dialog, the icon the item's
// detail. When the player owns the kind, the row shows and hands on the
// player's own stack. Neither the item nor the panel is retained.
class ShopCell : public TableCell {
public:
    ShopCell() = default;
    ~ShopCell() override;
    static ShopCell* create();
    bool init() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows an sClient::Item template.
    void setData(marmot::MMObject* item) override;
    void setParentPanel(MMPanel* panel) override;

    void callBackRightBtn(marmot::MMObject* sender);
    void callBackIcon(marmot::MMObject* sender);

    sClient::Item* getItem() const { return m_pItem; }
    marmot::MMLabelTTF* getTitleLabel() const { return m_pTitleLabel; }
    marmot::MMLabelTTF* getPriceLabel() const { return m_lDollar; }
    marmot::MMLabelTTF* getCountLabel() const { return m_lCountLabel; }
    marmot::MMSprite* getGoldSprite() const { return m_sGoldSprite; }
    marmot::MMMenuItemImage* getIconButton() const { return m_sIconbBtn; }
    marmot::MMMenu* getMenu() const { return m_pMenu; }

private:
    marmot::MMLabelTTF* m_pTitleLabel = nullptr;
    marmot::MMLabelTTF* m_pExplainLabel = nullptr;
    marmot::MMSprite* m_pIcon = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMLabelTTF* m_lDollar = nullptr;
    marmot::MMSprite* m_sCountBG = nullptr;
    marmot::MMLabelTTF* m_lCountLabel = nullptr;
    marmot::MMSprite* m_sGoldSprite = nullptr;
    marmot::MMMenuItemImage* m_sIconbBtn = nullptr;
    marmot::MMLabelTTF* m_sRightBtnFont = nullptr;
    marmot::extension::MMScale9Sprite* m_pPriceBg = nullptr;
    sClient::Item* m_pItem = nullptr;  // retained
    MMPanel* m_pParentPanel = nullptr;
};

class ShopCellLoader : public marmot::extension::MMLayerLoader {
public:
    static ShopCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
