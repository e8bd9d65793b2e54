// The account service: the server list, sign-in (account and guest), guest
// creation, registration and binding, and the login notices. Who may sign
// in, and how the world keeps passwords, is WorldAccounts.h's.

#include <json/json.h>

#include <memory>
#include <mutex>

#include "standin/JsonText.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldAccounts.h"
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

// The sign-in screens' answers: "1" to "4" read "账号或密码错误，请重新输入";
// any other short one "登录失败，请稍后再试", the words for a hold: try later.
const char* const kRefused = "2";
const char* const kHeld = "5";

// The last part of a request's path: the timestamp whose seconds rotated the
// password it carries.
std::string timestampOf(const StandInAppService::Call& call)
{
    const size_t slash = call.tail.rfind('/');
    return slash == std::string::npos ? call.tail : call.tail.substr(slash + 1);
}

// A name as the log shows it: one that could be an account's as it is,
// anything else (control characters, a page of text) by its size.
std::string shown(const std::string& name)
{
    bool plain = !name.empty() && name.size() <= 32;
    for (char c : name) plain = plain && c > ' ' && c < 0x7F;
    return plain ? name : "a name of " + std::to_string(name.size()) + " bytes";
}

// A password tried on the account `name` of its kind (a game account or a
// guest): a new token, or the answer of a refusal. Password checks run one
// at a time (`checks`), so no more wrong passwords than a row's are tried
// before the hold; the hash is worked out outside the world's lock.
//
// A game account an older world registered has no password kept: that
// world took any password and kept none (WorldAccounts.h). Its first
// sign-in with a password by the registration's rule is its owner's, and
// that password is kept from then on (`claimed` says so).
std::string signIn(StandInWorld& world, std::mutex& checks, const std::string& name, bool guest,
                   const std::string& password, bool* claimed = nullptr)
{
    std::lock_guard<std::mutex> one(checks);
    std::string kept;
    const std::string refusal = world.withState([&](WorldState& state) -> std::string {
        const WorldAccount* account = state.account(name);
        // An account the store keeps set aside signs in to a token that signs
        // in nothing: the game login tells the player why, in words.
        if (account == nullptr && state.accountSetAside(name)) return newSignInToken(state);
        if (account == nullptr || account->guest != guest || account->channel) return kRefused;
        if (worldSignInHeld(*account, state.now())) return kHeld;
        kept = account->password;
        return std::string();
    });
    if (!refusal.empty()) return refusal;
    const bool unproven = !guest && kept.empty();
    const bool right = unproven ? worldAccountWord(password) : worldPasswordMatches(kept, password);
    const std::string hash = unproven && right ? worldPasswordHash(password) : std::string();
    return world.withState([&](WorldState& state) -> std::string {
        WorldAccount* account = state.account(name);
        if (account == nullptr) return kRefused;
        // Checks run one at a time: nothing kept a password for it since.
        if (unproven && right) {
            account->password = hash;
            if (claimed) *claimed = true;
        }
        worldPasswordTried(*account, right, state.now());
        if (!right) return kRefused;
        return account->token = newSignInToken(state);
    });
}

