#ifndef CLASSES_MAIN_CHANNEL_GAMEROLEINFO_H
#define CLASSES_MAIN_CHANNEL_GAMEROLEINFO_H

#include <string>

// The player's role as the game reports it to the channel sign-in service.
// The game fills the first eight texts; the rest stay empty.
struct GameRoleInfo {
    std::string serverId;
    std::string serverName;
    std::string roleName;
    std::string roleId;
    std::string balance;
    std::string vipLevel;
    std::string level;
    std::string partyName;
    std::string unused[9];
};

#endif
