#pragma once

#include <string>

#include "Classes/framework/uiControl/MMPanel.h"

namespace marmot {
class MMArray;
}
class MMTableViewLayer;

// The mount choice list (panel type 29) for one lineup companion: the
// player's mounts except the one it rides now; a tap selects a row, confirm
// sends "EquipHorse <companion> <mount>" (the reply's "uiBackPanel" returns
// to the lineup), cancel, or confirm without a choice, returns at once. The
// list is the player model's choice array (not retained). A chosen mount
// that is gone by the time of confirming sends nothing (logged).
class HorseChoiceList : public MMPanel {
public:
    HorseChoiceList() = default;
    ~HorseChoiceList() override;
    static HorseChoiceList* create();
    bool init() override;
    // Hides the bottom menu while shown.
    void onEnter() override;
    void onExit() override;
    void callbackFromChild(int tag, marmot::MMObject* data) override;
    // A row's selection, by its row index.
    void callbackFromSubUI(int index, marmot::MMObject* data) override;
    // Reverses the list (no control of the header calls it).
    void sortCallBack(marmot::MMNode* toggle, void* data) override;

    // The companion fitted and the mount it rides now ("" none); fills the list.
    void setIDs(const std::string& companionId, const std::string& currentMountId);
    void setData();
    // "UIUpdateHorseList": the list refilled from the player model where it
    // stood; a chosen mount he no longer holds is no longer chosen.
    void updateList(marmot::MMObject* unused);
    void makeSureChange(marmot::MMObject* sender = nullptr);
    void cancelChange(marmot::MMObject* sender = nullptr);

    marmot::MMArray* getList() const { return m_pList; }
    MMTableViewLayer* getTableView() const { return m_pTableView; }
    const std::string& getSelectedId() const { return m_selectedId; }

private:
    void reloadKeepingOffset();

    marmot::MMArray* m_pList = nullptr;
    std::string m_companionId;
    std::string m_currentId;
    MMTableViewLayer* m_pTableView = nullptr;
    bool m_hasSelection = false;
    std::string m_selectedId;
};
