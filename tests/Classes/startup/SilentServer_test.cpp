// A game server that goes silent never leaves the player waiting for ever.
// The login over the game connection and the hero creation request, each
// under the loading ring, end in their time-outs however the silence comes:
// no connection accepted, a connection accepted and never answered, a reply
// that stops part-way. A connection attempt's ring ends after 8 s with the
// retrying toast; a request's after 4 s with the unstable-network toast, and
// the next one that runs out reconnects; a reply cut off is a break after 3
// silent seconds, and the client reconnects. Each time the player taps again
// afterwards, through the window, and gets in. Time is the game's: frames of
// 1/30 s, the connection's clock scripted with them.

#include "tests/Classes/startup/StartupFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/Socket.h"
#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/main/ServerConfig.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/uiMain/UILoading.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/platform/linux/MMScreenshot.h"
#include "marmot/support/MMNotificationCenter.h"
#include "tests/support/Waits.h"

using namespace startuptest;
using standin::StandInGameServer;
using standin::WorldCharacter;
using marmot::test::waitUntil;

namespace {

const char* const kRetrying = "暂时无法回到云岭，重试中";
const char* const kUnstable = "您当前的网络不稳定，请稍后重试操作";

std::atomic<int64_t> s_millis{1000000};
// Set once the server has written a reply cut off part way, with the
// scripted time it did.
std::atomic<bool> s_cutWritten{false};
std::atomic<int64_t> s_cutAt{0};
int64_t scriptedMillis()
{
    return s_millis.load();
}

// A port on 127.0.0.1 that completes no connection: the one place of its
// backlog is taken by a connection nobody accepts, so the kernel drops every
// further opening and a connect waits. Closed, it refuses the waiting one.
class SilentPort {
public:
    SilentPort()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_listener, 0) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(m_filler, reinterpret_cast<sockaddr*>(&address), size) != 0) m_port = 0;
    }
    ~SilentPort()
    {
        ::close(m_filler);
        ::close(m_listener);
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    int port() const { return m_port; }

private:
    int m_listener = -1;
    int m_filler = -1;
    int m_port = 0;
};

enum class Silence { kNoConnect, kNoAnswer, kCutReply };

class SilentServerTest : public StartupTest, public ::testing::WithParamInterface<Silence> {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        // These waits are played on the scripted clocks against a connection
        // thread and a server that answer in real time, and were made with
        // every frame filled: a frame drawn out of sight takes a fiftieth of
        // that real time, and the waits it paces then fail.
        drawsEveryFrame = true;
        s_millis = 1000000;
        s_cutWritten = false;
        Socket::setClockForTests(scriptedMillis);
    }
    void TearDown() override
    {
        StartupTest::TearDown();
        Socket::resetForTests();
    }

    // One frame of 1/30 s of the game's time, the connection's clock moved
    // with it. The HTTP transfers sent so far finish first, and, unless a
    // connection attempt is meant to hang, the attempt under way and the
    // server's answers too. A toast that comes is noted (and taken away, so
    // that the next one shows as new).
    void frame()
    {
        EXPECT_TRUE(marmot::extension::MMHttpClient::getInstance()->waitForTransfers(marmot::test::kFaultWaitMs));
        if (!m_hangingAttempt) {
            EXPECT_TRUE(waitUntil([] { return Socket::traffic().attempts == 0; }));
            EXPECT_TRUE(world->gameServer().waitIdle());
        }
        harness->frame(1.0 / 30);
        s_millis += 1000 / 30;
        m_seconds += 1.0 / 30;
        // A reply cut off part way is a break once the stall's time has
        // passed on the scripted clock; the reader looks at that clock only
        // every slice of real time, so from then on each frame waits until
        // the reader has either broken off or looked at the clock again,
        // rather than racing ahead of it.
        if (s_cutWritten.load() && s_millis.load() >= s_cutAt.load() + Socket::kFrameStallMillis) {
            const uint64_t idle = Socket::traffic().idleWithinFrame;
            EXPECT_TRUE(waitUntil([idle] {
                const Socket::Traffic now = Socket::traffic();
                return !now.reading || now.idleWithinFrame > idle;
            }));
            if (!Socket::traffic().reading) s_cutWritten = false;
        }
        MMToast* toast = Singleton<MMToast>::getInstance();
        if (toast->getParent() != nullptr) {
            m_toasts.push_back(toast->getText());
            m_toastAt.push_back(m_seconds);
            if (m_shot != nullptr) {
                harness->frame(0.0);
                const std::string folder = "screenshots/silent-server";
                std::filesystem::create_directories(folder);
                EXPECT_TRUE(marmot::MMScreenshot::writePNG(folder + "/" + m_shot + ".png", harness->lastFrame(), 640, 960));
                m_shot = nullptr;
            }
            toast->complete();
        }
    }
    // Frames until `done`; false after `seconds` of the game's time.
    bool play(const std::function<bool()>& done, double seconds)
    {
        const double end = m_seconds + seconds;
        while (!done()) {
            if (m_seconds > end) return false;
            frame();
        }
        return true;
    }
    static bool ringShown() { return Singleton<UILoading>::getInstance()->isShowing(); }
    LoginPanel* login() { return loginScreen(); }
    HeroCreatePanel* heroCreation()
    {
        return dynamic_cast<HeroCreatePanel*>(main()->getChildByTag(UIMain::kHeroCreateTag));
    }
    // The toasts since `from` (an index of the toasts noted).
    std::vector<std::string> toastsSince(size_t from) const
    {
        return std::vector<std::string>(m_toasts.begin() + static_cast<long>(from), m_toasts.end());
    }

    // The chosen server's entry of the list, as the connection reads it.
    static ServerConfig* chosenServer()
    {
        const std::string key = marmot::MMUserDefault::sharedUserDefault()->getStringForKey("s1");
        return dynamic_cast<ServerConfig*>(Singleton<ServerManager>::getInstance()->getServerDic()->objectForKey(key));
    }

    // The world's answer to `verb` (the login, the hero creation), silent
    // while m_silent holds: the server reads the command and answers
    // nothing, or (`cut`) the first half of its answer's first frame.
    void silenceThe(const char* verb, bool cut)
    {
        standin::StandInGameServer& server = world->gameServer();
        const standin::StandInGameServer::Responder answer = server.responder(verb);
        ASSERT_TRUE(answer) << verb;
        auto silent = m_silent;
        server.onCommand(verb, [answer, silent, cut](const standin::StandInGameServer::Command& command) {
            std::vector<standin::StandInGameServer::Step> steps = answer(command);
            if (!silent->load()) return steps;
            if (!cut || steps.empty()) return std::vector<standin::StandInGameServer::Step>{};
            const standin::StandInGameServer::Reply& reply = steps.front().reply;
            const std::string frame = standin::StandInGameServer::frame(reply.typeId, reply.body, reply.sequence);
            s_cutAt = s_millis.load();
            s_cutWritten = true;
            return std::vector<standin::StandInGameServer::Step>{standin::StandInGameServer::Step::makeRaw(frame.substr(0, frame.size() / 2))};
        });
    }

    double m_seconds = 0;
    std::vector<std::string> m_toasts;
    std::vector<double> m_toastAt;
    const char* m_shot = nullptr;
    bool m_hangingAttempt = false;
    std::shared_ptr<std::atomic<bool>> m_silent = std::make_shared<std::atomic<bool>>(true);
};

