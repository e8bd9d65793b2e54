/*
 * Talks to the account and server-list service: it builds the JSON requests, sends them through
 * GameInfo and interprets the replies. doit scrambles a login or registration password with a
 * shift taken from the current time, then picks the request; send posts it under a tag.
 * onHttpRequestCompleted uses that tag to choose the analysis method, which updates the server
 * list or the account data and, for account requests, may report to the target given to
 * setRespone. The account name, guest flag and retry count are members, so one object should carry
 * one account request at a time.
 */
#include "Classes/main/Validation.h"

#include <cstdio>
#include <ctime>

#include <json/json.h>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/DefineConfig.h"
#include "Classes/framework/Encrypt.h"
#include "Classes/framework/JsonAccess.h"
#include "Classes/framework/Singleton.h"
#include "Classes/main/AnalyticsCpp.h"
#include "Classes/main/AnalyticsTracker.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/ServerConfig.h"
#include "Classes/main/ServerManager.h"
#include "Classes/main/StoreUtils.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "extensions/network/MMHttpClient.h"
#include "extensions/network/MMHttpRequest.h"
#include "extensions/network/MMHttpResponse.h"
#include "marmot/cocoa/MMDestructionWatch.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/support/user_default/MMUserDefault.h"

using marmot::extension::MMHttpClient;
using marmot::extension::MMHttpResponse;

namespace {

// The service's ring: 62 letters and digits in an order of our own, then a
// symbol that only ever comes out. The account service uses the same ring.
const char kRing[] = "z9AhUG0BJrqaWtmCFDp8wlouj2XbKxMs571iTHyOdVLYvRInE6eQ3NPf4ckgZS~";
// Must equal the ring's length without the terminating null, as it is the modulus in indextoa;
// ring and size can only change together with the service.
const int kRingSize = 63;

// Takes exactly one %s, the error code put together in onHttpRequestCompleted.
const char* const kNetworkError = "网络出问题啦，请稍后再试！\n(错误码：%s)";

int64_t systemClock()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// Seconds since the epoch. Both the scrambling time and the timestamps in the requests read it, so
// a test clock moves them together.
int64_t (*s_clock)() = systemClock;

std::string compactJson(const Json::Value& value)
{
    Json::FastWriter writer;
    return writer.write(value);
}

// "res" of a reply as text; empty when the reply is no object or "res" is no
// text.
std::string resOf(const std::string& reply)
{
    Json::Value root;
    return JsonAccess::parseObject(reply, root) ? JsonAccess::textMember(root, "res") : std::string();
}

std::string textOf(const Json::Value& value)
{
    // The type is tested first because asString throws on an array or object. Those and null give
    // empty text, while the number 8080 and the text "8080" both give "8080".
    if (value.isString()) return value.asString();
    if (value.isNumeric() || value.isBool()) return value.asString();
    return std::string();
}

std::string memberText(const Json::Value& object, const char* name)
{
    return textOf(JsonAccess::member(object, name));
}

marmot::MMUserDefault* defaults()
{
    return marmot::MMUserDefault::sharedUserDefault();
}

}  // namespace

void Validation::setClockForTests(int64_t (*clock)())
{
    s_clock = clock != nullptr ? clock : systemClock;
}

Validation::Validation()
{
    ConfigTXT config;
    m_channel = config.readString("Channel");
    // The object puts itself in the autorelease pool, so it must be made with new and not released
    // by its maker; whoever needs it beyond the pool's next drain must retain it.
    autorelease();
}

Validation::~Validation()
{
    // Ends the watch, which would otherwise call watchedObjectDestroyed on an object that no
    // longer exists.
    marmot::MMDestructionWatch<Validation>::unwatch(m_target, this);
}

void Validation::setRespone(marmot::MMObject* target, Response selector)
{
    // The old target has to be unwatched before m_target is overwritten, as its pointer is needed
    // for that. The target is watched, not retained, so this object does not keep it alive.
    marmot::MMDestructionWatch<Validation>::unwatch(m_target, this);
    m_target = target;
    m_selector = selector;
    marmot::MMDestructionWatch<Validation>::watch(m_target, this);
}

void Validation::watchedObjectDestroyed(marmot::MMObject* object)
{
    // Clearing the pointer makes respond drop a reply that arrives after its receiver has gone.
    if (object == m_target) m_target = nullptr;
}

// ---- Scrambling ----

