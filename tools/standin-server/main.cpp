// standin-server: the stand-in world on 127.0.0.1 for local runs of the
// client: the game server (replies by feature, standin/world/)
// the app and account HTTP services and the resource download server. Prints
// every command it receives (each line cut to the log's bound, with its
// length), and records nothing of what it serves.
//
//   standin-server [--port N] [--seconds S] [--bundle DIR] [--config-out FILE] [--publisher] [--guide]
//                  [--top-up INGOTS] [--hero-level N] [--clock-at HH:MM:SS] [--store FILE]
//                  [--demo-password WORD] [--levers] [--sign-in-seconds S]
//
// --port: the game server's port (default 2346; 0 picks a free one). The
// HTTP services take a free port. --bundle: the client's resource folder,
// whose game.cfg and Info.plist give the services' scrambling settings
// (default: the build's staged res/). --config-out: writes the lines a
// client needs to use this world (its game.over.cfg). --seconds: stops after
// S seconds (default: run until interrupted). --publisher: channel mode
// through the publisher's account client: a stand-in publisher service
// beside the world (account "player", password "123456", two sub-accounts,
// a real-name check and a notice), and the configuration lines that turn
// channel mode on and point the client at it. --guide: a new hero is not
// offered to skip the new-player guide. --top-up: the client buys nothing
// itself, so the world credits a hero INGOTS once, the first time he opens
// the top-up screen, as though he had paid there (a "DataTopUp" push).
// --store: the world is kept in FILE (WorldStore, an SQLite database): a
// world that finds one continues it (a document of the previous version is
// moved in), and every change is written there before its answer leaves;
// without it the world starts fresh and keeps nothing. One world per store:
// a second world on a store another holds, by any name, says so and ends
// (status 1), as does a world whose FILE is no file (a folder, a pipe, a
// device, a link to nothing: left as it is); a change the store cannot keep
// (a full disk, a file-size limit) is undone and refused with the server's
// busy words, and the world goes on. --hero-level N makes a new hero start
// at level N and raises a kept hero below it to N when he comes; --clock-at
// starts a fresh world's clock at that time of today and moves a kept one on
// to the next such time (a kept clock never goes back). --guide and the start
// kit are a new hero's; --top-up credits any hero who has had no top-up yet.
// --demo-password: the demo account's password (default demo1234), 6 to 16
// letters or digits as every account's, set at every start, kept world or not
// (a hold its wrong passwords put on it ends there too). --levers: the world
// takes its levers, the "World…" commands of the tests and the walk (the
// clock moved on, a hero's level, the ranked event's phase), from a
// connection that has signed in; without it, it refuses every one.
// --sign-in-seconds: how long a game connection may stay open without
// signing in (default 30, the client's own wait for its login; 1 to 3600).
// A number out of its range (the port 0 to 65535, --seconds 0 or more,
// --top-up 1 to 100000000, --hero-level 1 to 100, --sign-in-seconds), or a demo password outside
// the rule, ends the program with a line that says which (status 2).

#include "standin/LogLine.h"
#include "standin/StandInPublisherService.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldAccounts.h"
#include "standin/world/WorldStore.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t s_stop = 0;

void onSignal(int)
{
    s_stop = 1;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: standin-server [--port N] [--seconds S] [--bundle DIR] [--config-out FILE] [--publisher] "
                 "[--guide] [--top-up INGOTS] [--hero-level N] [--clock-at HH:MM:SS] [--store FILE] "
                 "[--demo-password WORD] [--levers] [--sign-in-seconds S]\n");
    return 2;
}

// A lever's number: all of `text` a whole number within [least, most], or
// a line that says what the lever takes and false.
bool numberIn(const char* lever, const char* text, long long least, long long most, long long& out)
{
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < least || value > most) {
        std::fprintf(stderr, "standin-server: %s takes a whole number from %lld to %lld, not \"%s\"\n", lever, least,
                     most, text);
        return false;
    }
    out = value;
    return true;
}

// <folder of this program>/../../res: the staged bundle of the build tree.
std::string defaultBundle()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "res";
    path[n] = '\0';
    std::string dir(path);
    for (int up = 0; up < 3; ++up) dir = dir.substr(0, dir.find_last_of('/'));
    return dir + "/res";
}

