#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/Encrypt.h"
#include "Classes/framework/MD5.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/MainScheduler.h"
#include "Classes/main/StoreUtils.h"
#include "Classes/main/SystemUrlOpener.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/ui/panel/messagebox/MessageBox.h"
#include "extensions/network/MMHttpClient.h"
#include "marmot/MMScheduler.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "tests/support/game/GameResourceFixture.h"
#include "tests/support/game/KitScreen.h"
#include "standin/StandInAppService.h"
#include "tests/support/Waits.h"

using marmot::MMObject;
using marmot::extension::MMHttpClient;
using marmot::test::GameResourceFixture;
using standin::StandInAppService;

namespace {

// Appears in request bodies as the real 1700000000.0 and in the device report as the text
// "1700000000".
const int64_t kNow = 1700000000;

int64_t fixedClock()
{
    return kNow;
}

// Records the notifications the services post.
class Observer : public MMObject {
public:
    void onPingover(MMObject*) { pingover++; }
    void onAppId(MMObject*) { appIdComplete++; }
    // Flattens a posted array into texts: integers bare, strings in single quotes. An empty string
    // thus shows as '' and differs from a missing element. An object that is not an array still
    // adds an empty row, so the number of rows equals the number of posts.
    void onBind(MMObject* object)
    {
        std::vector<std::string> answer;
        auto* array = dynamic_cast<marmot::MMArray*>(object);
        for (unsigned int i = 0; array && i < array->count(); i++) {
            MMObject* element = array->objectAtIndex(i);
            if (auto* number = dynamic_cast<marmot::MMInteger*>(element)) {
                answer.push_back(std::to_string(number->getValue()));
            } else if (auto* text = dynamic_cast<marmot::MMString*>(element)) {
                answer.push_back("'" + text->getString() + "'");
            }
        }
        binds.push_back(answer);
    }

    int pingover = 0;
    int appIdComplete = 0;
    std::vector<std::vector<std::string>> binds;
};

// Gives a test its own server, scheduler, HTTP client and GameInfo. SetUp() puts these into static
// hooks and singletons, so whatever is installed there must be undone in TearDown(), or it would
// leak into the next test.
class AppServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Started before game.cfg is written, because the netaddress line needs the server's base
        // URL.
        ASSERT_TRUE(service.start());
        // What the client sends the service is what these tests read.
        service.record();
        fixture.writeBundleInfo("com.vedor.morvane", "1.2", "7", "墨 凡");
        // The seeds and tags here must equal those handed to the service member below, and
        // DeviceReportSalt must equal the salt in the device report test. Change them together.
        fixture.writeResource("game.cfg", "Mode=debug\n"
                                          "netaddress=" + service.baseUrl() + "\n"
                                          "PayloadSeedHead=Kq7mVex\nPayloadSeedTail=Rb3sLw9Z\n"
                                          "OpenServiceTag=op\nUserServiceTag=us\n"
                                          "DeviceReportSalt=vedorsalt\n");
        // The fixture holds this reference until TearDown(); the HTTP client and MainScheduler are
        // both pointed at the same scheduler, so one frame() drives reply delivery and retry
        // timers alike.
        scheduler = new marmot::MMScheduler();
        MMHttpClient::setSchedulerForInstance(scheduler);
        MainScheduler::setForTests(scheduler);
        MMHttpClient* client = MMHttpClient::getInstance();
        scheduler->resumeTarget(client);  // start the delivery timer's clock
        scheduler->update(1.0f / 30);
        scheduler->update(1.0f / 30);
        GameInfo::setClockForTests(fixedClock);
        StoreUtils::setClockForTests(fixedClock);
        SystemUrlOpener::setLaunchEnabled(false);
        SystemUrlOpener::clearRecordForTests();

