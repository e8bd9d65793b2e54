// The stand-in world's HTTP requests: its app services (the scrambled
// service calls and the plain paths), the channel sign-in's check and the
// publisher's account service, each answered in process by its HTTP
// server's own parsing and handler (standin::StandInHttpServer::answer), as a
// connection's bytes would be. The world runs from this build's bundle and
// each input starts from its first state again; the publisher service is
// made anew for each input, with the run program's account.
//
// The first byte picks (modulo 5) what the rest is:
//   0  a whole request to the app services, as its bytes come
//   1  a whole request to the publisher service, as its bytes come
//   2  a service call: "<urlType>\n<content>", scrambled here the way the
//      client scrambles it and posted to the open services
//   3  the channel sign-in's query ("userId=..."), on its path
//   4  a publisher call: "<path>\n<JSON fields>", coded here the way the
//      client codes it and posted under "/sdkapi/"
// A fault is a crash, undefined behaviour, a leak, or a status no handler
// gives (the server's own 500 for a handler that throws is one: it means a
// request the world could not read was not refused where it was read).
//
// With MARMOT_FUZZ_SEED_DIR set, the first run writes seeds there when the
// folder is empty: a call of every request kind and plain path the app
// services answer, a channel sign-in, and every publisher call.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "standin/StandInPublisherService.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldAccounts.h"
#include "standin/world/WorldStore.h"
#include "tests/support/game/ServiceScrambling.h"

namespace {

using standin::StandInHttpReply;
using standin::StandInPublisherService;
using standin::StandInWorld;
using standin::WorldState;

standin::StandInWorld* world = nullptr;
standin::StandInWorld::Settings settings;
standin::WorldState* first = nullptr;
standin::StandInPublisherService::Settings publisherSettings;

std::string request(const std::string& method, const std::string& path, const std::string& body)
{
    return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A service call scrambled as the client sends it.
std::string serviceCall(const std::string& urlType, const std::string& content)
{
    return request("POST", "/achieve-kq-master/api/open/" + settings.service.openTag + "abc/" + urlType,
                   marmot::test::serviceRequestBody(world->appService().key(), urlType, content));
}

standin::StandInPublisherService* newPublisher()
{
    auto* service = new standin::StandInPublisherService(publisherSettings);
    service->addAccount("player", "123456", true);
    service->addSubAccount("player", "大号");
    return service;
}

void writeSeeds(const std::string& folder)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error) || !std::filesystem::is_empty(folder, error)) return;
    int n = 0;
    auto write = [&](char form, const std::string& rest) {
        std::ofstream(folder + "/seed-" + std::to_string(++n), std::ios::binary) << form << rest;
    };
    for (const std::string& kind : world->appService().answeredKinds()) {
        write('\2', kind + "\n{\"uuid\":\"demo\",\"password\":\"demo1234\",\"channel\":\"test\",\"oklStr\":\"a,b\"}");
    }
    for (const std::string& path : world->appService().answeredPaths()) {
        write('\0', request("GET", path + "?userId=player&v=1", ""));
    }
    write('\3', "userId=1_player");
    write('\3', "userId=%E9%9D%92+%E4%BA%91&x=1");
    for (const char* path : {"login/dologin", "login/register", "login/yzm", "login/phoneRegister", "login/idcheck",
                             "Sdkmsg/index", "login/logout", "user/setRole", "login/iosxiaohao",
                             "login/iosaddxiaohao"}) {
        write('\4', std::string(path) +
                        "\n{\"z\":\"player\",\"b\":\"123456\",\"i\":\"player\",\"r\":\"x\",\"id\":\"123456789012345678\","
                        "\"c\":\"1\",\"x\":\"nick\"}");
    }
    write('\1', request("GET", "/", ""));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Passwords hashed at the lowest cost: every run makes worlds and
    // accounts, and the hash's cost is not what is fuzzed here.
    standin::setWorldPasswordCost(1);
    // The build's staged bundle, or the one MARMOT_FUZZ_BUNDLE names.
    const char* named = std::getenv("MARMOT_FUZZ_BUNDLE");
    const std::string bundle = named != nullptr && *named != '\0' ? named : MARMOT_STAGED_RES;
    if (!standin::StandInWorld::settingsFromBundle(bundle, settings)) {
        std::fprintf(stderr, "world_requests: no bundle at %s\n", bundle.c_str());
        std::abort();
    }
    world = new standin::StandInWorld(settings);
    if (!world->start()) {
        std::fprintf(stderr, "world_requests: the world did not start\n");
        std::abort();
    }
    // Stopped when the run ends by its time limit: its servers' threads end
    // and its files' folder goes, before the leak check at exit.
    std::atexit([] {
        delete world;
        world = nullptr;
    });
    first = new standin::WorldState(world->withState([](standin::WorldState& state) { return state; }));
    publisherSettings = standin::StandInPublisherService::fromRepositoryConfig(MARMOT_SOURCE_DIR);
    if (publisherSettings.keyArray.size() != 64) {
        std::fprintf(stderr, "world_requests: no publisher key array in res/game.cfg\n");
        std::abort();
    }
    if (const char* folder = std::getenv("MARMOT_FUZZ_SEED_DIR")) writeSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    // Books of the input's own: nothing an earlier input kept is found. The
    // writer refuses what a reply made out of its ranges: a fault.
    world->startAgainIn(standin::WorldStore::inMemory([](const std::string& line) {
                            if (line.find(" refuses a change: ") == std::string::npos) return;
                            std::fprintf(stderr, "world_requests: %s\n", line.c_str());
                            std::abort();
                        }),
                        *first);
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t line = rest.find('\n');
    const std::string head = rest.substr(0, line);
    const std::string tail = line == std::string::npos ? std::string() : rest.substr(line + 1);
    standin::StandInHttpReply reply;
    switch (data[0] % 5) {
    case 0: reply = world->appService().httpServer().answer(rest); break;
    case 2: reply = world->appService().httpServer().answer(serviceCall(head, tail)); break;
    case 3:
        reply = world->appService().httpServer().answer(
            request("GET", "/achieve-kq-master/asset/cavlo/loginios?" + rest, ""));
        break;
    default: {
        std::unique_ptr<standin::StandInPublisherService> publisher(newPublisher());
        const std::string bytes =
            data[0] % 5 == 1 ? rest : request("POST", "/sdkapi/" + head, publisher->codedReply(tail));
        reply = publisher->httpServer().answer(bytes);
        break;
    }
    }
    if (reply.status == 500) {
        std::fprintf(stderr, "world_requests: a handler threw on this request\n");
        __builtin_trap();
    }
    return 0;
}