const char* name(Silence silence)
{
    switch (silence) {
    case Silence::kNoConnect: return "NoConnectionAccepted";
    case Silence::kNoAnswer: return "ConnectedAndNeverAnswered";
    case Silence::kCutReply: return "AReplyCutOffPartWay";
    }
    return "";
}

// The login: the guest's first sign-in (the account service's answer under
// the ring, then the connection attempt), the server silent at its point.
TEST_P(SilentServerTest, TheLoginEndsInItsTimeOutAndTheNextTapGetsIn)
{
    const Silence silence = GetParam();
    toTheLoginScreen();
    std::unique_ptr<SilentPort> nowhere;
    std::string worldPort;
    if (silence == Silence::kNoConnect) {
        nowhere.reset(new SilentPort());
        ASSERT_GT(nowhere->port(), 0);
        worldPort = chosenServer()->getServerPort();
        chosenServer()->setServerPort(std::to_string(nowhere->port()));
        m_hangingAttempt = true;
    } else {
        silenceThe("PlatformLogin", silence == Silence::kCutReply);
    }
    standin::StandInGameServer& server = world->gameServer();
    const int connectionsBefore = server.connectionCount();

    // The guest button, its question answered.
    tap(itemFor(login(), login(), login(), "onGuest"));
    harness->frame(1.0 / 30);
    MessageBox* box = findNode<MessageBox>(harness->director()->getRunningScene());
    ASSERT_NE(box, nullptr);
    const size_t toastsBefore = m_toasts.size();
    m_shot = name(silence);
    tap(itemFor(box, box, box, "sure"));
    const double tapped = m_seconds;
    // The account service answers; the connection attempt starts under the ring.
    ASSERT_TRUE(play([] { return GameManager::shareManager()->getSocket() != nullptr; }, 10));
    const double attempt = m_seconds;
    EXPECT_TRUE(ringShown());

    // The wait ends by itself: the ring goes, and the player is told.
    const bool ended = play([] { return !ringShown(); }, 60);
    const double ringGone = m_seconds;
    ASSERT_TRUE(ended) << "the ring still showed " << m_seconds - attempt << " s after the attempt began";
    std::printf("silence: %s: the ring went %.2f s after the connection attempt began (%.2f s after the tap)\n",
                name(silence), ringGone - attempt, ringGone - tapped);
    if (silence == Silence::kCutReply) {
        // A break: the client reconnects, and says so while it waits.
        EXPECT_LE(ringGone - attempt, 3.5);
        EXPECT_TRUE(GameManager::shareManager()->reconnecting());
        EXPECT_TRUE(Singleton<UILoading>::getInstance()->isReconnectingShown());
    } else {
        EXPECT_NEAR(ringGone - attempt, UILoading::kConnectionSeconds, 0.1);
        ASSERT_FALSE(m_toasts.size() == toastsBefore) << "no toast";
        EXPECT_EQ(toastsSince(toastsBefore), std::vector<std::string>{kRetrying});
    }

    // The player taps the guest button again, through the window; the server
    // answers now.
    m_silent->store(false);
    if (nowhere) chosenServer()->setServerPort(worldPort);
    frame();
    tap(itemFor(login(), login(), login(), "onGuest"));
    // The attempt given up by the new one ends at once.
    m_hangingAttempt = false;
    ASSERT_TRUE(play([&] { return heroCreation() != nullptr; }, 30)) << "the tap again did not get in";
    EXPECT_GT(server.connectionCount(), connectionsBefore);
    EXPECT_FALSE(Singleton<UILoading>::getInstance()->isReconnectingShown());
    EXPECT_EQ(std::count(m_toasts.begin(), m_toasts.end(), std::string(kRetrying)),
              silence == Silence::kCutReply ? 0 : 1);
}

