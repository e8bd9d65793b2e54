/*
 * Answers the game's channel calls either through the publisher's account client or through the
 * service behind the adapter. Sign-in, sign-out, role reports and the user id check the
 * configuration at each call; the remaining calls are passed on whatever it says. The client's
 * callbacks are turned into posted channel results, and m_userId keeps the signed-in name between
 * them. install() puts the one shared adapter in front of the current service and remembers that
 * service for forwarding.
 */
#include "publisher-account/Channel/DQChannelService.h"

#include "Classes/framework/ConfigTXT.h"
#include "Classes/main/channel/FakeChannelService.h"
#include "marmot/platform/MMCommon.h"
#include "publisher-account/DlorSDK.h"
#include "publisher-account/Tool/DQDelayedCall.h"

const char* const DQChannelService::kConfigKey = "ChannelSignIn";
const char* const DQChannelService::kPublisher = "publisher";

namespace {

DQChannelService* s_shared = nullptr;

// The code of a failure that means the player signed out in the client.
constexpr int kSignedOutCode = -9;

} // namespace

bool DQChannelService::configured()
{
    return ConfigTXT().readString(kConfigKey) == kPublisher;
}

DQChannelService* DQChannelService::shared()
{
    if (s_shared == nullptr) s_shared = new DQChannelService();
    return s_shared;
}

void DQChannelService::install()
{
    DQChannelService* adapter = shared();
    ChannelService* current = ChannelService::current();
    // A second install must stop here: otherwise the adapter would become its own inner service
    // and each forwarded call would recurse without end.
    if (current == adapter) return;
    // The fake is looked up at each use: tests make it anew.
    adapter->m_inner = current == FakeChannelService::shared() ? nullptr : current;
    ChannelService::install(adapter);
}

void DQChannelService::resetForTests()
{
    if (s_shared == nullptr) return;
    // Pending calls are keyed by the adapter's address, so they are cancelled before it is
    // deleted.
    DQDelayedCall::cancelAll(s_shared);
    if (ChannelService::current() == s_shared) ChannelService::install(s_shared->m_inner);
    delete s_shared;
    s_shared = nullptr;
}

ChannelService* DQChannelService::innerService() const
{
    // A null m_inner stands for the fake service, both before install() and when the fake was the
    // current service at that time.
    return m_inner != nullptr ? m_inner : FakeChannelService::shared();
}

int DQChannelService::start(const std::string& productKey, const std::string& productCode)
{
    return innerService()->start(productKey, productCode);
}

void DQChannelService::login()
{
    if (!configured()) {
        innerService()->login();
        return;
    }
    DlorSDK::loadLoginViewResultSuccess(
        [this](const std::string& loginTime, const std::string& userName, const std::string& sign) {
            marmot::MMLog("publisher sign-in: %s (login time %s)", userName.c_str(), loginTime.c_str());
            // Stored before the result is posted, so a handler that asks for userId() already gets
            // the new name.
            m_userId = userName;
            ChannelService::postResult(kLoginResult, 0, userName, userName, sign);
        },
        [this](int code, const std::string& message) {
            // Failed sign-ins and registrations stay in the sign-in window,
            // where the player tries again.
            if (code != kSignedOutCode) return;
            marmot::MMLog("publisher sign-out: %s", message.c_str());
            signedOut();
        });
}

void DQChannelService::logout()
{
    if (!configured()) {
        innerService()->logout();
        return;
    }
    // The callback's -9 route and this one both end in signedOut(), which clears the name and
    // posts the result.
    DlorSDK::LoginOut();
    signedOut();
}

void DQChannelService::signedOut()
{
    // The name is cleared at once although the result follows later, so userId() is already empty
    // in between.
    m_userId.clear();
    // As every service's results, on a later pass of the main loop: the
    // caller may be in the middle of signing out or in again.
    DQDelayedCall::after(this, 0, [] { ChannelService::postResult(kLogoutResult, 0); });
}

void DQChannelService::uploadRoleInfo(const ChannelServiceRole& role, bool isCreateRole)
{
    if (!configured()) {
        innerService()->uploadRoleInfo(role, isCreateRole);
        return;
    }
    // Copied because the callback may run after the caller's role object is gone.
    const std::string roleId = role.roleId;
    DlorSDK::SetUserInfoDataWithRoleId(
        role.roleId, role.roleName, role.level, role.serverId, role.serverName, "", [roleId, isCreateRole](int result) {
            // A result that is neither accepted nor incomplete is logged as a connection failure.
            // The outcome goes to the log only; the game gets no result for a role report.
            const char* outcome = result == DlorSDK::kRoleAccepted   ? "reported"
                                  : result == DlorSDK::kRoleIncomplete ? "incomplete information"
                                                                       : "connection failure";
            marmot::MMLog("publisher role %s%s: %s", roleId.c_str(), isCreateRole ? " (new)" : "", outcome);
        });
}

std::string DQChannelService::userId()
{
    // While the publisher is configured, the inner service's own user id is not consulted, even if
    // nobody is signed in.
    return configured() ? m_userId : innerService()->userId();
}

int DQChannelService::channelType()
{
    return innerService()->channelType();
}

bool DQChannelService::isFunctionTypeSupported(int kind)
{
    return innerService()->isFunctionTypeSupported(kind);
}

std::string DQChannelService::getConfigValue(const std::string& key)
{
    return innerService()->getConfigValue(key);
}

void DQChannelService::enterUserCenter()
{
    innerService()->enterUserCenter();
}

void DQChannelService::enterCustomerCenter()
{
    innerService()->enterCustomerCenter();
}

void DQChannelService::enterBBS()
{
    innerService()->enterBBS();
}

void DQChannelService::showToolBar(int place)
{
    innerService()->showToolBar(place);
}

void DQChannelService::hideToolBar()
{
    innerService()->hideToolBar();
}

void DQChannelService::pausedGame()
{
    innerService()->pausedGame();
}

void DQChannelService::lifecycle(const std::string& event)
{
    innerService()->lifecycle(event);
}
