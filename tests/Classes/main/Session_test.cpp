// The session against the stand-in game server: login framing, replies one
// per frame, the failure paths and the diagnostics files.

#include "SessionTestHarness.h"

#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/IncomingFrameReader.h"
#include "Classes/framework/Singleton.h"
#include "Classes/main/GameSocketSession.h"
#include "Classes/main/ServerConfig.h"
#include "Classes/main/ServerManager.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/framework/uiControl/MMToast.h"
#include "marmot/MMDirector.h"
#include "marmot/MMScheduler.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "tests/support/HeadlessHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <regex>
#include <thread>

using standin::StandInGameServer;
using sessiontest::Harness;

namespace {

using Step = standin::StandInGameServer::Step;

std::string le32(int value)
{
    std::string out;
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((static_cast<uint32_t>(value) >> shift) & 0xFF));
    return out;
}

std::string expectedLogin(bool reconnect)
{
    GameInfo* info = GameInfo::getInstance();
    char buffer[600];
    const std::string platform = ConfigTXT().readString("Platform");
    if (reconnect) {
        std::snprintf(buffer, sizeof buffer,
                      "{\"Command\":\"PlatformLogin\",\"Account\":\"%s\",\"Password\":\"%s\",\"Reconnect\":\"1\","
                      "\"Time\":\"%s\",\"Version\":\"%s\",\"DeviceId\":\"%s\",\"Platform\":\"%s\",\"FightModel\":%d}",
                      "hero01", "s3cret", info->getTempTime().c_str(), info->ShortVersion.c_str(),
                      info->DeviceId.c_str(), platform.c_str(), info->AbFightMode);
    } else {
        std::snprintf(buffer, sizeof buffer,
                      "{\"Command\":\"PlatformLogin\",\"Account\":\"%s\",\"Password\":\"%s\",\"Time\":\"%s\","
                      "\"Version\":\"%s\",\"DeviceId\":\"%s\",\"Platform\":\"%s\",\"FightModel\":%d}",
                      "hero01", "s3cret", info->getTempTime().c_str(), info->ShortVersion.c_str(),
                      info->DeviceId.c_str(), platform.c_str(), info->AbFightMode);
    }
    return buffer;
}

// Connects, and lets the "connected" event send the login command.
void connectAndLogin(Harness& h, int commandsBefore = 0)
{
    GameManager::shareManager()->initConnection("hero01", "s3cret");
    ASSERT_TRUE(h.runUntil("connected", h.count("connected") + 1));
    ASSERT_TRUE(h.server.waitForCommands(static_cast<size_t>(commandsBefore) + 1));
}

}  // namespace

TEST(Session, PlatformLoginArrivesFramedExactlyWithAndWithoutReconnect)
{
    Harness h({"connected", "reconnect"});
    h.withUserController();
    GameInfo* info = GameInfo::getInstance();
    info->setTempTime("20261213120000");
    info->ShortVersion = "1.0.7";
    info->AbFightMode = 0;

    connectAndLogin(h);
    standin::StandInGameServer::Command first = h.server.commands().at(0);
    const std::string plain = expectedLogin(false);
    EXPECT_EQ(first.frame, le32(10000) + le32(static_cast<int>(plain.size())) + plain);
    EXPECT_TRUE(info->getSocketConnect());
    EXPECT_NE(plain.find("\"DeviceId\":\"\""), std::string::npos);
    EXPECT_NE(plain.find("\"FightModel\":0}"), std::string::npos);

    // The server drops the connection: "reconnect" leads to a new attempt
    // whose login carries "Reconnect":"1" between "Password" and "Time".
    h.server.closeConnection();
    ASSERT_TRUE(h.runUntil("reconnect"));
    ASSERT_TRUE(h.runUntil("connected", 2));
    ASSERT_TRUE(h.server.waitForCommands(2));
    const std::string withReconnect = expectedLogin(true);
    EXPECT_EQ(h.server.commands().at(1).frame, le32(10000) + le32(static_cast<int>(withReconnect.size())) + withReconnect);
    EXPECT_EQ(h.server.commands().at(1).connection, 2);

    // The next login without a reConnect has no such key again.
    GameManager::shareManager()->closeSocket();
    connectAndLogin(h, 2);
    EXPECT_EQ(h.server.commands().at(2).line, plain);
}

TEST(Session, LoginValuesAreEscapedAndOrdinaryValuesUnchanged)
{
    const std::string ordinary = GameManager::loginCommand(false, "张三", "pw", "20261213", "1.0", "", "ios", 2);
    EXPECT_EQ(ordinary,
              "{\"Command\":\"PlatformLogin\",\"Account\":\"张三\",\"Password\":\"pw\",\"Time\":\"20261213\","
              "\"Version\":\"1.0\",\"DeviceId\":\"\",\"Platform\":\"ios\",\"FightModel\":2}");
    const std::string hostile =
        GameManager::loginCommand(true, "a\",\"Command\":\"x", "p\\\n", "", "", "", "", 0);
    EXPECT_EQ(hostile,
              "{\"Command\":\"PlatformLogin\",\"Account\":\"a\\\",\\\"Command\\\":\\\"x\",\"Password\":\"p\\\\\\n\","
              "\"Reconnect\":\"1\",\"Time\":\"\",\"Version\":\"\",\"DeviceId\":\"\",\"Platform\":\"\",\"FightModel\":0}");
}

