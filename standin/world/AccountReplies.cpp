// The account service: the server list, sign-in (account and guest), guest
// creation, registration and binding, and the login notices.

#include <json/json.h>

#include "standin/JsonText.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

Json::Value parsed(const std::string& text)
{
    Json::Value value;
    readJson(text, value);
    return value;
}

std::string compact(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

std::string member(const Json::Value& object, const char* name)
{
    return object.isObject() && object[name].isString() ? object[name].asString() : std::string();
}

}  // namespace

void installAccountReplies(StandInWorld& world)
{
    StandInAppService& service = world.appService();

    service.respond("server", [&world](const StandInAppService::Call&) {
        Json::Value list(Json::arrayValue);
        const int port = world.gamePort();
        world.withState([&](WorldState& state) {
            for (const WorldServer& server : state.servers) {
                Json::Value entry(Json::objectValue);
                entry["server_id"] = server.id;
                entry["server_ip"] = world.host();
                entry["server_port"] = std::to_string(port);
                entry["name"] = server.name;
                entry["status"] = server.status;
                entry["result_url"] = "";
                entry["recommend"] = server.recommend ? 1 : 0;
                list.append(entry);
            }
        });
        return StandInAppService::resText(compact(list));
    });

    // An account sign-in: the password travels scrambled by the client's own
    // rotation, so a known account name is enough here.
    service.respond("login", [&world](const StandInAppService::Call& call) {
        const std::string name = member(parsed(call.content), "uuid");
        std::string token;
        world.withState([&](WorldState& state) {
            WorldAccount* account = state.account(name);
            if (account != nullptr && !account->guest) token = account->token = newSignInToken(state);
            // An account the store keeps set aside signs in to a token that
            // signs in nothing: the game login tells the player why, in words.
            else if (account == nullptr && state.accountSetAside(name)) token = newSignInToken(state);
        });
        world.log(token.empty() ? "sign-in refused: " + name : "signed in: " + name);
        return StandInAppService::resText(token.empty() ? "2" : token);
    });

    service.respond("onekey", [&world](const StandInAppService::Call& call) {
        const Json::Value content = parsed(call.content);
        const std::string name = member(content, "uuid");
        const std::string password = member(content, "password");
        std::string token;
        world.withState([&](WorldState& state) {
            WorldAccount* account = state.account(name);
            if (account != nullptr && account->guest && account->password == password)
                token = account->token = newSignInToken(state);
            else if (account == nullptr && state.accountSetAside(name)) token = newSignInToken(state);
        });
        world.log(token.empty() ? "guest sign-in refused: " + name : "guest signed in: " + name);
        return StandInAppService::resText(token.empty() ? "2" : token);
    });

    service.respond("onegen", [&world](const StandInAppService::Call&) {
        Json::Value triple(Json::arrayValue);
        world.withState([&](WorldState& state) {
            WorldAccount guest;
            guest.guest = true;
            guest.name = "guest" + std::to_string(state.nextId++);
            guest.password = newSignInToken(state).substr(0, 12);
            guest.token = newSignInToken(state);
            triple.append(guest.name);
            triple.append(guest.password);
            triple.append(guest.token);
            state.accounts.push_back(guest);
        });
        world.log("guest account made: " + triple[0].asString());
        return StandInAppService::resText(compact(triple));
    });

    service.respond("register", [&world](const StandInAppService::Call& call) {
        const Json::Value content = parsed(call.content);
        const std::string name = member(content, "uuid");
        const std::string guestPair = member(content, "oklStr");
        std::string answer;
        world.withState([&](WorldState& state) {
            if (name.empty() || state.account(name) != nullptr || state.accountSetAside(name)) {
                answer = "3";
                return;
            }
            // A guest account turned into a registered one keeps its hero.
            const std::string guestName = guestPair.substr(0, guestPair.find(','));
            WorldAccount* guest = guestPair.empty() ? nullptr : state.account(guestName);
            if (guest != nullptr && guest->guest) {
                guest->name = name;
                guest->guest = false;
                answer = "okl";
                return;
            }
            WorldAccount account;
            account.name = name;
            state.accounts.push_back(account);
            answer = "ok";
        });
        world.log("register " + name + ": " + answer);
        return StandInAppService::resText(answer);
    });

    service.respond("bindPlatform", [](const StandInAppService::Call&) {
        return StandInAppService::resText("[\"ok\"]");
    });

    Json::Value notices(Json::arrayValue);
    Json::Value notice(Json::objectValue);
    notice["n_title"] = "新服开启";
    notice["n_content"] = "欢迎各位少侠来到青石镇！新服开启，每日登录即可领取签到奖励，闯关、竞技、神殿处处有惊喜。祝各位少侠一路顺风！";
    notices.append(notice);
    service.script("notice", {StandInAppService::resText(compact(notices))});
}

}  // namespace standin
