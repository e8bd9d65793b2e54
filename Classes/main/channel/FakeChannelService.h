#ifndef CLASSES_MAIN_CHANNEL_FAKECHANNELSERVICE_H
#define CLASSES_MAIN_CHANNEL_FAKECHANNELSERVICE_H

#include <string>
#include <vector>

#include "Classes/main/channel/ChannelService.h"
#include "marmot/cocoa/MMObject.h"

// The channel sign-in service of this build: no outside package answers, so
// this one does, from a script. Each call that has a result (start, login,
// logout) takes the next scripted result of its kind (or succeeds when none
// is left) and delivers it on a later frame of the main thread, as the outside
// service would. Everything else it is asked is recorded.
//
// The engine object base comes first: the scheduler calls the delivery tick
// through the engine-object pointer, and a selector is only called soundly
// where that pointer is the object's own address.
class FakeChannelService : public marmot::MMObject, public ChannelService {
public:
    struct LoginResult {
        int code = 0;
        std::string uid;
        std::string userName;
        std::string token;
    };

    // The process-wide fake (made on first use).
    static FakeChannelService* shared();
    // Tests: forgets the script, the records and what is still to deliver.
    static void resetForTests();

    // ---- Script ----
    void scriptInit(int code) { m_initCodes.push_back(code); }
    void scriptLogin(const LoginResult& result) { m_logins.push_back(result); }
    void scriptLogout(int code) { m_logoutCodes.push_back(code); }
    void setChannelType(int type) { m_channelType = type; }
    // The user a sign-in without a script result signs in.
    void setDefaultUser(const std::string& uid) { m_defaultUid = uid; }
    void setSupportedFunction(int kind) { m_supported.push_back(kind); }

    // ---- ChannelService ----
    int start(const std::string& productKey, const std::string& productCode) override;
    void login() override;
    void logout() override;
    void uploadRoleInfo(const ChannelServiceRole& role, bool isCreateRole) override;
    int channelType() override { return m_channelType; }
    std::string userId() override { return m_userId; }
    bool isFunctionTypeSupported(int kind) override;
    std::string getConfigValue(const std::string& key) override;
    void pausedGame() override { m_pausedCount++; }
    void lifecycle(const std::string& event) override { m_events.push_back(event); }

    // ---- Records ----
    struct RoleUpload {
        ChannelServiceRole role;
        bool isCreateRole = false;
    };
    int loginCount() const { return m_loginCount; }
    int logoutCount() const { return m_logoutCount; }
    int startCount() const { return m_startCount; }
    const std::string& productKey() const { return m_productKey; }
    const std::vector<RoleUpload>& roleUploads() const { return m_roleUploads; }
    const std::vector<std::string>& events() const { return m_events; }
    int pausedCount() const { return m_pausedCount; }
    // Results not yet delivered.
    size_t pendingCount() const { return m_pending.size(); }

    // The delivery tick (scheduled on the application core's scheduler).
    void deliver(float dt);

private:
    FakeChannelService() = default;

    struct Pending {
        const char* name;
        LoginResult result;
    };
    void queue(const char* name, const LoginResult& result);

    std::vector<int> m_initCodes;
    std::vector<LoginResult> m_logins;
    std::vector<int> m_logoutCodes;
    std::vector<int> m_supported;
    std::vector<Pending> m_pending;
    bool m_scheduled = false;
    int m_channelType = 1;
    std::string m_defaultUid = "player";
    std::string m_userId;
    int m_loginCount = 0;
    int m_logoutCount = 0;
    int m_startCount = 0;
    int m_pausedCount = 0;
    std::string m_productKey;
    std::vector<RoleUpload> m_roleUploads;
    std::vector<std::string> m_events;
};

#endif
