#pragma once

#include <string>

#include "Classes/framework/uiControl/MMPanel.h"

namespace marmot {
class MMArray;
}
class HorseOne;
class MMTableViewLayer;

// The mount list (panel type 15). List mode: every owned mount, ridden ones
// first; a row opens the detail, the talents of a ridden mount or the
// release of a free one; the bottom bar goes capturing or into release
// mode. Release mode: only mounts no owned companion rides, each with a
// selection mark; back, confirm (one "SellHorse" for the selection) and
// select-all. The sell reply's "UIUpdateHorseList" rebuilds the rows at the
// scroll offset kept before the command.
class HorsePanel : public MMPanel {
public:
    // Codes of callbackFromSubUI.
    static constexpr int kShowTalents = 3;
    static constexpr int kDeselected = 4;
    // Message-box cases.
    static constexpr int kCaseRecharge = 0;
    static constexpr int kCaseReleaseOne = 1;
    static constexpr int kCaseReleaseMany = 3;

    HorsePanel() = default;
    ~HorsePanel() override;
    static HorsePanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void callbackFromChild(int tag, marmot::MMObject* data) override;
    void callbackFromSubUI(int code, marmot::MMObject* data) override;
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;
    // The header's sort toggle; `order` is an MMString, non-zero descending.
    void sortCallBack(marmot::MMNode* toggle, void* order) override;
    void callBackBottonButton(marmot::MMObject* sender) override;

    // Rebuilds the rows and the bottom bar of the current mode.
    void updateHorseListUI(marmot::MMObject* object);
    // The detail popup (view only) of a row's mount.
    void showHorseInfo(HorseOne* horse);
    // Asks whether to release one mount.
    void releaseHorse(HorseOne* horse);
    // Keeps the list's scroll offset for the next rebuild.
    void setPanelTableContaintOffSet();

    int getMode() const { return m_mode; }
    bool isSelectAll() const { return m_selectAll; }
    MMTableViewLayer* getTableView() const { return m_pTableView; }
    marmot::MMArray* getHorses() const { return m_pHorses; }

private:
    void setMode(int mode);
    void reloadRows();

    float m_cellWidth = 650;
    float m_cellHeight = 150;
    MMTableViewLayer* m_pTableView = nullptr;
    marmot::MMArray* m_pHorses = nullptr;
    std::string m_releaseId;  // looked up by id
    int m_mode = 0;
    bool m_selectAll = false;
};