// A request under the ring (the hero creation, which answers nothing else),
// sent on a connection made: the server reads it and stays silent, or its
// reply stops part-way.
class SilentRequestTest : public SilentServerTest {};

TEST_P(SilentRequestTest, TheRequestEndsInItsTimeOutAndTheNextTapGetsIn)
{
    const Silence silence = GetParam();
    marmot::test::NotificationLog log({"uiCreateHelpPage", "CharacterLogin"});
    toTheLoginScreen();
    tap(itemFor(login(), login(), login(), "onGuest"));
    harness->frame(1.0 / 30);
    MessageBox* box = findNode<MessageBox>(harness->director()->getRunningScene());
    ASSERT_NE(box, nullptr);
    tap(itemFor(box, box, box, "sure"));
    ASSERT_TRUE(play([&] { return heroCreation() != nullptr; }, 30));
    silenceThe("CreateCharacter", silence == Silence::kCutReply);
    standin::StandInGameServer& server = world->gameServer();
    const int connections = server.connectionCount();
    const size_t logins = log.count("CharacterLogin");
    auto tapStart = [&] {
        HeroCreatePanel* hero = heroCreation();
        ASSERT_NE(hero, nullptr);
        frame();
        tap(itemFor(hero, hero, hero, "callBackStart"));
    };

    // The first tap: the ring, then its end.
    const size_t toastsBefore = m_toasts.size();
    m_shot = silence == Silence::kNoAnswer ? "request-not-answered" : nullptr;
    tapStart();
    const double sent = m_seconds;
    EXPECT_TRUE(ringShown());
    ASSERT_TRUE(play([] { return !ringShown(); }, 60)) << "the ring still showed " << m_seconds - sent << " s on";
    std::printf("silence: %s: the request's ring went %.2f s after the tap\n", name(silence), m_seconds - sent);
    if (silence == Silence::kNoAnswer) {
        EXPECT_NEAR(m_seconds - sent, UILoading::kRequestSeconds, 0.1);
        EXPECT_EQ(toastsSince(toastsBefore), std::vector<std::string>{kUnstable});
        // The second tap runs out too: the client reconnects, without a word.
        tapStart();
        const double again = m_seconds;
        ASSERT_TRUE(play([&] { return server.connectionCount() > connections; }, 60))
            << "no reconnection " << m_seconds - again << " s on";
        std::printf("silence: %s: the second request's time-out reconnected %.2f s after the tap\n", name(silence),
                    m_seconds - again);
        EXPECT_NEAR(m_seconds - again, UILoading::kRequestSeconds, 0.2);
        EXPECT_EQ(toastsSince(toastsBefore), std::vector<std::string>{kUnstable});
    } else {
        // The break: 3 silent seconds inside the reply's frame; the client
        // reconnects.
        EXPECT_LE(m_seconds - sent, UILoading::kRequestSeconds);
        EXPECT_GE(m_seconds - sent, Socket::kFrameStallMillis / 1000.0 - 0.1);
        ASSERT_TRUE(play([&] { return server.connectionCount() > connections; }, 10));
        EXPECT_TRUE(toastsSince(toastsBefore).empty());
    }
    // Back in: the reconnection's login is answered.
    ASSERT_TRUE(play([&] { return log.count("CharacterLogin") > logins && !ringShown(); }, 30));

    // The player taps again, through the window; the server answers now.
    m_silent->store(false);
    ASSERT_TRUE(play([&] { return heroCreation() != nullptr; }, 10));
    tapStart();
    ASSERT_TRUE(play([&] { return log.count("uiCreateHelpPage") > 0; }, 30)) << "the tap again did not get in";
}

