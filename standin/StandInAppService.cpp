/*
 * Answers the client's scrambled HTTP calls with replies registered beforehand, and records the
 * calls for reading back. handle() is the centre: it tries the plain paths first, then splits the
 * service path, unscrambles the body and the content inside it, records the call and picks a
 * deferred, computed or scripted answer by its urlType. Requests and JSON replies share one XOR
 * key, derived from the settings. The registries and the record are guarded by m_mutex, which
 * handle() lets go of before it runs a responder.
 */
#include "standin/StandInAppService.h"

#include <cctype>
#include <cstdint>
#include <set>

#include <json/json.h>

#include "standin/JsonText.h"

namespace standin {

namespace {

// Written apart from the client's code on purpose, so that both sides are
// checked against each other.
uint32_t caseBlindFnv0(const std::string& text)
{
    // FNV-0 starts from 0 and multiplies before the XOR. Lower-case ASCII is folded to upper, so
    // "a" and "A" both hash to 65.
    uint32_t h = 0;
    for (unsigned char b : text) {
        if (b >= 'a' && b <= 'z') {
            b = static_cast<unsigned char>(b - 32);
        }
        h = h * 16777619u;
        h ^= b;
    }
    return h;
}

std::string urlEncode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // The bound of 128 keeps isalnum, which follows the locale, from letting a high byte
        // through unescaped, so the output is pure ASCII.
        if ((c < 128 && std::isalnum(c)) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            // A space travels as a plus, so a real plus goes out as %2B and urlDecode can tell
            // them apart.
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool urlDecode(const std::string& text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // An escape needs two hex digits: "%41" gives 4 * 16 + 1 = 65, an "A", while a text
            // ending in "%4" fails. On failure `out` keeps what was decoded so far, so the result
            // must be checked before it is used.
            if (i + 2 >= text.size() || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0) {
                return false;
            }
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return true;
}

std::string xorWith(const std::string& text, int key)
{
    std::string out = text;
    // XOR undoes itself, so the same call scrambles and unscrambles; a key of 0 leaves the text as
    // it is.
    for (char& c : out) {
        c = static_cast<char>(c ^ key);
    }
    return out;
}

// The reply that carries `answer`, scrambled with `key`.
StandInHttpReply replyOf(const StandInAppService::Answer& answer, int key)
{
    StandInHttpReply reply;
    reply.status = answer.status;
    // JSON wins when both are set; rawBody goes out neither encoded nor scrambled.
    reply.body = answer.json.empty() ? answer.rawBody : xorWith(urlEncode(answer.json), key);
    return reply;
}

}  // namespace

StandInAppService::StandInAppService(Settings settings, int maxRequests)
    : m_settings(std::move(settings)), m_calls([](const Call& call) {
          // The struct plus the lengths of its texts, for the record's byte bound. It must give
          // the same number when an entry is added and when it is dropped, or the running total
          // drifts.
          return sizeof call + call.group.size() + call.tag.size() + call.keyTail.size() + call.tail.size() +
                 call.urlType.size() + call.content.size() + call.contentType.size();
      })
{
    m_server.reset(new StandInHttpServer([this](const StandInHttpRequest& r) { return handle(r); }, maxRequests));
}

StandInAppService::~StandInAppService()
{
    // The server's handler holds `this`, so the server is stopped before the members it uses are
    // destroyed.
    stop();
}

bool StandInAppService::start()
{
    return m_server->start();
}

void StandInAppService::stop()
{
    m_server->stop();
}

std::string StandInAppService::baseUrl() const
{
    return m_server->baseUrl();
}

int StandInAppService::key() const
{
    // The hash is read as signed and its magnitude taken modulo 128, so the key is 0 to 127: a
    // hash of -200 gives 72. With the top bit clear, the XOR keeps URL-encoded text within ASCII.
    const int32_t h = static_cast<int32_t>(caseBlindFnv0(m_settings.seedHead + m_settings.bundleId + m_settings.seedTail));
    // INT32_MIN cannot be negated in 32 bits. Its magnitude, 2^31, is a multiple of 128, so 0 is
    // the remainder it would have.
    if (h == INT32_MIN) {
        return 0;
    }
    return (h < 0 ? -h : h) % 128;
}

std::string StandInAppService::scrambleReply(const std::string& json) const
{
    return xorWith(urlEncode(json), key());
}

std::string StandInAppService::unscrambleBody(const std::string& body) const
{
    std::string once, inner;
    // Undone from the outside in: the URL encoding of the scrambled bytes, the XOR, then the URL
    // encoding of the text itself. A failure gives an empty string, which handle() then cannot
    // read as JSON.
    if (!urlDecode(body, once) || !urlDecode(xorWith(once, key()), inner)) {
        return std::string();
    }
    return inner;
}

StandInAppService::Answer StandInAppService::resText(const std::string& res)
{
    Json::Value root(Json::objectValue);
    root["res"] = res;
    Json::StreamWriterBuilder writer;
    // An empty indentation writes the JSON on one line, as in {"res":"ok"}.
    writer["indentation"] = "";
    return reply(Json::writeString(writer, root));
}

void StandInAppService::respond(const std::string& urlType, Responder responder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces an earlier responder of this kind; handle() passes it over while respondLater() has
    // set one for the same kind.
    m_responders[urlType] = std::move(responder);
}

void StandInAppService::respondLater(const std::string& urlType, LaterResponder responder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_later[urlType] = std::move(responder);
}

void StandInAppService::respondPath(const std::string& path, PathResponder responder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paths[path] = std::move(responder);
}

StandInAppService::Responder StandInAppService::responder(const std::string& urlType) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_responders.find(urlType);
    // A copy, so the caller can run it without the lock; an empty function means none is set.
    return found == m_responders.end() ? Responder() : found->second;
}

StandInAppService::PathResponder StandInAppService::pathResponder(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_paths.find(path);
    return found == m_paths.end() ? PathResponder() : found->second;
}

void StandInAppService::script(const std::string& urlType, std::vector<Answer> answers)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces the whole list, answers not yet given included.
    m_answers[urlType] = std::move(answers);
}