        GameManager::installLowerLayerHooks();
        info = GameInfo::getInstance();
        info->BundleId = "com.vedor.morvane";
        // The bundle identifier followed by version 1.2 and build 7. The "ping" and "real"
        // requests carry this longer form, "client" only the plain BundleId.
        info->AppVersionId = "com.vedor.morvane.1.2.7";

        observer = new Observer();
        auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
        centre->addObserver(observer, callfuncO_selector(Observer::onPingover), "pingover", nullptr);
        centre->addObserver(observer, callfuncO_selector(Observer::onAppId), "AppIDComplete", nullptr);
        centre->addObserver(observer, callfuncO_selector(Observer::onBind), "isChannelBind", nullptr);
    }

    void TearDown() override
    {
        // Unregistered before the release, so that the centre is not left with a pointer to a
        // deleted observer.
        marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(observer);
        observer->release();
        // Goes while its scheduler still exists; the scheduler is released only after the client
        // is gone and both hooks are cleared.
        MMHttpClient::destroyInstance();
        Encrypt::setBundleIdSource(nullptr);
        GameInfo::destroyInstanceForTests();
        StoreUtils::resetForTests();
        MMHttpClient::setSchedulerForInstance(nullptr);
        MainScheduler::setForTests(nullptr);
        scheduler->release();
        // Drains objects autoreleased during the test and the teardown above.
        marmot::MMPoolManager::sharedPoolManager()->pop();
        service.stop();
    }

    // One turn of a main loop: timers and reply handlers run first, then the objects they
    // autoreleased are freed. Pointers to such objects must not be kept across a call.
    void frame(float dt = 1.0f / 30)
    {
        scheduler->update(dt);
        marmot::MMPoolManager::sharedPoolManager()->pop();
    }

    // Lets every request (and the requests their handlers send) complete,
    // in frames that take no time, so timers only move when a test says so.
    void settle()
    {
        // A round waits for open transfers and then delivers their replies. A handler may send the
        // next request, as "ping" leads to "real", and the following round picks that up; 12
        // rounds leave ample room. A failed wait leaves settle() at once, but the calling test
        // goes on.
        for (int i = 0; i < 12; i++) {
            ASSERT_TRUE(MMHttpClient::getInstance()->waitForTransfers(marmot::test::kFaultWaitMs));
            frame(0.0f);
        }
    }

    bool isNormal() { return marmot::MMUserDefault::sharedUserDefault()->getBoolForKey("isNormal"); }

    GameResourceFixture fixture;
    // Built from fixture, so it has to be declared after it; members are also destroyed in reverse
    // order, which ends the screen before the resources.
    uikit::KitScreen kit{fixture};
    standin::StandInAppService service{{"Kq7mVex", "Rb3sLw9Z", "com.vedor.morvane", "op", "us"}};
    marmot::MMScheduler* scheduler = nullptr;
    GameInfo* info = nullptr;
    Observer* observer = nullptr;
};

using Types = std::vector<std::string>;

}  // namespace

// Other tests compare request bodies as whole strings, so a change in the JSON writer's format
// would fail many of them. This one shows such a change directly.
TEST_F(AppServicesTest, WriterOutputIsPinned)
{
    // Compact, keys in byte order, reals with ".0", one final line feed.
    EXPECT_EQ(info->buildTimestampContent("v1"), "{\"timestamp\":1700000000.0,\"version\":\"v1\"}\n");
    // Members are added out of order on purpose. Byte order puts "B" (0x42) before "a" (0x61), and
    // the integer 1 stays without a decimal part.
    Json::Value value(Json::objectValue);
    value["b"] = 1;
    value["a"] = "x";
    value["B"] = 2.5;
    value["c"] = Json::Value(Json::arrayValue);
    value["c"].append(true);
    Json::FastWriter writer;
    EXPECT_EQ(writer.write(value), "{\"B\":2.5,\"a\":\"x\",\"b\":1,\"c\":[true]}\n");
}

