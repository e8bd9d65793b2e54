/*
 * Answers channel requests from scripted results, or with a success once the script is empty.
 * start, login and logout each queue a result, and the first one queued schedules deliver, which
 * posts the whole batch in order on a later tick. A request has therefore returned before its
 * result is posted.
 */
#include "Classes/main/channel/FakeChannelService.h"

#include <algorithm>

#include "Classes/main/MainScheduler.h"
#include "marmot/MMScheduler.h"
#include "marmot/platform/MMCommon.h"

namespace {

FakeChannelService* s_shared = nullptr;

// A sign-in token of the service's kind: 32 characters made from the user.
std::string tokenFor(const std::string& uid)
{
    // For "player", "fakeplayer" has 10 characters, so padding starts at index 10 ("abcdef") and a
    // full run of 16 brings it to 32. A uid longer than 28 characters is cut.
    std::string token = "fake" + uid;
    while (token.size() < 32) token += "0123456789abcdef"[token.size() % 16];
    return token.substr(0, 32);
}

}  // namespace

FakeChannelService* FakeChannelService::shared()
{
    if (s_shared == nullptr) s_shared = new FakeChannelService();
    return s_shared;
}

void FakeChannelService::resetForTests()
{
    if (s_shared == nullptr) return;
    // Taking the tick off keeps undelivered results from being posted after the reset.
    if (s_shared->m_scheduled) {
        MainScheduler::get()->unscheduleSelector(schedule_selector(FakeChannelService::deliver), s_shared);
    }
    s_shared->release();
    s_shared = nullptr;
}

void FakeChannelService::queue(const char* name, const LoginResult& result)
{
    // Only the name's pointer is stored, so it must outlive the delivery; the callers pass the
    // static constants.
    m_pending.push_back(Pending{name, result});
    if (!m_scheduled) {
        m_scheduled = true;
        MainScheduler::get()->scheduleSelector(schedule_selector(FakeChannelService::deliver), this, 0.0f, false);
    }
}

void FakeChannelService::deliver(float)
{
    // The tick removes itself, so it runs once per batch. With m_scheduled cleared before posting,
    // an observer that calls login() gets a fresh tick.
    MainScheduler::get()->unscheduleSelector(schedule_selector(FakeChannelService::deliver), this);
    m_scheduled = false;
    std::vector<Pending> pending;
    // Results queued by an observer go into the emptied m_pending, not into the vector being
    // walked.
    pending.swap(m_pending);
    retain();  // an observer may reset the service while it delivers
    for (const Pending& entry : pending) {
        const LoginResult& r = entry.result;
        // Compares addresses, which works because login() queues this same constant. The id is set
        // before posting, so an observer already reads the new user.
        if (entry.name == ChannelService::kLoginResult && r.code == 0) m_userId = r.uid;
        ChannelService::postResult(entry.name, r.code, r.uid, r.userName, r.token);
    }
    release();
}

int FakeChannelService::start(const std::string& productKey, const std::string&)
{
    m_startCount++;
    m_productKey = productKey;
    LoginResult result;
    if (!m_initCodes.empty()) {
        result.code = m_initCodes.front();
        m_initCodes.erase(m_initCodes.begin());
    }
    queue(ChannelService::kInitResult, result);
    // A scripted failure shows only in the notification; with codes 1 and 0 scripted, both calls
    // return 0 here.
    return 0;
}

void FakeChannelService::login()
{
    m_loginCount++;
    LoginResult result;
    if (!m_logins.empty()) {
        result = m_logins.front();
        m_logins.erase(m_logins.begin());
    } else {
        result.uid = m_defaultUid;
        result.userName = m_defaultUid;
        result.token = tokenFor(m_defaultUid);
    }
    queue(ChannelService::kLoginResult, result);
}

void FakeChannelService::logout()
{
    m_logoutCount++;
    LoginResult result;
    if (!m_logoutCodes.empty()) {
        result.code = m_logoutCodes.front();
        m_logoutCodes.erase(m_logoutCodes.begin());
    }
    // The user is cleared at once, before the result is delivered; a scripted failure keeps it.
    if (result.code == 0) m_userId.clear();
    queue(ChannelService::kLogoutResult, result);
}

void FakeChannelService::uploadRoleInfo(const ChannelServiceRole& role, bool isCreateRole)
{
    m_roleUploads.push_back(RoleUpload{role, isCreateRole});
    marmot::MMLog("channel service: role %s (%s) on server %s%s", role.roleId.c_str(), role.roleName.c_str(),
                  role.serverId.c_str(), isCreateRole ? ", new" : "");
}

bool FakeChannelService::isFunctionTypeSupported(int kind)
{
    // The list starts empty, so each kind is unsupported until setSupportedFunction adds it.
    return std::find(m_supported.begin(), m_supported.end(), kind) != m_supported.end();
}

std::string FakeChannelService::getConfigValue(const std::string&)
{
    return std::string();
}
