#pragma once

#include <string>

#include "Classes/framework/uiControl/CheckBoxNotify.h"
#include "Classes/framework/uiControl/MMPanel.h"

namespace marmot {
class MMArray;
}
class ArenaData;
class MessageCenter;
class MMTableViewLayer;

// The arena (panel type 5): one table under three header tabs, the rank list
// (PKMeCell rows), the points shop (LingJiangLayer rows) and the rank awards
// (RankAwardCell rows); the player's points above the list and, on the rank
// tab, a strip with his rank. It carries the flows that start from a row:
// the ten-challenge question, the player popup and its three actions. It
// follows the arena's notifications from construction to destruction (also
// under a battle replay) and sends "GetRanks" when made. Every arena message
// reloads the shown tab, so no row outlives the list it came from; the
// ten-challenge question keeps the opponent's id and name, not the row.
class PKPanel : public MMPanel, public CheckBoxNotify {
public:
    static constexpr int kTableTag = 100;
    static constexpr int kPointsTag = 35;
    static constexpr int kPointsCaptionTag = 303;
    static constexpr int kTitleTag = 1004;
    static constexpr int kTitleRankTag = 1001;
    static constexpr int kTitleScoreTag = 1003;

    PKPanel();
    ~PKPanel() override;
    // Autoreleased; null when init fails.
    static PKPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // The player popup's button (0 message, 1 follow, 2 lineup) for its row.
    void callbackFromChild(int type, marmot::MMObject* row) override;
    // A rank row's action: 0 the player popup, 1 the ten challenges.
    void callbackFromSubUI(int type, marmot::MMObject* row) override;
    // Answers of the ten-challenge question.
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;
    virtual int getCurrentCheckBox();
    // Shows a tab (0 rank, 1 exchange, 2 award) and reloads its rows; 3 or
    // more changes nothing, a negative tab only sets the fields.
    virtual void setCurrentCheckBox(int box);
    void checkAtIndex(int index) override;

    // "uiArenaData", "UI_UpdateArenaUI", "UIUpdataArenna_Points".
    void gainData(marmot::MMObject* object);
    void updateUI(marmot::MMObject* object);
    void updateArenaPoints(marmot::MMObject* object);
    // Tab button selector.
    void callBackClick(marmot::MMObject* sender);
    void setRefresh(bool refresh) { m_refresh = refresh; }
    bool getRefresh() const { return m_refresh; }
    // The award rows' states from the masks, claimable first.
    void initRewardRankData();
    static bool compareRankReward(marmot::MMObject* a, marmot::MMObject* b);
    void showTitleInfo(bool visible);
    // The award tab's notice dot.
    void updatePoint();
    // The points figure, ten-thousands shortened.
    void updateJifen();
    // Remember the list's offset for the refresh a command brings.
    void showPositionIndex();
    void savePositionBeforeUpdate();
    void callBackLeaveMessage(ArenaData* row);
    void callBackCellBtn(ArenaData* row);
    void callBackViewTeamBtn(ArenaData* row);

    MMTableViewLayer* getTableLayer() const { return m_tableView; }
    marmot::MMArray* getRewardRankList() const { return m_rewardRankList; }
    MessageCenter* getMessageCenter() const { return m_messageCenter; }
    const std::string& getPendingOpponentId() const { return m_pendingOpponentId; }

private:
    // The points figure at its place (tag 35), full or shortened.
    void showPoints(bool tenThousands);

    int m_currentCheckBox = -1;
    int m_lastCheckBox = 0;
    MMTableViewLayer* m_tableView = nullptr;      // a child
    marmot::MMArray* m_pointAwardList = nullptr;  // retained: the arena manager's points awards
    marmot::MMArray* m_rewardRankList = nullptr;  // retained
    MessageCenter* m_messageCenter = nullptr;     // retained while on stage
    bool m_refresh = false;
    std::string m_pendingOpponentId;
};
