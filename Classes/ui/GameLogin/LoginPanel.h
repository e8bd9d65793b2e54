#ifndef CLASSES_UI_GAMELOGIN_LOGINPANEL_H
#define CLASSES_UI_GAMELOGIN_LOGINPANEL_H

#include <string>

#include "Classes/ui/panel/commonLayer/CommonLayer.h"

namespace marmot {
class MMLabelTTF;
class MMMenuItem;
}  // namespace marmot

// The login screen (layout "LoginPanel", tag 10 of the main layer): the
// server to enter and the server picker, sign-in with a game account,
// registration, guest play or the channel sign-in, the login notices, and
// the start of the game connection; an account without a hero goes on to
// hero creation. Views by tag: 1 start, 2 servers (picker tag 251), 3
// account sign-in layer, 4 registration layer, 5 notices. Main thread only.
class LoginPanel : public CommonLayer {
public:
    static constexpr int kStartView = 1;
    static constexpr int kServerView = 2;
    static constexpr int kAccountView = 3;
    static constexpr int kRegistView = 4;
    static constexpr int kNoticeTag = 5;
    static constexpr int kPickerTag = 251;

    static LoginPanel* create();
    ~LoginPanel() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override {}
    void msgBoxCallBackClose(marmot::MMObject* obj) override {}

    void changeUI();
    void showLayer(int view);
    void initMainLayer();
    void initServiceLayer();

    // Buttons.
    void onStartGame(marmot::MMObject* sender = nullptr);
    void onGuest(marmot::MMObject* sender = nullptr);
    void onAccount(marmot::MMObject* sender = nullptr);
    void onService(marmot::MMObject* sender = nullptr);
    void onTurnAccount(marmot::MMObject* sender = nullptr);
    void giveInfo(marmot::MMObject* sender = nullptr);

    // The account client's answer (an MMString).
    void optLogin(marmot::MMObject* reply);
    void optErrorMsg(const std::string& reply);
    // The answer to the guest's sign-in or creation (an MMString).
    void optGuestLogin(marmot::MMObject* reply);
    // A sign-in's answer: an error's box, or the game's connection for `account`.
    void connectSignedIn(const std::string& reply, const std::string& account);

    // Notification handlers.
    void getUILoginResultData(marmot::MMObject* result);
    // `asked` non-null: the player's own tap on the notices button; null: the
    // service's answer, which pops up only before the player has begun.
    void showAnnounce(marmot::MMObject* asked = nullptr);
    void showWaitingNotices(float unused);
    void sdkLogin(marmot::MMObject* answer);
    void serviceChecked(marmot::MMObject* unused = nullptr);
    void refreshStartLayer(marmot::MMObject* unused = nullptr);
    void optResponse(marmot::MMObject* unused = nullptr);
    void showRegist(marmot::MMObject* bind);
    void adSelf(marmot::MMObject* unused = nullptr);

    int getCurrentView() const { return m_currentView; }
    char getServerState() const { return m_serverState; }
    bool getRegistBind() const { return m_registBind; }
    marmot::MMLabelTTF* getServerNumberLabel() { return m_startS; }
    marmot::MMLabelTTF* getServerNameLabel() { return m_startN; }
    marmot::MMLabelTTF* getVersionLabel() { return m_versionLabel; }
    marmot::MMNode* getNodeData() { return m_nodeData; }
    marmot::MMNode* getNodeNodata() { return m_nodeNodata; }
    marmot::MMNode* getNoticeButton() { return m_btnGongGao; }
    marmot::MMMenuItem* getSwitchAccountButton() { return m_switchAccountBtn; }

private:
    LoginPanel() = default;
    void releaseMembers();
    // The channel binding layer over the screen; "username" emptied.
    void openChannelBinding();
    // The node at the virtual screen's centre, in this panel's space.
    void placeAtCentre(marmot::MMNode* node);

    marmot::MMLayer* m_mainLayer = nullptr;
    marmot::MMLayer* m_serviceLayer = nullptr;
    marmot::MMLabelTTF* m_startS = nullptr;
    marmot::MMLabelTTF* m_startN = nullptr;
    marmot::MMLabelTTF* m_versionLabel = nullptr;
    marmot::MMNode* m_nodeData = nullptr;
    marmot::MMNode* m_nodeNodata = nullptr;
    marmot::MMNode* m_specialbg = nullptr;
    marmot::MMMenuItem* m_switchAccountBtn = nullptr;
    marmot::MMNode* m_switchAccountSprite = nullptr;
    marmot::MMNode* m_btnGongGao = nullptr;

    int m_currentView = kStartView;
    bool m_registBind = false;
    char m_serverState = '1';
    bool m_laidOut = false;
    // The notices came while the channel's sign-in window was up: they show
    // once it is done and its toast has gone, one dialog at a time.
    bool m_noticesWait = false;
    // The player has tapped a button of the screen: late notices do not pop up over it.
    bool m_playerBegan = false;
};

class LoginPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static LoginPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
