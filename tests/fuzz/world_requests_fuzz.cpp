// The stand-in world's HTTP requests: its app services (the scrambled
// service calls and the plain paths), the channel sign-in's check and the
// publisher's account service, each answered in process by its HTTP
// server's own parsing and handler (standin::StandInHttpServer::answer), as a
// connection's bytes would be. The world runs from this build's bundle and
// each input starts from its first state again; the publisher service is
// made anew for each input, with the run program's account.
//
// The first byte picks (modulo 6) what the rest is:
//   0  a whole request to the app services, as its bytes come
//   1  a whole request to the publisher service, as its bytes come (its
//      web pages among them)
//   2  a service call: "<urlType>\n<content>", scrambled here the way the
//      client scrambles it and posted to the open services (a password in
//      it travels turned as the client turns it, by the shift of the
//      path's last part, the urlType: 10)
//   3  the channel sign-in's query ("userId=..."), on its path
//   4  a publisher call: "<path>\n<JSON fields>", coded here the way the
//      client codes it and posted under "/sdkapi/"
//   5  a whole request to the resource file server, as its bytes come
// A fault is a crash, undefined behaviour, a leak, a status no handler
// gives (the server's own 500 for a handler that throws is one: it means a
// request the world could not read was not refused where it was read), a
// file answered from outside the file server's folder, or a publisher page
// that writes a query's "<" into its HTML as it came.
//
// The first state holds, beside the demo account, a guest of a name and
// password the seeds know (a guest's sign-in and his binding).
//
// With MARMOT_FUZZ_SEED_DIR set, the first run writes seeds there when the
// folder is empty: a call of every request kind and plain path the app
// services answer, the demo account's sign-in with its password turned,
// a registration of a new name and a guest's binding, a channel sign-in,
// every publisher call and page, and the file server's files and paths that
// climb out of its folder.

#include <algorithm>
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
// The guest the first state holds.
const char* const kGuest = "guest-fuzzseed01";
const char* const kGuestPassword = "pw0123456789abcd";
constexpr int kForms = 6;

// A password as the client sends it in a call of `urlType`: each character
// the one the service turns back into it, found on the world's own ring
// (the timestamp the world reads is the path's last part).
std::string turned(const std::string& password, const std::string& urlType)
{
    std::string out;
    for (char c : password) {
        char found = '?';
        for (int t = 33; t < 127 && found == '?'; ++t)
            if (standin::worldUnrotatedPassword(std::string(1, static_cast<char>(t)), urlType) == std::string(1, c))
                found = static_cast<char>(t);
        out += found;
    }
    return out;
}

// Whether a file server's answer came from inside its folder: a found file
// (200) lies below the folder, whatever the path said.
bool withinFolder(const std::string& root, const std::string& path)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::weakly_canonical(root, error);
    const std::filesystem::path file =
        std::filesystem::weakly_canonical(root + path.substr(0, path.find('?')), error);
    if (error) return false;
    const std::string inside = folder.string() + "/";
    return file.string().compare(0, inside.size(), inside) == 0;
}

// The value of `key` in a query, as the pages read it: not decoded.
std::string queryValue(const std::string& query, const std::string& key)
{
    const std::string marker = key + "=";
    for (size_t at = query.find(marker); at != std::string::npos; at = query.find(marker, at + 1)) {
        if (at != 0 && query[at - 1] != '&') continue;
        const size_t from = at + marker.size();
        return query.substr(from, query.find('&', from) - from);
    }
    return std::string();
}

