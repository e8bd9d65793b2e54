/*
 * Answers the publisher's account calls over HTTP. handle() tries the web pages first, then
 * unpacks the body (gzip, key-shifted numbers, base64, JSON), records the call and picks an
 * answer: a scripted one, else a set handler, else builtIn(). toReply() packs that answer in the
 * form it names. Accounts, notices, scripts, handlers and the call record share m_mutex; builtIn()
 * runs with it held, while handlers run without it.
 */
#include "standin/StandInPublisherService.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <json/json.h>

#include "Classes/framework/MD5.h"
#include "standin/JsonText.h"
#include "standin/StandInPublisherPages.h"

namespace standin {

namespace {

// An array and not a pointer, because handle() takes the prefix length from sizeof. The closing
// slash lets call paths be appended directly.
const char kPrefix[] = "/sdkapi/";
// A character's position is its 6-bit value, for both directions, so the order must not change.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Written apart from the client's code on purpose, so that both sides are
// checked against each other.
std::string toBase64(const std::string& bytes)
{
    // Bits gather in `value` and leave six at a time; older bits are masked off. The single byte
    // 65 gives 010000, then the leftover 01 filled up to 010000, both 'Q', and padding makes it
    // "QQ==".
    std::string out;
    int bits = 0;
    unsigned value = 0;
    for (unsigned char c : bytes) {
        value = (value << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kAlphabet[(value >> bits) & 63];
        }
    }
    if (bits > 0) out += kAlphabet[(value << (6 - bits)) & 63];
    while (out.size() % 4) out += '=';
    return out;
}

// On a bad character it returns false and leaves what was decoded so far in `out`, so callers must
// look at the result first.
bool fromBase64(const std::string& text, std::string& out)
{
    out.clear();
    int bits = 0;
    unsigned value = 0;
    for (char c : text) {
        if (c == '=') break;
        const char* at = std::strchr(kAlphabet, c);
        // strchr() also finds the alphabet's closing zero, so a zero byte needs its own test.
        if (!at || c == '\0') return false;
        value = (value << 6) | static_cast<unsigned>(at - kAlphabet);
        bits += 6;
        // Bits left over at the end are padding and are dropped: "QQ==" carries 12 bits, of which
        // 8 become the byte 65.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return true;
}

std::string writeJson(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

// A field of a request as text: its string, or a number's or truth value's
// text; "" for a field that is absent, null, an object or an array, which no
// call sends.
std::string text(const Json::Value& fields, const char* key)
{
    // JsonCpp does not allow a key lookup on a string or an array. A request that did not decode
    // arrives here as null and gives "" for each field.
    if (!fields.isObject()) return std::string();
    const Json::Value& value = fields[key];
    return value.isObject() || value.isArray() ? std::string() : value.asString();
}

std::string md5(const std::string& text)
{
    MD5 digest;
    digest.update(text.data(), static_cast<unsigned int>(text.size()));
    return digest.finalize().hexdigest();
}

} // namespace

// A file that cannot be opened gives the default settings. When a key appears twice the last line
// wins.
StandInPublisherService::Settings StandInPublisherService::fromConfigFile(const std::string& path)
{
    Settings settings;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        // The test for '=' comes first and also rules out empty lines, so line[0] exists.
        // Splitting at the first '=' lets a value contain more of them.
        if (eq == std::string::npos || line[0] == ';') continue;
        const std::string key = line.substr(0, eq);
        std::string value = line.substr(eq + 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
        if (key == "PublisherKeyArray") settings.keyArray = value;
        if (key == "PublisherAppKey") settings.appKey = value;
    }
    return settings;
}

// Writes the key array and app key under the names fromConfigFile() reads. The web address gets
// its slash here, while the service address already ends with the prefix's.
std::string StandInPublisherService::configLines() const
{
    return "PublisherServiceAddress=" + baseUrl() + "\nPublisherWebAddress=" + webAddress() +
           "/\nPublisherKeyArray=" + m_settings.keyArray +
           "\nPublisherAppKey=" + m_settings.appKey + "\nPublisherMarkerWord=qbund\n";
}

StandInPublisherService::StandInPublisherService(Settings settings, int maxRequests)
    : m_settings(std::move(settings)),
      m_server(new StandInHttpServer([this](const StandInHttpRequest& request) { return handle(request); },
                                     maxRequests)),
      m_calls([](const Call& call) {
          // The weight of one recorded call in bytes: the struct plus the characters of its
          // strings. A string added to Call should be counted here as well.
          return sizeof call + call.path.size() + call.codedText.size() + call.fieldsJson.size() +
                 call.contentType.size();
      })
{
}

StandInPublisherService::~StandInPublisherService()
{
    // Requests are handled through a pointer to this object, so the server is stopped before the
    // members they use are destroyed.
    stop();
}

bool StandInPublisherService::start()
{
    return m_server->start();
}

void StandInPublisherService::stop()
{
    m_server->stop();
}

std::string StandInPublisherService::webAddress() const
{
    return m_server->baseUrl();
}

std::string StandInPublisherService::baseUrl() const
{
    return m_server->baseUrl() + kPrefix;
}

void StandInPublisherService::addAccount(const std::string& userName, const std::string& password,
                                         bool realNameWanted, bool declineRefused)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Creates the account or updates it; sub-accounts already added to it stay.
    Account& account = m_accounts[userName];
    account.password = password;
    account.realNameWanted = realNameWanted;
    account.declineRefused = declineRefused;
}

bool StandInPublisherService::hasAccount(const std::string& userName) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_accounts.count(userName) > 0;
}

void StandInPublisherService::setNotice(const std::string& id, const std::string& status, const std::string* content)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_noticeId = id;
    m_noticeStatus = status;
    // No content and empty content are kept apart, because the notice call sends null for the
    // first and "" for the second.
    m_noticeNull = content == nullptr;
    m_noticeContent = content ? *content : std::string();
}

