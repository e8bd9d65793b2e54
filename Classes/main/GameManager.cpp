#include "Classes/main/GameManager.h"

#include "Classes/framework/ConfigTXT.h"
#include "Classes/framework/Encrypt.h"
#include "Classes/framework/Socket.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/uiControl/MMToast.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameSocketSession.h"
#include "Classes/main/MainScheduler.h"
#include "Classes/main/MessageHandler.h"
#include "Classes/main/Msg.h"
#include "Classes/main/StoreUtils.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/PanelManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/manager/UIEffectsManager.h"
#include "Classes/ui/panel/Award/AwardCell.h"
#include "Classes/ui/panel/ItemScreens.h"
#include "Classes/ui/panel/zhenrong/TeamCell.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/uiMain/UILoading.h"

#include "marmot/MMScheduler.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

#include <sys/time.h>

#include <algorithm>
#include <deque>
#include <cstdio>
#include <ctime>
#include <system_error>

std::atomic<bool> GameManager::s_isConnect{false};
bool GameManager::s_isReconnect = false;

namespace {

GameManager* s_sharedManager = nullptr;

// The account and code of the latest attempt, used again by reConnect.
std::string s_account;
std::string s_code;

// JSON string contents: quotes, backslashes and control characters escaped;
// every other byte (UTF-8 included) as it is.
std::string jsonEscaped(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char code[8];
                std::snprintf(code, sizeof code, "\\u%04x", c);
                out += code;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

}  // namespace

void GameManager::installLowerLayerHooks()
{
    Encrypt::setBundleIdSource([] { return StoreUtils::shareUtils()->getBundleId(); });
    UIHelper::setWordSource([](const char* key) { return WordController::GetInstance()->GetWordByKey(key); });
    SmartRes::setWindowSizeSink([](const marmot::MMSize& pixels) { GameInfo::getInstance()->WinSize = pixels; });
    MMPanel::setStageListener([](MMPanel* panel, bool onStage) {
        if (onStage)
            PanelManager::shareManager()->addPanel(panel);
        else
            PanelManager::shareManager()->removePanel(panel);
    });
    // Rows of the UI kit's own lists; feature rows register with their features.
    MMTableViewLayer::registerRowLoader(CellType_AwardCell, [] { return AwardCellLoader::loader(); });
    ItemScreens::registerRows();
    MMTableViewLayer::registerRowLoader(CellType_TeamCell, [] { return TeamCellLoader::loader(); });
    UIHelper::setEffectPlayer([](int number, marmot::MMNode* node, bool loop, bool onParent) {
        UIEffectsManager::shareManager()->playEffect(number, node, nullptr, loop, onParent);
    });
    MMPanel::setButtonStyleSource([] {
        MMPanel::ButtonStyle style;
        style.abMode = GameInfo::getInstance()->AbMode;
        style.buttonColor = GameInfo::getInstance()->AbBtnColor;
        return style;
    });
}

float GameManager::reconnectDelay(int failures)
{
    if (failures <= 0) return 0.0f;
    constexpr float kFirst = 1.0f;
    constexpr float kLongest = 30.0f;
    // 2^(failures-1), without shifting past the width of an int.
    const int doublings = std::min(failures - 1, 5);
    return std::min(kFirst * static_cast<float>(1 << doublings), kLongest);
}

GameManager* GameManager::shareManager()
{
    if (s_sharedManager == nullptr) {
        s_sharedManager = new GameManager();
        marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
            s_sharedManager, callfuncO_selector(GameManager::loginAnswered), "CharacterLogin", nullptr);
        marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
            s_sharedManager, callfuncO_selector(GameManager::loginResult), "UILoginResult", nullptr);
    }
    return s_sharedManager;
}

void GameManager::loginAnswered(marmot::MMObject* msg)
{
    (void)msg;
    m_loginAnswered = true;
    // The server has answered the login: the client is back (or told why
    // not), so it no longer waits to reconnect.
    Singleton<UILoading>::getInstance()->showReconnecting(false);
}

