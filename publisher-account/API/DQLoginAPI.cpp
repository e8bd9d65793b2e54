#include "publisher-account/API/DQLoginAPI.h"

#include <cstdlib>

#include <json/json.h>

#include "Classes/framework/JsonAccess.h"
#include "Classes/main/PlatformStore.h"
#include "marmot/support/MMPlistValue.h"
#include "marmot/support/user_default/MMUserDefaultStore.h"
#include "publisher-account/API/DQServicePaths.h"
#include "publisher-account/DQLogin/PnvSubNameModel.h"
#include "publisher-account/DaloroUI/DQHUD.h"
#include "publisher-account/Model/GetNotice.h"
#include "publisher-account/Model/LoginOut.h"
#include "publisher-account/Model/LoginResult.h"
#include "publisher-account/Model/RegisterResult.h"
#include "publisher-account/Model/ShareVale.h"
#include "publisher-account/NetWorkManager/HTTPFields.h"
#include "publisher-account/NetWorkManager/NetWorkManager.h"
#include "publisher-account/NetWorkManager/PnvNetTool.h"

using marmot::MMPlistValue;
using marmot::MMUserDefaultStore;

namespace {

const char* const kNoConnection = "无法连接服务器";
const char* const kNoLink = "无法链接服务器";

// A result field passes only as the text "1".
bool isOne(const Json::Value& reply, const char* key)
{
    return JsonAccess::textMember(reply, key) == "1";
}

std::string text(const Json::Value& reply, const char* key)
{
    std::string out;
    JsonAccess::textOrInteger(JsonAccess::member(reply, key), out);
    return out;
}

// The code a failed request reports: "501" for no connection, else its own.
std::string codeText(const DQNetError& error)
{
    return error.code == DQNetError::kNoConnection ? "501" : std::to_string(error.code);
}

void set(Json::Value& parameters, const std::string& field, const std::string& value)
{
    HTTPFields::setTextForField(parameters, value, field);
}

std::string roleValue(const char* key)
{
    MMPlistValue role;
    if (!MMUserDefaultStore::shared().getValue(kDQRoleInfoKey, role) || role.type != MMPlistValue::Type::Dictionary)
        return std::string();
    const MMPlistValue* value = role.find(key);
    if (!value) return std::string();
    return value->type == MMPlistValue::Type::String ? value->text : value->isNumber() ? value->numberText() : "";
}

// The account fields of sign-in and registration: device type, game id,
// advertising id, channel id, app id (and the system version).
void setAccountFields(Json::Value& parameters, bool withVersion)
{
    ShareVale* values = ShareVale::sharedInstance();
    set(parameters, "c", values->phoneType());
    set(parameters, "d", values->gameID());
    set(parameters, "e", PlatformStore::advertisingIdentifier());
    set(parameters, "f", values->chanelid());
    set(parameters, "x", values->appID());
    if (withVersion) set(parameters, "h", values->version());
}

void post(const char* path, const Json::Value& parameters, DQPostClient::Success success,
          DQPostClient::Failure failure)
{
    NetWorkManager::sharedInstance()->POST(SerVerURL() + path, parameters, std::move(success), std::move(failure));
}

// The registration group: "z" "1" passes with a record (the whole reply's, or
// only its message "d"); a refusal gives "d".
void postRegistration(const char* path, const Json::Value& parameters, bool wholeRecord,
                      std::function<void(const RegisterResult&)> success, DQLoginAPI::MessageFailure failed)
{
    post(
        path, parameters,
        [success, failed, wholeRecord](const Json::Value& reply) {
            if (isOne(reply, "z")) {
                RegisterResult result;
                if (wholeRecord) {
                    result = RegisterResult::responseWithDic(reply);
                } else {
                    result.mesage = text(reply, "d");
                }
                if (success) success(result);
            } else if (failed) {
                failed(text(reply, "d"));
            }
        },
        [failed](const DQNetError&) {
            if (failed) failed(kNoLink);
        });
}

} // namespace

void DQLoginAPI::LonginWithUsername(const std::string& userName, const std::string& passWorld,
                                    std::function<void(const LoginResult&)> success, MessageCodeFailure failed)
{
    Json::Value parameters(Json::objectValue);
    set(parameters, "z", userName);
    set(parameters, "b", passWorld);
    setAccountFields(parameters, false);
    post(
        LoginURL, parameters,
        [success, failed](const Json::Value& reply) {
            if (isOne(reply, "z")) {
                LoginResult result = LoginResult::responseWithDic(reply);
                userLoginInfoWriteToLocal(result);
                if (success) success(result);
            } else if (failed) {
                failed(text(reply, "x"), text(reply, "z"));
            }
        },
        [failed](const DQNetError& error) {
            if (failed) failed(kNoConnection, codeText(error));
            DQHUD::showErrorWithStr(kNoConnection);
        });
}

