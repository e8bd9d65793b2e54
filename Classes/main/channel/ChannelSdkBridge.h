#ifndef CLASSES_MAIN_CHANNEL_CHANNELSDKBRIDGE_H
#define CLASSES_MAIN_CHANNEL_CHANNELSDKBRIDGE_H

#include <string>

#include "Classes/main/channel/ChannelService.h"
#include "marmot/cocoa/MMObject.h"

class InitNotifier;
class LoginNotifier;
class LogoutNotifier;
struct GameRoleInfo;

// The adapter between the game's notifiers and the channel sign-in service
// (ChannelService::current()): it observes the service's result
// notifications and calls the notifiers, and passes the game's calls on.
// The notifiers are borrowed. Main thread only.
class ChannelSdkBridge : public marmot::MMObject {
public:
    // The one adapter, made once (its init observes the service).
    static ChannelSdkBridge* shareInstance();
    // Tests: forgets the adapter and its notifiers.
    static void resetForTests();

    bool init();
    void addNotifications();

    // The service's results.
    void initResult(marmot::MMObject* result);
    void loginResult(marmot::MMObject* result);
    void logoutResult(marmot::MMObject* result);

    void setInitNotifier(InitNotifier* notifier);
    void setLoginNotifier(LoginNotifier* notifier) { m_loginNotifier = notifier; }
    void setLogoutNotifier(LogoutNotifier* notifier) { m_logoutNotifier = notifier; }
    void setSwitchAccountNotifier(LoginNotifier* notifier) { m_switchAccountNotifier = notifier; }

    void login();
    void logout();
    void updateRoleInfoWith(const GameRoleInfo& role, bool isCreateRole);
    static ChannelServiceRole ConvertGameRoleInfo(const GameRoleInfo& role);

    int channelType();
    std::string userId();
    bool isFunctionTypeSupported(int kind);
    std::string getConfigValue(const std::string& key);
    void enterUserCenter();
    void enterCustomerCenter();
    void enterBBS();
    void showToolBar(int place);
    void hideToolBar();
    void pausedGame();
    std::string channelName() { return std::string(); }
    std::string channelVersion() { return std::string(); }
    std::string SDKVersion() { return std::string(); }

    // -1 nothing pending, 1 a success pending, 0 a failure pending.
    int getInitState() const { return initState; }

private:
    ChannelSdkBridge() = default;

    int initState = -1;
    bool bMarmotInited = false;
    InitNotifier* m_initNotifier = nullptr;
    LoginNotifier* m_loginNotifier = nullptr;
    LogoutNotifier* m_logoutNotifier = nullptr;
    LoginNotifier* m_switchAccountNotifier = nullptr;
};

#endif
