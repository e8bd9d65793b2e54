#pragma once

#include "marmot/base_nodes/MMNode.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class BattleController;
class CharacterController;
class ConfigHelper;
class Socket;

// The game side's start-up and session manager. Start-up: the session state,
// first-run settings, common sheets, the server list and message-type table,
// the six message controllers and the daily reminders (initManager), every
// data table into its manager (initConfig), the head-portrait sheets
// (complete). Session: starts connection attempts (each on a connect thread
// of its own), sends the login command and every request, and reconnects
// with the kept account and code, paced after repeated failures, until a
// session-ending notice; then only the player's own sign-in starts a new
// session. A node that is never part of the scene.
//
// Managers and controllers that feature issues build are reached through
// slots: each feature fills its own at start-up (registerGameFeatures); an
// empty slot is logged and skipped.
class GameManager : public marmot::MMNode {
public:
    // A sign-in's login that has not brought the game this long after its
    // attempt began is given up at the next look, however its player's state
    // still comes: the time the connection gives an attempt (its 30-second
    // check), where a slow line's or a large account's state is long in.
    static constexpr float kLoginSeconds = 30.0f;

    static GameManager* shareManager();
    // Closes the connection, waits for connect threads and forgets the instance.
    static void resetForTests();
    // The client's shut-down: closes the connection and waits for its reader
    // and for a connection attempt under way (as long as the system takes to
    // give up connecting). Touches no scheduler: the director may be gone.
    static void endConnectionThreads();

    ~GameManager() override;

    // Start-up, before anything else of the game runs: installs the hooks
    // through which the game's lower layer (Classes/framework) reaches the
    // game (the scrambler's bundle identifier, the UI kit's texts, the
    // window size the virtual screen reports, the panel registry, the A/B
    // test's button colour, the UI effects behind UIHelper).
    static void installLowerLayerHooks();

    // ---- Start-up, run by the main scene ----
    void initManager();
    // Every table, in the loading order, under the local loading view.
    void initConfig();
    // The head-portrait sheets; hides the loading indicator.
    void complete();

    // A table loader: reads its file(s) from "config/" through the helper it
    // is given into its manager.
    using ConfigLoader = std::function<void(ConfigHelper* helper)>;
    struct ConfigSlot {
        const char* loader;              // "PersonManager::initNpc"
        std::vector<const char*> files;  // the tables it reads, in order
    };
    // The 32 loader calls of initConfig, in order (38 files).
    static const std::vector<ConfigSlot>& configSlots();
    // Fills the slot of a loader by its name; false (and a log line) for a
    // name that is not in the loading order.
    static bool setConfigLoader(const std::string& loader, ConfigLoader load);
    static bool hasConfigLoader(const std::string& loader);

    // A message controller: made once, subscribes in its own init.
    using ControllerFactory = std::function<marmot::MMNode*()>;
    // The controllers of initController after UserController, in order.
    static const std::vector<const char*>& controllerSlots();
    // Fills a controller slot ("CharacterController", ...); false for
    // another name.
    static bool setControllerFactory(const std::string& controller, ControllerFactory create);
    static bool hasControllerFactory(const std::string& controller);
    // The kept controller of a slot (UserController included); null before
    // initManager or while its slot is empty. Borrowed.
    marmot::MMNode* getController(const std::string& controller);
    // The two kept controllers other parts ask for; null as above.
    CharacterController* getCharacterController();
    BattleController* getBattleController();

    // Cancels and schedules the two daily reminders (the local-notification
    // feature installs it); until then initManager logs that it is missing.
    static std::function<void()> scheduleDailyReminders;

    // Tests: forgets every slot and hook filled above.
    static void clearStartupSlotsForTests();

