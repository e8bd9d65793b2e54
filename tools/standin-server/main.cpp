// standin-server: a stand-in game server on 127.0.0.1 for local runs of the
// client. Prints every command line it receives and answers the login.
//
//   standin-server [--port N] [--seconds S]
//
// --port 0 picks a free port; the default is the client's default game-server
// port. --seconds stops after S seconds (default: run until interrupted).

#include "tests/support/game/StandInGameServer.h"

#include "Classes/main/protocol/Morvane.pb.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <thread>

namespace {

volatile std::sig_atomic_t s_stop = 0;

void onSignal(int)
{
    s_stop = 1;
}

int usage()
{
    std::fprintf(stderr, "usage: standin-server [--port N] [--seconds S]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int port = 2346;
    long seconds = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atol(argv[++i]);
        } else {
            return usage();
        }
    }
    if (port < 0 || port > 65535) return usage();

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    try {
        marmot::test::StandInGameServer server(port);
        using Step = marmot::test::StandInGameServer::Step;

        // The login is answered with a login reply (type 1, "CharacterLogin").
        Vx::Protocol::Login login;
        login.set_label(1);
        server.onCommand("PlatformLogin", std::vector<Step>{Step::makeReply(1, login, 0)});
        server.setCommandListener([](const marmot::test::StandInGameServer::Command& command) {
            std::printf("connection %d: %s\n", command.connection, command.line.c_str());
            std::fflush(stdout);
        });

        std::printf("standin-server listening on %s:%d\n", server.host(), server.port());
        std::fflush(stdout);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds < 0 ? 0 : seconds);
        while (!s_stop && (seconds < 0 || std::chrono::steady_clock::now() < end)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "standin-server: %s\n", error.what());
        return 1;
    }
    return 0;
}
