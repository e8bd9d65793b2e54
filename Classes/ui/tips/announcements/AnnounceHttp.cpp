/*
 * Fetches the login notices over HTTP and leaves them where the login popup reads them.
 * sendAnnounceCmd posts a JSON body; the client later calls onHttpRequestCompleted, which
 * unscrambles a successful reply and hands it to json_analysis. That rebuilds PersonManager's list
 * and then posts the notification that the list has changed. m_request doubles as the sent flag:
 * it is null once the request has gone out.
 */
#include "Classes/ui/tips/announcements/AnnounceHttp.h"

#include <ctime>
#include <vector>

#include <json/json.h>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/JsonAccess.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Announce.h"
#include "extensions/network/MMHttpClient.h"
#include "extensions/network/MMHttpRequest.h"
#include "extensions/network/MMHttpResponse.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

using marmot::extension::MMHttpClient;
using marmot::extension::MMHttpRequest;
using marmot::extension::MMHttpResponse;

AnnounceHttp::AnnounceHttp() : m_request(new MMHttpRequest())
{
    m_request->setRequestType(MMHttpRequest::kHttpPost);
    // The creator's reference goes when the pool drains, so sendAnnounceCmd has to run before that
    // for the request to take its own.
    autorelease();
}

AnnounceHttp::~AnnounceHttp()
{
    marmot::MMLog("AnnounceHttp进入析构函数");
    if (m_request != nullptr) m_request->release();
}

std::string AnnounceHttp::buildContent()
{
    ConfigTXT config;
    Json::Value content(Json::objectValue);
    content["channel"] = config.readString("Channel");
    const std::string code = config.readString("ChannelCode");
    // An empty channel code is left out altogether, so the key is present just when it has a
    // value.
    if (!code.empty()) content["channelCode"] = code;
    content["version"] = GameInfo::getInstance()->AppVersionId;
    content["timestamp"] = static_cast<double>(std::time(nullptr));
    Json::FastWriter writer;
    return writer.write(content);
}

void AnnounceHttp::sendAnnounceCmd()
{
    if (m_request == nullptr) return;  // sent already
    GameInfo* info = GameInfo::getInstance();
    m_request->setHeaders(std::vector<std::string>{"Content-Type:application/json"});
    m_request->setUrl(info->buildServiceUrl(5, info->BundleId, false).c_str());
    const std::string body = info->buildRequestBody(buildContent(), "notice");
    m_request->setRequestData(body.data(), static_cast<unsigned int>(body.size()));
    m_request->setResponseCallback(this, httpresponse_selector(AnnounceHttp::onHttpRequestCompleted));
    MMHttpClient::getInstance()->send(m_request);
    // The client holds the request until its answer is handled, and the
    // request holds this object; keeping it here too would keep both for ever.
    m_request->release();
    m_request = nullptr;
    info->sendAppId();
}

void AnnounceHttp::onHttpRequestCompleted(MMHttpClient*, MMHttpResponse* response)
{
    if (response == nullptr) return;
    if (!response->isSucceed()) {
        marmot::MMLog("response failed");
        marmot::MMLog("error buffer:%s", response->getErrorBuffer());
        return;
    }
    marmot::MMLog("response code : %d", response->getResponseCode());
    std::string reply = GameInfo::unscrambleReply(response);
    json_analysis(reply);
}

void AnnounceHttp::json_analysis(std::string& reply)
{
    PersonManager* persons = PersonManager::shareManager();
    marmot::MMArray* notices = persons->getAnnounceOfLoginData();
    if (notices == nullptr) {
        notices = new marmot::MMArray();
        notices->init();
        persons->setAnnounceOfLoginData(notices);
    }
    // Cleared before parsing, so an unreadable reply leaves an empty list and not the notices of
    // an earlier one.
    notices->removeAllObjects();
    Json::Value root;
    Json::Value list;
    // The reply is JSON within JSON: "res" is a text member that holds the array as a string, so
    // it takes a second parse.
    if (JsonAccess::parse(reply, root) && JsonAccess::parse(JsonAccess::textMember(root, "res"), list) &&
        list.isArray()) {
        for (const Json::Value& element : list) {
            Announce* notice = new Announce();
            notice->subject = JsonAccess::textMember(element, "n_title");
            notice->contentList.push_back(JsonAccess::textMember(element, "n_content"));
            // The value that GongGaoCell::setData takes to mean there is no panel to open.
            notice->gotoPanel = -1;
            notices->addObject(notice);
            // The array holds its own reference, so the one from new is given up here.
            notice->release();
        }
    }
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIAnnouceOfLogin");
}