namespace {

// Ticks the kept screen requests wait for the login's replies to be
// dispatched before they go out anyway.
constexpr int kResendWaitTicks = 180;

// The kept screen requests on their way out again after a reconnect, one
// at a time (the one manager's).
struct Resend {
    const void* screen;
    std::string command;
    bool background;
};
std::deque<Resend> s_resends;
bool s_resendStarted = false;
int s_resendWaits = 0;

}  // namespace

bool GameManager::loginBroughtTheGame()
{
    // Named, and his state has come, or he has no hero yet (its creation
    // brings the state).
    if (!GameInfo::getInstance()->getPlayerNamed()) return false;
    if (GameInfo::getInstance()->getPlayerStateCame()) return true;
    Person* me = PersonManager::shareManager()->getMe();
    return me != nullptr && me->id == "0";
}

void GameManager::loginResult(marmot::MMObject* result)
{
    auto* text = dynamic_cast<marmot::MMString*>(result);
    const bool refused = text != nullptr && text->getCString() == std::string("0");
    if (refused) {
        // A refusal is the server's answer, shown by the login's reply (or
        // left silent, as a plain failure is): no wait runs out after it.
        cancelLoginTimeout();
    } else if (loginBroughtTheGame()) {
        cancelLoginTimeout();
    } else if (m_loginWatched && GameInfo::getInstance()->getPlayerNamed()) {
        waitForTheState();
    }
    if (!m_returnAwaited || text == nullptr || text->getCString() != std::string("1")) return;
    m_returnAwaited = false;
    if (m_screenRequests.empty() || m_resendScheduled) return;
    // Not from inside the login's replies: the pump hides the ring once a
    // listed reply's observers have run, and the login's lists, all-info and
    // pushes that follow would take with them the ring of these requests,
    // which then could wait for ever unseen. Sent once the login's replies
    // have been dispatched, each has its ring and the time-out of its first ask.
    s_resendWaits = 0;
    s_resendStarted = false;
    s_resends.clear();
    MainScheduler::get()->scheduleSelector(schedule_selector(GameManager::resendScreenRequests), this, 0.0f, false);
    m_resendScheduled = true;
}

void GameManager::resendScreenRequests(float dt)
{
    (void)dt;
    if (!s_resendStarted) {
        // The login's replies still queued (a few seconds' worth at most).
        if (MessageHandler::shareMessageHandler()->pendingCount() > 0 && ++s_resendWaits < kResendWaitTicks) return;
        s_resendStarted = true;
        // A screen's answer may open or close another screen: the list is
        // taken as it was.
        for (const ScreenRequest& request : m_screenRequests)
            s_resends.push_back({request.screen, request.command, request.background});
        marmot::MMLog("GameManager: the client is back; %zu request(s) of the open screens go out again",
                      s_resends.size());
    }
    if (s_resends.empty() || !m_socket) {
        s_resends.clear();
        MainScheduler::get()->unscheduleSelector(schedule_selector(GameManager::resendScreenRequests), this);
        m_resendScheduled = false;
        return;
    }
    // One at a time, as each went out when its screen opened: the ring of
    // one ends with the first listed answer, which would leave another
    // waiting unseen.
    if (Singleton<UILoading>::getInstance()->isShowing()) return;
    const Resend next = s_resends.front();
    s_resends.pop_front();
    const bool stillAsked =
        std::any_of(m_screenRequests.begin(), m_screenRequests.end(), [&next](const ScreenRequest& r) {
            return r.screen == next.screen && r.command == next.command;
        });
    if (stillAsked) sendMessage(next.command, next.background);
}

