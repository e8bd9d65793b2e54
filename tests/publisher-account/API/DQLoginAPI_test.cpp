#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <json/json.h>

#include "Classes/main/PlatformStore.h"
#include "marmot/support/MMPlistValue.h"
#include "marmot/support/user_default/MMUserDefaultStore.h"
#include "publisher-account/API/DQLoginAPI.h"
#include "publisher-account/API/DQPayAPI.h"
#include "publisher-account/DQLogin/PnvSubNameModel.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/Model/GetNotice.h"
#include "publisher-account/Model/HelpQQAndTel.h"
#include "publisher-account/Model/LoginResult.h"
#include "publisher-account/Model/RegisterResult.h"
#include "tests/publisher-account/PublisherFixture.h"

using marmot::MMPlistValue;
using marmot::MMUserDefaultStore;
using standin::StandInPublisherService;

namespace {

// What one call answered, in a form a table of cases can compare.
struct Answer {
    std::string kind;  // "success", "failure" or "" (none yet)
    std::string message;
    // Stays empty when the call's failure callback carries only a message, so the tables expect ""
    // there even for a failure.
    std::string code;
    // Counts successes and failures together; a value of 1 shows that the call answered once, not
    // twice and not through both callbacks.
    int calls = 0;
};

// Adds a current user to the publisher fixture, along with helpers that turn callbacks, recorded
// requests and overlay messages into plain values for EXPECT_EQ.
class DQLoginAPITest : public publishertest::PublisherTest {
protected:
    void SetUp() override
    {
        PublisherTest::SetUp();
        // Names the user without a sign-in. Calls that take no user name use this one, which is
        // why "alice" is expected in the notice, real-name, sign-out and role requests.
        ShareVale::sharedInstance()->setUserName(std::string("alice"));
    }

    DQLoginAPI::MessageFailure messageFailure(Answer& answer)
    {
        // The callback keeps a reference, so the Answer has to outlive the reply: call settle()
        // before it leaves scope.
        return [&answer](const std::string& message) {
            answer.calls++;
            answer.kind = "failure";
            answer.message = message;
        };
    }

    DQLoginAPI::MessageCodeFailure codeFailure(Answer& answer)
    {
        return [&answer](const std::string& message, const std::string& code) {
            answer.calls++;
            answer.kind = "failure";
            answer.message = message;
            answer.code = code;
        };
    }

    // Gives the decoded fields of the newest request to this path. A path that was never called
    // gives a null value, which equals none of the expected objects, so the case fails by
    // comparison instead of back() running on an empty vector.
    Json::Value lastFields(const std::string& path)
    {
        std::vector<standin::StandInPublisherService::Call> calls = service.callsTo(path);
        return calls.empty() ? Json::Value() : standin::StandInPublisherService::fields(calls.back());
    }

    std::vector<std::string> storedNames()
    {
        std::vector<std::string> names;
        for (const DQStoredAccount& account : DQLoginAPI::storedAccounts()) names.push_back(account.userName);
        return names;
    }

    std::vector<std::string> hudTexts()
    {
        std::vector<std::string> texts;
        for (const DQOverlayMessage& message : DQOverlay::shared().messages()) texts.push_back(message.text);
        return texts;
    }
};

// Builds the expected object for a case. Json::Value compares whole objects, type included, so a
// missing field, an extra field, or 4 sent as "4" makes the comparison fail.
Json::Value object(const std::vector<std::pair<std::string, Json::Value>>& members)
{
    Json::Value value(Json::objectValue);
    for (const auto& member : members) value[member.first] = member.second;
    return value;
}

} // namespace

