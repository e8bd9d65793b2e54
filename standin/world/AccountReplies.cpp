// The account service: the server list, sign-in (account and guest), guest
// creation, registration and binding, and the login notices. Who may sign
// in, and how the world keeps passwords, is WorldAccounts.h's.

#include <json/json.h>

#include <atomic>
#include <functional>
#include <memory>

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

// What answers a request whose work off the loop failed: the store could
// not keep its change (503, as every reply's), or it threw (500), with a
// line in the log; the world goes on.
void answerFailed(StandInWorld& world, const std::string& kind, const StandInAppService::Give& give)
{
    try {
        throw;
    } catch (const WorldNotKept&) {
        world.log("refused, not kept: request " + kind);
        give(StandInAppService::status(503));
    } catch (const std::exception& error) {
        world.log("request " + kind + " failed: " + error.what());
        give(StandInAppService::status(500));
    } catch (...) {
        world.log("request " + kind + " failed: an exception of no known kind");
        give(StandInAppService::status(500));
    }
}

// Runs `work` as a password check of `account` off the loop (see
// WorldPasswordChecks.h); what it throws is answered there.
void check(StandInWorld& world, const std::string& kind, const std::string& account, int wrong,
           const StandInAppService::Give& give, std::function<void()> work)
{
    world.passwordChecks().run(account, wrong, [&world, kind, give, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            answerFailed(world, kind, give);
        }
    });
}

// A password tried on the account `name` of its kind (a game account or a
// guest): a new token, or the answer of a refusal, given to `answer`. A
// refusal that needs no hash is answered at once; the hash is worked out off
// the loop and outside the world's lock, one check of an account at a time,
// which looks at the account again as the check before it left it.
//
// A game account an older world registered has no password kept: that
// world took any password and kept none (WorldAccounts.h). Its first
// sign-in with a password by the registration's rule is its owner's, and
// that password is kept from then on (the answer's `claimed` says so).
void signIn(StandInWorld& world, const std::string& kind, const std::string& name, bool guest,
            const std::string& password, const std::function<void(const std::string&, bool claimed)>& answer,
            const StandInAppService::Give& give)
{
    // Before the hash: a refusal, or the kept hash and the wrong passwords
    // in the row.
    const auto before = [&world, name, guest](std::string& kept, int& wrong) {
        return world.withState([&](WorldState& state) -> std::string {
            const WorldAccount* account = state.account(name);
            // An account the store keeps set aside signs in to a token that
            // signs in nothing: the game login tells the player why, in words.
            if (account == nullptr && state.accountSetAside(name)) return newSignInToken(state);
            if (account == nullptr || account->guest != guest || account->channel) return kRefused;
            if (worldSignInHeld(*account, state.now())) return kHeld;
            kept = account->password;
            wrong = account->wrongPasswords;
            return std::string();
        });
    };
    std::string kept;
    int wrong = 0;
    const std::string refusal = before(kept, wrong);
    if (!refusal.empty()) {
        answer(refusal, false);
        return;
    }
    check(world, kind, name, wrong, give, [&world, name, guest, password, answer, before] {
        std::string kept;
        int wrong = 0;
        const std::string refusal = before(kept, wrong);
        if (!refusal.empty()) {
            answer(refusal, false);
            return;
        }
        const bool unproven = !guest && kept.empty();
        const bool right = unproven ? worldAccountWord(password) : worldPasswordMatches(kept, password);
        const std::string hash = unproven && right ? worldPasswordHash(password) : std::string();
        bool claimed = false;
        const std::string given = world.withState([&](WorldState& state) -> std::string {
            WorldAccount* account = state.account(name);
            if (account == nullptr) return kRefused;
            // One check of an account at a time: nothing kept a password for
            // it since this one looked.
            if (unproven && right) {
                account->password = hash;
                claimed = true;
            }
            worldPasswordTried(*account, right, state.now());
            if (!right) return kRefused;
            return account->token = newSignInToken(state);
        });
        answer(given, claimed);
    });
}

