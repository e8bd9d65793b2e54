// The mount commands of the signed-in hero: releases, a companion's mount
// and the talent refines and activations (StandInHorses answers them). A
// release pays the hero and is followed by the hero's figures. A refine is
// free while the VIP table's refines of the day last, or paid with the
// ingots the talent screen asks; an activation takes the ingots its prompt
// asks. A refine or activation the hero cannot pay is refused by an
// "ExecutionError".

#include <sstream>
#include <string>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/StandInHorses.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

using Step = StandInGameServer::Step;

// What the talent screen asks: a paid refine, an activation.
constexpr int kRefinePrice = 600;
constexpr int kActivatePrice = 3000;
constexpr int kExecutionError = 1004;

}  // namespace

void installHorseReplies(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();
    for (const char* verb : {"SellHorse", "EquipHorse", "RefreshHorseGenius", "ActivateHorseGenius"}) {
        const std::string name(verb);
        server.onCommand(verb, [&world, name](const StandInGameServer::Command& command) {
            return world.withState([&](WorldState& state) {
                WorldCharacter* hero = state.heroOf(command.connection);
                if (hero == nullptr) return std::vector<Step>();
                // The refine's or the activation's price, or a free refine.
                const bool paid = command.line.find("true") != std::string::npos;
                const int price = name == "ActivateHorseGenius" ? kActivatePrice
                                  : name == "RefreshHorseGenius" && paid ? kRefinePrice
                                                                         : 0;
                const bool free = name == "RefreshHorseGenius" && !paid;
                if (hero->dollar < price ||
                    (free && hero->horseRefines >= state.tables().horseRefineLimit(hero->vip)))
                    return std::vector<Step>{Step::makeReply(kExecutionError, Vx::Protocol::ExecutionError())};
                // The mount list offers to release only the mounts nobody
                // rides: one named while a companion rides it is refused.
                if (name == "SellHorse") {
                    const std::vector<std::string> words = commandArguments(command.line);
                    const std::string named = words.size() == 1 ? words[0] : words.size() == 2 && words[0] == "false" ? words[1] : "";
                    for (long long id : numberListArgument(named))
                        for (const WorldHorse& horse : hero->horses)
                            if (horse.id == id && horse.rider != 0) return std::vector<Step>{worldRefusal(kWorldCannotNow)};
                }
                const size_t owned = hero->horses.size();
                // The refine the talent screen promises a gold talent of.
                const bool refine = name == "RefreshHorseGenius";
                const bool promised = refine && hero->horseGoldIn <= 1;
                std::vector<Step> steps =
                    StandInHorses::answer(command.line, hero->horses, promised ? StandInHorses::kGoldTalent : 0);
                if (steps.empty()) return steps;
                // A release of every free mount when none is left (a second
                // press) releases nothing: refused, not an award of nothing.
                if (name == "SellHorse" && hero->horses.size() == owned)
                    return std::vector<Step>{worldRefusal(kWorldCannotNow)};
                bool record = false;
                if (refine) {
                    hero->horseGoldIn = promised ? kWorldGoldTalentRefines : hero->horseGoldIn - 1;
                    record = true;
                }
                if (price > 0) {
                    worldSpendIngots(*hero, price);
                    record = true;
                }
                if (free) {
                    ++hero->horseRefines;
                    record = true;
                }
                // A sale's proceeds are the hero's: the reply's awards, then
                // the figures as they stand after them.
                if (hero->horses.size() < owned) {
                    hero->coin += static_cast<int>(owned - hero->horses.size()) * StandInHorses::kSalePrice;
                    record = true;
                }
                // A talent's answer redraws the popup from the hero's record
                // (its refines left, its ingots): the record goes first. A
                // sale's answer carries its proceeds, which the client adds
                // itself; the record after it is the sum.
                if (record && hero->horses.size() < owned)
                    steps.push_back(worldCharacterUpdate(state.tables(), *hero));
                else if (record)
                    steps.insert(steps.begin(), worldCharacterUpdate(state.tables(), *hero));
                return steps;
            });
        });
    }
}

}  // namespace standin