void GameManager::loginTimeout(float dt)
{
    (void)dt;
    // Still connecting (the connection's ring tells the player, and the
    // attempt goes on): looked at again after the next wait.
    if (!s_isConnect) return;
    if (loginBroughtTheGame()) {
        m_loginRingShown = false;
        cancelLoginTimeout();
        return;
    }
    const bool named = GameInfo::getInstance()->getPlayerNamed();
    // Bytes of the player's state read since the last look (of a frame
    // begun, or whole frames), or frames of it still waiting their turn in
    // the queue: the login is still coming, however slowly (a slow line, a
    // large account), and has another wait. Other frames (a chat line, a
    // notice) are no part of it. A whole wait that brought nothing of him
    // gives it up, and so does the login's bound, whatever still comes.
    const Socket::Traffic traffic = Socket::traffic();
    const bool receiving = traffic.stateBytesRead != m_loginStateSeen ||
                           MessageHandler::shareMessageHandler()->pendingCount([](const Msg& msg) {
                               return GameSocketSession::isPlayerState(msg.getTypeId());
                           }) > 0;
    m_loginStateSeen = traffic.stateBytesRead;
    m_loginWaited += UILoading::kConnectionSeconds;
    const bool overdue = m_loginWaited >= kLoginSeconds;
    // A server that has not yet answered at all has not refused to name him:
    // a slow answer is the connection's own waits' to judge (its ring, the
    // 30-second check), and this one looks again until that check's time.
    const bool unheard = traffic.framesRead == 0;
    if (!overdue && (receiving || (unheard && m_loginWaited < 30.0f))) return;
    cancelLoginTimeout();
    if (unheard) return;
    UILoading* loading = Singleton<UILoading>::getInstance();
    const char* const who = named ? "the login named the player" : "the login named no player";
    if (overdue && receiving)
        marmot::MMLog("GameManager: %s, and it was not whole %.0f s after the attempt began; the connection is closed",
                      who, static_cast<double>(m_loginWaited));
    else
        marmot::MMLog("GameManager: %s, and the connection brought nothing more of the player's state for %.0f s; "
                      "the connection is closed",
                      who, static_cast<double>(UILoading::kConnectionSeconds));
    if (named) {
        // Answered by half: the login named him, but his state stopped
        // coming, or did not come whole in the login's time, so no game is
        // built. The login screen's own words for a sign-in that did not go
        // through; the next tap signs in afresh.
        m_loginRingShown = false;
        loading->removeLoading();
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(
            WordController::GetInstance()->GetWordByKey("LoginFailureR"));
        loading->resetTimeoutCount();
        GameInfo::getInstance()->setSocketConnect(false);
        closeSocket();
        return;
    }
    const bool ringShowing = loading->isShowing();
    MMToast* toast = Singleton<MMToast>::getInstance();
    const bool told =
        !ringShowing && toast->getParent() != nullptr && toast->getText() == UILoading::kReconnectingText;
    // Where the connection's ring still turns, its end is this one; where a
    // reply took it away before the login was answered, the player is told
    // here, as a connection wait that runs out tells him.
    loading->removeLoading();
    if (!told) Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(UILoading::kReconnectingText);
    loading->resetTimeoutCount();
    GameInfo::getInstance()->setSocketConnect(false);
    closeSocket();
}

void GameManager::lookAtTheLoginAfterAWait()
{
    if (m_loginTimeoutScheduled) return;
    // A repeating timer, stopped by the look that ends the wait: a one-shot
    // timer scheduled again from inside its own call would be dropped with
    // the one that just fired.
    MainScheduler::get()->scheduleSelector(schedule_selector(GameManager::loginTimeout), this,
                                           UILoading::kConnectionSeconds, false);
    m_loginTimeoutScheduled = true;
}

void GameManager::waitForTheState()
{
    // The login screen shows that the sign-in waits: the connection's ring,
    // held through the lists that come before the state, with no time-out
    // of its own (the login's looks end it while the state still comes).
    UILoading* loading = Singleton<UILoading>::getInstance();
    loading->removeLoading();
    loading->addLoading(false, true, false);
    loading->awaitAnswers({"CharacterAllInfo"});
    m_loginRingShown = true;
    if (m_loginTimeoutScheduled) return;
    // A connection made after the first look's time has its looks from now.
    m_loginStateSeen = Socket::traffic().stateBytesRead;
    lookAtTheLoginAfterAWait();
}

