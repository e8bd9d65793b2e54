// The channel sign-in glue against the fake channel service and a stand-in
// check endpoint: a service sign-in becomes the game's channel user id, the
// check (values escaped) and "SDKLOGIN"; other answers toast; the early
// initialisation result waits for its notifier; sign-out goes back to the
// login screen unless the channel account is bound; the role report.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Classes/framework/Singleton.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/ServerConfig.h"
#include "Classes/main/ServerManager.h"
#include "Classes/main/channel/ChannelNotifiers.h"
#include "Classes/main/channel/ChannelSdk.h"
#include "Classes/main/channel/ChannelSdkBridge.h"
#include "Classes/main/channel/FakeChannelService.h"
#include "Classes/main/channel/GameChannelManager.h"
#include "Classes/main/controller/CharacterHooks.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "standin/StandInHttpServer.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/LoginTestBed.h"
#include "tests/support/NotificationLog.h"

using namespace marmot;
using standin::StandInHttpReply;
using standin::StandInHttpRequest;

namespace {

// 32 characters, the length the check's accepted answer has in these tests.
// OtherCheckAnswersToastAndPostNothing varies the length around it: 31 and 34 bytes are refused.
const std::string kToken = "0123456789abcdef0123456789ABCDEF";

// Sign-in runs from the fake service through the bridge and manager to a request that answer()
// serves, and the log records the notifications that come out. The tests steer it through the
// service's scripted results and through reply.
class ChannelGlueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server must be up before the bed is built, because the bed takes its base URL. The
        // channel type is set before init() and becomes the prefix of the user id: type 12 and uid
        // "abc" give "12_abc".
        ASSERT_TRUE(server.start());
        bed.reset(new test::LoginTestBed(files, server.baseUrl()));
        ASSERT_TRUE(bed->ok());
        fake()->setChannelType(12);
        GameChannelManager::getInstance()->init();
    }
    void TearDown() override
    {
        // The server stops last, so the bed that was given its URL is gone before the endpoint
        // disappears.
        log.reset();
        bed.reset();
        server.stop();
    }

    FakeChannelService* fake() { return FakeChannelService::shared(); }
    // The fake service answers on a later frame (a new timer lets its first
    // frame pass).
    void deliver()
    {
        bed->frame();
        bed->frame();
    }
    MMUserDefault* defaults() { return MMUserDefault::sharedUserDefault(); }

    // Replies with status 200 whatever the path is, so a refused sign-in is expressed by the body
    // alone. The lock covers both the recorded path and the copy of reply.
    standin::StandInHttpReply answer(const standin::StandInHttpRequest& request)
    {
        std::lock_guard<std::mutex> lock(mutex);
        paths.push_back(request.path);
        return standin::StandInHttpReply{200, reply, {}, false};
    }

    std::mutex mutex;
    std::string reply = kToken;
    std::vector<std::string> paths;
    // The handler captures this and uses mutex, reply and paths. They are declared above the
    // server, so they are built before it and destroyed after it; keep that order.
    standin::StandInHttpServer server{[this](const standin::StandInHttpRequest& r) { return answer(r); }};
    test::GameResourceFixture files;
    std::unique_ptr<test::LoginTestBed> bed;
    // Built with the fixture, before SetUp runs, so a watched notification posted during init()
    // would show up in the tests that expect an empty log.
    std::unique_ptr<test::NotificationLog> log{
        new test::NotificationLog({"cavlosdkLogin", "SDKLOGIN", "uiQuit", "UI_LOGIN_OPT_OK"})};
    std::string last(const std::string& name) { return test::LoginTestBed::lastText(*log, name); }
};

TEST_F(ChannelGlueTest, AServiceSignInIsCheckedAndReachesSdkLogin)
{
    FakeChannelService::LoginResult result;
    result.uid = "abc";
    result.userName = "Abc";
    result.token = "service-token";
    fake()->scriptLogin(result);

    GameChannelManager::getInstance()->login();
    EXPECT_EQ(log->count("cavlosdkLogin"), 0u) << "the service answers on a later frame";
    ASSERT_TRUE(bed->settle());

    EXPECT_EQ(l_uid, "12_abc");
    ASSERT_EQ(paths.size(), 1u);
    // The user id in the query already has the channel prefix. SDKLOGIN then carries the same id
    // and the endpoint's answer, joined by "|".
    EXPECT_EQ(paths[0], "/achieve-kq-master/asset/cavlo/loginios?userId=12_abc&channelname=IAP"
                        "&packagename=com.vedor.morvane");
    EXPECT_EQ(log->names(), (std::vector<std::string>{"cavlosdkLogin", "SDKLOGIN"}));
    EXPECT_EQ(last("SDKLOGIN"), "12_abc|" + kToken);
    EXPECT_EQ(bed->kit().toastText(), "登录成功");
    EXPECT_FALSE(bed->kit().loadingShown());
}