INSTANTIATE_TEST_SUITE_P(Silences, SilentRequestTest, ::testing::Values(Silence::kNoAnswer, Silence::kCutReply),
                         [](const ::testing::TestParamInfo<Silence>& info) { return name(info.param); });

INSTANTIATE_TEST_SUITE_P(Silences, SilentServerTest,
                         ::testing::Values(Silence::kNoConnect, Silence::kNoAnswer, Silence::kCutReply),
                         [](const ::testing::TestParamInfo<Silence>& info) { return name(info.param); });

}  // namespace

// A login that does not say who the player is: the server answers the
// sign-in with the hero's lists and the all-info reply but no login reply,
// or with a login reply that holds no player record. The sign-in is a
// returning player's, past the guide (the world makes his hero as the
// login comes in).
class UnnamedLoginTest : public SilentServerTest {
protected:
    enum class Unnamed { kNoLoginReply, kNoRecord };

    static void leaveUnnamed(Unnamed how, Steps& steps)
    {
        for (auto it = steps.begin(); it != steps.end(); ++it) {
            if (it->reply.typeId != 1) continue;  // "CharacterLogin"
            if (how == Unnamed::kNoLoginReply) {
                steps.erase(it);
                return;
            }
            Vx::Protocol::Login login;
            login.ParseFromString(it->reply.body);
            login.clear_character();
            *it = standin::StandInGameServer::Step::makeReply(1, login);
            return;
        }
    }

    // Signs in as a returning player whose login is left unnamed `how`; the
    // player must be back on the login screen once a whole connection's wait
    // has passed with nothing read (the login's second look: the first finds
    // the lists read), and get in with his next tap.
    void backOnAWorkingLoginScreen(Unnamed how);
    // Signs in as a returning player whose login is answered at once and
    // whose state (the all-info reply and what follows it) starts coming
    // `from` seconds after the attempt began, in `pieces` pieces half a
    // second apart; the game must be built.
    void stateComesLate(double from, int pieces);

    std::shared_ptr<std::atomic<bool>> m_editing = std::make_shared<std::atomic<bool>>(true);
};

void UnnamedLoginTest::backOnAWorkingLoginScreen(Unnamed how)
{
    const char* const what = how == Unnamed::kNoLoginReply ? "no-login-reply" : "login-reply-without-record";
    marmot::test::NotificationLog log({"CharacterAllInfo", "uiCreateHelpPage"});
    toTheLoginScreen();
    scriptReturningPlayer(nullptr, [how](Steps& steps) { leaveUnnamed(how, steps); }, m_editing);
    const size_t toastsBefore = m_toasts.size();
    m_shot = how == Unnamed::kNoLoginReply ? "unnamed-login-no-login-reply" : "unnamed-login-without-record";
    tapGuest();
    const double tapped = m_seconds;
    ASSERT_TRUE(play([] { return GameManager::shareManager()->getSocket() != nullptr; }, 10));
    const double attempt = m_seconds;
    ASSERT_TRUE(play([&] { return log.count("CharacterAllInfo") > 0; }, 10)) << "the lists never came";

    // Back: the retrying toast over the login screen, no ring, no game.
    const bool back = play([&] { return m_toasts.size() > toastsBefore && !ringShown(); }, 25);
    std::printf("unnamed login (%s): %s %.2f s after the connection attempt began (%.2f s after the tap); "
                "login screen %s, game %s, opening story %s, new-player guide %s, ring %s, toasts:",
                what, back ? "back" : "NOT back", m_seconds - attempt, m_seconds - tapped,
                login() ? "shown" : "gone", game() ? "built" : "none",
                main()->getChildByTag(UIMain::kComicTag) ? "playing" : "none",
                GameInfo::getInstance()->getIsNew() ? "on" : "off", ringShown() ? "turning" : "gone");
    for (size_t i = toastsBefore; i < m_toasts.size(); ++i) std::printf(" \"%s\"", m_toasts[i].c_str());
    std::printf("\n");
    ASSERT_TRUE(back);
    EXPECT_NEAR(m_seconds - attempt, 2 * UILoading::kConnectionSeconds, 0.2);
    EXPECT_EQ(toastsSince(toastsBefore), std::vector<std::string>{kRetrying});
    ASSERT_NE(login(), nullptr);
    EXPECT_TRUE(login()->isVisible());
    EXPECT_EQ(game(), nullptr);
    EXPECT_EQ(main()->getChildByTag(UIMain::kComicTag), nullptr) << "the opening story of a new hero";
    EXPECT_FALSE(GameInfo::getInstance()->getIsNew()) << "the guide started for a player nobody named";
    EXPECT_EQ(log.count("uiCreateHelpPage"), 1u);
    EXPECT_EQ(GameManager::shareManager()->getSocket(), nullptr) << "the unnamed session was kept";

    // The screen works: the guest's button again, the server answering whole now.
    m_editing->store(false);
    for (int i = 0; i < 5; ++i) frame();
    tapGuest();
    ASSERT_TRUE(play([&] { return game() != nullptr; }, 30)) << "the tap again did not get in";
    EXPECT_EQ(login(), nullptr);
    EXPECT_FALSE(GameInfo::getInstance()->getIsNew());
}