void DQLoginAPI::registerNewWithUsername(const std::string& userName, const std::string& passWorld,
                                         std::function<void(const RegisterResult&)> success, MessageFailure failed)
{
    Json::Value parameters(Json::objectValue);
    set(parameters, "z", userName);
    set(parameters, "b", passWorld);
    setAccountFields(parameters, true);
    postRegistration(RegisterURL, parameters, false, std::move(success), std::move(failed));
}

void DQLoginAPI::getAuthCodeWithPhoneNumber(const std::string& phoneNumber,
                                            std::function<void(const RegisterResult&)> success, MessageFailure failed)
{
    Json::Value parameters(Json::objectValue);
    set(parameters, "z", ShareVale::sharedInstance()->appID());
    set(parameters, "b", phoneNumber);
    const Json::Value kind(4);
    HTTPFields::setObjectForField(parameters, &kind, "c");
    postRegistration(RegisterAuthCodeURL, parameters, false, std::move(success), std::move(failed));
}

void DQLoginAPI::registerNewWithPhoneNumber(const std::string& phoneNumber, const std::string& authCode,
                                            const std::string& passWorld,
                                            std::function<void(const RegisterResult&)> success, MessageFailure failed)
{
    Json::Value parameters(Json::objectValue);
    set(parameters, "z", phoneNumber);
    set(parameters, "i", authCode);
    set(parameters, "b", passWorld);
    setAccountFields(parameters, true);
    postRegistration(PhoneRegisterURL, parameters, true, std::move(success), std::move(failed));
}

void DQLoginAPI::postRealNameToServerWithRealName(const std::string& realName, const std::string& userNumber,
                                                  std::function<void(const std::string& message)> success,
                                                  MessageFailure failed)
{
    Json::Value parameters(Json::objectValue);
    set(parameters, "r", realName);
    set(parameters, "i", ShareVale::sharedInstance()->userName());
    set(parameters, "id", userNumber);
    post(
        PostRealNameURL, parameters,
        [success, failed](const Json::Value& reply) {
            if (isOne(reply, "z")) {
                if (success) success(text(reply, "b"));
            } else if (failed) {
                failed(text(reply, "b"));
            }
        },
        [failed](const DQNetError&) {
            if (failed) failed(kNoConnection);
            DQHUD::showErrorWithStr(kNoConnection);
        });
}

void DQLoginAPI::GetNoticeWithSuccess(std::function<void(const GetNotice&)> success, MessageCodeFailure failed)
{
    ShareVale* values = ShareVale::sharedInstance();
    Json::Value parameters(Json::objectValue);
    set(parameters, "z", values->userName());
    set(parameters, "b", values->chanelid());
    set(parameters, "c", values->gameID());
    post(
        getNoticeURL, parameters,
        [success, failed](const Json::Value& reply) {
            if (isOne(reply, "code")) {
                if (success) success(GetNotice::responseWithDic(reply));
            } else if (failed) {
                failed("获取失败", text(reply, "z"));
            }
        },
        [failed](const DQNetError& error) {
            if (failed) failed(kNoLink, codeText(error));
        });
}

void DQLoginAPI::LonginOutSendToService()
{
    ShareVale* values = ShareVale::sharedInstance();
    Json::Value parameters(Json::objectValue);
    set(parameters, "z", values->userName());
    set(parameters, "b", values->phoneType());
    set(parameters, "c", values->gameID());
    set(parameters, "e", values->chanelid());
    set(parameters, "f", values->appID());
    set(parameters, "h", values->version());
    set(parameters, "d", PlatformStore::advertisingIdentifier());
    // The toast says what became of the report. Showing "退出成功" whatever the
    // service answered would tell a player whose sign-out was refused, or never
    // arrived, that it went through; the service's own message says why not.
    post(
        LogOutURL, parameters,
        [](const Json::Value& reply) {
            if (isOne(reply, "z")) {
                DQHUD::showSuccessWithStr("退出成功");
                return;
            }
            const LoginOut answer = LoginOut::responseWithDic(reply);
            DQHUD::showErrorWithStr(answer.mesage.empty() ? "退出失败" : answer.mesage);
        },
        [](const DQNetError&) { DQHUD::showErrorWithStr(kNoConnection); });
}