TEST_F(AppServicesTest, ReviewCheckNotUnderReview)
{
    service.script("ping", {standin::StandInAppService::resText("false")});
    service.script("real", {standin::StandInAppService::resText("false")});
    // Set to the opposite of the expected result, so that only the "real" answer can make the
    // check below pass.
    info->IsReview = true;
    info->isPing();
    settle();
    EXPECT_EQ(service.urlTypes(), (Types{"ping", "real"}));
    EXPECT_TRUE(isNormal());
    EXPECT_FALSE(info->IsReview);
    EXPECT_EQ(observer->pingover, 1);

    const std::vector<standin::StandInAppService::Call> calls = service.calls();
    ASSERT_EQ(calls.size(), 2u);
    // Both requests carry the same envelope and body; only their type differs.
    for (const auto& call : calls) {
        EXPECT_TRUE(call.decoded);
        EXPECT_EQ(call.group, "open");
        EXPECT_EQ(call.tag, "op");
        EXPECT_EQ(call.tail, "com.vedor.morvane");
        EXPECT_EQ(call.contentType, "application/json");
        EXPECT_EQ(call.content, "{\"timestamp\":1700000000.0,\"version\":\"com.vedor.morvane.1.2.7\"}\n");
    }
}

// Each answer has its own effect: "ping" decides the stored isNormal, "real" decides IsReview.
// Being under review still ends in one pingover.
TEST_F(AppServicesTest, ReviewCheckUnderReview)
{
    service.script("ping", {standin::StandInAppService::resText("true")});
    service.script("real", {standin::StandInAppService::resText("true")});
    info->isPing();
    settle();
    EXPECT_FALSE(isNormal());
    EXPECT_TRUE(info->IsReview);
    EXPECT_EQ(observer->pingover, 1);
}

TEST_F(AppServicesTest, StoredNormalSkipsPingAndFailedPingCountsAsNormal)
{
    // With the flag already stored, the check goes straight to "real".
    marmot::MMUserDefault::sharedUserDefault()->setBoolForKey("isNormal", true);
    service.script("real", {standin::StandInAppService::resText("nope")});
    info->IsReview = true;
    info->isPing();
    settle();
    EXPECT_EQ(service.urlTypes(), (Types{"real"}));
    EXPECT_FALSE(info->IsReview);  // "res" other than "true"
    EXPECT_EQ(observer->pingover, 1);

    marmot::MMUserDefault::sharedUserDefault()->setBoolForKey("isNormal", false);
    // A server error on "ping" turns the stored flag from false to true, and the check moves on to
    // "real".
    service.script("ping", {standin::StandInAppService::status(500)});
    // A reply that does not unscramble to JSON leaves the review flag as it is.
    service.script("real", {standin::StandInAppService::Answer{200, "", "crytoerror"}});
    info->IsReview = true;
    info->isPing();
    settle();
    // The list covers the whole test: the first "real" is from the run above, the last two are
    // from this one.
    EXPECT_EQ(service.urlTypes(), (Types{"real", "ping", "real"}));
    EXPECT_TRUE(isNormal());
    EXPECT_TRUE(info->IsReview);
    // An unreadable body with status 200 still ends the check with a pingover, unlike an error
    // status on "real", which starts a retry.
    EXPECT_EQ(observer->pingover, 2);
}