TEST_F(UnnamedLoginTest, WithoutALoginReplyThePlayerIsBackOnAWorkingLoginScreen)
{
    backOnAWorkingLoginScreen(Unnamed::kNoLoginReply);
}

TEST_F(UnnamedLoginTest, WithALoginReplyWithoutHisRecordThePlayerIsBackOnAWorkingLoginScreen)
{
    backOnAWorkingLoginScreen(Unnamed::kNoRecord);
}

// A login the server answers, though not with the player's game: a refusal
// (the wrong password, with its box; a failed login, which its reply leaves
// without words) is an answer, and no wait runs out after it; a login that
// names the player but never brings his state (no all-info reply) waits
// under the ring, and once a whole connection's wait has passed with
// nothing read (the login is looked at after each wait: the first look
// finds the login's answer read, the second nothing more) it is told as a
// sign-in that did not go through, in the login screen's own words. Either
// way the login screen works: the next tap, the server answering whole,
// gets in.
TEST_F(UnnamedLoginTest, ARefusedLoginIsAnAnswerAndOneAnsweredByHalfIsToldSo)
{
    const char* const passwordWrong = "密码错误";
    const char* const loginFailed = "登录失败，请稍后再试";
    const struct {
        const char* what;
        int error;          // the login reply's error; 0 keeps the reply as it is
        bool dropState;     // the all-info reply left out
        const char* box;    // the box shown, or null
        std::vector<std::string> toasts;
    } cases[] = {
        {"the wrong password", Vx::Protocol::LOGIN_ERROR_WRONG_PASSWORD, false, passwordWrong, {}},
        {"a failed login", Vx::Protocol::LOGIN_ERROR_FAILED, false, nullptr, {}},
        {"named, his state never sent", 0, true, nullptr, {loginFailed}},
    };
    marmot::test::NotificationLog log({"CharacterLogin"});
    toTheLoginScreen();
    int error = 0;
    bool dropState = false;
    scriptReturningPlayer(nullptr,
                          [&error, &dropState](Steps& steps) {
                              for (auto it = steps.begin(); it != steps.end();) {
                                  if (dropState && it->reply.typeId == 4) {  // "CharacterAllInfo"
                                      it = steps.erase(it);
                                      continue;
                                  }
                                  if (error != 0 && it->reply.typeId == 1) {  // "CharacterLogin"
                                      Vx::Protocol::Login login;
                                      login.ParseFromString(it->reply.body);
                                      login.clear_character();
                                      login.set_error(static_cast<Vx::Protocol::LoginError>(error));
                                      steps = {standin::StandInGameServer::Step::makeReply(1, login)};
                                      return;
                                  }
                                  ++it;
                              }
                          },
                          m_editing);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        error = c.error;
        dropState = c.dropState;
        m_editing->store(true);
        const size_t toastsBefore = m_toasts.size();
        const size_t logins = log.count("CharacterLogin");
        tapGuest();
        ASSERT_TRUE(play([] { return GameManager::shareManager()->getSocket() != nullptr; }, 10));
        const double attempt = m_seconds;
        const bool halfAnswered = !c.toasts.empty();
        // A refusal takes the ring away; a login answered by half keeps it
        // while the state may still come.
        ASSERT_TRUE(play([&] { return log.count("CharacterLogin") > logins && ringShown() == halfAnswered; }, 10))
            << "the login was not answered";
        const double answered = m_seconds;
        // Longer than two of the connection's waits; the ring noted on each frame.
        double ringUntil = answered;
        play([&] {
            if (ringShown()) ringUntil = m_seconds;
            return false;
        }, 2 * UILoading::kConnectionSeconds + 4.0);
        EXPECT_EQ(toastsSince(toastsBefore), c.toasts);
        if (halfAnswered) {
            ASSERT_FALSE(m_toastAt.size() == toastsBefore);
            const double toldAt = m_toastAt[toastsBefore] - attempt;
            std::printf("named, his state never sent: told %.2f s after the attempt began, the ring shown until "
                        "%.2f s\n", toldAt, ringUntil - attempt);
            EXPECT_NEAR(toldAt, 2 * UILoading::kConnectionSeconds, 0.2);
            EXPECT_NEAR(ringUntil - attempt, toldAt, 0.1) << "the login screen looked idle while the login waited";
            EXPECT_EQ(GameManager::shareManager()->getSocket(), nullptr) << "the half-answered session was kept";
        }
        EXPECT_FALSE(ringShown());
        EXPECT_EQ(game(), nullptr);
        ASSERT_NE(login(), nullptr);
        auto* box = findNode<MessageBox>(harness->director()->getRunningScene());
        if (c.box == nullptr) {
            EXPECT_EQ(box, nullptr) << "a box after the login";
        } else {
            ASSERT_NE(box, nullptr) << "no box";
            EXPECT_NE(labelReading(box, c.box), nullptr) << "the box does not read " << c.box;
            // Its one button.
            tap(itemFor(box, box, box, "close"));
            frame();
        }
    }
    // The screen works: the guest's button again, the server answering whole now.
    m_editing->store(false);
    for (int i = 0; i < 5; ++i) frame();
    tapGuest();
    ASSERT_TRUE(play([&] { return game() != nullptr; }, 30)) << "the tap again did not get in";
}

