#pragma once

#include <string>
#include <vector>

#include "Classes/framework/uiControl/MMPanel.h"

namespace marmot {
class MMArray;
}
class Equipe;
class MMTableViewLayer;

// The equipment list (panel type 13): every owned piece in four tabs by slot
// type ("All", "Wappens", "Defense", "Shipin") with a sort toggle. In normal
// mode the rows strengthen worn pieces and decompose unworn ones; in
// decompose mode they are tick boxes over the unworn pieces, and the bottom
// bar sends one batch command (the ticked ids, or the whole tab with
// select-all). The ticked ids belong to the screen. Main thread only.
class EquipPanels : public MMPanel {
public:
    static constexpr int kTabCount = 4;

    EquipPanels() = default;
    ~EquipPanels() override;
    static EquipPanels* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void callbackFromChild(int tag, marmot::MMObject* data) override;
    // 2 decompose the piece, 3 the piece was unticked.
    void callbackFromSubUI(int code, marmot::MMObject* piece) override;
    void msgBoxCallBackOK(marmot::MMObject* sender) override;
    void msgBoxCallBackCancel(marmot::MMObject* sender) override;
    void msgBoxCallBackClose(marmot::MMObject* sender) override;
    void sortCallBack(marmot::MMNode* toggle, void* order) override;
    void callBackBottonButton(marmot::MMObject* button) override;

    MMTableViewLayer* getTableViewLayer() const { return m_pTableView; }
    // Notification targets: rebuild the lists (sorted, and unsorted).
    void setData(marmot::MMObject* unused = nullptr) override;
    void updateRepairEquip(marmot::MMObject* unused = nullptr);
    void refreshPanel(int tab);
    void menuClick(marmot::MMObject* tabButton);
    void qianghua(marmot::MMObject* piece);
    // Drops the pieces a companion of the player wears.
    void dessembEquipData(marmot::MMArray* list);
    bool dessemHasHighEquip();

    // Borrowed: the list of a tab (null outside 0..3).
    marmot::MMArray* listOf(int tab) const;
    int getCurrentTab() const { return m_index; }
    bool isDecomposeMode() const { return m_decomposeMode != 0; }
    bool isSelectAll() const { return m_selectAll; }
    int getSortOrder() const { return m_sortOrder; }
    std::vector<std::string>& getDecomposeList() { return m_decomposeList; }

private:
    // Rebuilds the four lists from the player, unsorted, and the bottom bar.
    void rebuildLists();
    void restoreOffset();
    void setSelectAllTick(bool shown);
    int cellType() const;

    MMTableViewLayer* m_pTableView = nullptr;
    marmot::MMArray* m_pAll = nullptr;
    marmot::MMArray* m_pWeapons = nullptr;
    marmot::MMArray* m_pDefences = nullptr;
    marmot::MMArray* m_pAccessories = nullptr;
    bool m_selectAll = false;
    int m_sortOrder = 1;
    std::string m_pendingId;  // looked up by id: the piece asked about
    int m_decomposeMode = 0;
    std::vector<std::string> m_decomposeList;  // looked up by id
};