TEST_F(DQLoginAPITest, EachCallSendsExactlyItsFields)
{
    // Both values depend on the machine, so they are read once here and reused as the expected
    // fields.
    const std::string idfa = PlatformStore::advertisingIdentifier();
    const std::string os = ShareVale::sharedInstance()->version();
    // Only two role entries are stored, on purpose: roleId is expected back as "c" and zoneName as
    // "x", while the role fields with no entry must be sent as empty strings, not left out.
    MMPlistValue role = MMPlistValue::makeDictionary();
    role.set("roleId", MMPlistValue::makeString("r1"));
    role.set("zoneName", MMPlistValue::makeString("z-name"));
    MMUserDefaultStore::shared().setValue(kDQRoleInfoKey, role);

    // Every callback from here on is null, so the calls also have to cope with replies that nobody
    // listens for.
    DQLoginAPI::LonginWithUsername("bob", "pw", nullptr, nullptr);
    DQLoginAPI::registerNewWithUsername("bob", "pw", nullptr, nullptr);
    DQLoginAPI::getAuthCodeWithPhoneNumber("13812345678", nullptr, nullptr);
    DQLoginAPI::registerNewWithPhoneNumber("13812345678", "9527", "pw", nullptr, nullptr);
    DQLoginAPI::postRealNameToServerWithRealName("张三", "110101199001011234", nullptr, nullptr);
    DQLoginAPI::GetNoticeWithSuccess(nullptr, nullptr);
    DQLoginAPI::LonginOutSendToService();
    DQLoginAPI::SetRoleInfoWithInfosuccess(nullptr, nullptr);
    DQLoginAPI::getSubNameListWithUserName("carol", nullptr, nullptr);
    DQPayAPI::GetServiceQQAndPhonesuccess(nullptr, nullptr);
    DQPayAPI::getGameDetailInfosuccess(nullptr, nullptr);
    DQPayAPI::getGiffCodeForInfoid("1", nullptr, nullptr);
    DQPayAPI::GetGamePresentHtmlsuccess(nullptr, nullptr);
    settle(20);

    // The keys have no fixed meaning across paths: "z" is the typed user name for login/dologin,
    // the phone number for login/phoneRegister and "a7" for login/yzm. Check a changed key against
    // its own path only.
    struct Case {
        const char* path;
        Json::Value fields;
    } cases[] = {
        {"login/dologin", object({{"z", "bob"}, {"b", "pw"}, {"c", "3"}, {"d", "g42"}, {"e", idfa}, {"f", "agent9"},
                                  {"x", "a7"}})},
        {"login/register", object({{"z", "bob"}, {"b", "pw"}, {"c", "3"}, {"d", "g42"}, {"e", idfa},
                                   {"f", "agent9"}, {"x", "a7"}, {"h", os}})},
        {"login/yzm", object({{"z", "a7"}, {"b", "13812345678"}, {"c", 4}})},
        {"login/phoneRegister", object({{"z", "13812345678"}, {"i", "9527"}, {"b", "pw"}, {"c", "3"}, {"d", "g42"},
                                        {"e", idfa}, {"f", "agent9"}, {"x", "a7"}, {"h", os}})},
        {"login/idcheck", object({{"r", "张三"}, {"i", "alice"}, {"id", "110101199001011234"}})},
        {"Sdkmsg/index", object({{"z", "alice"}, {"b", "agent9"}, {"c", "g42"}})},
        {"login/logout", object({{"z", "alice"}, {"b", "3"}, {"c", "g42"}, {"e", "agent9"}, {"f", "a7"}, {"h", os},
                                 {"d", idfa}})},
        {"user/setRole", object({{"z", "alice"}, {"b", "g42"}, {"c", "r1"}, {"d", ""}, {"e", ""}, {"f", ""},
                                 {"x", "z-name"}, {"h", ""}, {"i", "a7"}})},
        {"login/iosxiaohao", object({{"z", "carol"}, {"c", "g42"}, {"e", "agent9"}, {"f", "a7"}})},
        {"Service/getkefu", object({{"z", "a7"}})},
        {"d", object({{"z", "a7"}, {"b", "g42"}})},
    };
    for (const Case& c : cases) EXPECT_EQ(lastFields(c.path), c.fields) << c.path;
    // The code request sends "c" as the number 4, while sign-in and registration send theirs as
    // the text "3"; this pins the type on its own.
    EXPECT_TRUE(lastFields("login/yzm")["c"].isInt());
    // The table has eleven different paths and each one matched a request, so a total of eleven
    // means one request per path and none to any other. Thirteen calls were made above, so the
    // number of calls is not the number of requests.
    EXPECT_EQ(service.calls().size(), 11u);
    // The table compares the identifier only with itself, so an empty one would pass there; its
    // length is checked separately.
    EXPECT_EQ(idfa.size(), 36u);
}