std::string Validation::getNowTime()
{
    const time_t now = static_cast<time_t>(s_clock());
    struct tm local;
    localtime_r(&now, &local);
    char text[64];
    // %2d pads with spaces, which are turned into zeros below: month 3 and day 5 are written as "
    // 3 5" and become "0305". With a four-digit year the text always has 14 characters, the layout
    // shiftFor reads.
    std::snprintf(text, sizeof text, "%d%2d%2d%2d%2d%2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
    std::string result = text;
    string_replace(result, " ", "0");
    return result;
}

int Validation::shiftFor(const std::string& timestamp)
{
    int seconds = 0;
    if (timestamp.size() >= 14 && isdigit(static_cast<unsigned char>(timestamp[12])) &&
        isdigit(static_cast<unsigned char>(timestamp[13]))) {
        // Characters 12 and 13 are the seconds. For 47 the shift is 47 % 30 + 10 = 27; the result
        // lies between 10 and 39, and a text too short or without digits there gives 10.
        seconds = (timestamp[12] - '0') * 10 + (timestamp[13] - '0');
    }
    return seconds % 30 + 10;
}

int Validation::atoindex(char c)
{
    // Stops one short of the ring's end, so the closing symbol is not found as input and gives -1
    // like any character outside the ring.
    for (int i = 0; i < kRingSize - 1; i++) {
        if (kRing[i] == c) return i;
    }
    return -1;
}

char Validation::indextoa(int index)
{
    index %= kRingSize;
    // In C++ the remainder keeps the sign of the index, so -1 would otherwise read before the
    // ring; it becomes 62.
    if (index < 0) index += kRingSize;
    return kRing[index];
}

std::string Validation::encrypt(const char* password, int shift)
{
    std::string out;
    if (password == nullptr) return out;
    // Index 60 with shift 10 wraps to 70 % 63 = 7. A character outside the ring counts as -1 and
    // comes out at shift - 1, here 9, so the result is always as long as the input.
    for (const char* p = password; *p; p++) out += indextoa(atoindex(*p) + shift);
    return out;
}

void Validation::string_replace(std::string& text, const std::string& from, const std::string& to)
{
    // An empty search text is found at every position, and the loop below would not end.
    if (from.empty()) return;
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Continues behind the inserted text, so a replacement that contains the search text is
        // not replaced again.
        at += to.size();
    }
}

// ---- Requests ----

void Validation::doit(int way, std::string name, std::string password, bool guest, std::string extra)
{
    m_retry = 0;
    if (way == kServerList) {
        setQueryService(defaults()->getBoolForKey("kimbehack") ? std::string("test") : m_channel);
        return;
    }
    // Taken once and used for the shift, for GameInfo and for the request's address; a second
    // reading could fall in another second and no longer fit the scrambled password.
    const std::string timestamp = getNowTime();
    GameInfo::getInstance()->setTempTime(timestamp);
    const std::string scrambled = encrypt(password.c_str(), shiftFor(timestamp));
    // A guest's password is passed on as it is; only the named login and registration use the
    // scrambled one.
    if (way == kLogin && guest) {
        setGuestUrl(name, password);
    } else if (way == kLogin) {
        setLoginUrl(name, scrambled, timestamp);
    } else if (way == kRegister) {
        setRegisterUrl(name, scrambled, timestamp, extra);
    }
}

void Validation::send(int kind, bool userRoot, const std::string& tail, const std::string& urlType,
                      const std::string& content, const char* tag)
{
    // The tag comes back with the response and is all that links a reply to its analysis method,
    // so a new tag also needs a branch in onHttpRequestCompleted.
    GameInfo* info = GameInfo::getInstance();
    info->postServiceRequest(info->buildServiceUrl(kind, tail, userRoot), urlType, content, tag, this,
                             httpresponse_selector(Validation::onHttpRequestCompleted));
}

namespace {

// The members every account request carries.
Json::Value accountContent()
{
    GameInfo* info = GameInfo::getInstance();
    StoreUtils* store = StoreUtils::shareUtils();
    Json::Value content(Json::objectValue);
    content["packageName"] = info->BundleId;
    content["channelName"] = info->ChannelCode;
    content["idfa"] = store->getIDFA();
    content["phoneid"] = store->getPhoneId();
    // Epoch seconds, unlike the 14-digit local time that the account requests carry in their
    // address.
    content["timestamp"] = static_cast<double>(s_clock());
    return content;
}

}  // namespace

