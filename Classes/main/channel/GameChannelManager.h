#ifndef CLASSES_MAIN_CHANNEL_GAMECHANNELMANAGER_H
#define CLASSES_MAIN_CHANNEL_GAMECHANNELMANAGER_H

#include <string>

#include "Classes/main/channel/GameRoleInfo.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {
namespace extension {
class MMHttpClient;
class MMHttpResponse;
}  // namespace extension
}  // namespace marmot

class GameInitNotifier;
class GameLoginNotifier;
class GameLogoutNotifier;

// The game's side of the channel sign-in: gives the service its result
// handlers, starts sign-in and sign-out, checks a service sign-in with the
// account service ("cavlosdkLogin" → check → "SDKLOGIN" with the channel user
// id and the 32-character answer) and reports the player's role. One instance
// for the process. Main thread only.
class GameChannelManager : public marmot::MMObject {
public:
    static GameChannelManager* getInstance();
    // Tests: forgets the instance, its notifiers and the channel user id.
    static void resetForTests();

    // Makes the three notifiers, hands them to the service and observes
    // "cavlosdkLogin".
    void init();
    void login();
    void logout();
    int getChannelType();
    void upRoleInfo(bool isCreate);
    // The check request of the channel user id (on "cavlosdkLogin").
    void sdkLogin(marmot::MMObject* unused = nullptr);
    void onLoginHttpComplete(marmot::extension::MMHttpClient* client, marmot::extension::MMHttpResponse* response);

    // The check request's address for the current channel user id.
    static std::string checkUrl();

    // Start-up: fills the hooks through which the character controller
    // reports the role (CharacterHooks::upInfoToChannel).
    static void installHooks();
    // The role report the character controller asks for: kind 2 a newly made
    // role, 0 entering the game, 1 a level-up. True when reported or when the
    // channel sign-in is off; false without a player.
    static bool upInfoToChannel(int kind);

private:
    GameChannelManager() = default;
    ~GameChannelManager() override;

    GameInitNotifier* m_initNotifier = nullptr;
    GameLoginNotifier* m_loginNotifier = nullptr;
    GameLogoutNotifier* m_logoutNotifier = nullptr;
};

// The game's channel user id: the channel type, "_", the service's user id;
// empty until the first successful service sign-in.
extern std::string l_uid;

// The role record of the current player on the picked server.
GameRoleInfo getGameRoelInfo();

#endif
