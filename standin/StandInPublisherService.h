#pragma once
// A stand-in for the publisher's account service on 127.0.0.1. It takes the
// coded request bodies apart (with the configured key array, computed here on
// its own), records each request where a test asks (record()), and answers like the service: coded replies,
// plain gzip JSON for the sub-account calls. It keeps a small account book
// (sign-in, registration by name and by phone with auth codes, real-name
// checks, sub-account list and add), one current notice, and answers sign-out
// and role reports; scripted answers per path take precedence. GET requests
// for the publisher's web pages get the pages (StandInPublisherPages).

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "standin/Recorded.h"
#include "standin/StandInHttpServer.h"

namespace Json {
class Value;
}

namespace standin {

class StandInPublisherService {
public:
    struct Settings {
        std::string keyArray;  // the 64 key characters
        std::string appKey;    // the 9-character app key
    };

    struct Call {
        std::string path;       // after "/sdkapi/"
        std::string codedText;  // the gunzipped "x…y" text
        std::string fieldsJson; // the decoded JSON text
        bool decoded = false;
        std::string contentType;
    };

    struct Answer {
        enum Form { kCoded, kPlain, kRaw };
        int status = 200;
        Form form = kCoded;
        std::string json;     // coded or gzipped by its form
        std::string rawBody;  // sent as it stands for kRaw
        int blocks = 1;
        bool hold = false;
    };
    static Answer coded(const std::string& json) { return Answer{200, Answer::kCoded, json, "", 1, false}; }
    static Answer plain(const std::string& json) { return Answer{200, Answer::kPlain, json, "", 1, false}; }
    static Answer raw(int status, const std::string& body) { return Answer{status, Answer::kRaw, "", body, 1, false}; }

    // The key array and app key of a game.cfg ("PublisherKeyArray",
    // "PublisherAppKey"); empty texts when the file cannot be read.
    static Settings fromConfigFile(const std::string& path);
    // Those of the res/game.cfg of the repository at `repository` (a test
    // passes its sourceDir()).
    static Settings fromRepositoryConfig(const std::string& repository)
    {
        return fromConfigFile(repository + "/res/game.cfg");
    }
    // The lines a test's game.cfg needs so the client talks to this service.
    std::string configLines() const;

    explicit StandInPublisherService(Settings settings, int maxRequests = 500);
    ~StandInPublisherService();

    bool start();
    void stop();
    // The base address the client is configured with (ends in "sdkapi/").
    std::string baseUrl() const;
    // The web site's address (the same server, no path, no final "/").
    std::string webAddress() const;

    // Account book. `realNameWanted` puts "rz" "1" into its sign-ins until a
    // check passes; `declineRefused` puts "ic" "1" (the check cannot be declined).
    void addAccount(const std::string& userName, const std::string& password, bool realNameWanted = false,
                    bool declineRefused = false);
    bool hasAccount(const std::string& userName) const;
    // The auth code the next "login/yzm" sends to any phone.
    void setAuthCode(const std::string& code) { m_authCode = code; }
    // The current notice; a null content (the default) is no notice to show.
    void setNotice(const std::string& id, const std::string& status, const std::string* content);
    void addSubAccount(const std::string& userName, const std::string& nickname);
    std::vector<std::string> subAccountNicknames(const std::string& userName) const;
    // Login time the service hands out.
    void setLoginTime(const std::string& time) { m_loginTime = time; }
    // The sign of a sub-account, as the service sends it (one prefix character).
    std::string signFor(const std::string& subUserName, const std::string& loginTime) const;

    // Scripted answers for a path, used in order; the last one repeats.
    void script(const std::string& path, std::vector<Answer> answers);
    // A handler of its own for a path (the decoded fields in, an answer out).
    void setHandler(const std::string& path, std::function<Answer(const Json::Value& fields)> handler);
    void clearScripts();
    void releaseHeldReplies();
    // The HTTP server it answers on (its log; requests answered in process).
    StandInHttpServer& httpServer() { return *m_server; }

    // The calls since record() (nothing is kept before), the newest within
    // the bounds.
    void record(RecordBounds bounds = RecordBounds());
    std::vector<Call> calls() const;
    std::vector<Call> callsTo(const std::string& path) const;
    // The decoded fields of a call.
    static Json::Value fields(const Call& call);

    // The service's side of the coding.
    std::string codeText(const std::string& plain) const;
    bool decodeRequest(const std::string& body, std::string& coded, std::string& json) const;
    std::string codedReply(const std::string& json) const;
    static std::string gzip(const std::string& bytes);
    static std::string gunzip(const std::string& bytes);

private:
    struct SubAccount {
        std::string nickname;
        std::string username;
    };
    struct Account {
        std::string password;
        bool realNameWanted = false;
        bool declineRefused = false;
        std::vector<SubAccount> subAccounts;
    };

    StandInHttpReply handle(const StandInHttpRequest& request);
    Answer builtIn(const std::string& path, const Json::Value& fields);
    std::string subAccountList(const std::string& userName) const;
    StandInHttpReply toReply(const Answer& answer) const;

    Settings m_settings;
    std::unique_ptr<StandInHttpServer> m_server;
    mutable std::mutex m_mutex;
    std::map<std::string, Account> m_accounts;
    std::map<std::string, std::vector<Answer>> m_scripts;
    std::map<std::string, std::function<Answer(const Json::Value&)>> m_handlers;
    Recorded<Call> m_calls;
    std::string m_loginTime = "1700000000";
    std::string m_authCode = "246810";
    std::map<std::string, std::string> m_sentCodes;
    std::string m_noticeId = "0";
    std::string m_noticeStatus = "0";
    bool m_noticeNull = true;
    std::string m_noticeContent;
};

}  // namespace standin