// A new game account `name` (both words checked), or the guest `guestPair`
// names ("<guest>,<his password>") turned into it with his hero: "ok", "okl",
// "3" for a name taken, "okn" for a guest not bound (unknown, or not his
// password, which counts as a wrong one), and the hold's "5" for a guest whose
// sign-ins are held: the registration screen reads "okn" as the guest's
// password being wrong and forgets the one it keeps, while "5" shows its
// failure words ("RegisterF", try later) and keeps it, so the guest signs in
// again once the hold ends.
std::string registerAccount(StandInWorld& world, std::mutex& checks, const std::string& name,
                            const std::string& password, const std::string& guestPair)
{
    std::lock_guard<std::mutex> one(checks);
    const bool binding = !guestPair.empty();
    const size_t comma = guestPair.find(',');
    const std::string guestName = guestPair.substr(0, comma);
    const std::string guestPassword = comma == std::string::npos ? std::string() : guestPair.substr(comma + 1);
    std::string guestKept;
    const std::string refusal = world.withState([&](WorldState& state) -> std::string {
        if (state.accountNameTaken(name)) return "3";
        if (!binding) return std::string();
        const WorldAccount* guest = state.account(guestName);
        if (guest == nullptr || !guest->guest) return "okn";
        if (worldSignInHeld(*guest, state.now())) return kHeld;
        guestKept = guest->password;
        return std::string();
    });
    if (!refusal.empty()) return refusal;
    const bool right = binding && worldPasswordMatches(guestKept, guestPassword);
    const std::string hash = !binding || right ? worldPasswordHash(password) : std::string();
    return world.withState([&](WorldState& state) -> std::string {
        if (!binding) {
            WorldAccount account;
            account.name = name;
            account.password = hash;
            state.addAccount(account);
            return "ok";
        }
        WorldAccount* guest = state.account(guestName);
        if (guest == nullptr) return "okn";
        worldPasswordTried(*guest, right, state.now());
        if (!right) return "okn";
        guest->name = name;
        guest->password = hash;
        guest->guest = false;
        for (auto& session : state.sessions)
            if (session.second == guestName) session.second = name;
        return "okl";
    });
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

    // One password check at a time, for every kind of sign-in.
    const auto checks = std::make_shared<std::mutex>();

    service.respond("login", [&world, checks](const StandInAppService::Call& call) {
        const Json::Value content = parsed(call.content);
        const std::string name = member(content, "uuid");
        const std::string password = worldUnrotatedPassword(member(content, "password"), timestampOf(call));
        bool claimed = false;
        const std::string answer = signIn(world, *checks, name, false, password, &claimed);
        world.log((answer == kRefused ? "sign-in refused: " : answer == kHeld ? "sign-in held: " : "signed in: ") +
                  shown(name) +
                  (claimed ? " (an older world kept no password for it: this one is kept from now on)" : ""));
        return StandInAppService::resText(answer);
    });

    // The guest's password travels as the client keeps it.
    service.respond("onekey", [&world, checks](const StandInAppService::Call& call) {
        const Json::Value content = parsed(call.content);
        const std::string name = member(content, "uuid");
        const std::string answer = signIn(world, *checks, name, true, member(content, "password"));
        world.log((answer == kRefused ? "guest sign-in refused: "
                                      : answer == kHeld ? "guest sign-in held: " : "guest signed in: ") +
                  shown(name));
        return StandInAppService::resText(answer);
    });

    service.respond("onegen", [&world](const StandInAppService::Call&) {
        const std::string password = newWorldGuestPassword();
        WorldAccount guest;
        guest.guest = true;
        guest.password = worldPasswordHash(password);
        world.withState([&](WorldState& state) {
            do {
                guest.name = newWorldGuestName();
            } while (state.accountNameTaken(guest.name));
            guest.token = newSignInToken(state);
            state.addAccount(guest);
        });
        Json::Value triple(Json::arrayValue);
        triple.append(guest.name);
        triple.append(password);
        triple.append(guest.token);
        world.log("guest account made: " + guest.name);
        return StandInAppService::resText(compact(triple));
    });

    // Both words by the registration screen's rule ("1" the name, "2" the
    // password, in its words), then a name no account bears ("3").
    service.respond("register", [&world, checks](const StandInAppService::Call& call) {
        const Json::Value content = parsed(call.content);
        const std::string name = member(content, "uuid");
        const std::string password = worldUnrotatedPassword(member(content, "password"), timestampOf(call));
        const std::string answer = !worldAccountWord(name)       ? "1"
                                   : !worldAccountWord(password) ? "2"
                                                                 : registerAccount(world, *checks, name, password,
                                                                                   member(content, "oklStr"));
        world.log("register " + shown(name) + ": " + answer);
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