// A new game account `name` (both words checked), or the guest `guestPair`
// names ("<guest>,<his password>") turned into it with his hero: "ok", "okl",
// "3" for a name taken, "okn" for a guest not bound (unknown, or not his
// password, which counts as a wrong one), and the hold's "5" for a guest whose
// sign-ins are held: the registration screen reads "okn" as the guest's
// password being wrong and forgets the one it keeps, while "5" shows its
// failure words ("RegisterF", try later) and keeps it, so the guest signs in
// again once the hold ends; given to `answer`. The hashes
// are worked out off the loop, as a check of the guest's account (of the
// new name's, for a new account).
void registerAccount(StandInWorld& world, const std::string& name, const std::string& password,
                     const std::string& guestPair, const std::function<void(const std::string&)>& answer,
                     const StandInAppService::Give& give)
{
    const bool binding = !guestPair.empty();
    const size_t comma = guestPair.find(',');
    const std::string guestName = guestPair.substr(0, comma);
    const std::string guestPassword = comma == std::string::npos ? std::string() : guestPair.substr(comma + 1);
    const auto before = [&world, name, binding, guestName](std::string& guestKept, int& wrong) {
        return world.withState([&](WorldState& state) -> std::string {
            if (state.accountNameTaken(name)) return "3";
            if (!binding) return std::string();
            const WorldAccount* guest = state.account(guestName);
            if (guest == nullptr || !guest->guest) return "okn";
            if (worldSignInHeld(*guest, state.now())) return kHeld;
            guestKept = guest->password;
            wrong = guest->wrongPasswords;
            return std::string();
        });
    };
    std::string guestKept;
    int wrong = 0;
    const std::string refusal = before(guestKept, wrong);
    if (!refusal.empty()) {
        answer(refusal);
        return;
    }
    check(world, "register", binding ? guestName : name, wrong, give,
          [&world, name, password, binding, guestName, guestPassword, answer, before] {
              std::string guestKept;
              int wrong = 0;
              const std::string refusal = before(guestKept, wrong);
              if (!refusal.empty()) {
                  answer(refusal);
                  return;
              }
              const bool right = binding && worldPasswordMatches(guestKept, guestPassword);
              const std::string hash = !binding || right ? worldPasswordHash(password) : std::string();
              answer(world.withState([&](WorldState& state) -> std::string {
                  if (!binding) {
                      // A check of another name may have taken it meanwhile.
                      if (state.accountNameTaken(name)) return "3";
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
                  if (state.accountNameTaken(name)) return "3";
                  guest->name = name;
                  guest->password = hash;
                  guest->guest = false;
                  for (auto& session : state.sessions)
                      if (session.second == guestName) session.second = name;
                  return "okl";
              }));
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

    // The answers that wait for a hash come once it is worked out, off the
    // loop (WorldPasswordChecks.h); every other request is answered meanwhile.
    service.respondLater("login", [&world](const StandInAppService::Call& call, StandInAppService::Give give) {
        const Json::Value content = parsed(call.content);
        const std::string name = member(content, "uuid");
        const std::string password = worldUnrotatedPassword(member(content, "password"), timestampOf(call));
        try {
            signIn(world, "login", name, false, password, [&world, name, give](const std::string& answer, bool claimed) {
                world.log((answer == kRefused ? "sign-in refused: " : answer == kHeld ? "sign-in held: " : "signed in: ") +
                          shown(name) +
                          (claimed ? " (an older world kept no password for it: this one is kept from now on)" : ""));
                give(StandInAppService::resText(answer));
            }, give);
        } catch (...) {
            answerFailed(world, "login", give);
        }
    });

    // The guest's password travels as the client keeps it.
    service.respondLater("onekey", [&world](const StandInAppService::Call& call, StandInAppService::Give give) {
        const Json::Value content = parsed(call.content);
        const std::string name = member(content, "uuid");
        try {
            signIn(world, "onekey", name, true, member(content, "password"), [&world, name, give](const std::string& answer, bool) {
                world.log((answer == kRefused ? "guest sign-in refused: "
                                              : answer == kHeld ? "guest sign-in held: " : "guest signed in: ") +
                          shown(name));
                give(StandInAppService::resText(answer));
            }, give);
        } catch (...) {
            answerFailed(world, "onekey", give);
        }
    });

    // A new guest's password is hashed off the loop too, as a check of no
    // account's (a name no account can bear), with no wrong password before it.
    const auto guests = std::make_shared<std::atomic<unsigned long long>>(0);
    service.respondLater("onegen", [&world, guests](const StandInAppService::Call&, StandInAppService::Give give) {
        check(world, "onegen", "new guest " + std::to_string(++*guests), 0, give, [&world, give] {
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
            give(StandInAppService::resText(compact(triple)));
        });
    });

    // Both words by the registration screen's rule ("1" the name, "2" the
    // password, in its words), then a name no account bears ("3").
    service.respondLater("register", [&world](const StandInAppService::Call& call, StandInAppService::Give give) {
        const Json::Value content = parsed(call.content);
        const std::string name = member(content, "uuid");
        const std::string password = worldUnrotatedPassword(member(content, "password"), timestampOf(call));
        const auto answer = [&world, name, give](const std::string& answer) {
            world.log("register " + shown(name) + ": " + answer);
            give(StandInAppService::resText(answer));
        };
        if (!worldAccountWord(name)) return answer("1");
        if (!worldAccountWord(password)) return answer("2");
        try {
            registerAccount(world, name, password, member(content, "oklStr"), answer, give);
        } catch (...) {
            answerFailed(world, "register", give);
        }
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
