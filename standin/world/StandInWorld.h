#pragma once
// A small, scriptable world for local runs and end-to-end tests: the app and
// account HTTP services (one StandInAppService answers both groups) and the
// game server (StandInGameServer), both on 127.0.0.1, answering from one
// WorldState. Each feature's replies live in a file of their own in this
// folder and are installed by WorldReplies.cpp; the state is read and
// changed under the world's lock, since replies run on the servers' threads.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "standin/StandInAppService.h"
#include "standin/StandInFileServer.h"
#include "standin/StandInGameServer.h"
#include "standin/world/WorldPasswordChecks.h"
#include "standin/world/WorldState.h"
#include "standin/world/WorldStore.h"

namespace standin {

// A change the world's store could not keep: the state is back at what the
// store holds, and the request that made it is answered as not done (the
// reply path turns it into the server's busy words, worldRefuseWhatIsNotKept
// in WorldReplies.h).
class WorldNotKept : public std::runtime_error {
public:
    WorldNotKept() : std::runtime_error("the world's store could not keep the change") {}
};

// A change that would have carried a hero's figure past its range
// (WorldRanges.h): the hero is as the change found him, nothing of it is
// kept, and the command that made it is refused (worldRefuseWhatIsNotKept).
class WorldOutOfRange : public std::runtime_error {
public:
    explicit WorldOutOfRange(const std::string& why) : std::runtime_error(why) {}
};

class StandInWorld {
public:
    struct Settings {
        StandInAppService::Settings service;
        int gamePort = 0;  // 0 picks a free port
        // The client's bundle, whose tables ("config/*.csv") the world
        // answers from.
        std::string bundleRoot;
        // The levers of the tests and of the run command: the "World…"
        // commands that move the clock, raise a hero's level or set the
        // ranked event's phase (worldGuardLevers). No screen sends them; a
        // world not asked for them (standin-server without --levers) refuses
        // each, so that nobody who reaches its port moves it.
        bool levers = false;
        // A game connection that has not signed in this long after it opened
        // is closed: the client sends its login as soon as it is connected
        // and gives the attempt as long (its kLoginSeconds).
        std::chrono::milliseconds signInWithin{30000};
    };

    // The service settings a client reads from its "game.cfg" (seed texts
    // and tags) and "Info.plist" (bundle identifier) in `bundleRoot`, and the
    // bundle itself; false when either file cannot be read.
    static bool settingsFromBundle(const std::string& bundleRoot, Settings& out);

    explicit StandInWorld(Settings settings, WorldState state = WorldState::demo());
    ~StandInWorld();

    StandInWorld(const StandInWorld&) = delete;
    StandInWorld& operator=(const StandInWorld&) = delete;

    // Starts both servers and installs every feature's replies; false when
    // a server cannot start or the bundle's tables cannot be read.
    bool start();
    void stop();

    // The service address a client configures ("netaddress").
    std::string serviceUrl() const;
    // The resource download address ("downaddress"): a loopback file server
    // with a version manifest of one small file (update/world.txt).
    std::string downloadUrl() const;
    int gamePort() const;
    const char* host() const { return "127.0.0.1"; }
    // Whether the levers are open (Settings::levers).
    bool leversOpen() const { return m_settings.levers; }

    StandInGameServer& gameServer() { return *m_game; }
    StandInAppService& appService() { return *m_app; }
    // The resource download server (started with the world; null before).
    StandInFileServer* fileServer() { return m_files.get(); }
    // Where the password work runs, off the servers' loops (made by start()).
    WorldPasswordChecks& passwordChecks() { return *m_checks; }

    // Runs `change` on the state under the world's lock. A change that moves
    // the world's clock tells the connected heroes what the move brought
    // (passTime), as a running world would have while they played.
    // With a store, the change is on the disk when this returns, before any
    // answer made from it leaves. A change the store cannot keep is undone
    // (the state goes back to what the store holds) and throws WorldNotKept;
    // a change that throws is undone the same way, its exception going on.
    // A change that leaves a hero it looked at (WorldState::heroOf) out of
    // the world's ranges puts him back and throws WorldOutOfRange.
    template <typename F>
    auto withState(F change)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const long long moves = m_state.clock.moves();
        m_state.touched.clear();
        using Result = decltype(change(m_state));
        if constexpr (std::is_void<Result>::value) {
            changeLocked([&] {
                change(m_state);
                keepWithinRangesLocked();
            });
            settleLocked(moves);
        } else {
            Result result = changeLocked([&] {
                Result made = change(m_state);
                keepWithinRangesLocked();
                return made;
            });
            settleLocked(moves);
            return result;
        }
    }

    // Keeps the world in `store` from now on, opened (WorldStore::open) on
    // the state this world was made with: every change of the state is
    // written there (WorldStore::keep), what it changed at once. The run
    // program's world has one; a world given none keeps its books in memory
    // (WorldStore::inMemory), by the same road; tests start fresh unless
    // they ask.
    void keepIn(std::unique_ptr<WorldStore> store);
    // Starts the world's books again in `store`, not yet opened, from
    // `state` (a new store takes it whole; a kept one gives it its own
    // books), in place of what the world kept and held: its servers, its
    // replies and, unless `state` brings its own, its tables stay. What a
    // fuzz target plays each input on afresh. How the store opened; on a
    // refusal (Failed, Held) the world keeps nothing until started again.
    WorldStore::Opened startAgainIn(std::unique_ptr<WorldStore> store, WorldState state);

    // Brings every connected hero up to the world's clock and pushes him what
    // time brought: regenerated points, a new day, a free draw come due
    // (worldTimePushes), and folds what the store kept since into its file
    // (WorldStore::fold). The run program calls it every second; a test's
    // move of the clock calls it by itself.
    void passTime();

    // A line for the log of a local run ("" keeps quiet), cut to the log's
    // bound with its length told (logLine in standin/LogLine.h).
    void setLog(std::function<void(const std::string&)> log) { m_log = std::move(log); }
    void log(const std::string& line);

private:
    template <typename Run>
    auto changeLocked(Run run) -> decltype(run())
    {
        try {
            return run();
        } catch (...) {
            // Half a change is never kept, nor answered from.
            undoLocked();
            throw;
        }
    }
    // After a change: every hero it looked at lies within the world's ranges,
    // or those it carried out of them are put back and it throws
    // WorldOutOfRange.
    void keepWithinRangesLocked();
    // After a change: what a move of the clock brought is told, then the
    // whole is written; a write that fails undoes both and throws.
    void settleLocked(long long movesBefore);
    // False when what time brought could not be kept (it is undone, untold).
    bool passTimeLocked();
    // False when the store could not keep the state (it is undone then).
    bool keepLocked();
    void undoLocked();
    // Lets go of the accounts and heroes no open connection plays, once
    // they are kept: they are read again when named, so what the world
    // holds grows with the heroes signed in, not the heroes kept.
    void unloadLocked();
    // Whether a game connection plays: open, or driven in process.
    bool playing(int connection) const;

    Settings m_settings;
    WorldState m_state;
    std::mutex m_mutex;
    std::unique_ptr<StandInAppService> m_app;
    std::unique_ptr<StandInGameServer> m_game;
    std::unique_ptr<WorldPasswordChecks> m_checks;
    std::string m_filesRoot;
    std::unique_ptr<StandInFileServer> m_files;
    std::function<void(const std::string&)> m_log;
    std::unique_ptr<WorldStore> m_store;
};

// Installs the replies of every feature (WorldReplies.cpp).
void installWorldReplies(StandInWorld& world);

}  // namespace standin
