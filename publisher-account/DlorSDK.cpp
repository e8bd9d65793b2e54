/*
 * Passes the game's calls on to the sign-in window, the service calls and the local store,
 * converting arguments and results on the way. Results come back through the caller's callbacks;
 * an empty one is skipped, since calling an empty std::function throws.
 */
#include "publisher-account/DlorSDK.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "marmot/support/MMPlistValue.h"
#include "marmot/support/user_default/MMUserDefaultStore.h"
#include "publisher-account/API/DQLoginAPI.h"
#include "publisher-account/DQLogin/DQAlterLoginVC.h"
#include "publisher-account/DaloroUI/DQWindow.h"
#include "publisher-account/Model/ShareVale.h"

using marmot::MMPlistValue;

// Reads the leading number and ignores what follows: "501" gives 501, "-8" gives -8, "12x" gives
// 12, and text that starts with no number gives 0. Values beyond the range of int are clamped to
// its nearest limit instead of being cut by the cast.
int DlorSDK::codeFromText(const std::string& code)
{
    errno = 0;
    const long value = std::strtol(code.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

void DlorSDK::loadLoginViewResultSuccess(Success success, Failure failed)
{
    DQAlterLoginVC::loadAlterLoginVCResultSuccess(
        [success](const std::string& loginTime, const std::string& userName, const std::string& sign) {
            if (success) success(loginTime, userName, sign);
        },
        [failed](const std::string& message, const std::string& code) {
            // The sign-in window reports the message first and the code second, as text; the
            // caller gets the number first.
            if (failed) failed(codeFromText(code), message);
        });
}

void DlorSDK::LoginOut()
{
    if (DQView* helper = DQWindow::keyWindow()->firstSubviewNamed("DQHelper")) helper->setHidden(true);
    DQLoginAPI::LonginOutSendToService();
    ShareVale::sharedInstance()->setLoginStyle(2);
}

void DlorSDK::SetUserInfoDataWithRoleId(const std::string& roleId, const std::string& roleName,
                                        const std::string& roleLevel, const std::string& zoneId,
                                        const std::string& zoneName, const std::string& attach,
                                        std::function<void(int result)> block)
{
    // An incomplete role is answered before this returns and is neither stored nor sent; attach
    // alone may be empty.
    if (roleId.empty() || roleName.empty() || roleLevel.empty() || zoneId.empty() || zoneName.empty()) {
        if (block) block(kRoleIncomplete);
        return;
    }
    MMPlistValue role = MMPlistValue::makeDictionary();
    role.set("roleId", MMPlistValue::makeString(roleId));
    role.set("roleName", MMPlistValue::makeString(roleName));
    role.set("roleLevel", MMPlistValue::makeString(roleLevel));
    role.set("zoneId", MMPlistValue::makeString(zoneId));
    role.set("zoneName", MMPlistValue::makeString(zoneName));
    role.set("ext", MMPlistValue::makeString(attach));
    marmot::MMUserDefaultStore& store = marmot::MMUserDefaultStore::shared();
    // Stored before the report starts, as that call is handed only callbacks and no role; a
    // refusal does not undo the storing here.
    store.setValue(kDQRoleInfoKey, std::move(role));
    store.synchronize();
    DQLoginAPI::SetRoleInfoWithInfosuccess(
        [block] {
            if (block) block(kRoleAccepted);
        },
        [block](const std::string&) {
            if (block) block(kRoleRefused);
        });
}

void DlorSDK::resetForTests()
{
    DQAlterLoginVC::resetForTests();
}