// A login that names the player and then never makes his state whole while
// the connection goes on bringing something: a chat line every 4 s (no part
// of him), or his state trickling in, a piece every 2 s, never ending. The
// first is given up once a whole wait has brought nothing of him (16 s after
// the attempt began: the first look finds the login's reply), the second at
// the login's bound, the first look past 30 s (32 s); both in the login
// screen's words for a sign-in that did not go through, and the next tap,
// the server answering whole, gets in.
TEST_F(UnnamedLoginTest, ALoginWhoseStateNeverComesWholeEndsWhateverElseArrives)
{
    const char* const loginFailed = "登录失败，请稍后再试";
    Vx::Protocol::Speak line;
    line.set_speakerid(7);
    line.set_speakername("路人");
    line.set_content("有人吗");
    line.set_time(1700000000);
    line.set_channel(Vx::Protocol::SPEAK_CHANNEL_1);
    line.set_speakertypeid(1);
    line.set_viplevel(0);
    line.set_vipexp(0);
    const std::string chatLine = StandInGameServer::frame(30, line.SerializeAsString());  // "Speak"
    Vx::Protocol::AllItem bag;
    for (int i = 0; i < 600; ++i) {
        Vx::Protocol::Item* item = bag.add_itemlist();
        item->set_id(880001 + i);
        item->set_typeid_(40097);
        item->set_count(1);
    }
    const std::string largeState = StandInGameServer::frame(406, bag.SerializeAsString());  // "AllItem"
    constexpr size_t kPiece = 32;
    const struct {
        const char* what;
        double every;  // seconds between two pieces
        bool ofHim;    // pieces of his state, else chat lines
        double toldAt;  // seconds after the attempt began
    } cases[] = {
        {"a chat line every 4 s, his state never sent", 4.0, false, 2 * UILoading::kConnectionSeconds},
        {"his state trickling in and never whole", 2.0, true, 4 * UILoading::kConnectionSeconds},
    };
    toTheLoginScreen();
    // The login's reply alone: he is named, and nothing more of him comes.
    scriptReturningPlayer(nullptr,
                          [](Steps& steps) {
                              steps.erase(std::remove_if(steps.begin(), steps.end(),
                                                         [](const StandInGameServer::Step& step) {
                                                             return step.reply.typeId != 1;  // "CharacterLogin"
                                                         }),
                                          steps.end());
                          },
                          m_editing);
    StandInGameServer& server = world->gameServer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_editing->store(true);
        const size_t toastsBefore = m_toasts.size();
        tapGuest();
        ASSERT_TRUE(play([] { return GameManager::shareManager()->getSocket() != nullptr; }, 10));
        const double attempt = m_seconds;
        size_t pieces = 0;
        const bool told = play([&] {
            if (m_toasts.size() > toastsBefore) return true;
            if (GameManager::shareManager()->getSocket() != nullptr &&
                m_seconds - attempt >= c.every * static_cast<double>(pieces + 1)) {
                const std::string bytes = c.ofHim ? largeState.substr(pieces * kPiece, kPiece) : chatLine;
                ++pieces;
                const uint64_t read = Socket::traffic().bytesRead;
                server.pushRaw(bytes);
                // Read before the login's next look can ask whether anything came.
                EXPECT_TRUE(waitUntil([&] { return Socket::traffic().bytesRead >= read + bytes.size(); }));
            }
            return false;
        }, 45);
        std::printf("%s: %s %.2f s after the attempt began, %zu piece(s) sent\n", c.what, told ? "told" : "NOT told",
                    told ? m_toastAt[toastsBefore] - attempt : m_seconds - attempt, pieces);
        ASSERT_TRUE(told) << "the login held the login screen";
        EXPECT_NEAR(m_toastAt[toastsBefore] - attempt, c.toldAt, 0.2);
        EXPECT_EQ(toastsSince(toastsBefore), std::vector<std::string>{loginFailed});
        ASSERT_LT(pieces * kPiece, largeState.size()) << "the state came whole";
        EXPECT_EQ(GameManager::shareManager()->getSocket(), nullptr) << "the session was kept";
        EXPECT_FALSE(ringShown());
        EXPECT_EQ(game(), nullptr);
        ASSERT_NE(login(), nullptr);
    }
    // The screen works: the guest's button again, the server answering whole now.
    m_editing->store(false);
    for (int i = 0; i < 5; ++i) frame();
    tapGuest();
    ASSERT_TRUE(play([&] { return game() != nullptr; }, 30)) << "the tap again did not get in";
}