void DQLoginAPI::SetRoleInfoWithInfosuccess(std::function<void()> success, MessageFailure failed)
{
    ShareVale* values = ShareVale::sharedInstance();
    Json::Value parameters(Json::objectValue);
    set(parameters, "z", values->userName());
    set(parameters, "b", values->gameID());
    set(parameters, "c", roleValue("roleId"));
    set(parameters, "d", roleValue("roleName"));
    set(parameters, "e", roleValue("roleLevel"));
    set(parameters, "f", roleValue("zoneId"));
    set(parameters, "x", roleValue("zoneName"));
    set(parameters, "h", roleValue("ext"));
    set(parameters, "i", values->appID());
    post(
        ChangeRoleinfo, parameters,
        [success, failed](const Json::Value& reply) {
            // The service writes this code as a number or a text; any other
            // reply (an array, say) is wrong information.
            const Json::Value& code = JsonAccess::member(reply, "code");
            const bool passed = JsonAccess::integerOr(code, 0) == 1 ||
                                (code.isString() && std::atoi(code.asCString()) == 1);
            if (passed) {
                if (success) success();
            } else if (failed) {
                failed("信息错误");
            }
        },
        [failed](const DQNetError&) {
            if (failed) failed(kNoLink);
        });
}

void DQLoginAPI::getSubNameListWithUserName(const std::string& userName,
                                            std::function<void(const std::vector<PnvSubNameModel>&)> success,
                                            MessageFailure failed)
{
    ShareVale* values = ShareVale::sharedInstance();
    Json::Value parameters(Json::objectValue);
    set(parameters, "z", userName);
    set(parameters, "c", values->gameID());
    set(parameters, "e", values->chanelid());
    set(parameters, "f", values->appID());
    PnvNetTool::sharedInstance()->POST(
        SerVerURL() + GetSubNameListURL, parameters,
        [success, failed](const Json::Value& reply) {
            if (!isOne(reply, "code")) {
                if (failed) failed(text(reply, "msg"));
                return;
            }
            std::vector<PnvSubNameModel> list;
            const Json::Value& data = JsonAccess::member(reply, "data");
            if (data.isArray()) {
                for (const Json::Value& record : data) list.emplace_back(record);
            }
            if (success) success(list);
        },
        [failed](const DQNetError&) {
            if (failed) failed(std::string());
        });
}

std::vector<DQStoredAccount> DQLoginAPI::storedAccounts()
{
    std::vector<DQStoredAccount> accounts;
    MMPlistValue list;
    if (!MMUserDefaultStore::shared().getValue(kDQAccountsKey, list) || list.type != MMPlistValue::Type::Array)
        return accounts;
    for (const MMPlistValue& entry : list.array) {
        if (entry.type != MMPlistValue::Type::Array || entry.array.empty() ||
            entry.array.front().type != MMPlistValue::Type::String ||
            entry.array.back().type != MMPlistValue::Type::String) {
            continue;
        }
        accounts.push_back({entry.array.front().text, entry.array.back().text});
    }
    return accounts;
}

void DQLoginAPI::userLoginInfoWriteToLocal(const LoginResult& result)
{
    if (result.userName.empty() || result.urserPwd.empty()) return;
    MMUserDefaultStore& store = MMUserDefaultStore::shared();
    MMPlistValue list;
    if (!store.getValue(kDQAccountsKey, list) || list.type != MMPlistValue::Type::Array) {
        list = MMPlistValue::makeArray();
    }
    bool found = false;
    for (MMPlistValue& entry : list.array) {
        if (entry.type == MMPlistValue::Type::Array && !entry.array.empty() &&
            entry.array.front().type == MMPlistValue::Type::String && entry.array.front().text == result.userName) {
            // The password that just worked replaces the stored one, in place.
            // Keeping the first one stored would leave an account whose
            // password has changed with one the service now refuses: the
            // stored-accounts list fills it in whenever the player picks the
            // account, and no entry ever leaves the list.
            if (entry.array.size() < 2) {
                entry.array.push_back(MMPlistValue::makeString(result.urserPwd));
            } else {
                entry.array.back() = MMPlistValue::makeString(result.urserPwd);
            }
            found = true;
            break;
        }
    }
    if (!found) {
        MMPlistValue entry = MMPlistValue::makeArray();
        entry.array.push_back(MMPlistValue::makeString(result.userName));
        entry.array.push_back(MMPlistValue::makeString(result.urserPwd));
        list.array.push_back(std::move(entry));
    }
    store.setValue(kDQAccountsKey, std::move(list));
    store.synchronize();
}
