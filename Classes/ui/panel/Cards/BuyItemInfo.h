#pragma once

#include <string>

#include "Classes/ui/panel/commonLayer/CommonLayer.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMSprite;
}  // namespace marmot
namespace sClient {
class Item;
}
class CommonInfo;

// The buy-quantity dialog (layout "BuyItemInfo" in the shared frame): the
// player picks how many of one item to buy with four step buttons (tags 0
// +1, 1 +10, 2 -1, 3 -10), between 0 and 999 and under a purchase cap when
// one is given, sees the total (red when it is more than the player holds)
// and confirms. A shop or bag item (kind 0) is bought with "Buy <id> <n>", a
// timed-sale entry (any other kind) with "BuySaleItem <buyID> <n>"; the
// dialog does not wait for the reply. A shortage is handed to the shop or
// the bag that opened it, and the dialog stays open. It swallows every touch
// at -1024 while shown; its step menu answers at -2049. The item is kept
// while the dialog shows it. A sale entry is found again by its id in each
// new sale list: while the list has it the dialog shows its price and cap
// (a purchase buys the good the dialog names, at the price it shows); once
// the list no longer has that good the dialog says so and closes.
class BuyItemInfo : public CommonLayer {
public:
    static constexpr int kMaxCount = 999;

    BuyItemInfo() = default;
    ~BuyItemInfo() override;
    static BuyItemInfo* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void registerWithTouchDispatcher() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void msgBoxCallBackOK(marmot::MMObject* sender) override;
    void msgBoxCallBackCancel(marmot::MMObject* sender) override;
    void msgBoxCallBackClose(marmot::MMObject* sender) override;

    // Fills the dialog: the item (a template, or a sClient::SaleItemData when
    // `sale` is set, whose sale prices then count), the kind (0 item, 1
    // sale entry) and the cap (0 or less: none).
    void setData(sClient::Item* item, int kind, int cap, bool sale);
    using CommonLayer::setData;
    // Picks the unit price: ingots when their price is above 0, else silver
    // when that is; with neither the price stays as it was.
    void dealWithData(const std::string& ingots, const std::string& silver);
    void setContent(const std::string& name);
    void setCount(int count);

    void callBackBtn(marmot::MMObject* sender);
    void callBackCancel(marmot::MMObject* sender);
    void callBackOK(marmot::MMObject* sender);
    // "UIUpdateSaleList": a new sale list replaced the one the entry came from.
    void saleListChanged(marmot::MMObject* flag);

    int getCount() const { return m_count; }
    int getCap() const { return m_cap; }
    int getUnitPrice() const { return m_price; }
    int getCurrency() const { return m_currency; }
    marmot::MMLabelTTF* getCountLabel() const { return m_lItemCount; }
    marmot::MMLabelTTF* getTotalLabel() const { return m_lItemDollar; }
    marmot::MMLabelTTF* getContentLabel() const { return m_lCotent; }
    marmot::MMSprite* getGoldSprite() const { return m_pGoldSprite; }
    marmot::MMMenu* getMenu() const { return m_pMenu; }
    CommonInfo* getInfo() const { return m_pInfo; }

    // The total as the dialog writes it: "%d亿", "%d万" or "%d".
    static std::string totalText(long long total);

private:
    const std::string& ingotPrice() const;
    const std::string& silverPrice() const;
    // The sale entry of the current list that is the good shown; null when
    // the list no longer has it (or this is no sale).
    sClient::Item* currentSaleEntry() const;
    // Shows `entry` (the shown good's entry of a new list): its prices and cap.
    void showSaleEntry(sClient::Item* entry);
    // The shown good is no longer on sale: the dialog says so and closes.
    void closeAsGone();

    CommonInfo* m_pInfo = nullptr;
    marmot::MMLabelTTF* m_lCotent = nullptr;
    marmot::MMLabelTTF* m_lItemCount = nullptr;
    marmot::MMLabelTTF* m_lItemDollar = nullptr;
    marmot::MMSprite* m_pGoldSprite = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    sClient::Item* m_pItem = nullptr;  // retained
    std::string m_saleEntryId;  // looked up by id: the sale entry's buyID ("" for no sale)
    int m_kind = 0;
    int m_cap = -1;
    bool m_sale = false;
    int m_count = 1;
    int m_price = 0;
    int m_currency = 0;
};

class BuyItemInfoLoader : public marmot::extension::MMLayerLoader {
public:
    static BuyItemInfoLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
