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
class CardsPanel;

// One VIP gift pack on the shop's gift-pack tab (cell type 7, layout
// "GiftsCell"): icon, required VIP level, description and ingot price. The
// buy button sends "Buy <id> 1" at once when the player's VIP level reaches
// the pack's and the ingots suffice (a toast naming the level, or the shop's
// missing-ingots prompt, otherwise); it looks disabled below the level but
// still answers. The icon shows the pack's contents. Neither the item nor
// the shop is retained.
class GiftsCell : public TableCell {
public:
    GiftsCell() = default;
    ~GiftsCell() override;
    static GiftsCell* create();
    bool init() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows an sClient::Item gift pack template.
    void setData(marmot::MMObject* item) override;
    // The shop (any other panel leaves the row without one).
    void setParentPanel(MMPanel* panel) override;
    void showVIPIndex();

    void callBackBtn(marmot::MMObject* sender);
    void callBackIcon(marmot::MMObject* sender);

    sClient::Item* getItem() const { return m_pItem; }
    bool isVipEnough() const { return m_bVipEnough; }
    marmot::MMLabelTTF* getVipLabel() const { return m_lVIPLvLabel; }
    marmot::MMLabelTTF* getPriceLabel() const { return m_pSpecialOffer; }
    marmot::MMMenuItemImage* getBuyButton() const { return m_pBtn; }
    marmot::MMMenuItemImage* getIconButton() const { return m_sIconbBtn; }

private:
    marmot::MMSprite* m_pTitle = nullptr;
    marmot::MMLabelTTF* m_pExplainLabel = nullptr;
    marmot::MMLabelTTF* m_pSpecialOffer = nullptr;
    marmot::MMSprite* m_pIcon = nullptr;
    marmot::MMSprite* m_pSpecialGold = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_pBtn = nullptr;
    marmot::MMLabelTTF* m_sBtnFont = nullptr;
    marmot::MMLabelTTF* m_lVIPLvLabel = nullptr;
    marmot::MMMenuItemImage* m_sIconbBtn = nullptr;
    marmot::MMSprite* m_sDiscountSprite = nullptr;
    marmot::extension::MMScale9Sprite* m_pPriceBg = nullptr;
    sClient::Item* m_pItem = nullptr;  // retained
    CardsPanel* m_pParentPanel = nullptr;
    bool m_bVipEnough = false;
    int m_iVipIndex = 0;
};

class GiftsCellLoader : public marmot::extension::MMLayerLoader {
public:
    static GiftsCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
