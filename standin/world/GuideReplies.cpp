// The new-player guide's one command: "FinishUserGuide <stage>" stores the
// finished stage in the hero's record. The guide itself runs on the client,
// which answers its steps' commands itself (its temple tasks, evolutions,
// capture and companion are the client's own sandbox: no command reaches
// the world while it runs); so when the guide ends (stage 11 reached from
// below, by the guide or by its skip) the world answers with what the hero
// holds, which replaces the sandbox's lists and figures on the client, and
// the guide's "DataFinishGuide". A hero who played the guide holds then what
// it showed him holding: the world gives it as the guide ends.

#include <algorithm>
#include <iterator>
#include <vector>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldRanges.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

constexpr int kGuideDone = 11;
constexpr int kFinishGuide = 252;

// What the guide shows a hero holding at its end, besides what he held: the
// companion it recruits (小狐仙) raised by its two evolution levels, then
// changed in body to the kind it evolves to (乙 九尾狐仙), in the lineup's
// second place (on the bench when a companion of the world's start kit holds
// it) with the magic item its kind is born with; the pills of
// evolution (化身丹) and the merit its sixth step hands over, less what the
// two evolution levels take by the evolution table; the believers its
// temple tasks bring; and what those tasks showed as "历练收获": a player
// reads it as won, whatever the answers' "preview" says (nothing reads
// it). The god stamina those tasks spent on the client is not taken: the
// report of the guide's end is a background request that holds no press,
// and such a request only gives.
constexpr long long kGuideCompanion = 11800;
constexpr int kGuideEvolutionLevels = 2;
constexpr int kGuidePlace = 2;
constexpr long long kEvolutionPills = 40019;
constexpr int kGuidePills = 13;
constexpr int kGuideMerit = 6500;
constexpr int kGuideBelievers = 1800;
// The temple tasks' awards as the guide shows them: 天蚕衣 (a piece), 玄武盾
// (a magic item), and the piece the second task names, 30016, which no
// table holds: the client shows its stand-in for an unknown piece, 布衣
// (30012), and that is the piece the player saw won.
const WorldAward kGuideTempleAwards[] = {{5, 30011, 1}, {5, 30012, 1}, {3, 20006, 1}};

// Gives the hero what the guide showed him holding as it ended.
void giveWhatTheGuideShowed(WorldState& state, WorldCharacter& hero, std::vector<StandInGameServer::Step>& steps)
{
    const WorldTables& tables = state.tables();
    int pills = kGuidePills;
    int merit = kGuideMerit;
    for (int level = 1; level <= kGuideEvolutionLevels; ++level) {
        if (const WorldEvolutionLevel* row = tables.evolution(level)) {
            pills -= row->pills;
            merit -= row->merit;
        }
    }
    const WorldTemplate* recruited = tables.companion(kGuideCompanion);
    WorldCompanion companion;
    companion.id = state.nextId++;
    companion.typeId = recruited != nullptr && recruited->evolveTarget != 0 ? recruited->evolveTarget : kGuideCompanion;
    companion.quality = worldCompanionQuality(tables, companion.typeId);
    const bool taken = std::any_of(hero.companions.begin(), hero.companions.end(),
                                   [](const WorldCompanion& c) { return c.position == kGuidePlace; });
    companion.position = taken ? 0 : kGuidePlace;
    hero.companions.push_back(companion);
    const WorldTemplate* kind = tables.companion(companion.typeId);
    if (kind != nullptr && kind->innateMagic != 0) {
        WorldMagic innate;
        innate.id = state.nextId++;
        innate.typeId = kind->innateMagic;
        innate.wearer = companion.id;
        innate.part = 1;
        hero.magic.push_back(innate);
    }
    long long held = 0;
    for (const WorldItem& item : hero.items)
        if (item.typeId == kEvolutionPills) held += item.count;
    if (pills > held) worldGiveItem(state, hero, kEvolutionPills, static_cast<int>(pills - held));
    hero.merit = std::max(hero.merit, merit);
    if (hero.believers < kGuideBelievers) worldGainBelievers(state, hero, kGuideBelievers - hero.believers, steps);
    // The owned lists that follow the guide's end bring them to the client.
    std::vector<StandInGameServer::Step> told;
    worldGrant(state, hero, std::vector<WorldAward>(std::begin(kGuideTempleAwards), std::end(kGuideTempleAwards)),
               nullptr, told, false);
}

}  // namespace

void installGuideReplies(StandInWorld& world)
{
    world.gameServer().onCommand("FinishUserGuide", [&world](const StandInGameServer::Command& command) {
        const int stage = intArgument(command.line);
        std::vector<StandInGameServer::Step> steps;
        bool refused = false;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr) return;
            // A stage past the record's range is refused before it is kept:
            // the store would refuse to read it back.
            if (!worldFits(*hero, hero->guideStep, stage)) {
                refused = true;
                steps.push_back(worldRefusal(kWorldCannotNow));
                return;
            }
            const bool ends = hero->guideStep < kGuideDone && stage >= kGuideDone;
            hero->guideStep = stage;
            if (!ends) return;
            // Offered no skip, the hero played the guide. (Offered one, the
            // world cannot tell whether he took it: both end with this report.)
            if (!state.offerGuideSkip) giveWhatTheGuideShowed(state, *hero, steps);
            steps.push_back(worldCharacterUpdate(state.tables(), *hero));
            for (StandInGameServer::Step& step : worldOwnedLists(state, *hero)) steps.push_back(std::move(step));
            steps.push_back(worldBattlePowerUpdate(state.tables(), *hero));
            Vx::Protocol::FinishGuide done;
            done.set_id(stage);
            steps.push_back(StandInGameServer::Step::makeReply(kFinishGuide, done));
        });
        if (!refused) world.log("guide finished at stage " + std::to_string(stage));
        return steps;
    });
}

}  // namespace standin