void StandInAppService::record(RecordBounds bounds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.start(bounds);
}

std::vector<StandInAppService::Call> StandInAppService::calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls.entries();
}

std::vector<std::string> StandInAppService::urlTypes() const
{
    std::vector<std::string> types;
    // calls() takes the lock itself, so it must not be held here: the mutex is not recursive.
    for (const Call& call : calls()) {
        types.push_back(call.urlType);
    }
    return types;
}

std::vector<std::string> StandInAppService::answeredKinds() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The set merges a kind registered in more than one way and sorts the names.
    std::set<std::string> kinds;
    for (const auto& entry : m_answers) kinds.insert(entry.first);
    for (const auto& entry : m_responders) kinds.insert(entry.first);
    for (const auto& entry : m_later) kinds.insert(entry.first);
    return std::vector<std::string>(kinds.begin(), kinds.end());
}

std::vector<std::string> StandInAppService::answeredPaths() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> paths;
    for (const auto& entry : m_paths) paths.push_back(entry.first);
    return paths;
}

StandInHttpReply StandInAppService::handle(const StandInHttpRequest& request)
{
    Call call;
    const std::string prefix = "/achieve-kq-master/api/";
    std::string path = request.path;
    std::function<Answer(const std::string&)> whole;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The query is left out of the lookup, but the responder is given the path with it.
        auto it = m_paths.find(path.substr(0, path.find('?')));
        if (it != m_paths.end()) whole = it->second;
    }
    if (whole) {
        // This returns before anything is recorded, so calls() does not show these requests; only
        // the status and rawBody are used.
        const Answer answer = whole(path);
        return StandInHttpReply{answer.status, answer.rawBody, {}, false};
    }
    if (path.compare(0, prefix.size(), prefix) != 0) {
        return StandInHttpReply{404, "no such service", {}, false};
    }
    path = path.substr(prefix.size());
    // "user/usabc/list" splits into the group "user", the service key "usabc" and the tail "list".
    // A missing slash leaves the parts after it empty.
    const size_t groupEnd = path.find('/');
    call.group = path.substr(0, groupEnd);
    const std::string rest = groupEnd == std::string::npos ? "" : path.substr(groupEnd + 1);
    const size_t keyEnd = rest.find('/');
    const std::string serviceKey = rest.substr(0, keyEnd);
    call.tail = keyEnd == std::string::npos ? "" : rest.substr(keyEnd + 1);
    const std::string& expectedTag = call.group == "user" ? m_settings.userTag : m_settings.openTag;
    // The length is tested first, so that the indexes 2 to 4 below exist. After the group's tag
    // come three letters from a to z.
    bool keyOk = serviceKey.size() == 5 && serviceKey.compare(0, 2, expectedTag) == 0;
    for (size_t i = 2; keyOk && i < 5; i++) {
        keyOk = serviceKey[i] >= 'a' && serviceKey[i] <= 'z';
    }
    call.tag = serviceKey.substr(0, 2);
    call.keyTail = serviceKey.size() > 2 ? serviceKey.substr(2) : "";
    auto type = request.headers.find("content-type");
    call.contentType = type == request.headers.end() ? "" : type->second;

    Json::Value envelope;
    std::string content;
    // isObject comes before the member lookups, which jsoncpp rejects on an array or a string. The
    // content is scrambled again inside the envelope, so it is decoded, XORed and decoded once
    // more.
    if (readJson(unscrambleBody(request.body), envelope) && envelope.isObject() && envelope["content"].isString() &&
        envelope["urlType"].isString() && urlDecode(envelope["content"].asString(), content)) {
        std::string inner;
        if (urlDecode(xorWith(content, key()), inner)) {
            call.content = inner;
            call.urlType = envelope["urlType"].asString();
            call.decoded = true;
        }
    }

    Answer answer;
    Responder responder;
    LaterResponder later;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded ahead of the checks below, so calls that are then refused show up too, an
        // undecoded one with empty content and urlType.
        m_calls.add(call);
        if (!call.decoded) {
            // The service's word for a body it cannot take apart.
            return StandInHttpReply{200, "crytoerror", {}, false};
        }
        if (!keyOk || (call.group != "open" && call.group != "user")) {
            return StandInHttpReply{404, "unknown service key", {}, false};
        }
        auto deferred = m_later.find(call.urlType);
        auto computed = m_responders.find(call.urlType);
        // A deferred responder goes before a computed one, and either before the scripted answers,
        // which are then not used up.
        if (deferred != m_later.end()) {
            later = deferred->second;
        } else if (computed != m_responders.end()) {
            responder = computed->second;
        } else {
            auto it = m_answers.find(call.urlType);
            if (it == m_answers.end() || it->second.empty()) {
                return StandInHttpReply{404, "no answer scripted", {}, false};
            }
            answer = it->second.front();
            // The last answer stays and repeats: with A and B scripted, three calls get A, B, B.
            if (it->second.size() > 1) {
                it->second.erase(it->second.begin());
            }
        }
    }
    // Outside the lock: a responder may read the service's own records.
    if (later) {
        const StandInHttpServer::Later give = m_server->later();
        // The key is copied out, so the callback can scramble its answer without reaching back
        // into this object, even after handle() has returned.
        const int scrambling = key();
        later(call, [give, scrambling](const Answer& given) { give(replyOf(given, scrambling)); });
        StandInHttpReply reply;
        reply.later = true;
        return reply;
    }
    if (responder) answer = responder(call);
    return replyOf(answer, key());
}

}  // namespace standin