// Leaves m_retry alone, unlike the other requests: the failure handling calls it to try again, and
// a reset here would keep the count from ever reaching its limit.
void Validation::setQueryService(std::string channel)
{
    GameInfo* info = GameInfo::getInstance();
    ConfigTXT config;
    Json::Value content(Json::objectValue);
    content["channel"] = channel;
    content["version"] = info->AppVersionId;
    content["platform"] = config.readInt("Platform");
    content["timestamp"] = static_cast<double>(s_clock());
    send(3, false, info->BundleId, "server", compactJson(content), "getService");
}

void Validation::setLoginUrl(std::string name, std::string scrambledPassword, std::string timestamp)
{
    // Kept for the reply, since a plain login answer does not contain the name that login_analysis
    // reports.
    m_accountName = name;
    m_guest = false;
    Json::Value content = accountContent();
    content["uuid"] = name;
    content["password"] = scrambledPassword;
    m_retry = 0;
    send(9, true, StoreUtils::shareUtils()->getBundleId() + "/" + timestamp, "login", compactJson(content), "login");
}

void Validation::setGuestUrl(std::string name, std::string password)
{
    m_accountName = name;
    m_guest = true;
    Json::Value content = accountContent();
    const std::string tail = GameInfo::getInstance()->BundleId + "/" + getNowTime();
    m_retry = 0;
    // Without a name the service is asked for a new guest account, so no uuid or password is sent;
    // login_analysis stores the ones it returns. Both forms share the "login" tag.
    if (name.empty()) {
        send(8, true, tail, "onegen", compactJson(content), "login");
        return;
    }
    content["uuid"] = name;
    content["password"] = password;
    send(7, true, tail, "onekey", compactJson(content), "login");
}

void Validation::setRegisterUrl(std::string name, std::string scrambledPassword, std::string timestamp,
                                std::string extra)
{
    m_accountName = name;
    // Has to be cleared, as the same object may have sent a guest request before.
    m_guest = false;
    Json::Value content = accountContent();
    content["oklStr"] = extra;
    content["uuid"] = name;
    content["password"] = scrambledPassword;
    m_retry = 0;
    send(10, true, StoreUtils::shareUtils()->getBundleId() + "/" + timestamp, "register", compactJson(content),
         "register");
}

void Validation::setChannelBing(std::string username, std::string password, std::string usernameOld,
                                std::string platformOld)
{
    m_accountName = username;
    m_guest = false;
    Json::Value content = accountContent();
    content["username"] = username;
    content["password"] = password;
    content["platform"] = "VEdor";
    content["platformOld"] = platformOld;
    content["usernameOld"] = usernameOld;
    m_retry = 0;
    // The tag's spelling must stay the same as in onHttpRequestCompleted, or the reply is dropped
    // without a word.
    send(10, true, StoreUtils::shareUtils()->getBundleId() + "/" + getNowTime(), "bindPlatform",
         compactJson(content), "chanelBing");
}

// ---- Replies ----

void Validation::respond(const std::string& text)
{
    if (m_target == nullptr || m_selector == nullptr) return;
    // Autoreleased, so the string lasts through the callback; a receiver that wants it longer must
    // retain it.
    marmot::MMString* reply = new marmot::MMString(text);
    reply->autorelease();
    ::marmot::callSelector(m_target, m_selector, reply);
}

void Validation::onHttpRequestCompleted(MMHttpClient*, MMHttpResponse* response)
{
    if (response == nullptr) return;
    const std::string tag = response->getHttpRequest() ? response->getHttpRequest()->getTag() : "";
    if (!response->isSucceed()) {
        // Holds the count before this failure: 0, 1 and 2 send the server-list request and return,
        // while 3 goes on to the error message.
        const int before = m_retry++;
        if (before < 3) {
            setQueryService(m_channel);
            return;
        }
        std::string prefix;
        // An empty reply lets each method do its closing work: registration passes empty text to
        // the target, login stops without telling anyone, and the server list stays as it was
        // while the loading display is removed.
        std::string empty;
        if (tag == "register") {
            prefix = "0_";
            register_analysis(empty);
        } else if (tag == "login") {
            prefix = "1_";
            login_analysis(empty);
        } else if (tag == "getService") {
            prefix = "2_";
            service_analysis(empty);
        }
        const int status = response->getResponseCode();
        // The prefix names the request and the number is the HTTP status, so a server list refused
        // with 503 shows "2_503"; without a positive status it ends in -1.
        const std::string code = prefix + std::to_string(status > 0 ? status : -1);
        char text[256];
        std::snprintf(text, sizeof text, kNetworkError, code.c_str());
        Singleton<MessageBoxManager>::getInstance()->setMsg(text, 0, nullptr, true, false);
        return;
    }
    std::string reply = GameInfo::unscrambleReply(response);
    if (tag == "register") {
        register_analysis(reply);
    } else if (tag == "login") {
        login_analysis(reply);
    } else if (tag == "getService") {
        service_analysis(reply);
    } else if (tag == "chanelBing") {
        changeBing_analysis(reply);
    }
}

