#pragma once

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class AwardV;
class VIPShopItemData;
class VIPShopPanel;

// One VIP shop offer (cell type 46, layout "VIPShopCell"): the award, its
// price in ingots, the VIP level that unlocks it and the buy button, or the
// bought mark. The button's look is the local verdict; the server's can-buy
// flag decides whether a press buys.
class VIPShopCell : public TableCell {
public:
    VIPShopCell() = default;
    ~VIPShopCell() override;
    static VIPShopCell* create();

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows a VIPShopItemData, kept while shown.
    void setData(marmot::MMObject* data) override;

    static void showOneAward(AwardV* award, marmot::MMLabelTTF* countLabel, marmot::MMMenuItemImage* icon,
                             marmot::MMSprite* qualityFrame, marmot::MMSprite* soulStoneMark);
    // "%d万元宝" from 10000 on, else "%d元宝".
    static std::string priceText(int cost);
    void lingqu(marmot::MMObject* sender);
    void info(marmot::MMObject* sender);

    VIPShopItemData* getOffer() const { return m_offer; }
    marmot::MMMenuItemImage* getBuyButton() const { return m_m1; }
    marmot::MMLabelTTF* getPrice() const { return m_its; }
    marmot::MMSprite* getBoughtMark() const { return m_btnFont; }
    bool looksBuyable() const { return m_buyable; }

private:
    VIPShopPanel* page();

    marmot::MMSprite* m_itemBg = nullptr;
    marmot::MMSprite* m_itemBg1 = nullptr;
    marmot::MMMenu* m_menu = nullptr;
    marmot::MMMenuItemImage* m_item = nullptr;
    marmot::MMMenuItemImage* m_m1 = nullptr;
    marmot::MMMenuItemImage* m_item1 = nullptr;
    marmot::MMSprite* m_btnFont = nullptr;
    marmot::MMLabelTTF* m_its = nullptr;
    marmot::MMLabelTTF* m_its1 = nullptr;
    marmot::MMLabelTTF* m_vipLabel = nullptr;
    marmot::MMLabelTTF* m_caption = nullptr;
    marmot::MMSprite* m_fragmentSprite = nullptr;
    VIPShopItemData* m_offer = nullptr;  // retained
    AwardV* m_award = nullptr;
    bool m_buyable = false;
};

class VIPShopCellLoader : public marmot::extension::MMLayerLoader {
public:
    static VIPShopCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