// The publisher service of a channel-mode run, with one account to play.
std::unique_ptr<standin::StandInPublisherService> startPublisher(
    const std::string& bundle, const std::function<void(const std::string&)>& log)
{
    using standin::StandInPublisherService;
    const StandInPublisherService::Settings settings = StandInPublisherService::fromConfigFile(bundle + "/game.cfg");
    if (settings.keyArray.size() != 64) {
        std::fprintf(stderr, "standin-server: no PublisherKeyArray in %s/game.cfg\n", bundle.c_str());
        return nullptr;
    }
    // A local run may last long: the service answers as many requests as come.
    std::unique_ptr<StandInPublisherService> service(new StandInPublisherService(settings, 1 << 30));
    // A request the service fails on is told in the run's log.
    service->httpServer().setLog([log](const std::string& line) { log("publisher service: " + line); });
    if (!service->start()) {
        std::fprintf(stderr, "standin-server: the publisher service could not start\n");
        return nullptr;
    }
    service->addAccount("player", "123456", true);
    service->addSubAccount("player", "大号");
    service->addSubAccount("player", "小号");
    static const std::string notice = "欢迎来到本地试玩服";
    service->setNotice("1", "0", &notice);
    std::printf("publisher service at %s (account player / 123456)\n", service->baseUrl().c_str());
    std::fflush(stdout);
    return service;
}

}  // namespace