// What counts as a pass differs by call. Registration accepts only the text "1" in "z", so the
// number 1 is a refusal, while the role upload accepts both 1 and "1" in "code".
TEST_F(DQLoginAPITest, RepliesAreJudgedByTheirResultFieldOnly)
{
    using Run = std::function<void(Answer&)>;
    struct Case {
        const char* what;
        const char* path;
        // This is the service's scripted reply, a different type from the Answer above that
        // records what the client reported.
        standin::StandInPublisherService::Answer reply;
        Run run;
        std::string kind;
        std::string message;
        std::string code;
    };
    // The two reply forms are not interchangeable: the sub-account list is scripted with plain,
    // the other calls with coded. A new row needs the form its path uses here.
    const auto codedReply = standin::StandInPublisherService::coded;
    const auto plainReply = standin::StandInPublisherService::plain;
    auto registration = [this](Answer& a) {
        DQLoginAPI::registerNewWithUsername("u", "p",
                                            [&a](const RegisterResult& r) {
                                                a.calls++;
                                                a.kind = "success";
                                                a.message = r.mesage;
                                            },
                                            messageFailure(a));
    };
    auto notice = [this](Answer& a) {
        DQLoginAPI::GetNoticeWithSuccess(
            [&a](const GetNotice& n) {
                a.calls++;
                a.kind = "success";
                // Joins the three members so one string checks them all: status 1, content "维护"
                // and id "7" give "1/维护/7", which also shows that a numeric status arrives as
                // text.
                a.message = n.status + "/" + n.content + "/" + n.noticeId;
            },
            codeFailure(a));
    };
    // Success carries no data here, so the passing rows expect an empty message.
    auto role = [this](Answer& a) {
        DQLoginAPI::SetRoleInfoWithInfosuccess(
            [&a] {
                a.calls++;
                a.kind = "success";
            },
            messageFailure(a));
    };
    auto realName = [this](Answer& a) {
        DQLoginAPI::postRealNameToServerWithRealName("n", "i",
                                                     [&a](const std::string& m) {
                                                         a.calls++;
                                                         a.kind = "success";
                                                         a.message = m;
                                                     },
                                                     messageFailure(a));
    };
    auto list = [this](Answer& a) {
        DQLoginAPI::getSubNameListWithUserName("alice",
                                               [&a](const std::vector<PnvSubNameModel>& models) {
                                                   a.calls++;
                                                   a.kind = "success";
                                                   // Appends one "nickname:sign;" per model, so order
                                                   // and count are checked too. The sign "s0a" reads
                                                   // back as "0a", giving "甲:0a;". Rows that are not
                                                   // objects, such as ["甲"] and 7, are kept as blank
                                                   // models and add ":;" each.
                                                   for (const PnvSubNameModel& m : models)
                                                       a.message += m.nickname() + ":" + m.sign() + ";";
                                               },
                                               messageFailure(a));
    };
    auto contact = [this](Answer& a) {
        DQPayAPI::GetServiceQQAndPhonesuccess(
            [&a](const HelpQQAndTel& h) {
                a.calls++;
                a.kind = "success";
                a.message = h.QQ + "/" + h.TEL;
            },
            messageFailure(a));
    };
    // Three kinds of failure text appear. A refusal gives the service's own words where the call
    // reads them, as registration does from "d"; the notice and role calls use a fixed text; an
    // HTTP error or an undecodable body gives the connection text. The oversized numbers probe
    // conversion: 1e19 is above the signed 64-bit maximum of about 9.22e18, and
    // 18446744073709551616 is 2^64, one more than an unsigned 64-bit integer holds.
    Case cases[] = {
        {"registration passes", "login/register", codedReply(R"({"z":"1","d":"注册成功","b":"u"})"), registration,
         "success", "注册成功", ""},
        {"registration refused", "login/register", codedReply(R"({"z":"0","d":"用户名已存在"})"), registration,
         "failure", "用户名已存在", ""},
        {"number 1 is a refusal", "login/register", codedReply(R"({"z":1,"d":"d"})"), registration, "failure", "d",
         ""},
        {"undecodable registration", "login/register", standin::StandInPublisherService::raw(200, "??"), registration,
         "failure", "无法链接服务器", ""},
        {"notice with numeric status", "Sdkmsg/index",
         codedReply(R"({"code":"1","data":{"status":1,"content":"维护","id":"7"}})"), notice, "success", "1/维护/7",
         ""},
        {"notice refused", "Sdkmsg/index", codedReply(R"({"code":"0","z":"9"})"), notice, "failure", "获取失败", "9"},
        {"notice on HTTP 500", "Sdkmsg/index", standin::StandInPublisherService::raw(500, "x"), notice, "failure",
         "无法链接服务器", "500"},
        {"role number code", "user/setRole", codedReply(R"({"code":1})"), role, "success", "", ""},
        {"role text code", "user/setRole", codedReply(R"({"code":"1"})"), role, "success", "", ""},
        {"role refused", "user/setRole", codedReply(R"({"code":"2"})"), role, "failure", "信息错误", ""},
        // Replies of the wrong shape take the refusal's road (an array once
        // ended the process).
        {"role array", "user/setRole", codedReply(R"([{"code":1}])"), role, "failure", "信息错误", ""},
        {"role code past 64 bits", "user/setRole", codedReply(R"({"code":1e19})"), role, "failure", "信息错误", ""},
        {"registration array", "login/register", codedReply(R"(["z","1"])"), registration, "failure", "", ""},
        {"notice array", "Sdkmsg/index", codedReply("[]"), notice, "failure", "获取失败", ""},
        {"real name", "login/idcheck", codedReply(R"({"z":"1","b":"认证成功"})"), realName, "success", "认证成功",
         ""},
        {"real name refused", "login/idcheck", codedReply(R"({"z":"0","b":"身份证号错误"})"), realName, "failure",
         "身份证号错误", ""},
        {"sub-account list, unknown keys ignored", "login/iosxiaohao",
         plainReply(R"({"code":"1","data":[{"nickname":"甲","username":"alice_1","sign":"s0a","login_time":"5",
                    "level":3},{"nickname":"乙","sign":""}]})"),
         list, "success", "甲:0a;乙:;", ""},
        {"sub-account list refused", "login/iosxiaohao", plainReply(R"({"code":"0","msg":"无"})"), list, "failure",
         "无", ""},
        {"sub-account list array", "login/iosxiaohao", plainReply(R"([{"code":"1"}])"), list, "failure", "", ""},
        {"sub-account rows of any shape", "login/iosxiaohao",
         plainReply(R"({"code":"1","data":[["甲"],7,{"nickname":1e19,"sign":18446744073709551616}]})"), list,
         "success", ":;:;10000000000000000000:;", ""},
        {"contact", "Service/getkefu", codedReply(R"({"code":"1","data":{"b":"10001","z":"400-1"}})"), contact,
         "success", "10001/400-1", ""},
    };
    for (Case& c : cases) {
        // Scripted right before the call, because many rows share a path and each must meet its
        // own reply.
        service.script(c.path, {c.reply});
        Answer answer;
        c.run(answer);
        // Has to run inside the loop: answer belongs to this pass, and a callback arriving later
        // would write to a destroyed object.
        settle();
        EXPECT_EQ(answer.calls, 1) << c.what;
        EXPECT_EQ(answer.kind, c.kind) << c.what;
        EXPECT_EQ(answer.message, c.message) << c.what;
        EXPECT_EQ(answer.code, c.code) << c.what;
    }
}

