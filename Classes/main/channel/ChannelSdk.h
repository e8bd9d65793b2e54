#ifndef CLASSES_MAIN_CHANNEL_CHANNELSDK_H
#define CLASSES_MAIN_CHANNEL_CHANNELSDK_H

class InitNotifier;
class LoginNotifier;
class LogoutNotifier;
struct GameRoleInfo;

// The channel sign-in calls the game makes, free of any platform: each
// forwards to the platform's set (ChannelSdkLinux).
class ChannelSdk {
public:
    static void setInitNotifier(InitNotifier* notifier);
    static void setLoginNotifier(LoginNotifier* notifier);
    static void setLogoutNotifier(LogoutNotifier* notifier);
    static void login();
    static void logout();
    static void updateRoleInfoWith(GameRoleInfo& role, bool isCreateRole);
    static int getChannelType();
};

#endif
