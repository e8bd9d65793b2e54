/*
 * Sends small JSON requests to the app's HTTP service and turns the replies into session flags, a
 * call to StoreUtils or notifications. A request goes through sendServiceRequest and
 * postServiceRequest, which encode the body and name the handler; the handler checks the response,
 * decodes it with unscrambleReply and reads the "res" member. The review check chains two
 * requests: isPing comes first unless a saved flag skips it, isNormalReview follows, and a failure
 * of the second starts the round again through a timer with a growing delay. The other requests
 * stand alone and can be sent in any order.
 */
#include "Classes/main/GameInfo.h"

// The app HTTP services of the session state: review check, version check,
// client codes, channel binding check and the advertising-id report.

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <json/json.h>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/DefineConfig.h"
#include "Classes/framework/Encrypt.h"
#include "Classes/framework/JsonAccess.h"
#include "Classes/main/MainScheduler.h"
#include "Classes/main/StoreUtils.h"
#include "extensions/network/MMHttpClient.h"
#include "extensions/network/MMHttpRequest.h"
#include "extensions/network/MMHttpResponse.h"
#include "marmot/MMScheduler.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/support/mmUtils.h"
#include "marmot/support/user_default/MMUserDefault.h"

using marmot::extension::MMHttpClient;
using marmot::extension::MMHttpRequest;
using marmot::extension::MMHttpResponse;

namespace {

// Upper bound, in seconds, of the review check's growing retry delay.
const float kLastReviewRetry = 64.0f;

std::string writeJson(const Json::Value& value)
{
    // Compact form: members in ascending key order, one final line feed.
    Json::FastWriter writer;
    return writer.write(value);
}

using JsonAccess::parse;
using JsonAccess::parseObject;
using JsonAccess::textMember;

std::string textElement(const Json::Value& array, unsigned index)
{
    return JsonAccess::text(JsonAccess::element(array, index));
}

marmot::MMUserDefault* defaults()
{
    return marmot::MMUserDefault::sharedUserDefault();
}

void post(const char* name, marmot::MMObject* object = nullptr)
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(name, object);
}

} // namespace

// ---- Request building ----

