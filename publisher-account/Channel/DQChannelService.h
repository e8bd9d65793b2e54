#pragma once
// The channel sign-in service as this publisher's account client answers it:
// the game's channel glue asks it to sign in, sign out and report roles, and
// it turns those into the client's entry calls (DlorSDK) and the client's
// results back into the service's result notifications. What the account
// client has no part in (start-up, the channel type, configuration values,
// life-cycle events, the toolbar) goes on to the service it stands in front
// of (the one installed before it, normally the fake service).
//
// The configuration chooses it: with "ChannelSignIn=publisher" in game.cfg
// (or a deployment's game.over.cfg) the account client signs the player in;
// otherwise every call goes on to the service behind. The setting is read at
// each call, so the adapter can be installed before the configuration is.

#include <string>

#include "Classes/main/channel/ChannelService.h"

class DQChannelService : public ChannelService {
public:
    static const char* const kConfigKey;  // "ChannelSignIn"
    static const char* const kPublisher;  // "publisher"

    // Whether the configuration picks the publisher's account client.
    static bool configured();
    // Installs the adapter in front of the current service (once).
    static void install();
    // The process-wide adapter (made on first use).
    static DQChannelService* shared();
    // Tests: takes the adapter out and forgets its state.
    static void resetForTests();

    // ---- ChannelService ----
    int start(const std::string& productKey, const std::string& productCode) override;
    // Presents the account client's sign-in window. A completed sign-in is
    // reported as the service's signed-in result: the sub-account's user name
    // is both the user id and the nickname, its sign the session token. Code
    // -9 (log-out from the client's helper) is reported as signed out; every
    // other failure stays inside the sign-in window.
    void login() override;
    // Signs out of the account client, then reports signed out.
    void logout() override;
    // The role report: role id, name, level, server id and name, no attach.
    void uploadRoleInfo(const ChannelServiceRole& role, bool isCreateRole) override;
    int channelType() override;
    // The signed-in user name; empty when signed out.
    std::string userId() override;
    bool isFunctionTypeSupported(int kind) override;
    std::string getConfigValue(const std::string& key) override;
    void enterUserCenter() override;
    void enterCustomerCenter() override;
    void enterBBS() override;
    void showToolBar(int place) override;
    void hideToolBar() override;
    void pausedGame() override;
    void lifecycle(const std::string& event) override;

    // The service behind the adapter.
    ChannelService* innerService() const;

private:
    DQChannelService() = default;
    void signedOut();

    ChannelService* m_inner = nullptr;
    std::string m_userId;
};