// A login that names the player at once and whose state (the lists, the
// level records, the all-info reply) comes late: whole at 8.5 s after the
// attempt began (past the connection's wait), or large (a bag of 600 things)
// and trickling in, a piece every half second, until 20 s. The login is
// still receiving, so it is waited for under the ring, and the game is
// built when the state is in; nobody is told of a failure.
void UnnamedLoginTest::stateComesLate(double from, int pieces)
{
    // The hero's state.
    auto held = std::make_shared<Steps>();
    toTheLoginScreen();
    scriptReturningPlayer(
        [](standin::WorldCharacter& hero) {
            // A large account: a bag of many things.
            for (int i = 0; i < 600; ++i) hero.items.push_back({880001 + i, 40097, 1});
        },
        [held](Steps& steps) {
            // The login's reply at once, the rest (the lists, the level
            // records, the all-info reply) held back.
            held->clear();
            Steps answer;
            for (auto& step : steps) (step.reply.typeId == 1 ? answer : *held).push_back(std::move(step));
            steps = std::move(answer);
        },
        m_editing);
    standin::StandInGameServer& server = world->gameServer();
    marmot::test::NotificationLog log({"CharacterLogin", "CharacterAllInfo"});
    tapGuest();
    ASSERT_TRUE(play([] { return GameManager::shareManager()->getSocket() != nullptr; }, 10));
    const double attempt = m_seconds;
    ASSERT_TRUE(play([&] { return log.count("CharacterLogin") > 0; }, 10)) << "the login was not answered";
    ASSERT_FALSE(held->empty()) << "no state held back";
    // Up to the all-info reply, in pieces; what follows it (the world's
    // pushes) goes with the last piece, as once the game is built the
    // client asks for things and the world answers between the pieces.
    std::string state;
    std::string rest;
    bool allInfo = false;
    for (const auto& step : *held) {
        (allInfo ? rest : state) += step.kind == standin::StandInGameServer::StepKind::Raw
                                        ? step.raw
                                        : standin::StandInGameServer::frame(step.reply.typeId, step.reply.body,
                                                                   step.reply.sequence);
        allInfo = allInfo || (step.kind == standin::StandInGameServer::StepKind::Reply && step.reply.typeId == 4);
    }
    const size_t piece = (state.size() + static_cast<size_t>(pieces) - 1) / static_cast<size_t>(pieces);
    size_t sent = 0;
    double lastPiece = 0;
    bool idleScreen = false;  // a frame between the login's answer and the state without the ring
    const bool in = play([&] {
        if (sent < state.size() && m_seconds - attempt >= from + 0.5 * static_cast<double>(sent / piece)) {
            std::string bytes = state.substr(sent, piece);
            sent += bytes.size();
            if (sent == state.size()) bytes += rest;
            const uint64_t read = Socket::traffic().bytesRead;
            server.pushRaw(bytes);
            lastPiece = m_seconds - attempt;
            // Read before the login's next look can ask whether anything came.
            EXPECT_TRUE(waitUntil([&] { return Socket::traffic().bytesRead >= read + bytes.size(); }));
        }
        if (log.count("CharacterAllInfo") == 0 && !ringShown()) idleScreen = true;
        return game() != nullptr && sent == state.size();
    }, 30);
    std::printf("a state coming late (%zu bytes in %d piece(s), the last %.2f s after the attempt began): %s "
                "%.2f s after it began, the login screen %s while it came, toasts:",
                state.size(), pieces, lastPiece, in ? "in the game" : "NOT in the game", m_seconds - attempt,
                idleScreen ? "IDLE at times" : "under the ring");
    for (const std::string& toast : m_toasts) std::printf(" \"%s\"", toast.c_str());
    std::printf("\n");
    ASSERT_TRUE(in) << "the state that came was not waited for";
    EXPECT_GE(lastPiece, 8.5);
    EXPECT_EQ(sent, state.size());
    EXPECT_FALSE(idleScreen) << "the login screen looked idle while the login waited";
    EXPECT_TRUE(m_toasts.empty());
    EXPECT_NE(GameManager::shareManager()->getSocket(), nullptr);
}

TEST_F(UnnamedLoginTest, AStateWholeAtEightAndAHalfSecondsIsWaitedForUnderTheRing)
{
    stateComesLate(8.5, 1);
}