TEST(Session, ScriptedRepliesComeOutOnePerFrameAsNamedNotifications)
{
    Harness h({"connected", "CharacterLogin", "SystemMessage", "ItemUse", "DataUnkownType"});
    h.withUserController();
    Vx::Protocol::SystemMessage notice;
    notice.set_message("maintenance at noon");
    h.server.onCommand("PlatformLogin", std::vector<Step>{Step::makeReply(1, "", 0), Step::makeReply(1007, notice, 0),
                                                          Step::makeReply(61, "item", 500),
                                                          Step::makeReply(1011, "", 1)});
    GameManager::shareManager()->initConnection("hero01", "s3cret");
    ASSERT_TRUE(h.runUntil("connected"));
    ASSERT_TRUE(h.waitQueued(4));
    EXPECT_EQ(h.events.size(), 1u);

    const char* const order[] = {"CharacterLogin", "SystemMessage", "ItemUse", "DataUnkownType"};
    for (size_t i = 0; i < 4; ++i) {
        h.frame();
        ASSERT_EQ(h.events.size(), i + 2) << "one message per frame";
        EXPECT_EQ(h.events.back().name, order[i]);
    }
    EXPECT_EQ(h.events[3].body, "item");
    EXPECT_TRUE(h.hasBox("maintenance at noon"));
    h.frame();
    EXPECT_EQ(h.events.size(), 5u) << "an empty queue dispatches nothing";
    EXPECT_EQ(Socket::reconnectCount(), 0);
}

TEST(Session, NegativeSequenceGivesRemoveLoading)
{
    Harness h({"connected", "removeLoading", "ItemUse"});
    h.withUserController();
    connectAndLogin(h);
    h.server.push(61, std::string("dropped"), -1);
    h.server.push(61, std::string("kept"), 0);
    ASSERT_TRUE(h.runUntil("ItemUse"));
    ASSERT_EQ(h.names(), (std::vector<std::string>{"connected", "removeLoading", "ItemUse"}));
    EXPECT_EQ(h.events[2].body, "kept");
}