TEST_F(AppServicesTest, FailedRealRetriesAfterABackOff)
{
    service.script("ping", {standin::StandInAppService::resText("false")});
    service.script("real", {standin::StandInAppService::status(500), standin::StandInAppService::status(503),
                            standin::StandInAppService::resText("true")});
    info->isPing();
    settle();
    EXPECT_EQ(service.urlTypes(), (Types{"ping", "real"}));
    EXPECT_EQ(observer->pingover, 0);
    EXPECT_FALSE(info->IsReview);
    // Already the pause after the next failure: the one now running is 2 s, and the value has
    // doubled to 4.
    EXPECT_FLOAT_EQ(info->getReviewRetryDelay(), 4.0f);

    // Nothing is asked again before the pause of 2 s is over.
    frame(1.5f);
    settle();
    EXPECT_EQ(service.urlTypes().size(), 2u);
    // 1.5 + 0.6 = 2.1 s, just past the pause. frame() fires the timer that sends the request, and
    // settle() then brings in the 503 without moving time.
    frame(0.6f);
    settle();
    // "isNormal" is stored now, so the restart asks "real" only.
    EXPECT_EQ(service.urlTypes(), (Types{"ping", "real", "real"}));
    EXPECT_EQ(observer->pingover, 0);

    // The second pause is 4 s: 3.0 s is too early, and 3.0 + 1.1 = 4.1 s triggers the third
    // "real".
    frame(3.0f);
    settle();
    EXPECT_EQ(service.urlTypes().size(), 3u);
    frame(1.1f);
    settle();
    EXPECT_EQ(service.urlTypes(), (Types{"ping", "real", "real", "real"}));
    EXPECT_EQ(observer->pingover, 1);
    EXPECT_TRUE(info->IsReview);
    // A usable answer puts the pause back to its starting 2 s, so a later failure does not begin
    // with the longer wait.
    EXPECT_FLOAT_EQ(info->getReviewRetryDelay(), 2.0f);
}

TEST_F(AppServicesTest, ClientCodesSetTheFlags)
{
    struct Case {
        standin::StandInAppService::Answer answer;
        bool bindAndDownload;
        bool offerBind;
    };
    // The answer is a comma-separated list of codes. Letters after a number and a space after the
    // comma do not stop the flags from being set, and an unlisted code such as 12 sets neither.
    const Case cases[] = {
        {standin::StandInAppService::resText("98,12,99"), true, true},
        {standin::StandInAppService::resText("12"), false, false},
        {standin::StandInAppService::resText("99abc, 98"), true, true},
        {standin::StandInAppService::resText(""), false, false},
        {standin::StandInAppService::reply("{\"res\":98}"), false, false},  // not a text: empty
    };
    int posted = 0;
    for (const Case& c : cases) {
        // Both flags start at the opposite of what is expected, so a reply that left them
        // untouched would fail. It also shows that a list without the codes clears them.
        info->ShowBindAndDownload = !c.bindAndDownload;
        info->OfferChannelBind = !c.offerBind;
        service.script("client", {c.answer});
        info->sendAppId();
        settle();
        // One post for each reply, including those that read as empty.
        EXPECT_EQ(observer->appIdComplete, ++posted);
        EXPECT_EQ(info->ShowBindAndDownload, c.bindAndDownload) << c.answer.json;
        EXPECT_EQ(info->OfferChannelBind, c.offerBind) << c.answer.json;
    }
    // A failed request changes nothing but still tells the splash.
    info->ShowBindAndDownload = true;
    service.script("client", {standin::StandInAppService::status(404)});
    info->sendAppId();
    settle();
    EXPECT_EQ(observer->appIdComplete, ++posted);
    EXPECT_TRUE(info->ShowBindAndDownload);
    // Here "version" holds the bare bundle identifier, not the AppVersionId sent by "ping" and
    // "real".
    EXPECT_EQ(service.calls().back().content, "{\"timestamp\":1700000000.0,\"version\":\"com.vedor.morvane\"}\n");

    // Without a bundle identifier nothing is sent and nothing posted.
    const size_t sent = service.calls().size();
    info->BundleId.clear();
    info->sendAppId();
    info->sendAppAuth();
    settle();
    EXPECT_EQ(service.calls().size(), sent);
    EXPECT_EQ(observer->appIdComplete, posted);
}