void StandInPublisherService::addSubAccount(const std::string& userName, const std::string& nickname)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Account& account = m_accounts[userName];
    // The number is taken before the new entry is in, so the first sub-account of "ann" is "ann_1"
    // and the next "ann_2". An unknown user name creates an account.
    account.subAccounts.push_back({nickname, userName + "_" + std::to_string(account.subAccounts.size() + 1)});
}

std::vector<std::string> StandInPublisherService::subAccountNicknames(const std::string& userName) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> names;
    auto it = m_accounts.find(userName);
    if (it != m_accounts.end()) {
        for (const SubAccount& sub : it->second.subAccounts) names.push_back(sub.nickname);
    }
    return names;
}

// Takes no lock, since subAccountList() calls it with m_mutex held. The signed text is the one the
// login reply uses, but the result here starts with an extra "s".
std::string StandInPublisherService::signFor(const std::string& subUserName, const std::string& loginTime) const
{
    return "s" + md5("username=" + subUserName + "&appkey=" + m_settings.appKey + "&logintime=" + loginTime);
}

void StandInPublisherService::script(const std::string& path, std::vector<Answer> answers)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces the earlier script of that path. handle() consumes the answers from the front and
    // keeps repeating the last one; an empty list counts as no script.
    m_scripts[path] = std::move(answers);
}

void StandInPublisherService::setHandler(const std::string& path,
                                         std::function<Answer(const Json::Value& fields)> handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handlers[path] = std::move(handler);
}

void StandInPublisherService::clearScripts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Handlers set with setHandler() stay in force.
    m_scripts.clear();
}

// Leaves m_mutex alone, as the held replies belong to the server.
void StandInPublisherService::releaseHeldReplies()
{
    m_server->releaseHeldReplies();
}

void StandInPublisherService::record(RecordBounds bounds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.start(bounds);
}

std::vector<StandInPublisherService::Call> StandInPublisherService::calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returned by value, so the caller can go through the calls while new ones arrive.
    return m_calls.entries();
}

std::vector<StandInPublisherService::Call> StandInPublisherService::callsTo(const std::string& path) const
{
    std::vector<Call> matching;
    // Goes through calls(), which locks, so this method must not lock as well. Paths are compared
    // without the service prefix, as in "login/dologin".
    for (const Call& call : calls()) {
        if (call.path == path) matching.push_back(call);
    }
    return matching;
}