TEST(Session, LoginElsewhereFrozenAccountAndKickEndTheReaderAfterQueuing)
{
    struct Case {
        int typeId;
        const char* name;
    };
    for (const Case c : {Case{1002, "AnotherOnline"}, Case{1003, "AccountFrozen"}, Case{1005, "KickedOff"}}) {
        Harness h({"connected", c.name, "CharacterLogin", "reconnect"});
        h.withUserController();
        connectAndLogin(h);
        h.server.push(c.typeId, std::string(), 0);
        h.server.push(1, std::string(), 0);
        h.server.closeConnection();
        ASSERT_TRUE(h.waitQueued(1)) << c.name;
        Socket* socket = GameManager::shareManager()->getSocket();
        const auto end = std::chrono::steady_clock::now() + marmot::test::kFaultWait;
        while (socket->readerRunning() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(socket->readerRunning()) << c.name;
        ASSERT_TRUE(h.server.waitIdle());
        EXPECT_EQ(h.pending(), 1u) << c.name;
        h.frame();
        h.frame();
        EXPECT_EQ(h.names(), (std::vector<std::string>{"connected", c.name})) << c.name;
    }
}

TEST(Session, SixServerClosesGiveReconnectSixTimesTheSeventhNetError)
{
    Harness h({"connected", "reconnect", "netError", "uiQuit"});
    h.withUserController();
    // Every login is answered by closing the connection.
    h.server.onCommand("PlatformLogin", std::vector<Step>{Step::makeClose()});
    GameManager::shareManager()->initConnection("hero01", "s3cret");
    ASSERT_TRUE(h.runUntil("netError", 1, 1000));

    EXPECT_EQ(h.count("reconnect"), 6);
    EXPECT_EQ(h.count("connected"), 7);
    EXPECT_EQ(h.server.connectionCount(), 7);
    EXPECT_FALSE(GameInfo::getInstance()->getSocketConnect());
    // The six reconnects waited 1, 2, 4, 8, 16 and 30 s.
    EXPECT_GE(h.seconds(), 61.0);
    EXPECT_LT(h.seconds(), 61.0 + 6 * 0.5 + 2.0);
    // netError: box, "uiQuit" with "1", loading hidden.
    h.runUntil("uiQuit");
    ASSERT_EQ(h.count("uiQuit"), 1);
    EXPECT_EQ(h.events.back().object, "1");
    EXPECT_TRUE(h.hasBox(Harness::word("ServerBusyReLater")));

    // One diagnostics record per break, each followed by an empty line.
    const std::string records = h.writableFile(" socketException.txt");
    const std::regex line(R"(\d{1,2}  \d{1,2}:\d{1,2}:\d{1,2} SocketException : Illegal operation on an unconnected Socket\n\n)");
    size_t found = 0;
    for (auto it = std::sregex_iterator(records.begin(), records.end(), line); it != std::sregex_iterator(); ++it) {
        ++found;
    }
    EXPECT_EQ(found, 7u) << records;
}

TEST(Session, ReconnectDelaysDoubleFromOneSecondToThirty)
{
    const std::pair<int, float> cases[] = {{-1, 0.0f}, {0, 0.0f}, {1, 1.0f}, {2, 2.0f},  {3, 4.0f},
                                           {4, 8.0f},  {5, 16.0f}, {6, 30.0f}, {7, 30.0f}, {1000, 30.0f}};
    for (const auto& c : cases) EXPECT_EQ(GameManager::reconnectDelay(c.first), c.second) << c.first;
}

TEST(Session, AReconnectWaitsItsDelayOnTheScriptedClock)
{
    Harness h({"connected", "reconnect"});
    h.withUserController();
    connectAndLogin(h);
    // The first failure waits 1 s.
    h.server.closeConnection();
    ASSERT_TRUE(h.waitQueued(1));
    h.frame();
    ASSERT_EQ(h.count("reconnect"), 1);
    ASSERT_EQ(Socket::reconnectCount(), 1);
    EXPECT_TRUE(GameManager::shareManager()->reconnectPending());
    h.frame();  // a new timer lets its first tick pass
    h.advance(0.9f);
    EXPECT_TRUE(GameManager::shareManager()->reconnectPending()) << "not before 1 s";
    EXPECT_EQ(h.server.connectionCount(), 1);
    h.advance(0.2f);
    EXPECT_FALSE(GameManager::shareManager()->reconnectPending());
    ASSERT_TRUE(h.runUntil("connected", 2));
    // The client may see its connect succeed before the server's accept.
    ASSERT_TRUE(h.server.waitForConnections(2));

    // Closing the connection on purpose drops a reconnect still waiting.
    h.server.closeConnection();
    ASSERT_TRUE(h.runUntil("reconnect", 2));
    EXPECT_TRUE(GameManager::shareManager()->reconnectPending());
    GameManager::shareManager()->closeSocket();
    EXPECT_FALSE(GameManager::shareManager()->reconnectPending());
    h.advance(60.0f);
    h.frame();
    EXPECT_EQ(h.server.connectionCount(), 2);
}

namespace {

std::atomic<int64_t> s_millis{0};

int64_t scriptedMillis()
{
    return s_millis.load();
}

}  // namespace

TEST(Session, FailuresAreForgottenOnlyAfterThirtySecondsOfHealthyConnection)
{
    // Two breaks, then a connection that delivers a frame and lives on for a
    // while, then a break: the run of failures goes on unless it lived 30 s.
    for (const int livedMillis : {29999, 30000}) {
        Harness h({"connected", "reconnect", "CharacterLogin"});
        h.withUserController();
        s_millis = 1000000;
        Socket::setClockForTests(scriptedMillis);
        int logins = 0;
        h.server.onCommand("PlatformLogin", [&logins](const standin::StandInGameServer::Command&) {
            ++logins;
            if (logins == 3) return std::vector<Step>{Step::makeReply(1, "", 0)};
            return std::vector<Step>{Step::makeClose()};
        });
        GameManager::shareManager()->initConnection("hero01", "s3cret");
        ASSERT_TRUE(h.runUntil("CharacterLogin", 1, 1000));
        EXPECT_EQ(Socket::reconnectCount(), 2) << "a login reply alone ends no run of failures";
        s_millis += livedMillis;
        h.server.closeConnection();
        ASSERT_TRUE(h.runUntil("reconnect", 3));
        EXPECT_EQ(Socket::reconnectCount(), livedMillis >= 30000 ? 1 : 3) << livedMillis;
    }
}

TEST(Session, AServerThatAnswersTheLoginThenSendsABadFrameIsNotReconnectedToInATightLoop)
{
    Harness h({"connected", "reconnect", "netError", "CharacterLogin"});
    h.withUserController();
    Socket::setClockForTests(scriptedMillis);
    s_millis = 0;
    // Each login gets its reply, then a frame whose length the reader refuses.
    h.server.onCommand("PlatformLogin", std::vector<Step>{Step::makeReply(1, "", 0),
                                                          Step::makeRaw(standin::StandInGameServer::frameHeader(1, -20, 0))});
    GameManager::shareManager()->initConnection("hero01", "s3cret");
    ASSERT_TRUE(h.runUntil("netError", 1, 1000));
    EXPECT_EQ(h.count("reconnect"), 6);
    EXPECT_EQ(h.server.connectionCount(), 7);
    EXPECT_GE(h.seconds(), 61.0) << "the reconnects backed off";
}

// A player whose connection drops every few seconds, but who is signed in
// again after each drop and whose commands are answered, plays on: each
// answered command ends the run of failures, so every drop reconnects after
// 1 s and none ends in "netError" (the seventh did while only 30 s of
// frames ended a run).
TEST(Session, APlayerWhoseConnectionDropsEveryFewSecondsStaysSignedIn)
{
    Harness h({"connected", "reconnect", "netError", "CharacterLogin", "GetFriendsToClient", "uiQuit"});
    h.withUserController();
    s_millis = 1000000;
    Socket::setClockForTests(scriptedMillis);
    h.server.onCommand("PlatformLogin", std::vector<Step>{Step::makeReply(1, "", 0)});
    h.server.onCommand("GetFriends", std::vector<Step>{Step::makeReply(26, "", 0)});
    GameManager::shareManager()->initConnection("hero01", "s3cret");
    for (int drop = 1; drop <= 8; ++drop) {
        ASSERT_TRUE(h.runUntil("CharacterLogin", drop, 1000)) << drop;
        GameManager::shareManager()->sendMessage("GetFriends", false);
        ASSERT_TRUE(h.runUntil("GetFriendsToClient", drop)) << drop;
        // Playing for 5 to 7 s, then the connection drops.
        const float played = 5.0f + static_cast<float>(drop % 3);
        s_millis += static_cast<int64_t>(played * 1000);
        h.advance(played);
        h.server.closeConnection();
        ASSERT_TRUE(h.runUntil("reconnect", drop)) << drop;
        EXPECT_EQ(Socket::reconnectCount(), 1) << drop;
        EXPECT_EQ(GameManager::reconnectDelay(Socket::reconnectCount()), 1.0f) << drop;
    }
    ASSERT_TRUE(h.runUntil("CharacterLogin", 9, 1000));
    EXPECT_EQ(h.count("netError"), 0);
    EXPECT_EQ(h.count("uiQuit"), 0);
    EXPECT_FALSE(h.hasBox(Harness::word("ServerBusyReLater")));
    EXPECT_TRUE(GameInfo::getInstance()->getSocketConnect());
    EXPECT_EQ(h.server.connectionCount(), 9);
}

namespace {

const char* const kRetrying = "暂时无法回到云岭，重试中";
const char* const kUnstable = "您当前的网络不稳定，请稍后重试操作";

// A button of a screen that asks the server for something.
struct AskingButton : marmot::MMObject {
    int taps = 0;
    void on(marmot::MMObject*)
    {
        ++taps;
        GameManager::shareManager()->sendMessage("GetFriends", false);
    }
};

}  // namespace

// A player who keeps tapping while the server is away is reconnected when
// the paced reconnect is due, not later. The connection breaks; for the
// outage every session is then closed at its login (a server starting again
// behind its port), so the reconnects wait 1, 2, 4, 8, 16 and 30 s: they are
// due 1, 3, 7, 15, 31 and 61 s after the break. After an outage of 16 s the
// fifth signs the player in again; against a server that stays down the
// sixth still comes at 61 s. Every 4 s, between the attempts (which show the
// wheel while they connect), the player taps a button that asks the server
// for something: the tap reaches its button, he is told it did not go out,
// and the screen says that the client is reconnecting. Frames of 1/30 s, as
// the client runs; a timer fires on the frame after its time.
TEST(Session, TappingDuringAnOutagePostponesNoReconnect)
{
    const double kDue[] = {1.0, 3.0, 7.0, 15.0, 31.0, 61.0};
    const struct {
        const char* what;
        double outage;     // seconds after the break
        size_t reconnects; // the last one signs in, or the last one looked at
    } cases[] = {{"back after 16 s", 16.0, 5}, {"stays down", 1e9, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h({"connected", "reconnect", "netError", "CharacterLogin", "GetFriendsToClient"});
        h.withUserController();
        s_millis = 1000000;
        Socket::setClockForTests(scriptedMillis);
        auto serverUp = std::make_shared<std::atomic<bool>>(true);
        h.server.onCommand("PlatformLogin", [serverUp](const standin::StandInGameServer::Command&) {
            if (serverUp->load()) return std::vector<Step>{Step::makeReply(1, "", 0)};
            return std::vector<Step>{Step::makeClose()};
        });
        h.server.onCommand("GetFriends", std::vector<Step>{Step::makeReply(26, "", 0)});
        auto* button = new AskingButton();
        marmot::MMMenuItem* item = marmot::MMMenuItem::create(button, menu_selector(AskingButton::on));
        item->setContentSize(marmot::MMSize(200, 80));
        item->setPosition(marmot::MMPoint(320, 150));
        marmot::MMMenu* menu = marmot::MMMenu::create(item, nullptr);
        menu->setPosition(marmot::MMPoint(0, 0));
        // A screen under it, so the picture shows the note against one.
        h.kit.scene()->addChild(marmot::MMLayerColor::create(marmot::mmc4(96, 128, 160, 255)), -1);
        h.kit.scene()->addChild(menu);
        const auto tap = [&h] { h.kit.tap(320, 150); };

        GameManager::shareManager()->initConnection("hero01", "s3cret");
        ASSERT_TRUE(h.runUntil("CharacterLogin"));
        tap();
        ASSERT_TRUE(h.runUntil("GetFriendsToClient"));
        EXPECT_FALSE(h.showsText(kRetrying));

        serverUp->store(false);
        const double brokeAt = h.seconds();
        const size_t connectionsBefore = static_cast<size_t>(h.server.connectionCount());
        const int loginsBefore = h.count("CharacterLogin");
        h.server.closeConnection();
        const double lastDue = kDue[c.reconnects - 1];
        std::vector<double> reconnects;  // when each new connection came, after the break
        double signedInAt = -1.0;
        double nextTap = 2.0;
        for (double since = 0.0; since < lastDue + 3.0; since = h.seconds() - brokeAt) {
            if (since >= c.outage) serverUp->store(true);
            if (since >= nextTap && signedInAt < 0 && since < lastDue) {
                nextTap += 4.0;
                Singleton<MMToast>::getInstance()->complete();
                const int before = button->taps;
                tap();
                EXPECT_EQ(button->taps, before + 1) << "the tap at " << since << " s reached no button";
                EXPECT_EQ(h.toast(), kUnstable) << "the tap at " << since << " s";
                EXPECT_TRUE(h.showsText(kRetrying)) << "at " << since << " s";
                if (nextTap == 6.0 && c.outage < 100.0) {
                    h.kit.frame(0.0);
                    h.kit.screenshot("screenshots/session/reconnecting-tapped.png");
                }
            }
            h.advance(1.0f / 30.0f);
            // The director's timers and actions (the toast's), undrawn, and
            // the clock a person's taps are measured on.
            marmot::MMDirector::sharedDirector()->getScheduler()->update(1.0f / 30.0f);
            marmot::test::HeadlessHarness::advanceClock(1.0 / 30.0);
            s_millis += 33;
            while (static_cast<size_t>(h.server.connectionCount()) > connectionsBefore + reconnects.size())
                reconnects.push_back(h.seconds() - brokeAt);
            if (signedInAt < 0 && h.count("CharacterLogin") > loginsBefore) signedInAt = h.seconds() - brokeAt;
        }
        ASSERT_EQ(reconnects.size(), c.reconnects);
        for (size_t i = 0; i < c.reconnects; ++i) {
            EXPECT_GE(reconnects[i], kDue[i] - 0.1) << "reconnect " << i + 1;
            EXPECT_LE(reconnects[i], kDue[i] + 2.0) << "reconnect " << i + 1;
        }
        if (c.outage < lastDue) {
            EXPECT_GE(signedInAt, lastDue - 0.1);
            EXPECT_LE(signedInAt, lastDue + 2.0);
            EXPECT_FALSE(h.showsText(kRetrying)) << "the client is back";
            EXPECT_EQ(h.count("netError"), 0);
            // The next tap goes out and is answered.
            const int answered = h.count("GetFriendsToClient");
            tap();
            EXPECT_TRUE(h.runUntil("GetFriendsToClient", answered + 1));
        } else {
            // The seventh break in a row: the client gives up, and says so.
            EXPECT_LT(signedInAt, 0.0);
            EXPECT_EQ(h.count("netError"), 1);
            EXPECT_FALSE(h.showsText(kRetrying)) << "nothing reconnects any more";
        }
        button->release();
    }
}

// A server that breaks every session before the player's first command is
// answered (at once after the login's reply, or when the first command
// comes) is asked again as slowly as ever: after 1, 2 and 4 s, so four
// connections in the first 10 s, whatever the player sends.
TEST(Session, AServerThatBreaksEverySessionBeforeAnsweringACommandIsStillPaced)
{
    const struct {
        const char* what;
        std::vector<Step> login;
        std::vector<Step> command;
    } cases[] = {
        {"right after the login's reply", {Step::makeReply(1, "", 0), Step::makeClose()}, {}},
        {"at the first command", {Step::makeReply(1, "", 0)}, {Step::makeClose()}},
    };
    for (const auto& c : cases) {
        Harness h({"connected", "reconnect", "netError", "CharacterLogin"});
        h.withUserController();
        s_millis = 1000000;
        Socket::setClockForTests(scriptedMillis);
        h.server.onCommand("PlatformLogin", c.login);
        h.server.onCommand("GetFriends", c.command);
        GameManager::shareManager()->initConnection("hero01", "s3cret");
        int logins = 0;
        while (h.seconds() < 10.0) {
            if (h.count("CharacterLogin") > logins) {
                // The player asks for something as soon as he is in.
                logins = h.count("CharacterLogin");
                GameManager::shareManager()->sendMessage("GetFriends", false);
            }
            h.advance(0.25f);
            s_millis += 250;
        }
        EXPECT_EQ(h.server.connectionCount(), 4) << c.what;
        EXPECT_GE(logins, 3) << c.what;
        EXPECT_EQ(Socket::reconnectCount(), 4) << c.what;
        EXPECT_EQ(h.count("netError"), 0) << c.what;
    }
}

TEST(Session, TheSignInAfterANetErrorStartsAFreshRunOfFailures)
{
    Harness h({"connected", "reconnect", "netError"});
    h.withUserController();
    h.server.onCommand("PlatformLogin", std::vector<Step>{Step::makeClose()});
    GameManager::shareManager()->initConnection("hero01", "s3cret");
    ASSERT_TRUE(h.runUntil("netError", 1, 1000));
    ASSERT_EQ(Socket::reconnectCount(), 7);

    // The player signs in again: a new session, whose first break reconnects
    // after 1 s, and whose login is no reconnect.
    h.server.onCommand("PlatformLogin", std::vector<Step>{});
    GameManager::shareManager()->initConnection("hero01", "s3cret");
    EXPECT_EQ(Socket::reconnectCount(), 0);
    ASSERT_TRUE(h.runUntil("connected", 8));
    ASSERT_TRUE(h.server.waitForCommands(8));
    EXPECT_EQ(h.server.commands().back().line.find("Reconnect"), std::string::npos);
}

TEST(Session, FailedConnectGivesNetErrorThenConnectErrorAndARecord)
{
    Harness h({"netError", "connectError", "connected"});
    int closedPort;
    {
        standin::StandInGameServer gone;
        closedPort = gone.port();
    }
    GameInfo::getInstance()->setServerPort(closedPort);
    GameManager::shareManager()->initConnection("hero01", "s3cret");
    ASSERT_TRUE(h.runUntil("connectError"));
    EXPECT_EQ(h.names(), (std::vector<std::string>{"netError", "connectError"}));
    EXPECT_FALSE(GameManager::shareManager()->isConnect());
    const std::regex record(R"(\d{1,2}  \d{1,2}:\d{1,2}:\d{1,2} connect SocketException : Server refused the Connection\n\n)");
    EXPECT_TRUE(std::regex_match(h.writableFile(" connectSocketException.txt"), record))
        << h.writableFile(" connectSocketException.txt");
}

TEST(Session, BrokenFramesAreSurvivedThroughTheReconnectPath)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool thenClose;
    };
    const Case cases[] = {
        {"truncated frame", standin::StandInGameServer::frame(1, std::string(100, 'x')).substr(0, 60), true},
        {"garbage header", std::string("\xff\xfe\xfd\xfc\x01\x02\x03\x04\xff\xff\xff\x8f\x10\x20\x30\x40\x00\x00\x00\x00", 20), false},
        {"2 GB length", standin::StandInGameServer::frameHeader(1, 0x7FFFFFFF, 0), false},
        {"negative length", standin::StandInGameServer::frameHeader(1, -20, 0), false},
    };
    for (const Case& c : cases) {
        Harness h({"connected", "reconnect", "CharacterLogin"});
        h.withUserController();
        connectAndLogin(h);
        h.server.pushRaw(c.bytes);
        if (c.thenClose) h.server.closeConnection();
        ASSERT_TRUE(h.runUntil("reconnect")) << c.what;
        EXPECT_EQ(h.count("CharacterLogin"), 0) << c.what;
        EXPECT_FALSE(GameInfo::getInstance()->getSocketConnect()) << c.what;
        EXPECT_NE(h.writableFile(" socketException.txt").find("SocketException : "), std::string::npos) << c.what;
    }
}

