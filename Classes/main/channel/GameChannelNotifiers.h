#ifndef CLASSES_MAIN_CHANNEL_GAMECHANNELNOTIFIERS_H
#define CLASSES_MAIN_CHANNEL_GAMECHANNELNOTIFIERS_H

#include "Classes/main/channel/ChannelNotifiers.h"

// The game's handlers of the channel sign-in service's results.
class GameInitNotifier : public InitNotifier {
public:
    void onInitSuccess() override {}
    void onInitFailed() override {}
};

class GameLoginNotifier : public LoginNotifier {
public:
    // Keeps the channel user id (channel type + "_" + uid) and posts
    // "cavlosdkLogin".
    void onLoginSuccess(const char* uid, const char* userName, const char* token) override;
    void onLoginCancel() override {}
    void onLoginFailed() override {}
};

class GameLogoutNotifier : public LogoutNotifier {
public:
    // Back to the login screen unless the channel account is bound.
    void onLogoutSuccess() override;
    void onLogoutFailed() override {}
};

#endif