void Validation::service_analysis(std::string& reply)
{
    Json::Value root;
    if (JsonAccess::parseObject(reply, root)) {
        Json::Value list;
        // "res" is itself text holding JSON, hence the second parse. If it is no list, the known
        // servers are still released and none added; only a reply that is no object keeps the old
        // list.
        const bool isList = JsonAccess::parse(resOf(reply), list) && list.isArray();
        ServerManager* servers = Singleton<ServerManager>::getInstance();
        servers->releaseAllServiceInfo();
        const Json::ArrayIndex n = isList ? list.size() : 0;
        for (Json::ArrayIndex i = 0; i < n; i++) {
            const Json::Value& row = list[i];
            ServerConfig* server = ServerConfig::create();
            server->setServerId(memberText(row, "server_id"));
            server->setServerIP(memberText(row, "server_ip"));
            server->setServerPort(memberText(row, "server_port"));
            server->setName(memberText(row, "name"));
            server->setStatus(memberText(row, "status"));
            server->setResultUrl(memberText(row, "result_url"));
            // Keys are the position in the reply counted from 1, so the first row gets "1"
            // whatever its server_id.
            server->setKey(std::to_string(i + 1));
            // Any other value, a number past 64 bits included, recommends nothing.
            server->setRecommended(JsonAccess::integerOr(JsonAccess::member(row, "recommend"), 0) == 1);
            servers->addServiceInfo(server);
        }
    }
    // Done for a damaged reply as well, so the player is not left behind the loading display; the
    // notification comes last, when the new list is complete.
    Singleton<UILoading>::getInstance()->removeLoading();
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiLoadOK");
}

void Validation::login_analysis(std::string& reply)
{
    const std::string r = resOf(reply);
    // The service writes every answer as JSON (a number, a list): one that
    // does not parse, an empty one included, is no answer; nothing is stored
    // and nobody is told.
    Json::Value account;
    if (!JsonAccess::parse(r, account)) return;
    GameInfo* info = GameInfo::getInstance();
    const char* label = m_guest ? "OKL" : "VEdor";
    // The answers are told apart by their length: 33 characters or more must be a guest account's
    // list, 16 to 32 count as a login under the name that was sent, and shorter ones are not
    // reported as a login.
    if (r.size() > 32) {
        // A new guest account: [account, password, token].
        if (!account.isArray() || account.size() < 3) return;
        const std::string name = textOf(account[0]);
        defaults()->setStringForKey("GuestA", name);
        defaults()->setStringForKey("GuestP", textOf(account[1]));
        // Written out at once: the password was made by the service, and losing it would lock the
        // player out of the guest account.
        defaults()->flush();
        info->setToken(textOf(account[2]));
        AnalyticsTracker::getInstance()->setUsername(label, name);
        info->AccountName = name;
        AnalyticsCpp::onLogin(name.c_str());
        // The target gets the whole list as text, not just the token.
        respond(r);
        return;
    }
    if (r.size() > 15) {
        AnalyticsTracker::getInstance()->setUsername(label, m_accountName);
        AnalyticsCpp::onLogin(m_accountName.c_str());
    }
    info->setToken(r);
    respond(r);
}

void Validation::register_analysis(std::string& reply)
{
    const std::string r = resOf(reply);
    // The target hears every result, refusals and empty text included; only "ok" and "okl" go on
    // to change the account name and report a registration.
    respond(r);
    if (r == "ok" || r == "okl") {
        AnalyticsTracker::getInstance()->setUsername("VEdor", m_accountName);
        GameInfo::getInstance()->AccountName = m_accountName;
        AnalyticsCpp::onRegister(m_accountName.c_str());
    }
}

void Validation::changeBing_analysis(std::string& reply)
{
    Json::Value list;
    if (!JsonAccess::parse(resOf(reply), list)) return;
    // Here the verdict is the first element of a list inside "res", so ["ok"] gives "ok", whereas
    // register_analysis takes "res" itself as the verdict.
    const std::string first = textOf(JsonAccess::element(list, 0));
    respond(first);
    if (first == "ok" || first == "okl") {
        AnalyticsTracker::getInstance()->setUsername("VEdor", m_accountName);
        GameInfo::getInstance()->AccountName = m_accountName;
        AnalyticsCpp::onRegister(m_accountName.c_str());
    }
}