// The target of a whole request's first line ("" when none).
std::string targetOf(const std::string& request)
{
    const size_t first = request.find(' ');
    if (first == std::string::npos) return std::string();
    const size_t second = request.find(' ', first + 1);
    return request.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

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
        write('\2', kind + "\n{\"uuid\":\"demo\",\"password\":\"" + turned("demo1234", kind) +
                        "\",\"channel\":\"test\",\"oklStr\":\"a,b\"}");
    }
    // A wrong password, a guest's sign-in (his password as he keeps it), a
    // new account, a guest bound by his password and by a wrong one.
    write('\2', "login\n{\"uuid\":\"demo\",\"password\":\"" + turned("demo4321", "login") + "\"}");
    write('\2', std::string("onekey\n{\"uuid\":\"") + kGuest + "\",\"password\":\"" + kGuestPassword + "\"}");
    write('\2', "register\n{\"uuid\":\"newhero01\",\"password\":\"" + turned("abc12345", "register") + "\"}");
    for (const std::string& password : {std::string(kGuestPassword), std::string("pw0000000000wrong")}) {
        write('\2', "register\n{\"uuid\":\"boundhero01\",\"password\":\"" + turned("abc12345", "register") +
                        "\",\"oklStr\":\"" + kGuest + "," + password + "\"}");
    }
    write('\1', request("GET", "/", ""));
    // The publisher's pages, one naming a player in HTML's own characters.
    for (const char* page : {"/Appview/User/sdkuser?gameid=1&username=player&logintime=1&sign=x",
                             "/Appview/User/sdkuser?username=<b>\"x&gameid=<i>",
                             "/Appview/Gift/sdkgift", "/Appview/Kefu/kefu", "/Appview/User/forgetpwd",
                             "/sdkapi/Agreement/xieyi"})
        write('\1', request("GET", page, ""));
    // The file server's files, and paths that climb out of its folder.
    for (const char* path : {"/update/downConfig.csv", "/update/files/world.txt", "/../../../../etc/passwd",
                             "/update/../update/files/world.txt", "/./update/files/world.txt",
                             "/update/files/..", "//etc/passwd", "/update/files/world.txt?v=1"})
        write('\5', request("GET", path, ""));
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
    first = new standin::WorldState(world->withState([](standin::WorldState& state) {
        standin::WorldAccount guest;
        guest.name = kGuest;
        guest.guest = true;
        guest.password = standin::worldPasswordHash(kGuestPassword);
        state.addAccount(guest);
        return state;
    }));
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
    bool fromFiles = false;
    switch (data[0] % kForms) {
    case 0: reply = world->appService().httpServer().answer(rest); break;
    case 2: reply = world->appService().httpServer().answer(serviceCall(head, tail)); break;
    case 3:
        reply = world->appService().httpServer().answer(
            request("GET", "/achieve-kq-master/asset/cavlo/loginios?" + rest, ""));
        break;
    case 5:
        reply = world->fileServer()->httpServer().answer(rest);
        fromFiles = true;
        break;
    default: {
        std::unique_ptr<standin::StandInPublisherService> publisher(newPublisher());
        const std::string bytes =
            data[0] % kForms == 1 ? rest : request("POST", "/sdkapi/" + head, publisher->codedReply(tail));
        reply = publisher->httpServer().answer(bytes);
        break;
    }
    }
    if (reply.status == 500) {
        std::fprintf(stderr, "world_requests: a handler threw on this request\n");
        __builtin_trap();
    }
    if (fromFiles && reply.status == 200 && !withinFolder(world->fileServer()->root(), targetOf(rest))) {
        std::fprintf(stderr, "world_requests: a file from outside the file server's folder was answered\n");
        __builtin_trap();
    }
    // A page writes what its query names escaped: a value with a character
    // HTML reads as markup never comes out as it came.
    if (data[0] % kForms == 1 && reply.status == 200) {
        const std::string target = targetOf(rest);
        const std::string query = target.substr(std::min(target.size(), target.find('?') + 1));
        for (const char* key : {"username", "gameid"}) {
            const std::string value = queryValue(query, key);
            if (value.find_first_of("<>\"") != std::string::npos && reply.body.find(value) != std::string::npos) {
                std::fprintf(stderr, "world_requests: a page wrote its query's %s as it came\n", key);
                __builtin_trap();
            }
        }
    }
    return 0;
}
