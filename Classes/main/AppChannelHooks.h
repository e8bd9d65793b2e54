#ifndef CLASSES_MAIN_APPCHANNELHOOKS_H
#define CLASSES_MAIN_APPCHANNELHOOKS_H

#include <functional>
#include <string>

// What start-up, the application's life-cycle and the panel host ask of the
// channel sign-in service and the game's glue around it. The channel feature
// fills these at start-up (registerGameFeatures); until then each call is
// logged once and answers as if no channel service were configured.
struct AppChannelHooks {
    // Configures and starts the outside service with the product key and
    // code; answers its result code (0 success).
    static std::function<int(const std::string& productKey, const std::string& productCode)> startService;
    // The game's handlers of the service (GameChannelManager::init).
    static std::function<void()> initGlue;
    // The channel type the analytics channel id carries.
    static std::function<int()> channelType;
    // Hands one life-cycle event of the application to the service
    // ("applicationDidEnterBackground", "applicationWillEnterForeground", ...).
    static std::function<void(const std::string& event)> lifecycle;
    // Whether the service supports a function kind (1: its pause function),
    // and that pause function.
    static std::function<bool(int kind)> supportsFunction;
    static std::function<void()> pausedGame;
    // Role information to the service (GameChannelManager::upRoleInfo).
    static std::function<void(bool isCreate)> upRoleInfo;

    // The calls start-up and the screens make; each falls back as said above.
    static int callStartService(const std::string& productKey, const std::string& productCode);
    static void callInitGlue();
    static int callChannelType();
    static void callLifecycle(const std::string& event);
    static bool callSupportsFunction(int kind);
    static void callPausedGame();
    static void callUpRoleInfo(bool isCreate);

    // Tests: empties every hook.
    static void reset();
};

#endif