std::string GameInfo::nowTimeText()
{
    time_t now = static_cast<time_t>(s_clock());
    struct tm local;
    localtime_r(&now, &local);
    char text[32];
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections. The zero padding
    // gives every field after the year two digits: 5 March 2024, 07:08:09 local time, becomes
    // 20240305070809.
    std::snprintf(text, sizeof(text), "%d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// The second member is named "version" whatever is passed: the review and version checks give
// AppVersionId, sendAppId gives BundleId.
std::string GameInfo::buildTimestampContent(const std::string& version)
{
    Json::Value content(Json::objectValue);
    content["timestamp"] = static_cast<double>(s_clock());
    content["version"] = version;
    return writeJson(content);
}

// The encoding is applied twice. The content is encoded alone and stored as a string in the
// envelope, then the serialized envelope is encoded as a whole, so a reader has to undo the outer
// layer before it can find "urlType" and the still encoded content.
std::string GameInfo::buildRequestBody(const std::string& content, const std::string& urlType)
{
    Encrypt* encrypt = Encrypt::shareEncrypt();
    Json::Value envelope(Json::objectValue);
    envelope["content"] = encrypt->DataXorForType(content, 3);
    envelope["urlType"] = urlType;
    return encrypt->DataXorForType(writeJson(envelope), 3);
}

// The parts join as address, fixed path, root, key of the kind, tail. With userRoot false and the
// tail "abc" the result ends in "/achieve-kq-master/api/open/", the key, then "/abc".
std::string GameInfo::buildServiceUrl(int kind, const std::string& tail, bool userRoot)
{
    return _getNetAddress() + "/achieve-kq-master" + (userRoot ? "/api/user/" : "/api/open/") +
           _getHttpUrlKey(kind) + "/" + tail;
}

// Undoes the reply's encoding from the outside in: first the XOR, then the URL encoding; swapping
// the two would decode bytes that are still scrambled. The response must not be null, which the
// callers check beforehand. The string is built from the vector's range, so it needs no
// terminating zero.
std::string GameInfo::unscrambleReply(MMHttpResponse* response)
{
    const std::vector<char>* data = response->getResponseData();
    std::string body(data->begin(), data->end());
    Encrypt* encrypt = Encrypt::shareEncrypt();
    return encrypt->UrlDecode(encrypt->DataXor(body));
}

void GameInfo::sendServiceRequest(int kind, const std::string& urlType, const std::string& content,
                                  const std::string& url, const char* tag,
                                  void (GameInfo::*handler)(MMHttpClient*, MMHttpResponse*))
{
    (void)kind;
    // The cast turns a GameInfo member pointer into the general callback type. It may only be
    // called on a GameInfo, which holds because the target passed with it is this object.
    postServiceRequest(url, urlType, content, tag, this, static_cast<marmot::extension::SEL_HttpResponse>(handler));
}

void GameInfo::postServiceRequest(const std::string& url, const std::string& urlType, const std::string& content,
                                  const char* tag, marmot::MMObject* target,
                                  marmot::extension::SEL_HttpResponse onDone)
{
    MMHttpRequest* request = new MMHttpRequest();
    request->setRequestType(MMHttpRequest::kHttpPost);
    request->setUrl(url.c_str());
    request->setHeaders(std::vector<std::string>{"Content-Type:application/json"});
    const std::string body = buildRequestBody(content, urlType);
    // The size is passed explicitly because the encoded body may contain zero bytes, which would
    // cut short a length taken from a C string.
    request->setRequestData(body.data(), static_cast<unsigned int>(body.size()));
    if (tag) {
        request->setTag(tag);
    }
    request->setResponseCallback(target, onDone);
    MMHttpClient::getInstance()->send(request);
    // Gives up the reference that came with new; from here on the request must not be used in this
    // method.
    request->release();
}

// ---- Review state ----

void GameInfo::isPing()
{
    // A saved "isNormal" from an earlier ping skips the first request and goes straight to the
    // second.
    if (defaults()->getBoolForKey("isNormal")) {
        isNormalReview();
        return;
    }
    sendServiceRequest(0, "ping", buildTimestampContent(AppVersionId), buildServiceUrl(0, BundleId, false), nullptr,
                       &GameInfo::isPingCallBack);
}

void GameInfo::isPingCallBack(MMHttpClient*, MMHttpResponse* response)
{
    if (!response) {
        return;
    }
    // A failed ping saves "isNormal" as true and leaves IsReview alone. A successful one clears
    // IsReview only when the reply parses and "res" is "false"; an unreadable reply counts as
    // under review and saves false, so the next isPing asks again. Both ways go on to the second
    // request.
    if (!response->isSucceed()) {
        defaults()->setBoolForKey("isNormal", true);
    } else {
        Json::Value root;
        const bool parsed = parseObject(unscrambleReply(response), root);
        const bool notUnderReview = parsed && textMember(root, "res") == "false";
        IsReview = !notUnderReview;
        defaults()->setBoolForKey("isNormal", !IsReview);
    }
    defaults()->flush();
    isNormalReview();
}

void GameInfo::isNormalReview()
{
    sendServiceRequest(1, "real", buildTimestampContent(AppVersionId), buildServiceUrl(1, BundleId, false), nullptr,
                       &GameInfo::isNormalReviewCallBack);
}

// Has the last word on IsReview. "pingover" is posted only after a successful response; if its
// body can't be parsed, IsReview keeps its earlier value and the notification still goes out.
void GameInfo::isNormalReviewCallBack(MMHttpClient*, MMHttpResponse* response)
{
    if (!response) {
        return;
    }
    if (!response->isSucceed()) {
        IsReview = false;
        // Start over after a pause instead of at once, so an unreachable
        // service is not asked again every few milliseconds.
        const float delay = m_reviewRetryDelay;
        // The current delay was copied before this doubling, so this wait uses the old value and
        // the next one the new. A delay of 16 waits 16 seconds and stores 32; at 64 the doubled
        // 128 is cut back to 64 and stays there.
        m_reviewRetryDelay = std::min(m_reviewRetryDelay * 2.0f, kLastReviewRetry);
        MainScheduler::get()->scheduleSelector(schedule_selector(GameInfo::retryReviewCheck), this, delay, 0, delay,
                                               false);
        return;
    }
    // A service that answered ends the series, so a later failure starts again from the shortest
    // delay.
    m_reviewRetryDelay = kFirstReviewRetry;
    Json::Value root;
    if (parseObject(unscrambleReply(response), root)) {
        IsReview = textMember(root, "res") == "true";
    }
    post("pingover");
}

// Cancels only a retry that is still waiting for its time; a request already sent still reaches
// its handler.
void GameInfo::stopReviewRetry()
{
    MainScheduler::get()->unscheduleSelector(schedule_selector(GameInfo::retryReviewCheck), this);
}

void GameInfo::retryReviewCheck(float)
{
    // The timer is removed before the new round, so a failure in that round can schedule the same
    // selector afresh.
    MainScheduler::get()->unscheduleSelector(schedule_selector(GameInfo::retryReviewCheck), this);
    isPing();
}

// ---- Version check ----

void GameInfo::sendAppAuth()
{
    if (BundleId.empty()) {
        return;
    }
    sendServiceRequest(4, "upgrade", buildTimestampContent(AppVersionId), buildServiceUrl(4, BundleId, false),
                       nullptr, &GameInfo::onAppAuthCompleted);
}

void GameInfo::onAppAuthCompleted(MMHttpClient*, MMHttpResponse* response)
{
    if (!response || !response->isSucceed()) {
        return;
    }
    Json::Value root;
    if (!parseObject(unscrambleReply(response), root)) {
        return;
    }
    Json::Value inner;
    // The value of "res" is itself JSON text, so it is parsed a second time to reach "auth" and
    // the members beside it.
    if (!parseObject(textMember(root, "res"), inner)) {
        return;
    }
    if (!JsonAccess::truthy(JsonAccess::member(inner, "auth"))) {
        return;
    }
    const std::string message = textMember(inner, "message");
    const std::string url = textMember(inner, "url");
    // Only the text "1" makes the upgrade forced; any other text leaves it optional.
    const bool forced = textMember(inner, "isforce") == "1";
    StoreUtils::shareUtils()->auth(forced, message, url);
}

// ---- Client codes ----

void GameInfo::sendAppId()
{
    if (BundleId.empty()) {
        return;
    }
    const std::string url = buildServiceUrl(6, BundleId, false);
    marmot::MMLog("sendAppId url:%s", url.c_str());
    sendServiceRequest(6, "client", buildTimestampContent(BundleId), url, nullptr, &GameInfo::onAppIdCompleted);
}

void GameInfo::onAppIdCompleted(MMHttpClient*, MMHttpResponse* response)
{
    if (!response) {
        return;
    }
    if (response->isSucceed()) {
        const std::string text = unscrambleReply(response);
        marmot::MMLog("onAppIdCompleted  %s", text.c_str());
        Json::Value root;
        if (parseObject(text, root)) {
            setAppIdClient(textMember(root, "res"));
        }
    }
    // Posted for failed and unreadable replies too, so observers are not left waiting; the two
    // flags then keep their earlier values.
    post("AppIDComplete");
}

// Both flags are cleared first, so each list replaces the one before it instead of adding to it.
// "98,99" sets both, "98" sets only ShowBindAndDownload, and an empty text leaves both false.
// Other codes are ignored.
void GameInfo::setAppIdClient(const std::string& text)
{
    ShowBindAndDownload = false;
    OfferChannelBind = false;
    if (text.empty()) {
        return;
    }
    std::vector<std::string> pieces;
    ConfigTXT::GetSplit(text, ",", pieces);
    for (const std::string& piece : pieces) {
        const int code = marmot::mmTextToInt(piece.c_str());
        if (code == 98) {
            ShowBindAndDownload = true;
        } else if (code == 99) {
            OfferChannelBind = true;
        }
    }
}

// ---- Channel binding check ----

void GameInfo::isChannelBind(const std::string& platformOld, const std::string& usernameOld,
                             const std::string& platform)
{
    Json::Value content(Json::objectValue);
    content["platformOld"] = platformOld;
    content["usernameOld"] = usernameOld;
    content["platform"] = platform;
    // The tail ends in the local time to the second, so the URL changes from one second to the
    // next.
    const std::string tail = StoreUtils::shareUtils()->getBundleId() + "/" + nowTimeText();
    sendServiceRequest(10, "isBind", writeJson(content), buildServiceUrl(10, tail, true), nullptr,
                       &GameInfo::isChannelBindCallBack);
}

// Builds the array that observers of "isChannelBind" receive: the code if it is not negative, then
// the message if there is one. Code 2 with a message gives two elements, code 1 without one gives
// a single number, and -1 without one gives an empty array. The array is released right after
// posting, so an observer that keeps it must retain it.
void GameInfo::postChannelBind(int code, const std::string* message)
{
    marmot::MMArray* answer = new marmot::MMArray();
    answer->init();
    if (code >= 0) {
        marmot::MMInteger* number = new marmot::MMInteger(code);
        answer->addObject(number);
        number->release();
    }
    if (message) {
        marmot::MMString* text = new marmot::MMString(*message);
        answer->addObject(text);
        text->release();
    }
    post("isChannelBind", answer);
    answer->release();
}

void GameInfo::isChannelBindCallBack(MMHttpClient* client, MMHttpResponse* response)
{
    static const std::string kFailure = "绑定请求失败";
    if (!response) {
        return;
    }
    if (!response->isSucceed()) {
        marmot::MMLog("response failed");
        marmot::MMLog("error buffer:%s", response->getErrorBuffer());
        postChannelBind(2, &kFailure);
        return;
    }
    Json::Value root;
    if (!parseObject(unscrambleReply(response), root)) {
        postChannelBind(2, &kFailure);
        return;
    }
    Json::Value answer;
    if (!parse(textMember(root, "res"), answer)) {
        return;
    }
    if (!answer.isArray()) {
        postChannelBind(2, &kFailure);
        return;
    }
    // The first element decides the answer: ["err","text"] posts 2 with "text", ["true"] posts 1,
    // ["false"] posts 0, and anything else posts the empty array.
    const std::string first = textElement(answer, 0);
    if (first == "err") {
        const std::string message = textElement(answer, 1);
        postChannelBind(2, &message);
    } else if (first == "true") {
        postChannelBind(1, nullptr);
    } else if (first == "false") {
        postChannelBind(0, nullptr);
    } else {
        postChannelBind(-1, nullptr);
    }
}

// ---- Advertising-id report ----

void GameInfo::sendIdfa(const std::string& report, bool withAttribution)
{
    // The tag carries withAttribution along with the request, so the handler can tell which sort
    // of report was answered.
    sendServiceRequest(2, "pid", report, buildServiceUrl(2, BundleId, false), withAttribution ? "true" : "false",
                       &GameInfo::onIdfaCompleted);
}

void GameInfo::onIdfaCompleted(MMHttpClient*, MMHttpResponse* response)
{
    if (!response || !response->isSucceed()) {
        return;
    }
    Json::Value root;
    if (!parseObject(unscrambleReply(response), root)) {
        return;
    }
    // An "ok" marks the id as sent only for a report with attribution; one without it leaves
    // IdfaSent unchanged. Wrapping the tag in a string compares its characters, not the pointers.
    if (textMember(root, "res") == "ok" && std::string(response->getHttpRequest()->getTag()) == "true") {
        IdfaSent = true;
    }
}

// C linkage keeps the plain symbol name for callers; the empty body accepts the arguments and does
// nothing with them.
extern "C" void ab_submit_playInfo(int, const char*, const char*, int, const char*, const char*, int, int) {}