// A call that did not decode gives a null value.
Json::Value StandInPublisherService::fields(const Call& call)
{
    Json::Value value;
    if (call.decoded) readJson(call.fieldsJson, value);
    return value;
}

std::string StandInPublisherService::gzip(const std::string& bytes)
{
    z_stream stream{};
    // 15 is the largest window, and the added 16 makes zlib write a gzip header instead of its
    // own.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // deflateBound() gives room for the worst case, so the single deflate() call with Z_FINISH can
    // write the whole stream. The surplus is cut off afterwards.
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string StandInPublisherService::gunzip(const std::string& bytes)
{
    z_stream stream{};
    // The added 32 makes zlib recognise a gzip or a zlib header by itself.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return std::string();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char buffer[4096];
    int code = Z_OK;
    // Each pass refills the buffer until the code is no longer Z_OK. Input that stops short ends
    // the loop with Z_BUF_ERROR, so it cannot spin.
    while (code == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        code = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof(buffer) - stream.avail_out);
    }
    inflateEnd(&stream);
    // Only a stream that reached its end counts. Cut off or damaged data gives "", the same as an
    // empty body, and decodeRequest() then refuses it as too short.
    return code == Z_STREAM_END ? out : std::string();
}

// Adds the key's bytes, repeated in a cycle, to the text's bytes and writes the sums as decimals.
// With the key "AB", "QQ" becomes 81 + 65 and 81 + 66, so "x146_147y". Text that is not empty
// needs a key that is not empty.
std::string StandInPublisherService::codeText(const std::string& plain) const
{
    std::string coded = "x";
    for (size_t i = 0; i < plain.size(); i++) {
        if (i) coded += "_";
        coded += std::to_string(static_cast<unsigned char>(plain[i]) +
                                static_cast<unsigned char>(m_settings.keyArray[i % m_settings.keyArray.size()]));
    }
    return coded + "y";
}

bool StandInPublisherService::decodeRequest(const std::string& body, std::string& coded, std::string& json) const
{
    // Set before the checks, so the recorded call shows the unpacked text even when decoding
    // fails.
    coded = gunzip(body);
    if (coded.size() < 2 || coded.front() != 'x' || coded.back() != 'y' || m_settings.keyArray.empty()) return false;
    std::string base64;
    std::stringstream numbers(coded.substr(1, coded.size() - 2));
    std::string piece;
    size_t i = 0;
    while (std::getline(numbers, piece, '_')) {
        // Reverses codeText(): 146 less 65 is 81, 'Q'. The key position advances once per number,
        // line breaks included, or the rest would be read with the wrong key byte.
        const int value = std::atoi(piece.c_str()) -
                          static_cast<unsigned char>(m_settings.keyArray[i++ % m_settings.keyArray.size()]);
        // Base64 is plain ASCII, so a result outside 0 to 127 means a wrong key or a broken
        // number.
        if (value < 0 || value > 127) return false;
        // Line breaks within the base64 are dropped, since fromBase64() would refuse them.
        if (value != '\r' && value != '\n') base64 += static_cast<char>(value);
    }
    return fromBase64(base64, json);
}

std::string StandInPublisherService::codedReply(const std::string& json) const
{
    // The steps of decodeRequest() in reverse: base64, then the key, then gzip.
    return gzip(codeText(toBase64(json)));
}

// Expects m_mutex to be held and does not lock. An unknown user gets an empty list and not an
// error.
std::string StandInPublisherService::subAccountList(const std::string& userName) const
{
    Json::Value reply;
    reply["code"] = "1";
    reply["msg"] = "";
    // Set explicitly so that a user without sub-accounts gets [] and not null.
    reply["data"] = Json::Value(Json::arrayValue);
    auto it = m_accounts.find(userName);
    if (it != m_accounts.end()) {
        for (const SubAccount& sub : it->second.subAccounts) {
            Json::Value record;
            record["nickname"] = sub.nickname;
            record["username"] = sub.username;
            record["sign"] = signFor(sub.username, m_loginTime);
            record["login_time"] = m_loginTime;
            reply["data"].append(record);
        }
    }
    return writeJson(reply);
}

