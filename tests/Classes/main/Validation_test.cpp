// The account client against the stand-in app service: the server list
// fills the server manager, a sign-in stores its token (the password travels
// rotated by the timestamp's seconds), a new guest account is stored, a
// registration and a binding answer reach the screen, and failed requests ask
// for the server list again three times before the error box shows its
// request prefix and status.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "Classes/framework/Singleton.h"
#include "Classes/main/AnalyticsRecorder.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/ServerConfig.h"
#include "Classes/main/ServerManager.h"
#include "Classes/main/Validation.h"
#include "Classes/ui/GameLogin/LoginFeature.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "standin/StandInAppService.h"
#include "standin/StandInHttpServer.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/LoginTestBed.h"

using namespace marmot;
using standin::StandInAppService;

namespace {

// 2023-11-14 22:13:07 UTC: the seconds 07 give the rotation 17 in any zone
// whose offset is whole minutes.
const int64_t kNow = 1700000000 - 13;

// Replaces the client's clock, so the timestamp, and with it the password rotation, comes out the
// same on every run.
int64_t fixedClock()
{
    return kNow;
}

struct Screen : MMObject {
    std::vector<std::string> replies;
    void got(MMObject* reply)
    {
        auto* text = dynamic_cast<MMString*>(reply);
        replies.push_back(text ? text->getString() : "<none>");
    }
};

// Reads a recorded request body. The parse result and the error text are dropped, so a body that
// is not JSON shows up in the caller's checks on its members, not here.
Json::Value parsed(const std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    return value;
}

// Runs the real client against a local service. Each test scripts the service's answers by request
// type, starts requests through client(), lets bed->settle() run them to the end, and then looks
// at the screen, the stored state and the recorded calls.
class ValidationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        // What the client sends the service is what these tests read.
        service.record();
        start(service.baseUrl());
    }
    // Separate from SetUp so that a test can begin again with another service address. The log is
    // made anew each time, so its counts cover the current bed only. The channel given here is the
    // one the requests report.
    void start(const std::string& url)
    {
        log.reset();
        bed.reset(new test::LoginTestBed(files, url, "", "Channel=vedor\n"));
        ASSERT_TRUE(bed->ok());
        log.reset(new test::NotificationLog({"uiLoadOK"}));
        Validation::setClockForTests(fixedClock);
        screen = new Screen();
    }
    // The screen can be null here, either because start() failed before making it or because a
    // test released it. The service is stopped last, after the bed that talks to it is gone.
    void TearDown() override
    {
        if (screen) screen->release();
        log.reset();
        bed.reset();
        service.stop();
    }

    // The answer target is set before any request starts, since the answer is delivered through
    // it.
    Validation* client()
    {
        Validation* v = new Validation();
        v->setRespone(screen, callfuncO_selector(Screen::got));
        return v;
    }
    MMUserDefault* defaults() { return MMUserDefault::sharedUserDefault(); }
    MMDictionary* servers() { return Singleton<ServerManager>::getInstance()->getServerDic(); }
    // The key is the entry's place in the reply, counted from "1", not its server_id: the first
    // entry below has key "1" and id "91". Gives null when there is no dictionary, no such key or
    // an object of another type.
    ServerConfig* server(const std::string& key)
    {
        return servers() ? dynamic_cast<ServerConfig*>(servers()->objectForKey(key)) : nullptr;
    }

    // The files and the service are declared before the bed, which is built on both, so they also
    // outlive it when members are destroyed in reverse order.
    test::GameResourceFixture files;
    standin::StandInAppService service{{"Kq7mVex", "Rb3sLw9Z", "com.vedor.morvane", "op", "us"}};
    std::unique_ptr<test::LoginTestBed> bed;
    std::unique_ptr<test::NotificationLog> log;
    Screen* screen = nullptr;
};