void GameManager::cancelLoginTimeout()
{
    if (!m_loginTimeoutScheduled) return;
    MainScheduler::get()->unscheduleSelector(schedule_selector(GameManager::loginTimeout), this);
    m_loginTimeoutScheduled = false;
}

void GameManager::askForScreen(const void* screen, const std::string& command, bool background)
{
    auto same = [screen, &command](const ScreenRequest& r) { return r.screen == screen && r.command == command; };
    m_screenRequests.erase(std::remove_if(m_screenRequests.begin(), m_screenRequests.end(), same),
                           m_screenRequests.end());
    m_screenRequests.push_back({screen, command, background});
    if (reconnecting() && !GameInfo::getInstance()->getSocketConnect()) {
        // Nothing goes out before the reconnect's login: a ring now would
        // turn for a request never sent and end in the unstable-network
        // toast. The ask is kept and goes out once the client is back.
        marmot::MMLog("GameManager: \"%s\" waits for the reconnect under way", command.c_str());
        return;
    }
    sendMessage(command, background);
}

void GameManager::screenLeft(const void* screen)
{
    m_screenRequests.erase(std::remove_if(m_screenRequests.begin(), m_screenRequests.end(),
                                          [screen](const ScreenRequest& r) { return r.screen == screen; }),
                           m_screenRequests.end());
}

void GameManager::resetForTests()
{
    if (s_sharedManager != nullptr) {
        s_sharedManager->closeSocket();
        s_sharedManager->joinFinishedConnectThreads(true);
        s_sharedManager->release();
        s_sharedManager = nullptr;
    }
    s_account.clear();
    s_code.clear();
    s_isConnect = false;
    s_isReconnect = false;
}

void GameManager::endConnectionThreads()
{
    if (s_sharedManager == nullptr) return;
    s_sharedManager->dropSocket();
    s_sharedManager->joinFinishedConnectThreads(true);
}

GameManager::~GameManager()
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "CharacterLogin");
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "UILoginResult");
    closeSocket();
    joinFinishedConnectThreads(true);
    for (auto& kept : m_controllers) kept.second->release();
}

void GameManager::joinFinishedConnectThreads(bool all)
{
    for (auto it = m_connectThreads.begin(); it != m_connectThreads.end();) {
        if (all || it->done->load()) {
            if (it->thread.joinable()) it->thread.join();
            it = m_connectThreads.erase(it);
        } else {
            ++it;
        }
    }
}

void GameManager::initConnection(const std::string& account, const std::string& code)
{
    s_account = account;
    s_code = code;
    // The player's own sign-in is a new session, never a reconnect.
    m_sessionEnded = false;
    m_returnAwaited = false;
    cancelReconnect();
    Socket::clearFailures();
    s_isReconnect = false;
    GameInfo::getInstance()->setIsReconnect(false);
    Singleton<UILoading>::getInstance()->showReconnecting(false);
    connect();
}

void GameManager::connect()
{
    s_isConnect = false;
    m_loginAnswered = false;
    // A ring still held for an earlier login becomes this attempt's, with its time-out.
    m_loginRingShown = false;
    // Each connection's login names the player anew and brings his state.
    GameInfo::getInstance()->setPlayerNamed(false);
    GameInfo::getInstance()->setPlayerStateCame(false);

    // Made here, on the main thread, never by a posting thread.
    MessageHandler::shareMessageHandler();
    // A connection still held is closed, so its reader cannot linger.
    if (m_socket) {
        m_socket->retire();
        m_socket->close();
    }
    m_socket = std::make_shared<Socket>(GameSocketSession::shared());
    m_socket->chooseServer();

    Singleton<UILoading>::getInstance()->addLoading(true, true, false);

    joinFinishedConnectThreads(false);
    ConnectThread connect;
    connect.done = std::make_shared<std::atomic<bool>>(false);
    Socket::attemptStarted();
    try {
        connect.thread = std::thread(&GameManager::login, m_socket, connect.done);
        m_connectThreads.push_back(std::move(connect));
    } catch (const std::system_error&) {
        Socket::attemptReported();
        Singleton<MessageBoxManager>::getInstance()->setMsg(
            WordController::GetInstance()->GetWordByKey("CreateLoginThreadFail"), 0, nullptr, true, false);
    }

    MainScheduler::get()->scheduleSelector(schedule_selector(GameManager::showTimeout), this, 1.0f, 1, 30.0f,
                                           false);
    m_timeoutScheduled = true;

    // A sign-in's login is looked at after each of the connection's waits:
    // one that has not brought the game and whose connection brought nothing
    // for a whole wait is given up, and the player is back where he tapped.
    cancelLoginTimeout();
    m_loginWaited = 0.0f;
    m_loginStateSeen = 0;
    m_loginWatched = !s_isReconnect;
    if (m_loginWatched) lookAtTheLoginAfterAWait();
}

