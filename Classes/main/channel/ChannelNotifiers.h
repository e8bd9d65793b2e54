#ifndef CLASSES_MAIN_CHANNEL_CHANNELNOTIFIERS_H
#define CLASSES_MAIN_CHANNEL_CHANNELNOTIFIERS_H

// The result handlers the game gives the channel glue: one interface per
// kind of result of the channel sign-in service.
class InitNotifier {
public:
    virtual ~InitNotifier() = default;
    virtual void onInitSuccess() = 0;
    virtual void onInitFailed() = 0;
};

class LoginNotifier {
public:
    virtual ~LoginNotifier() = default;
    virtual void onLoginSuccess(const char* uid, const char* userName, const char* token) = 0;
    virtual void onLoginCancel() = 0;
    virtual void onLoginFailed() = 0;
};

class LogoutNotifier {
public:
    virtual ~LogoutNotifier() = default;
    virtual void onLogoutSuccess() = 0;
    virtual void onLogoutFailed() = 0;
};

#endif
