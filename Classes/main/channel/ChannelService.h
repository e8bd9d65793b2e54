#ifndef CLASSES_MAIN_CHANNEL_CHANNELSERVICE_H
#define CLASSES_MAIN_CHANNEL_CHANNELSERVICE_H

#include <string>

namespace marmot {
class MMDictionary;
}

// The role record the channel sign-in service takes: its own copy of the
// game's role information, as UTF-8 texts.
struct ChannelServiceRole {
    std::string serverId;
    std::string serverName;
    std::string roleName;
    std::string roleId;
    std::string balance;
    std::string vipLevel;
    std::string level;
    std::string partyName;
};

// The channel sign-in service as the game's glue sees it: an outside package
// that start-up configures and starts. It answers sign-in, sign-out and its
// own initialisation later, on the main thread, as notifications on the
// engine's notification centre (kInitResult, kLoginResult, kLogoutResult),
// each with a dictionary holding "code" (an MMInteger, 0 for success) and,
// for a successful sign-in, the texts "uid", "user_name" and "user_token".
// One service is installed for the process (install); without one the fake
// service of ours answers (FakeChannelService).
class ChannelService {
public:
    static const char* const kInitResult;
    static const char* const kLoginResult;
    static const char* const kLogoutResult;

    virtual ~ChannelService() = default;

    // Configures and starts the service; its result code (0 success). The
    // initialisation result follows as kInitResult.
    virtual int start(const std::string& productKey, const std::string& productCode) = 0;
    // Shows the service's own sign-in; the result follows as kLoginResult.
    virtual void login() = 0;
    // Signs out; the result follows as kLogoutResult.
    virtual void logout() = 0;
    virtual void uploadRoleInfo(const ChannelServiceRole& role, bool isCreateRole) = 0;
    virtual int channelType() = 0;
    virtual std::string userId() = 0;
    virtual bool isFunctionTypeSupported(int kind) = 0;
    virtual std::string getConfigValue(const std::string& key) = 0;
    // The service's user pages and floating toolbar.
    virtual void enterUserCenter() {}
    virtual void enterCustomerCenter() {}
    virtual void enterBBS() {}
    virtual void showToolBar(int place) { (void)place; }
    virtual void hideToolBar() {}
    virtual void pausedGame() {}
    // An application life-cycle event ("applicationDidEnterBackground", ...).
    virtual void lifecycle(const std::string& event) { (void)event; }

    // The installed service (borrowed); the fake service when none is.
    static ChannelService* current();
    // Installs a service (borrowed; it must outlive its use); null goes back
    // to the fake service.
    static void install(ChannelService* service);

    // Posts a result notification with its dictionary (for the services).
    static void postResult(const char* name, int code, const std::string& uid = std::string(),
                           const std::string& userName = std::string(), const std::string& token = std::string());
};

#endif