// Escaping applies to the query alone: "&" becomes %26, "=" becomes %3D and a space becomes "+".
// SDKLOGIN still carries the raw "12_a&b=c d", so the escaped form must not be written back to the
// user id.
TEST_F(ChannelGlueTest, CheckValuesAreEscaped)
{
    FakeChannelService::LoginResult result;
    result.uid = "a&b=c d";
    fake()->scriptLogin(result);
    GameInfo::getInstance()->ChannelCode = "x&y";
    GameChannelManager::getInstance()->login();
    ASSERT_TRUE(bed->settle());
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0], "/achieve-kq-master/asset/cavlo/loginios?userId=12_a%26b%3Dc+d&channelname=x%26y"
                        "&packagename=com.vedor.morvane");
    EXPECT_EQ(last("SDKLOGIN"), "12_a&b=c d|" + kToken);
}

// No login result is scripted, so the fake's own default sign-in is used in every round. The log
// is not cleared between rounds, hence four cavlosdkLogin in total: it is posted before the
// check's answer is known, whereas SDKLOGIN depends on that answer.
TEST_F(ChannelGlueTest, OtherCheckAnswersToastAndPostNothing)
{
    struct Case {
        std::string reply;
        const char* toast;
    };
    // Two kinds of refusal are told apart. Answers that start with "3" and have the wrong length
    // (1 + 30 = 31, 1 + 32 + 1 = 34) give the account or password toast; "0" and an empty body
    // give the try-again-later toast.
    const Case cases[] = {
        {"3" + kToken.substr(0, 30), "账号或密码错误，请重新输入"},   // 31 bytes
        {"3" + kToken + "x", "账号或密码错误，请重新输入"},         // 34 bytes
        {"0", "登录失败，请稍后再试"},
        {"", "登录失败，请稍后再试"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        reply = c.reply;
        GameChannelManager::getInstance()->login();
        ASSERT_TRUE(bed->settle());
        EXPECT_EQ(bed->kit().toastText(), c.toast);
    }
    EXPECT_EQ(log->count("SDKLOGIN"), 0u);
    EXPECT_EQ(log->count("cavlosdkLogin"), 4u);
}

// A nonzero code stops the flow at the service: no cavlosdkLogin, no request to the check
// endpoint, and the user id stays empty.
TEST_F(ChannelGlueTest, FailedOrCancelledServiceSignInChangesNothing)
{
    FakeChannelService::LoginResult failed;
    failed.code = -1;
    fake()->scriptLogin(failed);
    GameChannelManager::getInstance()->login();
    ASSERT_TRUE(bed->settle());
    EXPECT_TRUE(log->entries().empty());
    EXPECT_TRUE(paths.empty());
    EXPECT_EQ(l_uid, "");
}

// Records what the adapter hands to an init notifier.
struct InitRecorder : InitNotifier {
    std::vector<std::string> calls;
    void onInitSuccess() override { calls.push_back("success"); }
    void onInitFailed() override { calls.push_back("failed"); }
};

// The bridge's init state is a one-place mailbox: 1 is a waiting success, 0 a waiting failure and
// -1 means nothing is waiting. Code 0 gives 1 and code 7 gives 0; handing the result over puts it
// back to -1.
TEST_F(ChannelGlueTest, AnEarlyInitialisationResultIsDeliveredOnceWhenTheNotifierComes)
{
    ChannelSdkBridge::resetForTests();
    for (int code : {0, 7}) {
        SCOPED_TRACE(code);
        // Each round needs a bridge without a notifier or a held result. It is fetched again after
        // the reset so that it exists before start() makes the service answer.
        ChannelSdkBridge::shareInstance()->setInitNotifier(nullptr);
        ChannelSdkBridge::resetForTests();
        ChannelSdkBridge::shareInstance();
        fake()->scriptInit(code);
        fake()->start("58471960", "code");
        deliver();
        EXPECT_EQ(ChannelSdkBridge::shareInstance()->getInitState(), code == 0 ? 1 : 0);

        InitRecorder recorder;
        // The waiting result is handed over inside this call; no frame runs before the check.
        // Setting the same notifier again delivers nothing, because the state is already -1.
        ChannelSdk::setInitNotifier(&recorder);
        EXPECT_EQ(recorder.calls, std::vector<std::string>{code == 0 ? "success" : "failed"});
        EXPECT_EQ(ChannelSdkBridge::shareInstance()->getInitState(), -1);
        ChannelSdk::setInitNotifier(&recorder);
        EXPECT_EQ(recorder.calls.size(), 1u) << "delivered once";

        // With the notifier in place a later result goes straight to it.
        fake()->start("58471960", "code");
        deliver();
        EXPECT_EQ(recorder.calls.size(), 2u);
        // The recorder is local to the loop body, so the bridge must let go of it here or it would
        // keep a dangling pointer into the next round.
        ChannelSdk::setInitNotifier(nullptr);
    }
}

// Three sign-outs in a row: a bound account, where the service's sign-out leaves the login state
// and stored name alone; an unbound one, which clears them and posts uiQuit before
// UI_LOGIN_OPT_OK; and a failing one.
TEST_F(ChannelGlueTest, SignOutReturnsToLoginUnlessTheChannelAccountIsBound)
{
    GameInfo* info = GameInfo::getInstance();
    defaults()->setStringForKey("channelBing", "true");
    defaults()->setStringForKey("username", "12_abc");
    info->setLogined(true);
    GameChannelManager::getInstance()->logout();
    deliver();
    EXPECT_TRUE(log->entries().empty());
    EXPECT_EQ(defaults()->getStringForKey("username"), "12_abc");
    EXPECT_TRUE(info->getLogined());

    defaults()->setStringForKey("channelBing", "");
    info->setSDKLogined(true);
    GameChannelManager::getInstance()->logout();
    deliver();
    EXPECT_EQ(log->names(), (std::vector<std::string>{"uiQuit", "UI_LOGIN_OPT_OK"}));
    EXPECT_EQ(last("uiQuit"), "1");
    EXPECT_EQ(defaults()->getStringForKey("username"), "");
    EXPECT_FALSE(info->getLogined());
    EXPECT_FALSE(info->getSDKLogined());

    // Without this the two notifications of the previous sign-out would still be in the log and
    // the empty check below would fail.
    log->clear();
    fake()->scriptLogout(3);
    GameChannelManager::getInstance()->logout();
    deliver();
    EXPECT_TRUE(log->entries().empty()) << "a failed sign-out changes nothing";
}

TEST_F(ChannelGlueTest, RoleReportCarriesThePickedServerAndThePlayer)
{
    GameChannelManager::installHooks();
    GameInfo* info = GameInfo::getInstance();

    // The return value does not mean that something was sent: without a channel login the hook
    // returns true and uploads nothing, while a channel login without a player returns false.
    info->IsChannelLogin = false;
    EXPECT_TRUE(CharacterHooks::upInfoToChannel(0));
    info->IsChannelLogin = true;
    EXPECT_FALSE(CharacterHooks::upInfoToChannel(0)) << "no player yet";
    EXPECT_TRUE(fake()->roleUploads().empty());

    Person* me = new Person();
    me->id = "900001";
    me->name = "拓拔野";
    me->dollar = "250";
    me->vip = "3";
    me->level = "17";
    PersonManager::shareManager()->setMe(me);
    // Gives up the reference that came from new; the test does not use the pointer after this.
    me->release();

    EXPECT_TRUE(CharacterHooks::upInfoToChannel(2));
    ASSERT_EQ(fake()->roleUploads().size(), 1u);
    // This refers to an entry in the service's list, so all checks through it come before the next
    // upload, which may grow that list.
    const FakeChannelService::RoleUpload& created = fake()->roleUploads()[0];
    EXPECT_TRUE(created.isCreateRole);
    // No server has been picked yet, so the report falls back to id "0" and an empty name. The
    // party name has its own placeholder.
    EXPECT_EQ(created.role.serverId, "0");
    EXPECT_EQ(created.role.serverName, "");
    EXPECT_EQ(created.role.partyName, "无");
    EXPECT_EQ(created.role.roleId, "900001");
    EXPECT_EQ(created.role.roleName, "拓拔野");
    EXPECT_EQ(created.role.balance, "250");
    EXPECT_EQ(created.role.vipLevel, "3");
    EXPECT_EQ(created.role.level, "17");

    ServerConfig* server = ServerConfig::create();
    server->setKey("2");
    server->setServerId("s-7");
    server->setName("云岭");
    Singleton<ServerManager>::getInstance()->addServiceInfo(server);
    // The stored "s1" holds a server's key, not its id: "2" finds the entry with key "2", and the
    // report carries that entry's id "s-7". Argument 1 reports an existing role, where 2 above
    // reported a new one.
    defaults()->setStringForKey("s1", "2");
    EXPECT_TRUE(CharacterHooks::upInfoToChannel(1));
    ASSERT_EQ(fake()->roleUploads().size(), 2u);
    EXPECT_FALSE(fake()->roleUploads()[1].isCreateRole);
    EXPECT_EQ(fake()->roleUploads()[1].role.serverId, "s-7");
    EXPECT_EQ(fake()->roleUploads()[1].role.serverName, "云岭");
}

}  // namespace
