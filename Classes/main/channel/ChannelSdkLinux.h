#ifndef CLASSES_MAIN_CHANNEL_CHANNELSDKLINUX_H
#define CLASSES_MAIN_CHANNEL_CHANNELSDKLINUX_H

class InitNotifier;
class LoginNotifier;
class LogoutNotifier;
struct GameRoleInfo;

// The platform's set of channel sign-in calls: each forwards to the adapter
// (ChannelSdkBridge::shareInstance()).
class ChannelSdkLinux {
public:
    static void setInitNotifier(InitNotifier* notifier);
    static void setLoginNotifier(LoginNotifier* notifier);
    static void setLogoutNotifier(LogoutNotifier* notifier);
    static void login();
    static void logout();
    static void updateRoleInfoWith(GameRoleInfo* role, bool isCreateRole);
    static int channelType();
};

#endif