TEST_F(DQLoginAPITest, SignInRecordsTheAccountOncePerUserName)
{
    service.addAccount("alice", "pw1");
    service.addAccount("bob", "pw2");
    std::vector<LoginResult> results;
    Answer refused;
    // Signs in and waits for the reply. With a null failure pointer the client gets an empty
    // std::function, so the successful sign-ins run without any failure handler.
    auto signIn = [&](const std::string& user, const std::string& pwd, Answer* failure) {
        DQLoginAPI::LonginWithUsername(
            user, pwd, [&results](const LoginResult& r) { results.push_back(r); },
            failure ? codeFailure(*failure) : DQLoginAPI::MessageCodeFailure());
        settle();
    };

    signIn("alice", "pw1", nullptr);
    // Stops the test here on a mismatch, since the next lines index results[0].
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].userName, "alice");
    EXPECT_EQ(results[0].urserPwd, "pw1");
    EXPECT_EQ(results[0].sinceTime, "1700000000");
    EXPECT_EQ(results[0].rz, "0");
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"alice"}));

    signIn("bob", "pw2", nullptr);
    // Adding alice again gives her a new password on the service, so the next sign-in can show
    // that the stored one is replaced.
    service.addAccount("alice", "new-pw");
    signIn("alice", "new-pw", nullptr);
    std::vector<DQStoredAccount> stored = DQLoginAPI::storedAccounts();
    // Three sign-ins by two users leave two entries: the second one by alice updates her account
    // and adds none.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].userName, "alice");
    EXPECT_EQ(stored[0].password, "new-pw");  // the password that just worked
    EXPECT_EQ(stored[1].userName, "bob");

    // A refusal reports the service's message and code and stores nothing.
    signIn("carol", "x", &refused);
    EXPECT_EQ(refused.kind, "failure");
    EXPECT_EQ(refused.message, "用户名或密码错误");
    EXPECT_EQ(refused.code, "1002");
    // stored was copied before the refused sign-in, so equal sizes mean that carol was not added.
    EXPECT_EQ(stored.size(), DQLoginAPI::storedAccounts().size());

    // A passing reply without its password stores nothing.
    service.script("login/dologin", {standin::StandInPublisherService::coded(R"({"z":"1","b":"dave"})")});
    signIn("dave", "x", nullptr);
    // The success callback still ran for dave; only the storing was skipped. Receiving a
    // LoginResult therefore does not imply a stored account.
    EXPECT_EQ(results.back().userName, "dave");
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"alice", "bob"}));
}