void GameManager::login(std::shared_ptr<Socket> socket, std::shared_ptr<std::atomic<bool>> done)
{
    const bool connected = socket->login();
    // A socket given up meanwhile reports nothing: its owner has moved on.
    if (!socket->isRetired()) {
        s_isConnect = connected;
        MessageHandler::shareMessageHandler()->postEvent(connected ? "connected" : "connectError");
    } else if (connected) {
        socket->close();
    }
    socket.reset();
    Socket::attemptReported();
    done->store(true);
}

void GameManager::showTimeout(float dt)
{
    (void)dt;
    // A connection whose login the server has not answered is no more use
    // to the player than none.
    if (s_isConnect && m_loginAnswered) return;
    Singleton<UILoading>::getInstance()->removeLoading();
    MainScheduler::get()->unscheduleSelector(schedule_selector(GameManager::showTimeout), this);
    m_timeoutScheduled = false;
}

void GameManager::sendMessage(const std::string& command, bool background)
{
    GameInfo* info = GameInfo::getInstance();
    if (info->getIsNew()) {
        // The new-player guide answers the command itself.
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("DataNewPlayerGuide");
        return;
    }
    timeval now{};
    gettimeofday(&now, nullptr);
    const int64_t milliseconds = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_usec / 1000;

    // Between a reconnect and its login the new connection carries nothing.
    const bool canGoOut = m_socket && !s_isReconnect && (info->getSocketConnect() || background);
    if (!canGoOut && reconnecting()) {
        // The tap is not swallowed by a wheel whose time-out would only ask
        // again for the reconnect already on its way: the player hears that
        // it did not go out, and the note says why.
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("您当前的网络不稳定，请稍后重试操作");
        return;
    }
    UILoading* loading = Singleton<UILoading>::getInstance();
    std::vector<std::string> answers = MessageHandler::answersTo(command);
    loading->addLoading(true, false, false);
    if (!canGoOut) return;
    // One press, one request, whatever it costs: a double click's second
    // click is not taken where this tap was.
    loading->notePress();
    if (!answers.empty()) loading->awaitAnswers(std::move(answers));
    m_socket->send(command, false, background);
    info->setLastConnectTime(milliseconds);
}

void GameManager::creatAccount(const std::string& name, int sex)
{
    // Without a connection the socket transmits nothing.
    if (!m_socket) m_socket = std::make_shared<Socket>(GameSocketSession::shared());
    const char* sexCode = sex == 1 ? "10901" : "10902";
    const std::string command = "CreateCharacter " + name + " " + sexCode;
    GameInfo::getInstance()->CreateName = name;
    Singleton<UILoading>::getInstance()->addLoading(true, false, false);
    m_socket->send(command, false, false);
}

