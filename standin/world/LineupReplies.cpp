// The formation screen's commands: "ChangeNpcPosition id slot" puts a bench
// companion into a lineup slot (its holder goes to the bench) and
// "RearrangeNpc id..." orders the lineup; both answer with their message (a
// change of the lineup's battle power follows as its own push).

#include <sstream>
#include <vector>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldReplies.h"

namespace marmot {
namespace test {

namespace {

using Step = StandInGameServer::Step;
namespace P = Vx::Protocol;

// The numbers after the sequence number and the verb.
std::vector<long long> numbers(const std::string& line)
{
    std::istringstream words(line);
    std::string skip;
    words >> skip >> skip;
    std::vector<long long> out;
    long long value = 0;
    while (words >> value) out.push_back(value);
    return out;
}

}  // namespace

void installLineupReplies(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();
    server.onCommand("ChangeNpcPosition", [&world](const StandInGameServer::Command& command) {
        const std::vector<long long> args = numbers(command.line);
        std::vector<Step> steps;
        if (args.size() != 2 || args[1] < 1 || args[1] > 8) return steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            const int before = worldBattlePower(state.tables(), *hero);
            P::ChangeNpcPosition reply;
            reply.set_id(args[0]);
            reply.set_position(static_cast<int>(args[1]));
            for (WorldCompanion& companion : hero->companions) {
                if (companion.position == args[1] && companion.id != args[0]) {
                    companion.position = 0;
                    reply.set_affectednpcid(companion.id);
                    reply.set_affectednpcposition(0);
                }
            }
            for (WorldCompanion& companion : hero->companions)
                if (companion.id == args[0]) companion.position = static_cast<int>(args[1]);
            steps.push_back(Step::makeReply(13, reply));
            // The lineup's battle power follows its members.
            if (worldBattlePower(state.tables(), *hero) != before) steps.push_back(worldBattlePowerUpdate(state.tables(), *hero));
        });
        return steps;
    });
    server.onCommand("RearrangeNpc", [&world](const StandInGameServer::Command& command) {
        const std::vector<long long> ids = numbers(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            P::RearrangeNpc reply;
            for (size_t slot = 0; slot < ids.size() && slot < 8; ++slot) {
                reply.add_npcidlist(ids[slot]);
                for (WorldCompanion& companion : hero->companions)
                    if (ids[slot] != 0 && companion.id == ids[slot]) companion.position = static_cast<int>(slot + 1);
            }
            steps.push_back(Step::makeReply(157, reply));
        });
        return steps;
    });
}

}  // namespace test
}  // namespace marmot
