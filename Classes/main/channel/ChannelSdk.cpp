/*
 * Hands each of the game's channel calls straight to ChannelSdkLinux and holds no state, so
 * callers depend on no platform header.
 */
#include "Classes/main/channel/ChannelSdk.h"

#include "Classes/main/channel/ChannelSdkLinux.h"

void ChannelSdk::setInitNotifier(InitNotifier* notifier)
{
    ChannelSdkLinux::setInitNotifier(notifier);
}

void ChannelSdk::setLoginNotifier(LoginNotifier* notifier)
{
    ChannelSdkLinux::setLoginNotifier(notifier);
}

void ChannelSdk::setLogoutNotifier(LogoutNotifier* notifier)
{
    ChannelSdkLinux::setLogoutNotifier(notifier);
}

void ChannelSdk::login()
{
    ChannelSdkLinux::login();
}

void ChannelSdk::logout()
{
    ChannelSdkLinux::logout();
}

void ChannelSdk::updateRoleInfoWith(GameRoleInfo& role, bool isCreateRole)
{
    // A reference becomes a pointer here, so the null check in ChannelSdkLinux is not met from
    // this path.
    ChannelSdkLinux::updateRoleInfoWith(&role, isCreateRole);
}

int ChannelSdk::getChannelType()
{
    return ChannelSdkLinux::channelType();
}
