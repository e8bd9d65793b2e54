#pragma once

#include "Classes/framework/uiControl/MMPanel.h"

namespace marmot {
class MMArray;
class MMMenuItemSprite;
}  // namespace marmot
class MMTableViewLayer;

// The chat screen (panel type 10), built in code under the shared header:
// two tabs, "全部" (every kept line) and "世界" (channel 1 only), a table of
// ChatCell rows and the "发言" button. Players of level 35 or VIP 13 and up
// get the text-input dialog, whose confirmed text goes out as "Speak <text>"
// (spaces as "|"); others are offered the top-up screen. The panel shows a
// line only when the server sends it back ("uiSpeak"). A tapped line opens
// ChatSubInfo, whose choices become "ViewTeam", "AddFriend", "DeleteFriend"
// or the mail composer ("MailResponse"). Every entry opens on "全部". Main
// thread only.
class ChatPanel : public MMPanel {
public:
    static constexpr int kSpeakLevel = 35;
    static constexpr int kSpeakVip = 13;
    static constexpr int kMaxLength = 76;

    ChatPanel() = default;
    ~ChatPanel() override;
    // Autoreleased; null when init fails.
    static ChatPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // A chat row was tapped: opens the player popup for the line.
    void callbackFromChild(int tag, marmot::MMObject* line) override;
    // The popup's choice (0 mail, 1 lineup, 2 follow or unfollow) for the line.
    void callbackFromSubUI(int choice, marmot::MMObject* line) override;
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;
    virtual int getCurrentCheckBox();
    virtual void setCurrentCheckBox(int tab);

    void menuClick(marmot::MMObject* sender);
    void speak();
    void addSpeak(marmot::MMObject* object);
    void sendChatMsg(marmot::MMObject* object);

    MMTableViewLayer* getTableLayer() const { return m_pTableLayer; }
    // Borrowed: the rows of tab 1.
    marmot::MMArray* getWorldList() const { return m_pWorldList; }
    marmot::MMMenuItemSprite* getSpeakButton() const { return m_pSpeakButton; }
    float getCellHeight() const { return m_fCellHeight; }

private:
    void speakTapped(marmot::MMObject* sender);

    int m_nCurCheckBox = -1;
    MMTableViewLayer* m_pTableLayer = nullptr;  // a child
    marmot::MMArray* m_pWorldList = nullptr;    // retained
    float m_fCellWidth = 610;
    float m_fCellHeight = 120;
    marmot::MMLayer* m_pSpeakLayer = nullptr;  // a child
    marmot::MMMenuItemSprite* m_pSpeakButton = nullptr;
};
