// The home screen's commands: the rename ("ChangeName name"), the gift code
// ("UseActivationCode code": the world knows one, "WELCOME", that gives one
// of each kind of the start kit's items once per hero).

#include "Classes/main/protocol/Morvane.pb.h"
#include "tests/support/game/world/StandInWorld.h"
#include "tests/support/game/world/WorldReplies.h"

namespace marmot {
namespace test {

namespace {

using Step = StandInGameServer::Step;
namespace P = Vx::Protocol;

// The rest of a command line after its sequence number and verb.
std::string argument(const std::string& line, const std::string& verb)
{
    const size_t at = line.find(verb);
    if (at == std::string::npos || at + verb.size() >= line.size()) return std::string();
    return line.substr(at + verb.size() + 1);
}

}  // namespace

void installHomeReplies(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();
    server.onCommand("ChangeName", [&world](const StandInGameServer::Command& command) {
        std::vector<Step> steps;
        const std::string name = argument(command.line, "ChangeName");
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr || name.empty()) return;
            hero->name = name;
            // The new name first: the rename's reply has the screens that
            // show the name read it again.
            P::UpdateCharacterProperty update;
            fillWorldCharacter(state.tables(), *hero, update.mutable_character());
            steps.push_back(Step::makeReply(8, update));
            steps.push_back(Step::makeReply(421, P::ChangeName()));
        });
        world.log("rename to " + name);
        return steps;
    });
    server.onCommand("UseActivationCode", [&world](const StandInGameServer::Command& command) {
        const std::string code = argument(command.line, "UseActivationCode");
        P::UseActivationCode reply;
        reply.set_result(P::UseActivationCodeResult(2));
        std::vector<Step> pushes;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr || code != "WELCOME") return;
            if (hero->usedGiftCode) {
                reply.set_result(P::UseActivationCodeResult(3));
                return;
            }
            hero->usedGiftCode = true;
            reply.set_result(P::UseActivationCodeResult(0));
            // One of each kind of the start kit's items, into the bag first.
            std::vector<WorldAward> gifts;
            for (const WorldItem& item : state.startKit.items) gifts.push_back({7, item.typeId, 1});
            worldGrant(state, *hero, gifts, reply.mutable_awardlist(), pushes);
        });
        world.log("gift code " + code);
        pushes.push_back(Step::makeReply(284, reply));
        return pushes;
    });
}

}  // namespace test
}  // namespace marmot
