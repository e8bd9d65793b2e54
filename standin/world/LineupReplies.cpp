// The formation screen's commands: "ChangeNpcPosition id slot" puts a bench
// companion into a lineup slot (its holder goes to the bench) and
// "RearrangeNpc id..." orders the lineup; both answer with their message,
// and the records of the companions whose figures or perfect matches moved
// follow, with the lineup's battle power.

#include <sstream>
#include <vector>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

using Step = StandInGameServer::Step;
namespace P = Vx::Protocol;

// The numbers after the sequence number and the verb; a word that is no
// number refuses the command (CommandArgumentError).
std::vector<long long> numbers(const std::string& line)
{
    std::vector<long long> out;
    for (const std::string& word : commandArguments(line)) out.push_back(commandNumber(word));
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
            const WorldCharacter before = *hero;
            P::ChangeNpcPosition reply;
            reply.set_id(args[0]);
            reply.set_position(static_cast<int>(args[1]));
            long long displaced = 0;
            for (WorldCompanion& companion : hero->companions) {
                if (companion.position == args[1] && companion.id != args[0]) {
                    companion.position = 0;
                    displaced = companion.id;
                    reply.set_affectednpcid(companion.id);
                    reply.set_affectednpcposition(0);
                }
            }
            for (WorldCompanion& companion : hero->companions)
                if (companion.id == args[0]) companion.position = static_cast<int>(args[1]);
            // The slot's gear stays with the slot: the pieces, the magic
            // items but the innate one (slot 1) and the mount of the
            // companion who leaves pass to the one who takes his place.
            if (displaced != 0) {
                for (WorldEquipment& piece : hero->equipment)
                    if (piece.wearer == displaced) piece.wearer = args[0];
                for (WorldMagic& magic : hero->magic)
                    if (magic.wearer == displaced && magic.part != 1) magic.wearer = args[0];
                for (WorldHorse& horse : hero->horses)
                    if (horse.rider == displaced) horse.rider = args[0];
            }
            steps.push_back(Step::makeReply(13, reply));
            // The figures follow the gear, the perfect matches the lineup.
            for (Step& step : worldCompanionChanges(state.tables(), before, *hero)) steps.push_back(std::move(step));
        });
        return steps;
    });
    server.onCommand("RearrangeNpc", [&world](const StandInGameServer::Command& command) {
        const std::vector<long long> ids = numbers(command.line);
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            const WorldCharacter before = *hero;
            P::RearrangeNpc reply;
            for (size_t slot = 0; slot < ids.size() && slot < 8; ++slot) {
                reply.add_npcidlist(ids[slot]);
                for (WorldCompanion& companion : hero->companions)
                    if (ids[slot] != 0 && companion.id == ids[slot]) companion.position = static_cast<int>(slot + 1);
            }
            steps.push_back(Step::makeReply(157, reply));
            for (Step& step : worldCompanionChanges(state.tables(), before, *hero)) steps.push_back(std::move(step));
        });
        return steps;
    });
}

}  // namespace standin
