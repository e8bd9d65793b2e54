#pragma once
// A stand-in for the game's app HTTP service on 127.0.0.1: it takes the
// scrambled envelope of the game's requests apart (with the configured seed
// texts, tags and bundle identifier, computed here on its own), records the
// decoded requests where a test asks (record()) and answers each request
// kind with a scripted reply, scrambled the way the service does it.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "standin/Recorded.h"
#include "standin/StandInHttpServer.h"

namespace standin {

class StandInAppService {
public:
    struct Settings {
        std::string seedHead;
        std::string seedTail;
        std::string bundleId;
        std::string openTag;
        std::string userTag;
    };

    struct Call {
        std::string group;    // "open" or "user"
        std::string tag;      // the two-letter tag of the service key
        std::string keyTail;  // the key's three letters
        std::string tail;     // the path after the service key
        std::string urlType;
        std::string content;  // the unscrambled content text
        std::string contentType;
        bool decoded = false;
    };

    struct Answer {
        int status = 200;
        std::string json;     // scrambled before sending
        std::string rawBody;  // sent as it stands when json is empty
    };

    explicit StandInAppService(Settings settings, int maxRequests = 200);
    ~StandInAppService();

    bool start();
    void stop();
    // Base address to configure as the service address ("netaddress").
    std::string baseUrl() const;

    // Answers for one request kind, used in order; the last one repeats.
    void script(const std::string& urlType, std::vector<Answer> answers);
    // Computes the answer of a request kind from the decoded call (on the
    // server thread); takes precedence over scripted answers.
    using Responder = std::function<Answer(const Call& call)>;
    void respond(const std::string& urlType, Responder responder);
    // Computes the answer of a request kind off the server's loop: the
    // responder is called on the server thread and gives the answer once,
    // from any thread, to `answer`; the other requests are answered
    // meanwhile. Takes precedence over the others.
    using Give = std::function<void(const Answer&)>;
    using LaterResponder = std::function<void(const Call& call, Give answer)>;
    void respondLater(const std::string& urlType, LaterResponder responder);
    // Answers plain requests (no scrambled envelope) whose path (before the
    // query) is `path`, such as "/achieve-kq-master/asset/cavlo/loginios" or
    // the guide-variant query; the responder gets the path with its query,
    // and the answer's rawBody is sent as it stands.
    using PathResponder = std::function<Answer(const std::string& pathAndQuery)>;
    void respondPath(const std::string& path, PathResponder responder);
    // The responder of a request kind or a plain path (empty when none), so
    // a caller can put its own in front of it and hand back to it.
    Responder responder(const std::string& urlType) const;
    PathResponder pathResponder(const std::string& path) const;
    static Answer reply(const std::string& json) { return Answer{200, json, ""}; }
    static Answer resText(const std::string& res);
    static Answer status(int code) { return Answer{code, "", "error page"}; }

    // The calls since record() (nothing is kept before), the newest within
    // the bounds.
    void record(RecordBounds bounds = RecordBounds());
    std::vector<Call> calls() const;
    std::vector<std::string> urlTypes() const;
    // Every request kind it answers (scripted or computed) and every plain
    // path, in order.
    std::vector<std::string> answeredKinds() const;
    std::vector<std::string> answeredPaths() const;

    // The HTTP server it answers on (its log; requests answered in process).
    StandInHttpServer& httpServer() { return *m_server; }

    // The service's side of the scrambling.
    int key() const;
    std::string scrambleReply(const std::string& json) const;
    std::string unscrambleBody(const std::string& body) const;

private:
    StandInHttpReply handle(const StandInHttpRequest& request);

    Settings m_settings;
    std::unique_ptr<StandInHttpServer> m_server;
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<Answer>> m_answers;
    std::map<std::string, Responder> m_responders;
    std::map<std::string, LaterResponder> m_later;
    std::map<std::string, std::function<Answer(const std::string&)>> m_paths;
    Recorded<Call> m_calls;
};

}  // namespace standin