    // The player's own sign-in: a new session (the failure count and a
    // session end are forgotten) and a connection attempt; its outcome arrives
    // as "connected" or "connectError" on the main thread.
    void initConnection(const std::string& account, const std::string& code);
    // A session-ending notice (login elsewhere, frozen account, kick): the
    // connection is dropped and nothing reconnects by itself any more.
    void endSession();
    bool sessionEnded() const { return m_sessionEnded; }
    // Seconds before the reconnect that follows `failures` consecutive
    // connection failures: none without a failure, then 1 doubling to 30.
    static float reconnectDelay(int failures);
    bool reconnectPending() const { return m_reconnectScheduled; }
    // Time-out check of a connection attempt (scheduled selector), 30 s
    // after it began: without a connection whose login the server has
    // answered, the loading indicator is hidden.
    void showTimeout(float dt);
    // Sends a text command; `background` sends the sequence value 0, also
    // while the session is not marked connected. A command that cannot go
    // out while the client reconnects is dropped with a word to the player.
    void sendMessage(const std::string& command, bool background = false);
    // A screen's request for what it shows, made when it opens (the
    // campaign's level records): sent as sendMessage sends it, and kept
    // while the screen is open. When the client is back after a break (the
    // reconnect's login answered), every kept request is sent again: the
    // screen may have asked while nothing could go out, or its answer may
    // have been lost with the connection. `screen` only names the asker (it
    // is never read); the screen calls screenLeft when it closes, which
    // forgets its requests.
    void askForScreen(const void* screen, const std::string& command, bool background = false);
    void screenLeft(const void* screen);
    void creatAccount(const std::string& name, int sex);
    // Reconnects with the kept account and code, after reconnectDelay of the
    // current failure count; refused once the session has ended. A
    // reconnect already waiting keeps its time: asking again (a request's
    // time-out) does not push it back.
    void reConnect();
    // Between a reConnect and the login it leads to (waiting for its time or
    // connecting), unless that attempt failed for good or the session ended.
    // The reconnecting note stays until the login's reply.
    bool reconnecting() const;
    void closeSocket();
    void doLogin();
    bool checkNet() { return true; }

    Socket* getSocket() { return m_socket.get(); }
    bool isConnect() const { return s_isConnect.load(); }
    bool isReconnect() const { return s_isReconnect; }

    // The login command: one line of JSON whose values are escaped.
    static std::string loginCommand(bool reconnect, const std::string& account, const std::string& code,
                                    const std::string& time, const std::string& version,
                                    const std::string& deviceId, const std::string& platform, int fightModel);

private:
    GameManager() = default;

    // Starts an attempt with the kept account and code.
    void connect();
    // The paced reconnect (scheduled selector).
    void reconnectNow(float dt);
    // Observer of the login's reply.
    void loginAnswered(marmot::MMObject* msg);
    // Whether the latest connection's login has brought what the game is
    // built from: the player named and his state, or a player with no hero.
    static bool loginBroughtTheGame();
    // Observer of the login's outcome ("UILoginResult"): after a reconnect,
    // the kept screen requests go out again.
    void loginResult(marmot::MMObject* result);
    // The kept screen requests, sent again once the login's reply has been
    // dispatched (scheduled selector).
    void resendScreenRequests(float dt);
    // A look at a sign-in's login, after each of the connection's waits
    // (kConnectionSeconds; a repeating scheduled selector, stopped by the
    // look that ends the wait): one that has not brought the
    // game (not named the player, or named him without his state) is given
    // up once a whole wait has passed in which its connection read nothing
    // of the player's state and no frame of it waited in the queue, or at
    // the first look kLoginSeconds after its attempt began.
    void loginTimeout(float dt);
    void lookAtTheLoginAfterAWait();
    // The login named the player and his state is still to come: the ring
    // shows until it comes or the login is given up.
    void waitForTheState();
    void cancelLoginTimeout();
    void cancelReconnect();
    // Connect thread body.
    static void login(std::shared_ptr<Socket> socket, std::shared_ptr<std::atomic<bool>> done);
    void joinFinishedConnectThreads(bool all);
    // Retires and closes the socket; its reader has ended when this returns.
    void dropSocket();

    struct ConnectThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void initShareObject();
    void initRes();
    void initPar();
    void initController();
    void initPush();

    std::shared_ptr<Socket> m_socket;
    std::vector<ConnectThread> m_connectThreads;
    // Retained for the process's life, in the order they were made.
    std::vector<std::pair<std::string, marmot::MMNode*>> m_controllers;
    bool m_timeoutScheduled = false;
    bool m_reconnectScheduled = false;
    bool m_loginTimeoutScheduled = false;
    bool m_resendScheduled = false;
    bool m_sessionEnded = false;
    // The server has answered the login of the latest connection.
    bool m_loginAnswered = false;
    // Seconds the current sign-in has waited for its login to name the player.
    float m_loginWaited = 0.0f;
    // The current connection is a sign-in's (not a reconnect's): its login is looked at.
    bool m_loginWatched = false;
    // Bytes of the player's state the connection had read at the login's last look.
    uint64_t m_loginStateSeen = 0;
    // The ring shown while a named player's state comes is the login's own.
    bool m_loginRingShown = false;
    // A reconnect is under way: its successful login brings the client back.
    bool m_returnAwaited = false;
    struct ScreenRequest {
        const void* screen;
        std::string command;
        bool background;
    };
    std::vector<ScreenRequest> m_screenRequests;

    static std::atomic<bool> s_isConnect;
    static bool s_isReconnect;
};
