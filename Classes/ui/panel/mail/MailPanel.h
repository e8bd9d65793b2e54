#pragma once

#include "Classes/framework/PanelType.h"
#include "Classes/framework/uiControl/MMPanel.h"

namespace marmot {
class MMArray;
}
class GameObject;
class MailInfo;
class MMTableViewLayer;

// The mailbox (panel type 8): the player's mails, newest first, in four
// tabs, "所有" (all), "战斗" (types 1, 2), "好友" (0, 3, 4, 5) and "系统" (6),
// one MailCell row each. Every entry sends "ReadMail" and opens the tab of
// GameInfo's mail sub-index; each "MailUpdateUI" refills the lists and the
// shown tab. A row's button acts by the mail's type: answer ("MailResponse"),
// the arena ("uiChangePanel" 5), follow the sender ("AddFriend") or take the
// attachment ("GetAttach"). The "系统" tab carries a notice dot while a mail
// has an attachment. Main thread only.
class MailPanel : public MMPanel {
public:
    static constexpr int kTabCount = 4;

    MailPanel() = default;
    ~MailPanel() override;
    static MailPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // A row's button for its mail; the number is not used.
    void callbackFromSubUI(int code, marmot::MMObject* mail) override;
    virtual int getCurrentCheckBox();
    virtual void setCurrentCheckBox(int tab);
    virtual int getCurrentType();
    virtual void setCurrentType(int type);
    // Does nothing.
    virtual void setData(GameObject* data);
    using MMPanel::setData;

    void callBackMenuClick(marmot::MMObject* sender);
    void mailUpdate(marmot::MMObject* object);
    void updateMailData();
    void initSubUI(int tab);
    void updateMailCount();
    // Borrowed; null (with a log line) outside 0 to 3.
    marmot::MMArray* getOneMails(int tab);
    void changeToPKPanel(PanelType type);
    void callBackCellBtn(MailInfo* mail);

    MMTableViewLayer* getMailTable() const { return mailTable; }

private:
    int m_currentCheckBox = -1;
    int m_currentType = 0;
    MMTableViewLayer* mailTable = nullptr;  // a child
    marmot::MMSize mailCellSize;
    // The player's own records (no copies); the lists live as long as the
    // panel, so a reused row never points into a released list.
    marmot::MMArray* allMails = nullptr;
    marmot::MMArray* battleMails = nullptr;
    marmot::MMArray* friendMails = nullptr;
    marmot::MMArray* systemMails = nullptr;
};
