#pragma once

#include "Classes/framework/uiControl/MMPanel.h"

namespace marmot {
class MMArray;
}
class MMTableViewLayer;

// The bag (panel type 7): the player's items in five tabs by kind ("全部",
// "宝箱", "丹药", "材料", "其他"), one BagCell row each. The lists hold the
// player's own records (no copies); the panel refills them and redraws in
// place whenever "uiUpdataBag" arrives while it is on stage. It reopens on
// the tab used last (GameInfo's bag sub-index). Main thread only.
class BagPanel : public MMPanel {
public:
    static constexpr int kTabCount = 5;

    BagPanel() = default;
    ~BagPanel() override;
    static BagPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // Row requests: 0 buy, 1 jump to the item's panel, 2 detail; the object
    // is an sClient::Item.
    void callbackFromSubUI(int code, marmot::MMObject* item) override;
    void msgBoxCallBackOK(marmot::MMObject* sender) override;
    void msgBoxCallBackCancel(marmot::MMObject* sender) override;
    void msgBoxCallBackClose(marmot::MMObject* sender) override;
    // Refills the lists and redraws the current tab, restoring a remembered
    // scroll position.
    virtual void setData();
    using MMPanel::setData;

    void initData();
    void menuClick(marmot::MMObject* tabButton);
    void refreshPanel(int tab);
    void updataBag(marmot::MMObject* unused);
    void showVIPAwardInfo(marmot::MMObject* item);
    // Currency shortage: 0 ingots (a box leading to the top-up), 1 silver (a toast).
    void showRechargeCommand(int kind);

    MMTableViewLayer* getTableView() const { return m_pTableView; }
    // Borrowed: the list of a tab (null outside 0..4).
    marmot::MMArray* listOf(int tab) const;
    int getCurrentTab() const { return m_index; }

private:
    MMTableViewLayer* m_pTableView = nullptr;
    marmot::MMArray* m_pAllItems = nullptr;
    marmot::MMArray* m_pChestItems = nullptr;
    marmot::MMArray* m_pPillItems = nullptr;
    marmot::MMArray* m_pMaterialItems = nullptr;
    marmot::MMArray* m_pOtherItems = nullptr;
};