// handle() calls this with m_mutex held, so it must work on the members directly; a public method
// that locks, such as hasAccount(), would block on it. The field names differ from call to call,
// so `user` is meaningful only in the branches that use it.
StandInPublisherService::Answer StandInPublisherService::builtIn(const std::string& path, const Json::Value& fields)
{
    const std::string user = text(fields, "z");
    if (path == "login/dologin") {
        auto it = m_accounts.find(user);
        Json::Value reply;
        // An unknown user and a wrong password get the same reply. The order matters too: the
        // password is read only once the account is known to exist.
        if (it == m_accounts.end() || it->second.password != text(fields, "b")) {
            reply["z"] = "1002";
            reply["x"] = "用户名或密码错误";
            return coded(writeJson(reply));
        }
        reply["z"] = "1";
        reply["b"] = user;
        reply["c"] = it->second.password;
        // The signature covers m_loginTime, so the same time has to go out beside it for the other
        // side to check it.
        reply["d"] = md5("username=" + user + "&appkey=" + m_settings.appKey + "&logintime=" + m_loginTime);
        reply["e"] = m_loginTime;
        reply["x"] = "登录成功";
        reply["rz"] = it->second.realNameWanted ? "1" : "0";
        reply["ic"] = it->second.declineRefused ? "1" : "0";
        return coded(writeJson(reply));
    }
    if (path == "login/register") {
        Json::Value reply;
        // Tested before operator[] below, which would create the account.
        if (m_accounts.count(user)) {
            reply["z"] = "0";
            reply["d"] = "用户名已被注册";
            return coded(writeJson(reply));
        }
        m_accounts[user].password = text(fields, "b");
        reply["z"] = "1";
        reply["d"] = "注册成功";
        return coded(writeJson(reply));
    }
    if (path == "login/yzm") {
        // Remembered per phone number, which this call sends as "b" and login/phoneRegister sends
        // as "z". Asking again overwrites the entry.
        m_sentCodes[text(fields, "b")] = m_authCode;
        Json::Value reply;
        reply["z"] = "1";
        reply["d"] = "验证码已发送";
        return coded(writeJson(reply));
    }
    if (path == "login/phoneRegister") {
        Json::Value reply;
        auto code = m_sentCodes.find(user);
        // The code is judged before the account, so a number that is already registered is
        // reported only to a request with the right code.
        if (code == m_sentCodes.end() || code->second != text(fields, "i")) {
            reply["z"] = "0";
            reply["d"] = "验证码错误";
        } else if (m_accounts.count(user)) {
            reply["z"] = "0";
            reply["d"] = "该手机号已注册";
        } else {
            m_accounts[user].password = text(fields, "b");
            reply["z"] = "1";
            reply["b"] = user;
            reply["c"] = text(fields, "b");
            reply["d"] = "注册成功";
            reply["e"] = md5("username=" + user + "&appkey=" + m_settings.appKey + "&logintime=" + m_loginTime);
            reply["f"] = m_loginTime;
        }
        return coded(writeJson(reply));
    }
    if (path == "login/idcheck") {
        Json::Value reply;
        auto it = m_accounts.find(text(fields, "i"));
        // Only the shape of the number is judged; nothing of it is kept.
        if (it == m_accounts.end() || text(fields, "r").empty() || text(fields, "id").size() != 18) {
            reply["z"] = "0";
            reply["b"] = "身份信息有误";
        } else {
            // From now on the login reply's "rz" is "0" for this account.
            it->second.realNameWanted = false;
            reply["z"] = "1";
            reply["b"] = "认证成功";
        }
        return coded(writeJson(reply));
    }
    if (path == "Sdkmsg/index") {
        Json::Value reply;
        reply["code"] = "1";
        reply["msg"] = "";
        Json::Value data(Json::objectValue);
        data["id"] = m_noticeId;
        data["status"] = m_noticeStatus;
        data["content"] = m_noticeNull ? Json::Value(Json::nullValue) : Json::Value(m_noticeContent);
        reply["data"] = data;
        return coded(writeJson(reply));
    }
    if (path == "login/logout") {
        Json::Value reply;
        reply["z"] = "1";
        reply["b"] = "退出成功";
        return coded(writeJson(reply));
    }
    if (path == "user/setRole") {
        Json::Value reply;
        const bool complete = !text(fields, "c").empty() && !text(fields, "z").empty();
        // In this reply the code is a number, while the sub-account and notice calls send it as
        // text.
        reply["code"] = complete ? 1 : 0;
        reply["msg"] = complete ? "成功" : "信息不全";
        return coded(writeJson(reply));
    }
    // The sub-account calls answer in the plain form: gzipped JSON without base64 or key.
    if (path == "login/iosxiaohao") return plain(subAccountList(user));
    if (path == "login/iosaddxiaohao") {
        Account& account = m_accounts[user];
        // The limit of ten applies to this call; addSubAccount() does not check it. With ten
        // present, the list stays unchanged and the refusal is sent.
        if (account.subAccounts.size() >= 10) {
            Json::Value reply;
            reply["code"] = "0";
            reply["msg"] = "数量已达上限";
            return plain(writeJson(reply));
        }
        account.subAccounts.push_back(
            {text(fields, "x"), user + "_" + std::to_string(account.subAccounts.size() + 1)});
        // Replies with the full list, the new entry included.
        return plain(subAccountList(user));
    }
    return raw(404, "no such call");
}