TEST_F(UnnamedLoginTest, ALargeStateTricklingInForTwentySecondsIsWaitedForUnderTheRing)
{
    stateComesLate(0.5, 40);
}

// After a reconnect, a screen asks again what it asked when it opened; an
// ask that gets no answer has the ring and the time-out of its first ask.
TEST_F(UnnamedLoginTest, AScreensAskAgainAfterAReconnectHasItsRingAndTimeOut)
{
    marmot::test::NotificationLog log({"CharacterLogin"});
    toTheLoginScreen();
    scriptReturningPlayer(nullptr);
    tapGuest();
    ASSERT_TRUE(play([&] { return game() != nullptr && !ringShown(); }, 30)) << "not in the game";
    standin::StandInGameServer& server = world->gameServer();
    server.record();
    auto asked = [&server] {
        int count = 0;
        for (const auto& command : server.commands()) count += command.verb == "ReadMail" ? 1 : 0;
        return count;
    };
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
        "uiChangePanel", marmot::MMInteger::create(PanelType_Mail));
    ASSERT_TRUE(play([&] { return asked() == 1 && !ringShown(); }, 10)) << "the mail screen's ask";

    // The mail screen's ask goes unanswered from now on; the connection breaks.
    silenceThe("ReadMail", false);
    const size_t logins = log.count("CharacterLogin");
    const size_t toastsBefore = m_toasts.size();
    server.closeConnection();
    ASSERT_TRUE(play([&] { return log.count("CharacterLogin") > logins; }, 30)) << "no reconnection";
    const double back = m_seconds;
    ASSERT_TRUE(play([&] { return asked() == 2; }, 5)) << "the ask did not go out again";
    const double sentAgain = m_seconds;
    const bool ringAfterAsk = ringShown();
    const bool ended = play([] { return !ringShown(); }, 20);
    std::printf("repeated ask after a reconnect: out again %.2f s after the login's reply, ring %s when it went "
                "out, gone %.2f s after it went out, toasts:",
                sentAgain - back, ringAfterAsk ? "shown" : "NOT shown", m_seconds - sentAgain);
    for (size_t i = toastsBefore; i < m_toasts.size(); ++i) std::printf(" \"%s\"", m_toasts[i].c_str());
    std::printf("\n");
    EXPECT_TRUE(ringAfterAsk) << "the ask again waits unseen";
    ASSERT_TRUE(ended);
    EXPECT_NEAR(m_seconds - sentAgain, UILoading::kRequestSeconds, 0.2);
    EXPECT_EQ(toastsSince(toastsBefore), std::vector<std::string>{kUnstable});
}

// While a reconnect's attempt is under way nothing can go out: a screen
// opened then shows no ring and no toast for an ask that never left (the
// ring would turn for nothing, then tell of an unstable network); its ask
// waits for the return.
TEST_F(UnnamedLoginTest, AScreensAskDuringAReconnectShowsNoRingForWhatNeverLeft)
{
    toTheLoginScreen();
    scriptReturningPlayer(nullptr);
    tapGuest();
    ASSERT_TRUE(play([&] { return game() != nullptr && !ringShown(); }, 30)) << "not in the game";
    standin::StandInGameServer& server = world->gameServer();
    server.record();
    auto asked = [&server] {
        int count = 0;
        for (const auto& command : server.commands()) count += command.verb == "ReadMail" ? 1 : 0;
        return count;
    };

    // The connection breaks; the reconnect's attempt hangs.
    SilentPort nowhere;
    ASSERT_GT(nowhere.port(), 0);
    chosenServer()->setServerPort(std::to_string(nowhere.port()));
    m_hangingAttempt = true;
    server.closeConnection();
    ASSERT_TRUE(play([] { return GameManager::shareManager()->reconnecting() && ringShown(); }, 10));
    // The attempt's own wait ends and says so; the attempt goes on.
    ASSERT_TRUE(play([] { return !ringShown(); }, 20));
    ASSERT_TRUE(GameManager::shareManager()->reconnecting());

    const size_t toastsBefore = m_toasts.size();
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
        "uiChangePanel", marmot::MMInteger::create(PanelType_Mail));
    bool ringSeen = false;
    play([&] {
        ringSeen = ringSeen || ringShown();
        return false;
    }, 6);
    std::printf("an ask during a reconnect: ring %s, commands out %d, toasts:", ringSeen ? "SHOWN" : "none", asked());
    for (size_t i = toastsBefore; i < m_toasts.size(); ++i) std::printf(" \"%s\"", m_toasts[i].c_str());
    std::printf("\n");
    EXPECT_FALSE(ringSeen) << "a ring for an ask that never went out";
    EXPECT_TRUE(toastsSince(toastsBefore).empty()) << "a toast for an ask that never went out";
    EXPECT_EQ(asked(), 0);
}