TEST_F(AppServicesTest, VersionCheckShowsTheUpdatePrompt)
{
    // "res" carries a JSON document as text, so the inner quotes are escaped by the writer and the
    // client has to parse twice.
    auto upgrade = [](const std::string& inner) {
        Json::Value root(Json::objectValue);
        root["res"] = inner;
        Json::FastWriter writer;
        return standin::StandInAppService::reply(writer.write(root));
    };
    // The first two answers must show nothing: "auth" is false in one and absent in the other. The
    // text "yes" and the number 1 both count as on. "isforce" is stricter: the number 1 does not
    // force, the text "1" does.
    service.script("upgrade", {upgrade("{\"auth\":false,\"message\":\"m\",\"url\":\"http://u\"}"),
                               upgrade("{\"message\":\"m\"}"),
                               upgrade("{\"auth\":\"yes\",\"message\":\"newer\",\"url\":\"http://up/1\",\"isforce\":1}"),
                               upgrade("{\"auth\":1,\"message\":\"must\",\"url\":\"http://up/2\",\"isforce\":\"1\"}")});
    // Both requests may be under way together; their order does not matter, since neither answer
    // opens a box.
    info->sendAppAuth();
    info->sendAppAuth();
    settle();
    EXPECT_TRUE(kit.boxTexts().empty());

    info->sendAppAuth();
    settle();
    ASSERT_EQ(kit.boxTexts(), std::vector<std::string>{"newer"});
    // "isforce" that is not a text: not forced, so two buttons.
    EXPECT_TRUE(kit.boxes().back()->getTwoButtonMenu()->isVisible());
    EXPECT_EQ(StoreUtils::shareUtils()->getUpdateUrl(), "http://up/1");

    info->sendAppAuth();
    settle();
    // The first box is still listed, so the texts add up and the newest box is the last one.
    ASSERT_EQ(kit.boxTexts(), (std::vector<std::string>{"newer", "must"}));
    MessageBox* forced = kit.boxes().back();
    EXPECT_TRUE(forced->getOneButtonMenu()->isVisible());
    EXPECT_FALSE(forced->getTwoButtonMenu()->isVisible());
    EXPECT_EQ(std::string(forced->getCloseCaption()->getString()),
              WordController::GetInstance()->GetWordByKey("gengxin"));
}

TEST_F(AppServicesTest, ChannelBindingAnswers)
{
    auto bind = [](const std::string& inner) {
        Json::Value root(Json::objectValue);
        root["res"] = inner;
        Json::FastWriter writer;
        return standin::StandInAppService::reply(writer.write(root));
    };
    // One answer for each of the nine rounds below. Settling inside the loop keeps a single
    // request open at a time, so answers and posts stay in step.
    service.script("isBind", {bind("[\"true\"]"), bind("[\"false\"]"), bind("[\"err\"]"), bind("[\"err\",\"taken\"]"),
                              bind("[\"maybe\"]"), bind("{\"a\":1}"), standin::StandInAppService::reply("{}"),
                              standin::StandInAppService::reply("[1]"), standin::StandInAppService::status(500)});
    for (int i = 0; i < 9; i++) {
        info->isChannelBind("cavlo", "u1", "VEdor");
        settle();
    }
    // Eight rows for nine requests. In the posted array 1 means "true", 0 means "false", and 2
    // means an error followed by its text, empty when the reply gave none. An unknown word such as
    // "maybe" still posts, but leaves an empty row.
    const std::vector<std::vector<std::string>> expected = {
        {"1"}, {"0"}, {"2", "''"}, {"2", "'taken'"}, {}, {"2", "'绑定请求失败'"},
        // "{}": no "res" -> nothing posted; "[1]" is not an object -> failure
        {"2", "'绑定请求失败'"}, {"2", "'绑定请求失败'"}};
    EXPECT_EQ(observer->binds, expected);

    const standin::StandInAppService::Call call = service.calls().front();
    EXPECT_EQ(call.group, "user");
    EXPECT_EQ(call.tag, "us");
    EXPECT_EQ(call.urlType, "isBind");
    // The call's arguments are old platform, old user name and new platform; the writer sorts them
    // by key, so the last argument comes first.
    EXPECT_EQ(call.content, "{\"platform\":\"VEdor\",\"platformOld\":\"cavlo\",\"usernameOld\":\"u1\"}\n");
    // The prefix is 18 characters long, slash included, and 14 digits follow, 32 in all. The
    // digits themselves are not compared.
    ASSERT_EQ(call.tail.size(), std::string("com.vedor.morvane/").size() + 14);
    EXPECT_EQ(call.tail.substr(0, 18), "com.vedor.morvane/");
    EXPECT_EQ(call.tail.find_first_not_of("0123456789", 18), std::string::npos);
}

