// The home screen's commands: the rename ("ChangeName name": a rename card
// or 100 ingots, a name no other player bears that the dialog could send),
// the gift code
// ("UseActivationCode code": the world knows one, "WELCOME", that gives one
// of each kind of the start kit's items once per hero).

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldNames.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

using Step = StandInGameServer::Step;
namespace P = Vx::Protocol;

// The rename card and the ingots a rename takes without one, as the rename
// dialog counts and asks them.
constexpr long long kRenameCard = 40043;
constexpr int kRenamePrice = 100;
const char kNameTaken[] = "该名字已被使用，请换一个";
const char kRenameUnpaid[] = "元宝不足";
// The words of the creation's answer 2 ("NameContainsSpecialCharacter") and
// of the dialog's own length check.
const char kNameSpecial[] = "名字中不能含有特殊字符";
const char kNameTooLong[] = "名字过长，最多为6个汉字。";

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
    // A rename takes a rename card, or without one 100 ingots (the dialog
    // asks for one or the other before it sends). A name another player of
    // the world bears, or one the hero cannot pay for, is refused by the
    // server's error reply, whose message the client shows.
    server.onCommand("ChangeName", [&world](const StandInGameServer::Command& command) {
        std::vector<Step> steps;
        const std::string name = argument(command.line, "ChangeName");
        // A name the dialog could not have sent is refused in the words of
        // the dialog and of the creation's answer, before it is looked up.
        const WorldNameFault fault = worldRenameFault(name);
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            WorldItem* card = nullptr;
            for (WorldItem& item : hero->items)
                if (item.typeId == kRenameCard && item.count > 0) card = &item;
            const char* refusal = fault == WorldNameFault::Characters                      ? kNameSpecial
                                  : fault == WorldNameFault::Length                        ? kNameTooLong
                                  : state.nameTaken(name)                                  ? kNameTaken
                                  : card == nullptr && hero->dollar < kRenamePrice          ? kRenameUnpaid
                                                                                             : nullptr;
            if (refusal != nullptr) {
                steps.push_back(worldRefusal(refusal));
                return;
            }
            if (card != nullptr) steps.push_back(worldGiveItem(state, *hero, kRenameCard, -1));
            else worldSpendIngots(*hero, kRenamePrice);
            hero->name = name;
            // The new name first: the rename's reply has the screens that
            // show the name read it again.
            steps.push_back(worldCharacterUpdate(state.tables(), *hero));
            steps.push_back(Step::makeReply(421, P::ChangeName()));
        });
        // A name refused for what it holds is told by its size alone.
        world.log(fault == WorldNameFault::None
                      ? "rename to " + name + (steps.size() < 2 ? " (refused)" : "")
                      : "rename refused: a name of " + std::to_string(name.size()) + " bytes the dialog could not send");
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

}  // namespace standin