TEST_F(DQLoginAPITest, TransportFailuresOfTheSignInGiveCodesAndTheErrorHud)
{
    // The message is the same for every transport failure, so the code tells them apart: an HTTP
    // error gives its status as text, and a 200 reply whose body cannot be decoded gives "-2".
    struct Case {
        standin::StandInPublisherService::Answer reply;
        const char* code;
    } cases[] = {
        {standin::StandInPublisherService::raw(500, "oops"), "500"},
        {standin::StandInPublisherService::raw(200, "garbage"), "-2"},
    };
    for (const Case& c : cases) {
        service.script("login/dologin", {c.reply});
        Answer answer;
        DQLoginAPI::LonginWithUsername("alice", "pw", nullptr, codeFailure(answer));
        settle();
        EXPECT_EQ(answer.calls, 1);
        // Compared character by character: sign-in says 连接 where registration and the notice say
        // 链接, so the two texts cannot share one constant.
        EXPECT_EQ(answer.message, "无法连接服务器");
        EXPECT_EQ(answer.code, c.code);
        // Reads the last message only, since one from the previous case may still be showing.
        EXPECT_EQ(hudTexts().back(), "无法连接服务器");
    }
    // No service at all: the design's own code.
    files->writeResource("game.cfg", "PublisherServiceAddress=http://127.0.0.1:" +
                                         std::to_string(standin::StandInHttpServer::unusedPort()) + "/sdkapi/\n" +
                                         service.configLines().substr(service.configLines().find('\n') + 1));
    // The file written above swaps the first configuration line for an address on an unused port
    // and keeps the rest. The configuration is reset before the call so that the new address is
    // the one used.
    ConfigTXT::resetForTests();
    Answer unreachable;
    DQLoginAPI::LonginWithUsername("alice", "pw", nullptr, codeFailure(unreachable));
    settle();
    EXPECT_EQ(unreachable.code, "501");
}

TEST_F(DQLoginAPITest, TheSignOutToastSaysWhatTheServiceAnswered)
{
    // Only a confirmed sign-out is reported as done.
    struct Case {
        // Names the case in failure output, as the loop would otherwise not show which reply was
        // scripted.
        const char* what;
        standin::StandInPublisherService::Answer reply;
        DQOverlayMessage::Kind kind;
        const char* text;
    } cases[] = {
        {"confirmed", standin::StandInPublisherService::coded(R"({"z":"1"})"), DQOverlayMessage::kSuccess, "退出成功"},
        {"refused", standin::StandInPublisherService::coded(R"({"z":"0","b":"未登录"})"), DQOverlayMessage::kError, "未登录"},
        {"refused without a message", standin::StandInPublisherService::coded(R"({"z":"0"})"), DQOverlayMessage::kError,
         "退出失败"},
        {"HTTP 500", standin::StandInPublisherService::raw(500, "oops"), DQOverlayMessage::kError, "无法连接服务器"},
        {"undecodable", standin::StandInPublisherService::raw(200, "garbage"), DQOverlayMessage::kError, "无法连接服务器"},
    };
    for (const Case& c : cases) {
        service.script("login/logout", {c.reply});
        // Takes no callbacks, so the toast is the only result to check. A refusal shows the
        // service's "b" text, or "退出失败" when there is none; transport failures show the connection
        // text.
        DQLoginAPI::LonginOutSendToService();
        settle();
        // Must hold before messages()[0] is read, and it also shows that one sign-out raises a
        // single toast.
        ASSERT_EQ(DQOverlay::shared().messages().size(), 1u) << c.what;
        EXPECT_EQ(DQOverlay::shared().messages()[0].kind, c.kind) << c.what;
        EXPECT_EQ(DQOverlay::shared().messages()[0].text, c.text) << c.what;
        // HUD messages go after 1.5 s.
        advance(1.7f);
        // At 1.7 s the toast is past its 1.5 s life. The overlay has to be empty here, or the next
        // case would count two messages.
        EXPECT_TRUE(DQOverlay::shared().messages().empty()) << c.what;
    }
}
