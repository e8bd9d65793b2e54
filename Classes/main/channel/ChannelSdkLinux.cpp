/*
 * Passes each platform channel call to the one ChannelSdkBridge and keeps nothing itself.
 */
#include "Classes/main/channel/ChannelSdkLinux.h"

#include "Classes/main/channel/ChannelSdkBridge.h"
#include "Classes/main/channel/GameRoleInfo.h"

void ChannelSdkLinux::setInitNotifier(InitNotifier* notifier)
{
    // Whichever call comes first makes shareInstance() build the adapter and register its
    // observers; results posted before that do not reach it.
    ChannelSdkBridge::shareInstance()->setInitNotifier(notifier);
}

void ChannelSdkLinux::setLoginNotifier(LoginNotifier* notifier)
{
    ChannelSdkBridge::shareInstance()->setLoginNotifier(notifier);
}

void ChannelSdkLinux::setLogoutNotifier(LogoutNotifier* notifier)
{
    ChannelSdkBridge::shareInstance()->setLogoutNotifier(notifier);
}

void ChannelSdkLinux::login()
{
    ChannelSdkBridge::shareInstance()->login();
}

void ChannelSdkLinux::logout()
{
    ChannelSdkBridge::shareInstance()->logout();
}

void ChannelSdkLinux::updateRoleInfoWith(GameRoleInfo* role, bool isCreateRole)
{
    // The adapter takes a reference, so a null role is dropped here and nothing is uploaded.
    if (role == nullptr) return;
    ChannelSdkBridge::shareInstance()->updateRoleInfoWith(*role, isCreateRole);
}

int ChannelSdkLinux::channelType()
{
    return ChannelSdkBridge::shareInstance()->channelType();
}