namespace {

// Waits for the socket's reader (another thread) until `ready` holds; false
// only after a wait that a fault alone reaches.
template <typename Ready>
bool readerReached(Ready ready)
{
    const auto end = std::chrono::steady_clock::now() + marmot::test::kFaultWait;
    while (!ready(Socket::traffic())) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The reader has waited at least twice more for a frame's missing bytes
// than `before` records: it has looked at the clock since it was moved.
bool readerLookedAgain(const Socket::Traffic& before)
{
    return readerReached([&before](const Socket::Traffic& t) { return t.idleWithinFrame >= before.idleWithinFrame + 2; });
}

}  // namespace

// The server stops writing inside a frame's body and the connection stays
// open and silent. A body that keeps coming, a byte every 2 s, is read whole;
// one that brings nothing for 3 s is a break: the client closes the
// connection and reconnects, and the bytes it read of that frame are dropped
// (the next session's replies read as themselves). Time is the connection's
// scripted clock.
TEST(Session, AFrameThatStopsInsideItsBodyIsABreakAfterThreeSilentSeconds)
{
    Harness h({"connected", "reconnect", "CharacterLogin", "GetFriendsToClient"});
    h.withUserController();
    s_millis = 1000000;
    Socket::setClockForTests(scriptedMillis);
    h.server.onCommand("PlatformLogin", std::vector<Step>{Step::makeReply(1, "", 0)});
    GameManager::shareManager()->initConnection("hero01", "s3cret");
    ASSERT_TRUE(h.runUntil("CharacterLogin"));

    Vx::Protocol::GetFriends friends;
    friends.set_count(1);
    Vx::Protocol::Others* one = friends.add_friendlist();
    one->set_id(4242);
    one->set_name("friend of the test");
    one->set_level(12);
    one->set_rank(3);
    const std::string body = friends.SerializeAsString();
    const std::string frame = standin::StandInGameServer::frame(26, body);

    // Slow but never silent for 3 s: the body's first bytes 2 s apart, each
    // pushed once the reader has waited for it and seen the time move on.
    uint64_t read = Socket::traffic().bytesRead;
    h.server.pushRaw(frame.substr(0, 21));
    read += 21;
    ASSERT_TRUE(readerReached([read](const Socket::Traffic& t) { return t.bytesRead >= read; }));
    for (size_t at = 21; at < 24; ++at) {
        ASSERT_TRUE(readerLookedAgain(Socket::traffic()));
        s_millis += 2000;
        ASSERT_TRUE(readerLookedAgain(Socket::traffic()));
        h.server.pushRaw(frame.substr(at, 1));
        ++read;
        ASSERT_TRUE(readerReached([read](const Socket::Traffic& t) { return t.bytesRead >= read; }));
    }
    h.server.pushRaw(frame.substr(24));
    read += frame.size() - 24;
    ASSERT_TRUE(h.runUntil("GetFriendsToClient"));
    EXPECT_EQ(h.events.back().body, body);
    EXPECT_EQ(h.count("reconnect"), 0);

    // Cut off: the header and 5 bytes of the body, then nothing.
    h.server.pushRaw(frame.substr(0, 25));
    read += 25;
    ASSERT_TRUE(readerReached([read](const Socket::Traffic& t) { return t.bytesRead >= read; }));
    ASSERT_TRUE(readerLookedAgain(Socket::traffic()));
    const int64_t cutAt = s_millis.load();
    s_millis += Socket::kFrameStallMillis - 100;
    ASSERT_TRUE(readerLookedAgain(Socket::traffic()));
    EXPECT_EQ(h.pending(), 0u) << "2.9 s of silence is no break yet";
    EXPECT_TRUE(GameInfo::getInstance()->getSocketConnect());
    s_millis += 100;
    // The reader notices on its next look at the clock.
    ASSERT_TRUE(h.waitQueued(1));
    ASSERT_TRUE(h.runUntil("reconnect"));
    std::printf("state: frame cut off: reconnect queued %.1f s (connection clock) after the last byte\n",
                static_cast<double>(s_millis.load() - cutAt) / 1000.0);
    EXPECT_NE(h.writableFile(" socketException.txt").find("SocketException : Frame cut off: no byte for 3 s inside a frame"),
              std::string::npos);

    // The next session: its frames are read as themselves, none taken for
    // the rest of the cut body.
    ASSERT_TRUE(h.runUntil("CharacterLogin", 2));
    h.server.pushRaw(frame);
    ASSERT_TRUE(h.runUntil("GetFriendsToClient", 2));
    EXPECT_EQ(h.events.back().body, body);
    EXPECT_EQ(h.count("reconnect"), 1);
}

TEST(Session, CommandsAreFramedAndHttpIsNeverSent)
{
    Harness h({"connected", "DataNewPlayerGuide"});
    h.withUserController();
    connectAndLogin(h);
    GameManager* manager = GameManager::shareManager();
    manager->sendMessage("Login 7");
    manager->sendMessage("Login 7", true);
    manager->sendMessage("GET HTTP/1.1");
    manager->sendMessage("fetch http page");
    ASSERT_TRUE(h.server.waitForCommands(4));
    const auto commands = h.server.commands();
    EXPECT_EQ(commands[1].frame, std::string("\x10\x27\x00\x00\x0a\x00\x00\x00-1 Login 7", 18));
    EXPECT_EQ(commands[2].frame, std::string("\x10\x27\x00\x00\x09\x00\x00\x00" "0 Login 7", 17));
    EXPECT_EQ(commands[3].line, "-1 fetch http page");
    EXPECT_GT(GameInfo::getInstance()->getLastConnectTime(), 0);

    // Not marked connected: ordinary commands only show the indicator,
    // background ones still go.
    GameInfo::getInstance()->setSocketConnect(false);
    Harness::loading()->removeLoading();
    manager->sendMessage("Ordinary 1");
    EXPECT_TRUE(h.loadingShown());
    Harness::loading()->removeLoading();
    manager->sendMessage("Background 2", true);
    EXPECT_TRUE(h.loadingShown());
    ASSERT_TRUE(h.server.waitForCommands(5));
    EXPECT_EQ(h.server.commands().back().line, "0 Background 2");

    // While the guide runs nothing is sent and no indicator is shown.
    GameInfo::getInstance()->setIsNew(true);
    Harness::loading()->removeLoading();
    manager->sendMessage("Guided 3");
    EXPECT_EQ(h.count("DataNewPlayerGuide"), 1);
    EXPECT_FALSE(h.loadingShown());
    GameInfo::getInstance()->setIsNew(false);

    manager->creatAccount("Ling", 1);
    manager->creatAccount("Ling", 2);
    ASSERT_TRUE(h.server.waitForCommands(7));
    EXPECT_EQ(h.server.commands()[5].line, "-1 CreateCharacter Ling 10901");
    EXPECT_EQ(h.server.commands()[6].line, "-1 CreateCharacter Ling 10902");
    EXPECT_EQ(GameInfo::getInstance()->CreateName, "Ling");
}

TEST(Session, AHttpCommandHidesTheLoadingIndicator)
{
    Harness h;
    Harness::loading()->addLoading(true, false, false);
    ASSERT_TRUE(h.loadingShown());
    Socket socket(GameSocketSession::shared());
    socket.send("x HTTP", false, false);
    EXPECT_FALSE(h.loadingShown());
}

TEST(Session, LargeFramesAreWrittenWhole)
{
    Harness h({"connected"});
    // A line far past any the game sends, which its server is to read whole.
    standin::StandInGameServer::Bounds bounds = h.server.bounds();
    bounds.line = 4 << 20;
    h.server.setBounds(bounds);
    h.withUserController();
    connectAndLogin(h);
    const std::string big(3 * 1024 * 1024, 'a');
    GameManager::shareManager()->sendMessage(big);
    ASSERT_TRUE(h.server.waitForCommands(2));
    EXPECT_EQ(h.server.commands()[1].line, "-1 " + big);
    EXPECT_EQ(h.server.commands()[1].declaredLength, static_cast<int>(big.size() + 3));
}

TEST(Session, AWriteFailureTakesTheReconnectPathOnce)
{
    Harness h({"connected", "KickedOff", "reconnect"});
    h.withUserController();
    connectAndLogin(h);
    // Only "reconnect" is recorded from here on; nothing acts on the kick.
    h.dropUserController();
    // The reader ends after a kick, so only the write can notice the break.
    h.server.push(1005, std::string(), 0);
    Socket* socket = GameManager::shareManager()->getSocket();
    ASSERT_TRUE(h.waitQueued(1));
    while (socket->readerRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    h.server.closeConnection();
    ASSERT_TRUE(h.server.waitIdle());
    const std::string chunk(256 * 1024, 'w');
    for (int i = 0; i < 50 && h.pending() <= 1; ++i) socket->send(chunk, false, false);
    ASSERT_TRUE(h.runUntil("reconnect"));
    for (int i = 0; i < 5; ++i) socket->send(chunk, false, false);
    h.frame();
    EXPECT_EQ(h.count("reconnect"), 1);
    EXPECT_EQ(h.pending(), 0u);
}

TEST(Session, NothingSignsInAgainAfterASessionEndingNotice)
{
    struct Case {
        int typeId;
        const char* name;
        bool isOther;  // "AnotherOnline" ends the session only while IsOther is set
        bool ends;
    };
    const Case cases[] = {{1003, "AccountFrozen", false, true},
                          {1005, "KickedOff", false, true},
                          {1002, "AnotherOnline", true, true},
                          {1002, "AnotherOnline", false, false}};
    for (const Case& c : cases) {
        Harness h({"connected", c.name, "reconnect"});
        h.withUserController();
        GameInfo::getInstance()->setIsOther(c.isOther);
        connectAndLogin(h);
        h.server.push(c.typeId, std::string(), 0);
        ASSERT_TRUE(h.runUntil(c.name)) << c.name;
        EXPECT_EQ(GameManager::shareManager()->sessionEnded(), c.ends) << c.name;
        h.server.closeConnection();
        ASSERT_TRUE(h.server.waitIdle());

        // Later commands, and a broken connection reported afterwards, sign
        // nobody in again.
        GameManager* manager = GameManager::shareManager();
        const std::string chunk(256 * 1024, 'w');
        for (int i = 0; i < 50 && h.count("reconnect") == 0; ++i) {
            manager->sendMessage(chunk);
            manager->sendMessage(chunk, true);
            if (h.pending() > 0) h.frame();
        }
        MessageHandler::shareMessageHandler()->postEvent("reconnect");
        for (int i = 0; i < 10; ++i) h.advance(10.0f);
        h.frame();
        if (!c.ends) {
            // The notice that a time-out reconnect provokes is not an ending.
            EXPECT_TRUE(h.server.waitForConnections(2)) << c.name;
            continue;
        }
        EXPECT_EQ(h.server.connectionCount(), 1) << c.name;
        EXPECT_EQ(h.server.commands().size(), 1u) << c.name << ": only the login was sent";
        EXPECT_EQ(manager->getSocket(), nullptr) << c.name;

        // The player's own sign-in starts a new session.
        connectAndLogin(h, 1);
        EXPECT_FALSE(manager->sessionEnded());
        EXPECT_EQ(h.server.connectionCount(), 2) << c.name;
        EXPECT_EQ(h.server.commands().back().line.find("Reconnect"), std::string::npos) << c.name;
    }
}

TEST(Session, ReplacingTheConnectionClosesTheOldOne)
{
    Harness h({"connected", "reconnect"});
    h.withUserController();
    connectAndLogin(h);
    GameManager::shareManager()->initConnection("hero01", "s3cret");
    ASSERT_TRUE(h.runUntil("connected", 2));
    ASSERT_TRUE(h.server.waitForConnections(2));
    const auto end = std::chrono::steady_clock::now() + marmot::test::kFaultWait;
    while (h.server.openConnectionCount() != 1 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(h.server.openConnectionCount(), 1);
    h.frame();
    EXPECT_EQ(h.count("reconnect"), 0) << "closing on purpose is not a failure";
}

TEST(Session, CloseDuringABlockedReadLeavesNoRecordAndNoEvent)
{
    Harness h({"connected", "reconnect", "netError"});
    h.withUserController();
    connectAndLogin(h);
    GameManager::shareManager()->closeSocket();
    EXPECT_EQ(GameManager::shareManager()->getSocket(), nullptr);
    h.frame();
    h.frame();
    EXPECT_EQ(h.names(), (std::vector<std::string>{"connected"}));
    EXPECT_EQ(h.writableFile(" socketException.txt"), "");
}

TEST(Session, ChosenServerComesFromTheServerList)
{
    Harness h;
    ServerManager* servers = Singleton<ServerManager>::getInstance();
    servers->queryServices();
    auto* entry = ServerConfig::create();
    entry->setKey("2");
    entry->setServerIP("127.0.0.1");
    entry->setServerPort(std::to_string(h.server.port()));
    entry->setServerId("s-42");
    servers->addServiceInfo(entry);
    GameInfo::getInstance()->setServerPort(1);

    marmot::MMUserDefault::sharedUserDefault()->setStringForKey("s1", "2");
    Socket chosen(GameSocketSession::shared());
    chosen.chooseServer();
    EXPECT_EQ(chosen.host(), "127.0.0.1");
    EXPECT_EQ(chosen.port(), h.server.port());
    EXPECT_EQ(GameInfo::getInstance()->ServerId, "s-42");

    // A key that names no entry falls back to the session's address.
    marmot::MMUserDefault::sharedUserDefault()->setStringForKey("s1", "9");
    Socket fallback(GameSocketSession::shared());
    fallback.chooseServer();
    EXPECT_EQ(fallback.port(), 1);

    // A port outside 1-65535 is refused, not cut to 16 bits: no connection.
    marmot::MMUserDefault::sharedUserDefault()->setStringForKey("s1", "2");
    for (const std::string& port : {std::to_string(h.server.port() + 65536), std::string("0"), std::string("-1"),
                                   std::string("99999999999")}) {
        entry->setServerPort(port);
        Socket refused(GameSocketSession::shared());
        testing::internal::CaptureStdout();
        EXPECT_FALSE(refused.login()) << port;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("server 2 refused: port \"" + port + "\" is outside 1-65535"), std::string::npos) << log;
        EXPECT_FALSE(refused.hasConnection()) << port;
    }
    Singleton<ServerManager>::release();
}

// 30 s after an attempt began, the ring goes unless the attempt brought a
// connection whose login the server answered: a server that took the
// connection and never answered the login holds the player no longer than
// one that took none. (A login answered without naming him is given up
// sooner, when the connection's wait runs out: UnnamedLoginTest.)
TEST(Session, ConnectTimeOutHidesTheIndicatorUnlessTheLoginWasAnswered)
{
    int closedPort;
    {
        standin::StandInGameServer gone;
        closedPort = gone.port();
    }
    const struct {
        const char* what;
        bool reachable;
        bool answered;
        bool shownAt29;  // the ring, just before the 30-second check
    } cases[] = {
        {"no connection", false, false, true},
        {"connected, the login unanswered", true, false, true},
        {"connected, the login answered", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h({"connectError", "connected", "CharacterLogin"});
        if (c.answered) {
            h.withUserController();
            h.server.onCommand("PlatformLogin", std::vector<Step>{Step::makeReply(1, "", 0)});
        }
        if (!c.reachable) GameInfo::getInstance()->setServerPort(closedPort);
        GameManager::shareManager()->initConnection("hero01", "s3cret");
        if (c.answered) {
            ASSERT_TRUE(h.runUntil("CharacterLogin"));
            // The player's record and state came with it, as the character controller notes.
            GameInfo::getInstance()->setPlayerNamed(true);
            GameInfo::getInstance()->setPlayerStateCame(true);
        } else {
            ASSERT_TRUE(h.waitQueued(1));
            // Outcome known; the events stay queued (no frame of 1/30 s dispatches them).
            const auto end = std::chrono::steady_clock::now() + marmot::test::kFaultWait;
            while (h.pending() < (c.reachable ? 1u : 2u) && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            h.frame();  // the new timer's first tick passes
        }
        EXPECT_EQ(GameManager::shareManager()->isConnect(), c.reachable);
        // Shown again without a time-out of its own, so only the connection's
        // 30-second check can hide it.
        Harness::loading()->removeLoading();
        Harness::loading()->addLoading(false, false, false);
        h.advance(29.0f - static_cast<float>(h.seconds()));
        EXPECT_EQ(h.loadingShown(), c.shownAt29);
        h.advance(1.5f);
        h.advance(1.5f);
        h.advance(5.0f);
        EXPECT_EQ(h.loadingShown(), c.answered);
    }
}