TEST_F(ValidationTest, TheServerListFillsTheServerManagerInReplyOrder)
{
    // Three answers, used up one per request in this test: a full list, an empty list and a body
    // that is not JSON. The third entry of the full list leaves out its address and gives
    // "recommend" as a string, to check the defaults.
    service.script("server", {standin::StandInAppService::resText(
                                  R"([{"server_id":"91","server_ip":"10.0.0.9","server_port":"2346","name":"云岭",)"
                                  R"("status":"1","result_url":"u","recommend":1},)"
                                  R"({"server_id":"7","server_ip":"10.0.0.7","server_port":"2347","name":"青丘",)"
                                  R"("status":"2","recommend":0},)"
                                  R"({"server_id":"3","name":"昆仑","status":"3","recommend":"1"}])"),
                              standin::StandInAppService::resText("[]"), standin::StandInAppService::reply("not json")});
    // Start-up's query goes through the account client.
    registerLoginFeature();
    Singleton<ServerManager>::getInstance()->queryServices();
    ASSERT_TRUE(bed->settle());

    ASSERT_EQ(servers()->count(), 3u);
    ServerConfig* first = server("1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getServerId(), "91");
    EXPECT_EQ(first->getServerIP(), "10.0.0.9");
    EXPECT_EQ(first->getServerPort(), "2346");
    EXPECT_EQ(first->getName(), "云岭");
    EXPECT_EQ(first->getStatus(), "1");
    EXPECT_EQ(first->getResultUrl(), "u");
    EXPECT_TRUE(first->getRecommended());
    EXPECT_EQ(server("2")->getServerId(), "7");
    EXPECT_FALSE(server("2")->getRecommended());
    EXPECT_EQ(server("3")->getServerIP(), "");
    EXPECT_FALSE(server("3")->getRecommended()) << "only the number 1 recommends";
    EXPECT_EQ(log->count("uiLoadOK"), 1u);
    EXPECT_TRUE(screen->replies.empty()) << "the server list answers nobody";

    // The body is compared as raw text, so key order, the closing newline and the timestamp's form
    // all count: 1700000000 - 13 is sent as the double 1699999987.0.
    const standin::StandInAppService::Call call = service.calls().back();
    EXPECT_EQ(call.group, "open");
    EXPECT_EQ(call.tail, "com.vedor.morvane");
    EXPECT_EQ(call.content, "{\"channel\":\"vedor\",\"platform\":1,\"timestamp\":1699999987.0,"
                            "\"version\":\"com.vedor.morvane.1.0.0.1\"}\n");

    // "[]" empties the list; a reply that is no JSON keeps it; both tell the screen.
    client()->doit(Validation::kServerList, "", "", false, "");
    ASSERT_TRUE(bed->settle());
    EXPECT_EQ(servers()->count(), 0u);
    server("1");
    // The list is empty at this point, so one entry is put in by hand. Without it, a list kept
    // after the bad reply would look the same as an emptied one.
    ServerConfig* kept = ServerConfig::create();
    kept->setKey("1");
    Singleton<ServerManager>::getInstance()->addServiceInfo(kept);
    // With this flag set, the request reports the channel "test" in place of the configured one,
    // as the last check shows.
    defaults()->setBoolForKey("kimbehack", true);
    client()->doit(Validation::kServerList, "", "", false, "");
    ASSERT_TRUE(bed->settle());
    EXPECT_EQ(servers()->count(), 1u);
    EXPECT_EQ(log->count("uiLoadOK"), 3u);
    EXPECT_EQ(parsed(service.calls().back().content)["channel"].asString(), "test");
}

TEST_F(ValidationTest, RecommendValuesPastSixtyFourBitsRecommendNothing)
{
    // Each row's "recommend"; only a whole 1 recommends. Numbers past 2^63
    // once ended the process.
    const char* const values[] = {"1e19", "9223372036854775808", "18446744073709551615", "1.0", "-1e300",
                                  "[1]", "{\"a\":1}", "true"};
    std::string rows;
    for (const char* value : values) {
        // All rows carry the same server_id. That they end up as separate entries shows that a
        // repeated id does not overwrite an earlier row.
        rows += std::string(rows.empty() ? "" : ",") + R"({"server_id":"9","name":"n","recommend":)" + value + "}";
    }
    service.script("server", {standin::StandInAppService::resText("[" + rows + "]")});
    client()->doit(Validation::kServerList, "", "", false, "");
    ASSERT_TRUE(bed->settle());
    ASSERT_EQ(servers()->count(), sizeof values / sizeof values[0]);
    // Row i is found under key i + 1, so the single recommended row, "1.0" at index 3, is server
    // "4".
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i)
        EXPECT_EQ(server(std::to_string(i + 1))->getRecommended(), std::string(values[i]) == "1.0") << values[i];
    EXPECT_EQ(log->count("uiLoadOK"), 1u);
}

