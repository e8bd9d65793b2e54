/*
 * Finds accounts in the world's state by name or by token, and builds the demo state: one account,
 * two servers and a start kit. Both lookups return a pointer to the stored account itself, so
 * changes through it stay, or null when none matches.
 */
#include "tests/support/game/world/WorldState.h"

namespace marmot {
namespace test {

WorldAccount* WorldState::account(const std::string& name)
{
    for (WorldAccount& account : accounts)
        if (account.name == name) return &account;
    return nullptr;
}

WorldAccount* WorldState::accountWithToken(const std::string& token)
{
    // Without this check an empty token would match the first account whose token is empty.
    if (token.empty()) return nullptr;
    for (WorldAccount& account : accounts)
        if (account.token == token) return &account;
    return nullptr;
}

WorldState WorldState::demo()
{
    WorldState state;
    WorldAccount demo;
    demo.name = "demo";
    demo.password = "demo1234";
    state.accounts.push_back(demo);

    WorldServer first;
    first.id = "1";
    first.name = "青石镇";
    first.recommend = true;
    state.servers.push_back(first);
    WorldServer second;
    second.id = "2";
    second.name = "白云山";
    state.servers.push_back(second);

    state.startKit.companionTypes = {10001, 10002};
    state.startKit.items = {{0, 40001, 5}, {0, 40019, 3}, {0, 40002, 2}};
    state.startKit.equipmentTypes = {30001, 30002};
    state.startKit.levels = {{50001, 3}, {50002, 2}, {50003, 0}};
    state.startKit.currentLevelId = 50003;
    return state;
}

}  // namespace test
}  // namespace marmot
