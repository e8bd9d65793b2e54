#pragma once

#include <string>

#include "Classes/framework/uiControl/MMPanel.h"

namespace marmot {
class MMArray;
}
class MMTableViewLayer;

// The magic item list (panel type 14): the player's magic items (never a
// companion's first slot, never the kinds 20001 and 20002) in four tabs by
// scope ("所有", "单体", "群体", "增益") with a sort toggle. A row strengthens a
// worn item on the feeding screen (panel 20) or dismantles an unworn one
// after a confirmation ("DessembleMagic <id>"); its icon opens the detail.
// The lists hold the player's own records. Main thread only.
class MagicPanel : public MMPanel {
public:
    static constexpr int kTabCount = 4;

    MagicPanel();
    ~MagicPanel() override;
    static MagicPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void callbackFromChild(int tag, marmot::MMObject* data) override;
    // 0 strengthen, 2 detail of the item, 3 dismantle the item.
    void callbackFromSubUI(int code, marmot::MMObject* item) override;
    void msgBoxCallBackOK(marmot::MMObject* sender) override;
    void msgBoxCallBackCancel(marmot::MMObject* sender) override;
    void msgBoxCallBackClose(marmot::MMObject* sender) override;
    void sortCallBack(marmot::MMNode* toggle, void* order) override;
    void callBackBottonButton(marmot::MMObject* button) override;

    void initData();
    void menuClick(marmot::MMObject* tab);
    // On "UIUpdateMagic": rebuilt lists, the current tab where it stood.
    void setData(marmot::MMObject* unused = nullptr) override;

    marmot::MMArray* listOf(int tab) const;
    marmot::MMArray* getCurrentList() const { return m_pCurrent; }
    MMTableViewLayer* getTableViewLayer() const { return m_pTableView; }
    int getSortState() const { return m_sortState; }
    // The text of the dismantle question for a quality.
    static std::string decomposeText(const std::string& quality);

private:
    void sortCurrent();
    void restoreOffset();

    MMTableViewLayer* m_pTableView = nullptr;
    marmot::MMArray* m_pAll = nullptr;
    marmot::MMArray* m_pSingle = nullptr;
    marmot::MMArray* m_pGroup = nullptr;
    marmot::MMArray* m_pBoost = nullptr;
    marmot::MMArray* m_pCurrent = nullptr;
    // The item asked about, by instance id: a reply may drop the record
    // while the question is open.
    std::string m_decomposeId;  // looked up by id
    int m_sortState = 1;
};
