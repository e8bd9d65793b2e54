// The check of a channel sign-in ("asset/cavlo/loginios?userId=..."): every
// channel user is accepted, made an account of the world on first sight
// (without a hero), and handed a new 32-character sign-in token that the game
// server's login then knows.

#include <string>

#include "standin/world/StandInWorld.h"
#include "standin/world/WorldReplies.h"

namespace marmot {
namespace test {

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

// Undoes the query's percent escapes ("+" is a space).
std::string unescaped(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

void installChannelReplies(StandInWorld& world)
{
    world.appService().respondPath(
        "/achieve-kq-master/asset/cavlo/loginios", [&world](const std::string& pathAndQuery) {
            const std::string user = unescaped(queryValue(pathAndQuery, "userId"));
            if (user.empty()) return StandInAppService::Answer{200, "", "0"};
            std::string token;
            world.withState([&](WorldState& state) {
                token = newSignInToken(state);
                WorldAccount* account = state.account(user);
                if (account == nullptr) {
                    WorldAccount added;
                    added.name = user;
                    state.accounts.push_back(added);
                    account = &state.accounts.back();
                }
                account->token = token;
            });
            world.log("channel sign-in checked: " + user);
            return StandInAppService::Answer{200, "", token};
        });
}

}  // namespace test
}  // namespace marmot