TEST_F(AppServicesTest, DeviceReportAndItsAcknowledgement)
{
    // Set before the report is built, because the size goes into "phonepixel" with six decimals.
    StoreUtils::setScreenPointSize(320, 568);
    const std::string report = StoreUtils::shareUtils()->buildDeviceReport();
    Json::Value parsed;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    ASSERT_TRUE(reader->parse(report.data(), report.data() + report.size(), &parsed, &errors));
    ASSERT_EQ(report.back(), '\n');
    const std::string idfa = StoreUtils::shareUtils()->getIDFA();
    MD5 md5;
    // The report's "key" is the MD5 of the identifier directly followed by the salt from game.cfg,
    // in hex.
    const std::string signedText = idfa + "vedorsalt";
    md5.update(signedText.data(), static_cast<unsigned int>(signedText.size()));
    EXPECT_EQ(parsed["key"].asString(), md5.finalize().hexdigest());
    EXPECT_EQ(parsed["idfa"].asString(), idfa);
    EXPECT_EQ(parsed["gamelanguage"].asString(), "zh");
    EXPECT_EQ(parsed["phonepixel"].asString(), "320.000000*568.000000");
    // The display name from SetUp(), form-encoded from UTF-8: three escaped bytes for each
    // character and "+" for the space.
    EXPECT_EQ(parsed["gamename"].asString(), "%E5%A2%A8+%E5%87%A1");
    EXPECT_EQ(parsed["gameversion"].asString(), "1.2.7");
    EXPECT_EQ(parsed["bundleid"].asString(), "com.vedor.morvane");
    EXPECT_EQ(parsed["phoneid"].asString().size(), 72u);
    EXPECT_EQ(parsed["timestamp"].asString(), "1700000000");
    EXPECT_FALSE(parsed.isMember("regchannel"));
    // Numbers travel as texts too, the timestamp included; a member written as a JSON number would
    // fail here.
    for (const std::string& name : parsed.getMemberNames()) {
        EXPECT_TRUE(parsed[name].isString()) << name;
    }
    // Members in ascending key order.
    EXPECT_LT(report.find("\"bundleid\""), report.find("\"device\""));
    EXPECT_LT(report.find("\"idfa\""), report.find("\"key\""));

    // Sent without attribution data: accepted, but not counted as done.
    service.script("pid", {standin::StandInAppService::resText("ok")});
    StoreUtils::shareUtils()->sendIdfa();
    settle();
    ASSERT_EQ(service.calls().size(), 1u);
    EXPECT_EQ(service.calls()[0].urlType, "pid");
    // These 12 characters are the opening brace and the first key, so the body starts with the
    // lowest key, as the report does.
    EXPECT_EQ(service.calls()[0].content.substr(0, 12), "{\"bundleid\":");
    EXPECT_FALSE(info->isSendIdfa());

    // With attribution data and an "ok", the report is done for good.
    info->sendIdfa(report, true);
    settle();
    EXPECT_TRUE(info->isSendIdfa());
    StoreUtils::shareUtils()->sendIdfa();
    settle();
    // Still two: once the report is marked as done, sendIdfa() sends no request.
    EXPECT_EQ(service.calls().size(), 2u);
}