TEST_F(ValidationTest, ASignInStoresItsTokenAndSendsThePasswordRotated)
{
    const std::string token = "0123456789abcdef0123456789abcdef";
    // The four sign-ins below take these answers in turn: a 32-character token, a 15-character
    // one, a one-character code and a text the client cannot read as JSON.
    service.script("login", {standin::StandInAppService::resText(token), standin::StandInAppService::resText("0123456789abcde"),
                             standin::StandInAppService::resText("2"),
                             standin::StandInAppService::resText("abcdef0123456789abcdef0123456789")});
    testing::internal::CaptureStdout();
    client()->doit(Validation::kLogin, "hero01", "s3cretPw", false, "");
    ASSERT_TRUE(bed->settle());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("s3cretPw"), std::string::npos) << "passwords are never logged";

    GameInfo* info = GameInfo::getInstance();
    EXPECT_EQ(info->getToken(), token);
    EXPECT_EQ(screen->replies, std::vector<std::string>{token});
    // Taken from the same fixed clock as the request, so the two stamps must be equal. The stamp
    // has 14 digits, and the last two, from offset 12, are the seconds.
    const std::string stamp = Validation::getNowTime();
    EXPECT_EQ(info->getTempTime(), stamp);
    ASSERT_EQ(stamp.size(), 14u);
    EXPECT_EQ(stamp.substr(12), "07");

    const standin::StandInAppService::Call call = service.calls().back();
    EXPECT_EQ(call.group, "user");
    EXPECT_EQ(call.urlType, "login");
    EXPECT_EQ(call.tail, "com.vedor.morvane/" + stamp);
    const Json::Value content = parsed(call.content);
    EXPECT_EQ(content["uuid"].asString(), "hero01");
    // Seconds 07 give a shift of 10 + 7 = 17. The expected value comes from the client's own
    // encrypt(), so this line checks the choice of shift; the rotation itself is checked in
    // ValidationScrambler.
    EXPECT_EQ(content["password"].asString(), Validation::encrypt("s3cretPw", 17));
    EXPECT_NE(content["password"].asString(), "s3cretPw");
    EXPECT_EQ(content["packageName"].asString(), "com.vedor.morvane");
    EXPECT_EQ(content["channelName"].asString(), "IAP");
    EXPECT_TRUE(content.isMember("idfa") && content.isMember("phoneid"));
    // A reference to the recorder's own list, not a copy, so the counts further down also see
    // lines added by the later sign-ins.
    const std::vector<std::string>& lines = AnalyticsRecorder::shared()->lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "tracking login hero01"), 1);

    // 15 bytes or fewer: still the token and the screen's, without analytics.
    client()->doit(Validation::kLogin, "hero01", "pw", false, "");
    ASSERT_TRUE(bed->settle());
    EXPECT_EQ(info->getToken(), "0123456789abcde");
    client()->doit(Validation::kLogin, "hero01", "pw", false, "");
    ASSERT_TRUE(bed->settle());
    EXPECT_EQ(screen->replies.back(), "2");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "tracking login hero01"), 1);

    // An answer that is not JSON (here a text that starts with a letter) is
    // no answer: the token stays, the screen hears nothing.
    client()->doit(Validation::kLogin, "hero01", "pw", false, "");
    ASSERT_TRUE(bed->settle());
    EXPECT_EQ(info->getToken(), "2");
    EXPECT_EQ(screen->replies.size(), 3u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "tracking login hero01"), 1);
}

