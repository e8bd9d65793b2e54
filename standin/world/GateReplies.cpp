// What the screens open only from a level or a VIP level, the world refuses
// below it as a game server does, in the words the screens show at the gate,
// taking nothing: the arena below level 15, the trials hub below 20 (its
// alchemy and the ranked event with it), the six-path tower below 25, the
// demon lords below 30, the debate below 45, the temple's automatic run
// below VIP 3. A page of the hub that opens without a toast of its own (the
// tower, the demon lords) is refused in the floor's words. Pure queries
// (a ladder, a status) pass: they take nothing and their pages ask them only
// once open.

#include <vector>

#include "standin/world/StandInWorld.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

struct Gate {
    const char* verb;
    int level;      // the player level the screens open it at (0: none)
    int vip;        // the VIP level (0: none)
    const char* words;
};

// The trials hub's words below its own level, and those of the debate's
// pages below theirs (the panel host's toasts); the arena's; the temple's
// automatic run's.
constexpr const char* kHubClosed = "历练将在20级开放";
constexpr const char* kDebateClosed = "英雄试炼将在45级开放";
constexpr const char* kArenaClosed = "竞技场将在15级开放";
constexpr const char* kAutoRunClosed = "需要VIP3级开启";

const std::vector<Gate>& gates()
{
    static const std::vector<Gate> all = {
        {"AttackArena", 15, 0, kArenaClosed},
        {"OneAttackArena", 15, 0, kArenaClosed},
        {"ConvertArenaPoints", 15, 0, kArenaClosed},
        {"RetrieveFirstAchievedArenaAward", 15, 0, kArenaClosed},
        {"TakeTopArenaAward", 15, 0, kArenaClosed},
        {"MakeAlchemist", 20, 0, kHubClosed},
        {"BaoMing", 20, 0, kHubClosed},
        {"XiaZhu", 20, 0, kHubClosed},
        {"AttackLiudao", 25, 0, kWorldCannotNow},
        {"ChooseBuff", 25, 0, kWorldCannotNow},
        {"NextLiudaoLevel", 25, 0, kWorldCannotNow},
        {"BuyLiudaoReviveTime", 25, 0, kWorldCannotNow},
        {"SummonGhostLord", 30, 0, kWorldCannotNow},
        {"FightGhostLord", 30, 0, kWorldCannotNow},
        {"AttackLundao", 45, 0, kDebateClosed},
        {"AdmireLundao", 45, 0, kDebateClosed},
        {"CompleteAutoTempleTask", 0, 3, kAutoRunClosed},
    };
    return all;
}

}  // namespace

void worldGateCommands(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();
    for (const Gate& gate : gates()) {
        StandInGameServer::Responder inner = server.responder(gate.verb);
        if (!inner) continue;
        server.onCommand(gate.verb, [&world, gate, inner](const StandInGameServer::Command& command) {
            // The gate's words, or none while it is open.
            const char* closed = world.withState([&](WorldState& state) -> const char* {
                const WorldCharacter* hero = state.heroOf(command.connection);
                if (hero == nullptr || (hero->level >= gate.level && hero->vip >= gate.vip)) return nullptr;
                // Below the trials hub's own level its pages are closed with the hub.
                return gate.level >= 20 && hero->level < 20 ? kHubClosed : gate.words;
            });
            if (closed == nullptr) return inner(command);
            world.log("gated: " + command.line);
            return std::vector<StandInGameServer::Step>{worldRefusal(closed)};
        });
    }
}

}  // namespace standin
