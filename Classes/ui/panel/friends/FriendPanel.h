#pragma once

#include <string>

#include "Classes/framework/uiControl/MMPanel.h"

namespace marmot {
class MMArray;
}
class FriendArena;
class MMTableViewLayer;

// The friend screen (panel type 9): two tabs, "关注" (the players the player
// follows) and "粉丝" (his fans), one FriendsCell row each, and a count
// under the table. The lists are asked for once per login ("GetFriends" on
// the first entry, "GetMyFans" on the first choice of the fans tab); later
// visits show the player record's lists, refreshed on "UIUpdataAllFriend".
// Rows and the player action popup (FriendSubInfo) lead to "ViewTeam",
// "AddFriend", an unfollow asked first and sent as "DeleteFriend", the mail
// composer ("MailResponse") or the arena and trials panels. Main thread only.
class FriendPanel : public MMPanel {
public:
    static constexpr int kCaptionTag = 9999;
    static constexpr int kBadgeTag = 9998;

    FriendPanel() = default;
    ~FriendPanel() override;
    static FriendPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // The popup's button (0 to 2) for its record.
    void callbackFromChild(int button, marmot::MMObject* record) override;
    // A row's button (0 left, 1 right, 2 the row) for its record.
    void callbackFromSubUI(int button, marmot::MMObject* record) override;
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;
    virtual int getCurrentType();
    virtual void setCurrentType(int type);
    virtual int getCurrentFocusCount();
    virtual void setCurrentFocusCount(int count);

    void callBackMenuClick(marmot::MMObject* sender);
    void friendUpdateAllData(marmot::MMObject* object);
    void refreshPanel(int n);
    void setFocusCountLabel(int tab, int count);
    void setFocusCountLabelVisible(bool visible);
    void callBackCellBtn(FriendArena* record);
    void callBackLeaveMessage(FriendArena* record);

    int getSelectedTab() const { return m_selectedTab; }
    MMTableViewLayer* getTableLayer() const { return m_pTable; }
    // Borrowed: the list of a tab as last fetched (null before).
    marmot::MMArray* listOf(int tab) const;
    const std::string& getPendingUnfollowId() const { return m_pendingUnfollowId; }

private:
    // Fetches both lists again from the player record (new arrays each time).
    void fetchLists();
    void openPopup(FriendArena* record);
    void askUnfollow(FriendArena* record);

    int m_selectedTab = 0;
    int m_currentType = 0;
    int m_currentFocusCount = 0;
    float m_rowWidth = 606;
    float m_rowHeight = 112;
    // The player's lists of one kind; kept alive here between fetches, since
    // the player record hands out a new array each time.
    marmot::MMArray* m_pFollows = nullptr;
    marmot::MMArray* m_pFans = nullptr;
    MMTableViewLayer* m_pTable = nullptr;  // a child
    std::string m_pendingUnfollowId;
};
