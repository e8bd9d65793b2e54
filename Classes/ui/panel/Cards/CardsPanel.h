#pragma once

#include <string>
#include <vector>

#include "Classes/framework/uiControl/MMPanel.h"

namespace marmot {
class MMArray;
}
namespace sClient {
class Item;
class SaleItemData;
}  // namespace sClient
class MMTableViewLayer;

// The shop (panel type 6): one list showing one of four tabs: the three
// companion draw grades (cell type 6), the items for sale (25), the VIP gift
// packs not yet bought (7) and, only while the server reports a timed sale,
// the sale entries (30) with the sale's countdown. Each entry asks the server
// for the bought gift packs and the sale list. The shop is the parent of
// what its rows open: the buy dialog, the item detail, a pack's contents,
// the top-grade draw layer, the top-up screen and the missing-ingots prompt.
// Main thread only.
class CardsPanel : public MMPanel {
public:
    // Tags of the sale countdown's label and caption on the panel.
    static constexpr int kCountdownTag = 0;
    static constexpr int kCountdownCaptionTag = 1;

    CardsPanel() = default;
    ~CardsPanel() override;
    static CardsPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // 0 opens the buy dialog for an item template, 2 its detail (or a pack's
    // contents); the object is an sClient::Item.
    void callbackFromSubUI(int kind, marmot::MMObject* item) override;
    void msgBoxCallBackOK(marmot::MMObject* sender) override;
    void msgBoxCallBackCancel(marmot::MMObject* sender) override;
    void msgBoxCallBackClose(marmot::MMObject* sender) override;

    void refreshPanel(int tab);
    // The items and gift-pack lists from the item table (type ids from
    // 40001 on, as many as the table has kinds).
    void initGoodsData();
    void initHeadMenu(bool withSale);
    void initTopUI();
    void initSubUI(int tab);
    void sendSaleItemMsg();
    // The countdown from the sale's time: one tick at once, then one a
    // second; nothing while the time is 0 or less.
    void restartCountdown();
    void updateTime(float dt);
    void menuClick(marmot::MMObject* tabButton);
    void callBackRecharge(marmot::MMObject* sender);

    // Notifications.
    void updataUI(marmot::MMObject* unused);
    void updateBoughtVipGift(marmot::MMObject* unused);
    void updateBuyItem(marmot::MMObject* unused);
    void updateSaleList(marmot::MMObject* flag);

    // For the rows and popups.
    // 0: ingots missing (a box offering the top-up screen), 1: silver (a toast).
    void showRechargeCommand(int prompt);
    void showRecharge();
    void showShilianchouLayer();
    void showVIPAwardInfo(marmot::MMObject* item);
    void buySaleItemInfo(sClient::SaleItemData* entry);

    // The sale countdown's text for a number of seconds ("hh:mm:ss", hours
    // not capped).
    static std::string saleTimeText(long seconds);

    // For tests.
    MMTableViewLayer* getTableView() const { return m_pTableView; }
    marmot::MMArray* getCardsArray() const { return m_pCardsArray; }
    marmot::MMArray* getItemsArray() const { return m_pItemsArray; }
    marmot::MMArray* getGiftsArray() const { return m_pGiftsArray; }
    marmot::MMArray* getSaleArray() const { return m_pSaleArray; }
    const std::vector<std::string>& getTabNames() const { return m_vTabNames; }
    int getCurrentTab() const { return m_index; }

private:
    void observe(bool on);
    void restoreOffset();
    void rememberOffset();
    marmot::MMArray* listOf(int tab) const;

    marmot::MMArray* m_pCardsArray = nullptr;
    marmot::MMArray* m_pItemsArray = nullptr;
    marmot::MMArray* m_pGiftsArray = nullptr;
    MMTableViewLayer* m_pTableView = nullptr;
    std::vector<std::string> m_vTabNames;
    marmot::MMArray* m_pSaleArray = nullptr;  // ItemManager's sale list, the same array for the whole run
    float m_cellWidth = 0;
    float m_cellHeight = 0;
    bool m_observing = false;
};
