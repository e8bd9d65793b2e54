#pragma once

#include "Classes/framework/uiControl/MMPanel.h"

namespace marmot {
class MMArray;
}
class MMTableViewLayer;
class NPC;

// The companion screen (panel type 12): five tabs of the list header, the
// companions (rank button per row), the spirit stones, the companions that
// can evolve now, the fusion recipes the player may use, and a fifth tab that
// leaves for the release screen. One table serves the four lists; every list
// is built from the player model, holding the model's objects. The screen
// sends only "ReduceActorRank" (after its question) and otherwise hands over
// to the rank-up, evolution and fusion screens, remembering its scroll
// position for the way back. Main thread only.
class XianyouPanel : public MMPanel {
public:
    static constexpr int kTabCount = 5;
    // The spirit-stone tab's caption on the panel.
    static constexpr int kSoulCaptionTag = 10088;

    XianyouPanel() = default;
    ~XianyouPanel() override;
    static XianyouPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    // Row requests: 0 evolution (GameInfo holds the companion), 1 fusion,
    // 2 the rank button of a companion row (the NPC).
    void callbackFromSubUI(int kind, marmot::MMObject* object) override;
    void msgBoxCallBackOK(marmot::MMObject* sender) override;
    void msgBoxCallBackCancel(marmot::MMObject* sender) override;
    void msgBoxCallBackClose(marmot::MMObject* sender) override;
    // The bottom button: the shop.
    void callBackBottonButton(marmot::MMObject* sender) override;
    using MMPanel::setData;
    virtual void setData(const NPC& npc);

    void initAllList();
    void refreshPanel(int tab);
    void menuClick(marmot::MMObject* tabButton);
    float getTopY();

    // "UIUpdateSoulNPCList" and "UIUpdateNPC": every list refilled from the
    // player model, the tab redrawn.
    void updateSoulList(marmot::MMObject* unused);
    void showUINewPlayerHuashen(marmot::MMObject* value);
    void updateUIEvolve(marmot::MMObject* unused);
    void updateUIReduceActor(marmot::MMObject* unused);

    MMTableViewLayer* getTableView() const { return m_pTableView; }
    // Borrowed: the list of a tab (null outside 0..3).
    marmot::MMArray* listOf(int tab) const;
    int getCurrentTab() const { return m_index; }
    const std::string& getReduceNpcId() const { return m_sReduceNpcId; }

private:
    marmot::MMArray* m_pNpcArray = nullptr;
    marmot::MMArray* m_pSoulArray = nullptr;
    marmot::MMArray* m_pEvolveArray = nullptr;
    marmot::MMArray* m_pCombineArray = nullptr;
    MMTableViewLayer* m_pTableView = nullptr;
    bool m_bFirstShow = true;
    std::string m_sReduceNpcId;
    float m_cellWidth = 606;
    float m_cellHeight = 130;
};