int main(int argc, char** argv)
{
    int port = 2346;
    long seconds = -1;
    std::string bundle = defaultBundle();
    std::string configOut;
    bool publisher = false;
    bool guide = false;
    long long clockAt = -1;  // seconds into the world's day, -1: the real time
    int topUp = 0;
    int heroLevel = 1;
    std::string storePath;
    std::string demoPassword = standin::WorldState::kDemoPassword;
    bool levers = false;
    long long signInSeconds = 30;
    long long number = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            if (!numberIn("--port", argv[++i], 0, 65535, number)) return 2;
            port = static_cast<int>(number);
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            if (!numberIn("--seconds", argv[++i], 0, 100LL * 365 * 86400, number)) return 2;
            seconds = static_cast<long>(number);
        } else if (std::strcmp(argv[i], "--bundle") == 0 && i + 1 < argc) {
            bundle = argv[++i];
        } else if (std::strcmp(argv[i], "--config-out") == 0 && i + 1 < argc) {
            configOut = argv[++i];
        } else if (std::strcmp(argv[i], "--publisher") == 0) {
            publisher = true;
        } else if (std::strcmp(argv[i], "--guide") == 0) {
            guide = true;
        } else if (std::strcmp(argv[i], "--levers") == 0) {
            levers = true;
        } else if (std::strcmp(argv[i], "--top-up") == 0 && i + 1 < argc) {
            // The hero's ingots are a 32-bit figure: a credit leaves room
            // for what he holds and earns.
            if (!numberIn("--top-up", argv[++i], 1, 100000000, number)) return 2;
            topUp = static_cast<int>(number);
        } else if (std::strcmp(argv[i], "--clock-at") == 0 && i + 1 < argc) {
            int hours = -1;
            int minutes = -1;
            int secs = -1;
            char after = '\0';
            const char* text = argv[++i];
            if (std::sscanf(text, "%2d:%2d:%2d%c", &hours, &minutes, &secs, &after) != 3 || hours < 0 || hours > 23 ||
                minutes < 0 || minutes > 59 || secs < 0 || secs > 59) {
                std::fprintf(stderr, "standin-server: --clock-at takes a time of day HH:MM:SS, not \"%s\"\n", text);
                return 2;
            }
            clockAt = hours * 3600LL + minutes * 60 + secs;
        } else if (std::strcmp(argv[i], "--store") == 0 && i + 1 < argc) {
            storePath = argv[++i];
            if (storePath.empty()) return usage();
        } else if (std::strcmp(argv[i], "--demo-password") == 0 && i + 1 < argc) {
            demoPassword = argv[++i];
            if (!standin::worldAccountWord(demoPassword)) {
                std::fprintf(stderr, "standin-server: --demo-password takes 6 to 16 letters or digits\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--sign-in-seconds") == 0 && i + 1 < argc) {
            if (!numberIn("--sign-in-seconds", argv[++i], 1, 3600, signInSeconds)) return 2;
        } else if (std::strcmp(argv[i], "--hero-level") == 0 && i + 1 < argc) {
            if (!numberIn("--hero-level", argv[++i], 1, 100, number)) return 2;
            heroLevel = static_cast<int>(number);
        } else {
            return usage();
        }
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // A file-size limit must not end the world: a write past it fails
    // (EFBIG) and the change is refused like any other that was not kept.
    std::signal(SIGXFSZ, SIG_IGN);
    // The servers hold up to 1,024 connections each: the soft limit on open
    // descriptors goes up to what the system allows; past it a connection is
    // refused, never the world ended.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 65536);
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    standin::StandInWorld::Settings settings;
    if (!standin::StandInWorld::settingsFromBundle(bundle, settings)) {
        std::fprintf(stderr, "standin-server: cannot read game.cfg and Info.plist in %s\n", bundle.c_str());
        return 1;
    }
    settings.gamePort = port;
    settings.levers = levers;
    settings.signInWithin = std::chrono::seconds(signInSeconds);
    try {
        // A new hero is offered to skip the new-player guide, so a local run
        // reaches the home screen after the guide's first battle.
        standin::WorldState state = standin::WorldState::demo(demoPassword);
        state.offerGuideSkip = !guide;
        // A hero who takes the guide starts alone: the guide gives him the
        // companion its evolution steps raise (type 11800) itself, as the
        // first beside him.
        if (guide) {
            state.startKit.companionTypes.clear();
            state.startKit.benchTypes.clear();
        }
        state.topUpOnGoodsList = topUp;
        // A hero of a later level for a run that plays the features that
        // open there (the trials' demon lords at 30, the debate at 45).
        state.startKit.level = heroLevel;
        // And a kept hero below it, with his own companion, is raised to it
        // when he comes, as a new hero would start there.
        state.keptHeroLevel = heroLevel;
        const auto log = [](const std::string& line) {
            std::printf("world: %s\n", line.c_str());
            std::fflush(stdout);
        };
        std::unique_ptr<standin::WorldStore> store;
        bool kept = false;
        if (!storePath.empty()) {
            store.reset(new standin::WorldStore(storePath, log));
            const standin::WorldStore::Opened opened = store->open(state);
            if (opened == standin::WorldStore::Opened::Failed || opened == standin::WorldStore::Opened::Held)
                return 1;
            kept = opened == standin::WorldStore::Opened::Continued || opened == standin::WorldStore::Opened::MovedIn;
        }
        // The demo account signs in with this run's password, from now: the
        // wrong ones tried before it was set hold it no longer.
        if (standin::WorldAccount* demo = kept ? state.account("demo") : nullptr) {
            demo->password = standin::worldPasswordHash(demoPassword);
            demo->wrongPasswords = 0;
            demo->heldUntil = 0;
        }
        if (clockAt >= 0) {
            const long long now = state.clock.now();
            long long at = now / 86400 * 86400 + clockAt;
            // A kept world's clock only goes on: time never runs back over
            // what its heroes did.
            if (kept && at < now) at += 86400;
            state.clock.shift(at - now);
        }
        standin::StandInWorld world(settings, state);
        world.setLog(log);
        if (store) world.keepIn(std::move(store));
        if (!world.start()) {
            std::fprintf(stderr, "standin-server: the HTTP services could not start\n");
            return 1;
        }
        // A command the world has no answer for is marked, so a run's log shows
        // which screen waits in vain.
        standin::StandInGameServer& game = world.gameServer();
        game.setCommandListener([&game](const standin::StandInGameServer::Command& command) {
            std::printf("connection %d: %s%s\n", command.connection, standin::logLine(command.line).c_str(),
                        game.answers(command.verb) ? "" : " (no reply)");
            std::fflush(stdout);
        });
        // And once it is answered, what the connection has carried: a
        // scripted player (the walk's tap sweep) waits until the client has
        // read every frame the world wrote.
        game.setAnswerListener([](const standin::StandInGameServer::Command&, int clientPort,
                                  const standin::StandInGameServer::Carried& carried) {
            std::printf("answered: port %d, commands %llu, frames %llu\n", clientPort,
                        static_cast<unsigned long long>(carried.commandsHandled),
                        static_cast<unsigned long long>(carried.framesWritten));
            std::fflush(stdout);
        });
        std::unique_ptr<standin::StandInPublisherService> accounts;
        if (publisher) {
            accounts = startPublisher(bundle, log);
            if (!accounts) return 1;
        }
        if (!configOut.empty()) {
            std::ofstream out(configOut);
            out << "; written by standin-server for a local run\n";
            out << "netaddress=" << world.serviceUrl() << "\n";
            out << "downaddress=" << world.downloadUrl() << "\n";
            if (accounts) out << accounts->configLines() << "channelCode=dalo\nChannelSignIn=publisher\n";
            if (!out) {
                std::fprintf(stderr, "standin-server: cannot write %s\n", configOut.c_str());
                return 1;
            }
        }
        std::printf("standin-server listening on %s:%d, services at %s\n", world.host(), world.gamePort(),
                    world.serviceUrl().c_str());
        std::fflush(stdout);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds < 0 ? 0 : seconds);
        auto nextTick = std::chrono::steady_clock::now();
        while (!s_stop && (seconds < 0 || std::chrono::steady_clock::now() < end)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // The world's clock runs: what it brings reaches the connected heroes.
            if (std::chrono::steady_clock::now() >= nextTick) {
                world.passTime();
                nextTick += std::chrono::seconds(1);
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "standin-server: %s\n", error.what());
        return 1;
    }
    return 0;
}
