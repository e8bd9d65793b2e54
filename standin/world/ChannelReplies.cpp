// The check of a channel sign-in ("asset/cavlo/loginios?userId=..."): the
// check carries no proof of the channel's user, so an id of the form the
// client's channel glue sends (WorldAccounts.h: "12_abc") is trusted as a
// channel user's: made a channel account of the world on first sight
// (without a hero) and handed a new 32-character sign-in token that the game
// server's login then knows. Nothing else is: a game account's or a guest's
// name, or any other text, is refused and makes nothing.

#include <string>

#include "standin/world/StandInWorld.h"
#include "standin/world/WorldAccounts.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

std::string queryValue(const std::string& pathAndQuery, const std::string& key)
{
    const size_t query = pathAndQuery.find('?');
    if (query == std::string::npos) return std::string();
    size_t at = query + 1;
    while (at < pathAndQuery.size()) {
        size_t end = pathAndQuery.find('&', at);
        if (end == std::string::npos) end = pathAndQuery.size();
        const std::string pair = pathAndQuery.substr(at, end - at);
        if (pair.compare(0, key.size() + 1, key + "=") == 0) return pair.substr(key.size() + 1);
        at = end + 1;
    }
    return std::string();
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes the query's percent escapes ("+" is a space); false for an escape
// that is not "%" and two hexadecimal digits, or one that makes a NUL.
bool unescaped(const std::string& text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            if (i + 2 >= text.size()) return false;
            const int high = hexDigit(text[i + 1]);
            const int low = hexDigit(text[i + 2]);
            if (high < 0 || low < 0 || (high == 0 && low == 0)) return false;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return true;
}

}  // namespace

void installChannelReplies(StandInWorld& world)
{
    world.appService().respondPath(
        "/achieve-kq-master/asset/cavlo/loginios", [&world](const std::string& pathAndQuery) {
            std::string user;
            if (!unescaped(queryValue(pathAndQuery, "userId"), user)) {
                world.log("channel sign-in refused: its user id is not a query value");
                return StandInAppService::Answer{200, "", "0"};
            }
            // The sign-in screens read "2" as "账号或密码错误，请重新输入".
            const StandInAppService::Answer refused{200, "", "2"};
            if (!worldChannelId(user)) {
                world.log("channel sign-in refused: not a channel user's id");
                return refused;
            }
            std::string token;
            world.withState([&](WorldState& state) {
                WorldAccount* account = state.account(user);
                // One the store keeps set aside signs in to a token that signs
                // in nothing: the game login says why.
                if (account == nullptr && state.accountSetAside(user)) {
                    token = newSignInToken(state);
                    return;
                }
                if (account == nullptr) {
                    WorldAccount added;
                    added.name = user;
                    added.channel = true;
                    account = &state.addAccount(added);
                }
                // An account of another kind is never a channel user's.
                if (account->channel) token = account->token = newSignInToken(state);
            });
            if (token.empty()) {
                world.log("channel sign-in refused: " + user + " is not a channel user's");
                return refused;
            }
            world.log("channel sign-in checked: " + user);
            return StandInAppService::Answer{200, "", token};
        });
}

}  // namespace standin