TEST_F(ValidationTest, AGuestAccountIsMadeStoredAndSignedInWithItsPasswordAsItIs)
{
    // The answer is an array of account, password and token. The client stores the three parts
    // separately, while the screen gets the whole text unchanged.
    const std::string made = R"(["guest1001","pw-7Qx","feedfacefeedfacefeedfacefeedface"])";
    service.script("onegen", {standin::StandInAppService::resText(made)});
    // 32 digits are a valid JSON number, but too long for a 64-bit integer or a double to hold
    // exactly. Getting them back unchanged below shows that the token is kept as text.
    service.script("onekey", {standin::StandInAppService::resText("31415926535897932384626433832795")});

    // The guest flag with an empty account asks for a new account ("onegen"). The same flag with
    // an account name, further down, signs in with it ("onekey").
    client()->doit(Validation::kLogin, "", "", true, "");
    ASSERT_TRUE(bed->settle());
    EXPECT_EQ(defaults()->getStringForKey("GuestA"), "guest1001");
    EXPECT_EQ(defaults()->getStringForKey("GuestP"), "pw-7Qx");
    EXPECT_EQ(GameInfo::getInstance()->getToken(), "feedfacefeedfacefeedfacefeedface");
    EXPECT_EQ(GameInfo::getInstance()->AccountName, "guest1001");
    EXPECT_EQ(screen->replies, std::vector<std::string>{made});
    const standin::StandInAppService::Call creation = service.calls().back();
    EXPECT_EQ(creation.urlType, "onegen");
    EXPECT_FALSE(parsed(creation.content).isMember("uuid"));
    EXPECT_FALSE(parsed(creation.content).isMember("password"));

    // The settings file that holds the guest password is its owner's only.
    struct stat info;
    ASSERT_EQ(stat(files.writablePath("UserDefaults.plist").c_str(), &info), 0);
    // The mask drops the file-type bits and keeps the permissions; 0600 is read and write for the
    // owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    client()->doit(Validation::kLogin, "guest1001", "pw-7Qx", true, "");
    ASSERT_TRUE(bed->settle());
    const Json::Value content = parsed(service.calls().back().content);
    EXPECT_EQ(service.calls().back().urlType, "onekey");
    EXPECT_EQ(content["uuid"].asString(), "guest1001");
    // Unlike the normal sign-in, the guest sign-in sends the password without rotation.
    EXPECT_EQ(content["password"].asString(), "pw-7Qx");
    EXPECT_EQ(GameInfo::getInstance()->getToken(), "31415926535897932384626433832795");
    const std::vector<std::string>& lines = AnalyticsRecorder::shared()->lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "account OKL@guest1001"), lines.end());
}

TEST_F(ValidationTest, RegistrationAndBindingAnswersReachTheScreen)
{
    service.script("register", {standin::StandInAppService::resText("okl"), standin::StandInAppService::resText("3"),
                                standin::StandInAppService::reply("not json")});
    service.script("bindPlatform", {standin::StandInAppService::resText(R"(["okl"])")});
    client()->doit(Validation::kRegister, "newhero", "abc123", false, "guest1001,pw-7Qx");
    ASSERT_TRUE(bed->settle());
    EXPECT_EQ(parsed(service.calls().back().content)["oklStr"].asString(), "guest1001,pw-7Qx");
    EXPECT_EQ(GameInfo::getInstance()->AccountName, "newhero");
    // Both requests are pending when settle() runs. They must be answered in the order they were
    // started, "3" and then the unreadable body, or the replies checked below would change places.
    client()->doit(Validation::kRegister, "other", "abc123", false, "");
    client()->doit(Validation::kRegister, "other", "abc123", false, "");
    ASSERT_TRUE(bed->settle());
    Validation* binding = client();
    binding->setChannelBing("bound1", "pw 1", "12_abc", "cavlo");
    ASSERT_TRUE(bed->settle());
    // An unreadable registration answer reaches the screen as an empty string, whereas an
    // unreadable sign-in answer is not passed on at all. The binding answer arrives as the
    // one-element array ["okl"] and is handed over as the bare text.
    EXPECT_EQ(screen->replies, (std::vector<std::string>{"okl", "3", "", "okl"}));
    const Json::Value content = parsed(service.calls().back().content);
    EXPECT_EQ(service.calls().back().urlType, "bindPlatform");
    EXPECT_EQ(content["username"].asString(), "bound1");
    EXPECT_EQ(content["password"].asString(), "pw 1");
    // The comparison is case-sensitive: a binding names its platform "VEdor", not "vedor" as in
    // the configured channel.
    EXPECT_EQ(content["platform"].asString(), "VEdor");
    EXPECT_EQ(content["usernameOld"].asString(), "12_abc");
    EXPECT_EQ(content["platformOld"].asString(), "cavlo");
    EXPECT_EQ(GameInfo::getInstance()->AccountName, "bound1");
}

TEST_F(ValidationTest, AScreenGoneBeforeTheAnswerIsNotCalled)
{
    service.script("login", {standin::StandInAppService::resText("2")});
    client()->doit(Validation::kLogin, "a", "b", false, "");
    screen->release();
    // Cleared so that TearDown does not release the screen a second time.
    screen = nullptr;
    ASSERT_TRUE(bed->settle());
    // The stored token proves that the answer was still processed; only the call to the screen
    // falls away.
    EXPECT_EQ(GameInfo::getInstance()->getToken(), "2");
}