void GameManager::reConnect()
{
    if (m_sessionEnded) {
        marmot::MMLog("GameManager: the session has ended; only a new sign-in connects again");
        return;
    }
    if (m_reconnectScheduled) {
        // A request that timed out while the client waits to reconnect: the
        // reconnect keeps its time, as the pacing set it.
        marmot::MMLog("GameManager: a reconnect is already on its way");
        return;
    }
    closeSocket();
    // Not connected until the reconnect's login: nothing is sent into an
    // attempt that has no connection yet.
    GameInfo::getInstance()->setSocketConnect(false);
    s_isReconnect = true;
    m_returnAwaited = true;
    GameInfo::getInstance()->setIsReconnect(true);
    UILoading* loading = Singleton<UILoading>::getInstance();
    loading->showReconnecting(true);
    // A server that keeps breaking the connection is asked again ever more
    // slowly instead of in a tight loop.
    const float delay = reconnectDelay(Socket::reconnectCount());
    if (delay <= 0.0f) {
        connect();
        return;
    }
    // The wheel of what broke would hold every tap while nothing is under
    // way; the note tells the player what the client waits for.
    loading->removeLoading();
    MainScheduler::get()->scheduleSelector(schedule_selector(GameManager::reconnectNow), this, 0.0f, 0, delay,
                                           false);
    m_reconnectScheduled = true;
}

bool GameManager::reconnecting() const
{
    return !m_sessionEnded && s_isReconnect && (m_reconnectScheduled || m_socket != nullptr);
}

void GameManager::reconnectNow(float dt)
{
    (void)dt;
    // A one-shot timer: it unschedules itself after this call.
    m_reconnectScheduled = false;
    if (!m_sessionEnded) connect();
}

void GameManager::cancelReconnect()
{
    if (!m_reconnectScheduled) return;
    MainScheduler::get()->unscheduleSelector(schedule_selector(GameManager::reconnectNow), this);
    m_reconnectScheduled = false;
}

void GameManager::endSession()
{
    m_sessionEnded = true;
    GameInfo::getInstance()->setSocketConnect(false);
    closeSocket();
}

void GameManager::closeSocket()
{
    cancelReconnect();
    cancelLoginTimeout();
    if (m_loginRingShown) {
        // The half-answered login's ring has no time-out of its own.
        m_loginRingShown = false;
        if (!loginBroughtTheGame()) Singleton<UILoading>::getInstance()->removeLoading();
    }
    s_resends.clear();
    if (m_resendScheduled) {
        // Asked again after the next login instead.
        MainScheduler::get()->unscheduleSelector(schedule_selector(GameManager::resendScreenRequests), this);
        m_resendScheduled = false;
    }
    dropSocket();
    Singleton<UILoading>::getInstance()->showReconnecting(false);
    if (m_timeoutScheduled) {
        MainScheduler::get()->unscheduleSelector(schedule_selector(GameManager::showTimeout), this);
        m_timeoutScheduled = false;
    }
}

void GameManager::dropSocket()
{
    if (!m_socket) return;
    m_socket->retire();
    m_socket->close();
    m_socket.reset();
}

std::string GameManager::loginCommand(bool reconnect, const std::string& account, const std::string& code,
                                      const std::string& time, const std::string& version,
                                      const std::string& deviceId, const std::string& platform, int fightModel)
{
    std::string command = "{\"Command\":\"PlatformLogin\",\"Account\":\"" + jsonEscaped(account) +
                          "\",\"Password\":\"" + jsonEscaped(code) + "\",";
    if (reconnect) command += "\"Reconnect\":\"1\",";
    command += "\"Time\":\"" + jsonEscaped(time) + "\",\"Version\":\"" + jsonEscaped(version) +
               "\",\"DeviceId\":\"" + jsonEscaped(deviceId) + "\",\"Platform\":\"" + jsonEscaped(platform) +
               "\",\"FightModel\":" + std::to_string(fightModel) + "}";
    return command;
}

void GameManager::doLogin()
{
    GameInfo* info = GameInfo::getInstance();
    const std::string time = info->getTempTime();
    info->setSocketConnect(true);
    const std::string platform = ConfigTXT().readString("Platform");
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    const std::string command = loginCommand(s_isReconnect, s_account, s_code, time, info->ShortVersion,
                                             info->DeviceId, platform, info->AbFightMode);
    s_isReconnect = false;
    info->setIsReconnect(false);
    if (m_socket) m_socket->send(command, true, false);
    info->LoginTime = now;
}