StandInHttpReply StandInPublisherService::toReply(const Answer& answer) const
{
    StandInHttpReply reply;
    // Status, blocks and hold apply to each form, so a scripted error or a held reply can carry a
    // coded body. The raw form goes out as given, without gzip.
    reply.status = answer.status;
    reply.blocks = answer.blocks;
    reply.hold = answer.hold;
    switch (answer.form) {
    case Answer::kCoded: reply.body = codedReply(answer.json); break;
    case Answer::kPlain: reply.body = gzip(answer.json); break;
    case Answer::kRaw: reply.body = answer.rawBody; break;
    }
    return reply;
}

StandInHttpReply StandInPublisherService::handle(const StandInHttpRequest& request)
{
    // The web site's pages share the server with the service.
    StandInHttpReply page;
    // Has to come before the service, because the agreement page's path also starts with the
    // service prefix. Page requests are not recorded; a GET for an unknown page goes on as a
    // service call.
    if (request.method == "GET" && StandInPublisherPages(m_settings.appKey).answer(request.path, page)) return page;
    Call call;
    // sizeof counts the closing zero, hence the minus one: "/sdkapi/login/dologin" becomes
    // "login/dologin". A path without the prefix is kept whole.
    call.path = request.path.rfind(kPrefix, 0) == 0 ? request.path.substr(sizeof(kPrefix) - 1) : request.path;
    auto type = request.headers.find("content-type");
    if (type != request.headers.end()) call.contentType = type->second;
    // A body that does not decode does not end the request. The call is recorded as undecoded, and
    // the answer is chosen with null fields.
    call.decoded = decodeRequest(request.body, call.codedText, call.fieldsJson);
    Json::Value fields;
    if (call.decoded) readJson(call.fieldsJson, fields);
    std::function<Answer(const Json::Value&)> handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before an answer is chosen, so a handler that asks for calls() can already find
        // its own call, if recording kept it.
        m_calls.add(call);
        auto scripted = m_scripts.find(call.path);
        if (scripted != m_scripts.end() && !scripted->second.empty()) {
            Answer answer = scripted->second.front();
            // The last answer stays: a script of A and B gives A, B, B and so on.
            if (scripted->second.size() > 1) scripted->second.erase(scripted->second.begin());
            return toReply(answer);
        }
        auto found = m_handlers.find(call.path);
        // Runs under the lock because it reads and changes the accounts. Neither it nor toReply()
        // locks again.
        if (found == m_handlers.end()) return toReply(builtIn(call.path, fields));
        // Copied, so setHandler() may replace the stored one while this one runs.
        handler = found->second;
    }
    // Outside the lock: a handler may use the service's own operations.
    return toReply(handler(fields));
}

}  // namespace standin