TEST_F(ValidationTest, FailuresAskForTheServerListThreeTimesThenShowTheirPrefixAndStatus)
{
    struct Case {
        const char* name;
        int way;
        int status;  // 0: nothing listens
        std::vector<std::string> types;
        std::string code;
    };
    // Each row gives the first request, the status it fails with, the request types the service
    // should see and the code in the error box. Both rows end on a failed server-list request and
    // both expect the prefix 2; with no connection the status reads -1.
    const Case cases[] = {
        {"server list, no server", Validation::kServerList, 0, {}, "2_-1"},
        {"sign-in, HTTP 500", Validation::kLogin, 500, {"login", "server", "server", "server"}, "2_500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen->release();
        // The old bed has to go first. In start(), bed.reset(new ...) builds the new bed before it
        // deletes the old one, so without this line two beds would exist at once.
        bed.reset();
        if (c.status == 0) {
            start("http://127.0.0.1:" + std::to_string(standin::StandInHttpServer::unusedPort()));
        } else {
            start(service.baseUrl());
            service.script("login", {standin::StandInAppService::status(c.status)});
            // This single scripted status answers all three repeats of the server list.
            service.script("server", {standin::StandInAppService::status(c.status)});
        }
        Validation* v = client();
        v->doit(c.way, "hero01", "pw", false, "");
        // Stops while the last repeat is still open. Failures one to three each start a repeat,
        // which brings the count to 3; the fourth failure, reached by the next settle(), shows the
        // box.
        ASSERT_TRUE(bed->settle(4));
        EXPECT_EQ(v->getRetryCount(), 3) << "three failures so far: three repeats, no box";
        EXPECT_TRUE(bed->kit().boxTexts().empty());
        ASSERT_TRUE(bed->settle());
        EXPECT_EQ(bed->kit().boxTexts(),
                  std::vector<std::string>{"网络出问题啦，请稍后再试！\n(错误码：" + c.code + ")"});
        EXPECT_EQ(log->count("uiLoadOK"), 1u) << "the failed server list still reports";
        EXPECT_TRUE(screen->replies.empty());
        if (c.status != 0) {
            // The first case talks to a port where nothing listens and so leaves no calls on the
            // service. The types recorded here are the second case's own: one sign-in and three
            // server lists.
            EXPECT_EQ(service.urlTypes(), c.types);
        }
    }
}

TEST(ValidationScrambler, TheSecondsFixTheRotation)
{
    // The four samples fit 10 + seconds % 30: 07 gives 17, 00 gives 10, 29 gives 39, and 30 wraps
    // back to 10. The shift thus stays between 10 and 39.
    EXPECT_EQ(Validation::shiftFor("20231114091807"), 17);
    EXPECT_EQ(Validation::shiftFor("20231114091800"), 10);
    EXPECT_EQ(Validation::shiftFor("20231114091829"), 39);
    EXPECT_EQ(Validation::shiftFor("20231114091830"), 10);

    EXPECT_EQ(Validation::encrypt("", 17), "");
    const std::string password = "Ab9zZ0";
    const std::string rotated = Validation::encrypt(password.c_str(), 17);
    ASSERT_EQ(rotated.size(), password.size());
    // Places are added modulo 63, although letters and digits fill only places 0 to 61. Reading a
    // result back works as long as none lands on place 62, which atoindex() reports as -1; no
    // character of this password does so at shift 17.
    for (size_t i = 0; i < password.size(); i++) {
        EXPECT_EQ(Validation::atoindex(rotated[i]), (Validation::atoindex(password[i]) + 17) % 63);
    }
    // Anything but a letter or digit counts as place -1.
    EXPECT_EQ(Validation::encrypt("-", 17), std::string(1, Validation::indextoa(16)));
    // Place 62 is only ever produced.
    int produced62 = 0;
    // For each shift exactly one of the 62 characters lands on place 62, the one at place 62 -
    // shift: place 45 at shift 17, place 52 at shift 10. The 30 shifts from 10 to 39 therefore
    // give 30 hits.
    for (int shift = 10; shift < 40; shift++) {
        for (char c : std::string("z9AhUG0BJrqaWtmCFDp8wlouj2XbKxMs571iTHyOdVLYvRInE6eQ3NPf4ckgZS")) {
            const std::string one = Validation::encrypt(std::string(1, c).c_str(), shift);
            produced62 += Validation::atoindex(one[0]) == -1 ? 1 : 0;
        }
    }
    EXPECT_EQ(produced62, 30);

    // Two spaces in a row become two zeros, so each occurrence is replaced by itself and runs are
    // not merged.
    std::string text = "a b  c";
    Validation::string_replace(text, " ", "0");
    EXPECT_EQ(text, "a0b00c");
}

}  // namespace
