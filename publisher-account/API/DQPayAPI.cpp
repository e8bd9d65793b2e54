/*
 * Asks the account service for its customer-service contacts and for the game's details. Each call
 * puts identifiers from ShareVale into a JSON object, posts it to the base address plus a path and
 * sorts the outcome: a reply whose code is "1" goes to success, another reply to failed with its
 * message, and a request error to failed with one fixed text. The callbacks are copied into the
 * reply handlers, so they outlive the call that passed them in.
 */
#include "publisher-account/API/DQPayAPI.h"

#include <json/json.h>

#include "Classes/framework/JsonAccess.h"

#include "publisher-account/API/DQServicePaths.h"
#include "publisher-account/Model/HelpQQAndTel.h"
#include "publisher-account/Model/ShareVale.h"
#include "publisher-account/NetWorkManager/HTTPFields.h"
#include "publisher-account/NetWorkManager/NetWorkManager.h"

namespace {

const char* const kNoConnection = "无法连接服务器";

bool codeIsOne(const Json::Value& reply)
{
    return JsonAccess::textMember(reply, "code") == "1";
}

std::string message(const Json::Value& reply)
{
    return JsonAccess::textMember(reply, "msg");
}

} // namespace

void DQPayAPI::GetServiceQQAndPhonesuccess(std::function<void(const HelpQQAndTel&)> success, MessageFailure failed)
{
    Json::Value parameters(Json::objectValue);
    HTTPFields::setTextForField(parameters, ShareVale::sharedInstance()->appID(), "z");
    NetWorkManager::sharedInstance()->POST(
        SerVerURL() + ServiceQQAndPhoneUrl, parameters,
        [success, failed](const Json::Value& reply) {
            if (codeIsOne(reply)) {
                // With an empty success nothing is called: the else belongs to the code check, so
                // a confirmed reply never reaches failed.
                if (success) success(HelpQQAndTel::responseWithDic(reply));
            } else if (failed) {
                failed(message(reply));
            }
        },
        [failed](const DQNetError&) {
            if (failed) failed(kNoConnection);
        });
}

void DQPayAPI::getGameDetailInfosuccess(std::function<void(const Json::Value&)> success, MessageFailure failed)
{
    ShareVale* values = ShareVale::sharedInstance();
    Json::Value parameters(Json::objectValue);
    HTTPFields::setTextForField(parameters, values->appID(), "z");
    HTTPFields::setTextForField(parameters, values->gameID(), "b");
    NetWorkManager::sharedInstance()->POST(
        SerVerURL() + GameDetailURL, parameters,
        [success, failed](const Json::Value& reply) {
            if (codeIsOne(reply)) {
                // The data is handed over by reference, so a receiver that needs it after the
                // callback must copy it.
                if (success) success(JsonAccess::member(reply, "data"));
            } else if (failed) {
                failed(message(reply));
            }
        },
        [failed](const DQNetError&) {
            // The error's details are dropped; each kind of request failure reads the same to the
            // caller.
            if (failed) failed(kNoConnection);
        });
}

void DQPayAPI::getGiffCodeForInfoid(const std::string&, std::function<void()>, MessageFailure) {}

void DQPayAPI::GetGamePresentHtmlsuccess(std::function<void()>, MessageFailure) {}
