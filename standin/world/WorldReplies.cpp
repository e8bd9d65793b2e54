// Every feature's replies of the stand-in world. A feature that needs the
// world to answer adds a file of its own beside these (its replies to its
// own commands and requests) and one line here.

#include "standin/world/WorldReplies.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/StandInHorses.h"
#include "standin/StandInItems.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldIds.h"
#include "standin/world/WorldRanges.h"

namespace standin {

long long numberArgument(const std::string& line, size_t index)
{
    const std::vector<std::string> words = commandArguments(line);
    return index < words.size() ? commandNumber(words[index]) : 0;
}

int intArgument(const std::string& line, size_t index)
{
    const std::vector<std::string> words = commandArguments(line);
    return index < words.size() ? static_cast<int>(commandNumber(words[index], INT_MIN, INT_MAX)) : 0;
}

std::vector<long long> numberListArgument(const std::string& text)
{
    std::vector<long long> out;
    size_t from = 0;
    while (from < text.size()) {
        size_t comma = text.find(',', from);
        if (comma == std::string::npos) comma = text.size();
        out.push_back(commandNumber(text.substr(from, comma - from)));
        from = comma + 1;
    }
    return out;
}

std::string newSignInToken(const WorldState& state)
{
    // From the system's randomness, never a seeded sequence: a world that
    // starts again must not hand out the tokens its store still holds.
    std::random_device random;
    for (;;) {
        // Decimal digits, the first not 0: the client reads the service's
        // answer as JSON, and a token is a number there.
        std::string text(1, static_cast<char>('1' + random() % 9));
        while (text.size() < 32) text += static_cast<char>('0' + random() % 10);
        if (!state.tokenHeld(text)) return text;
    }
}

void installReviewReplies(StandInWorld& world);
void installAccountReplies(StandInWorld& world);
void installLoginReplies(StandInWorld& world);
void installCampaignReplies(StandInWorld& world);
void installChannelReplies(StandInWorld& world);
void installSocialReplies(StandInWorld& world);
void installHomeReplies(StandInWorld& world);
void installLineupReplies(StandInWorld& world);
void installCompanionReplies(StandInWorld& world);
void installItemReplies(StandInWorld& world);
void installHorseReplies(StandInWorld& world);
void installWelfareReplies(StandInWorld& world);
void installEventPagesReplies(StandInWorld& world);
void installTempleReplies(StandInWorld& world);
void installTempleGhostReplies(StandInWorld& world);
void installArenaReplies(StandInWorld& world);
void installGuideReplies(StandInWorld& world);
void installTrialsReplies(StandInWorld& world);
void installShopReplies(StandInWorld& world);
void installActivityReplies(StandInWorld& world);
void installRankedReplies(StandInWorld& world);
void installDrawReplies(StandInWorld& world);
void installWorldTimeReplies(StandInWorld& world);

void installWorldReplies(StandInWorld& world)
{
    installReviewReplies(world);
    installAccountReplies(world);
    installLoginReplies(world);
    installCampaignReplies(world);
    installChannelReplies(world);
    installSocialReplies(world);
    installHomeReplies(world);
    installLineupReplies(world);
    installCompanionReplies(world);
    installItemReplies(world);
    installHorseReplies(world);
    installWelfareReplies(world);
    installEventPagesReplies(world);
    installTempleReplies(world);
    installTempleGhostReplies(world);
    installArenaReplies(world);
    installGuideReplies(world);
    installTrialsReplies(world);
    installShopReplies(world);
    installActivityReplies(world);
    installRankedReplies(world);
    installDrawReplies(world);
    // The ids a command names are checked before its own code (inside the
    // gates, which come first).
    worldCheckIds(world);
    worldGateCommands(world);
    worldAnswerEveryCommand(world);
    // The walk's lever of the clock answers nothing, as its other levers: it
    // stays outside the floor of refusals.
    installWorldTimeReplies(world);
    worldGuardLevers(world);
    worldRefuseWhatIsNotKept(world);
}

void worldRefuseWhatIsNotKept(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();
    for (const std::string& verb : server.verbs()) {
        StandInGameServer::Responder inner = server.responder(verb);
        server.onCommand(verb, [&world, inner](const StandInGameServer::Command& command) {
            try {
                return inner(command);
            } catch (const WorldNotKept&) {
                world.log("refused, not kept: " + command.line);
                return std::vector<StandInGameServer::Step>{worldRefusal(kWorldServerBusy)};
            } catch (const WorldOutOfRange& out) {
                // No screen offers a change past a figure's range: the
                // floor's words.
                world.log("refused, out of range (" + std::string(out.what()) + "): " + command.line.substr(0, 200));
                return std::vector<StandInGameServer::Step>{worldRefusal(kWorldCannotNow)};
            }
        });
    }
    StandInAppService& service = world.appService();
    for (const std::string& kind : service.answeredKinds()) {
        StandInAppService::Responder inner = service.responder(kind);
        if (!inner) continue;  // a scripted answer changes nothing
        service.respond(kind, [&world, inner, kind](const StandInAppService::Call& call) {
            try {
                return inner(call);
            } catch (const WorldNotKept&) {
                world.log("refused, not kept: request " + kind);
                return StandInAppService::status(503);
            }
        });
    }
    for (const std::string& path : service.answeredPaths()) {
        StandInAppService::PathResponder inner = service.pathResponder(path);
        if (!inner) continue;
        service.respondPath(path, [&world, inner, path](const std::string& pathAndQuery) {
            try {
                return inner(pathAndQuery);
            } catch (const WorldNotKept&) {
                world.log("refused, not kept: request " + path);
                return StandInAppService::status(503);
            }
        });
    }
}

void worldAnswerEveryCommand(StandInWorld& world)
{
    // A command a reply file turns down without a word would leave the
    // client's indicator waiting until it calls the network unstable: the
    // server refuses out loud, so every answer without a frame becomes the
    // error reply. A reply file that knows why says so itself, in the words
    // of the screen's own check; this is the floor under all of them.
    StandInGameServer& server = world.gameServer();
    for (const std::string& verb : server.verbs()) {
        StandInGameServer::Responder inner = server.responder(verb);
        server.onCommand(verb, [&world, inner](const StandInGameServer::Command& command) {
            std::vector<StandInGameServer::Step> steps = inner(command);
            if (!steps.empty()) return steps;
            world.log("refused: " + command.line);
            steps.push_back(worldRefusal(kWorldCannotNow));
            return steps;
        });
    }
}

StandInGameServer::Step worldCharacterUpdate(const WorldTables& tables, const WorldCharacter& hero)
{
    Vx::Protocol::UpdateCharacterProperty update;
    fillWorldCharacter(tables, hero, update.mutable_character());
    return StandInGameServer::Step::makeReply(8, update);  // "CharacterUpProperty"
}

void worldSpendIngots(WorldCharacter& hero, int ingots)
{
    hero.dollar -= ingots;
    worldAddTo(hero.eventSpent, ingots);
}

int worldSecondsLeft(const WorldState& state, long long at, long long longest)
{
    return static_cast<int>(std::max(0LL, std::min(at - state.now(), longest)));
}

StandInGameServer::Step worldRefusal(const std::string& message)
{
    constexpr int kGeneralError = 1001;
    Vx::Protocol::GeneralError error;
    error.set_error(Vx::Protocol::PROTO_ERROR_1);
    error.set_message(message);
    return StandInGameServer::Step::makeReply(kGeneralError, error);
}

Vx::Protocol::Award worldItemAward(long long typeId, int count)
{
    Vx::Protocol::Award award;
    award.set_entitytype(Vx::Protocol::ENTITY_TYPE_7);
    award.set_preview(false);
    award.set_satisfied(true);
    award.mutable_shadowentity()->set_typeid_(typeId);
    award.mutable_shadowentity()->set_count(count);
    return award;
}

StandInGameServer::Step worldGiveItem(WorldState& state, WorldCharacter& hero, long long typeId, int count)
{
    WorldItem* stack = nullptr;
    for (WorldItem& item : hero.items)
        if (item.typeId == typeId) stack = &item;
    if (stack == nullptr) {
        hero.items.push_back({state.nextId++, typeId, 0});
        stack = &hero.items.back();
    }
    worldAddTo(stack->count, count);
    Vx::Protocol::GetAwardList batch;
    Vx::Protocol::Item* record = batch.add_items();
    record->set_id(stack->id);
    record->set_typeid_(stack->typeId);
    record->set_count(stack->count);
    return StandInGameServer::Step::makeReply(301, batch);  // "DataGetAllAwardList"
}

Vx::Protocol::Award worldAward(const WorldAward& grant)
{
    Vx::Protocol::Award award;
    award.set_entitytype(static_cast<Vx::Protocol::EntityType>(grant.kind));
    award.set_preview(false);
    award.set_satisfied(true);
    award.mutable_shadowentity()->set_typeid_(grant.typeId);
    award.mutable_shadowentity()->set_count(grant.count);
    if (grant.kind == 101) award.set_coin(grant.count);
    if (grant.kind == 105) award.set_dollar(grant.count);
    if (grant.kind == 102) award.set_stamina(grant.count);
    return award;
}

namespace {

// What an award adds to the hero's own: companions, magic items, equipment
// and mounts, one each of its count, in the batch push that brings them
// into the model ("DataGetAllAwardList"; a companion its "GetNpc").
void grantOwned(WorldState& state, WorldCharacter& hero, const WorldAward& grant, Vx::Protocol::Award* listed,
                Vx::Protocol::GetAwardList& batch, std::vector<StandInGameServer::Step>& pushes)
{
    for (int i = 0; i < grant.count; ++i) {
        if (grant.kind == 10) {
            WorldCompanion companion;
            companion.id = state.nextId++;
            companion.typeId = grant.typeId;
            companion.quality = worldCompanionQuality(state.tables(), grant.typeId);
            hero.companions.push_back(companion);
            Vx::Protocol::NewNpc push;
            fillWorldCompanion(state.tables(), companion, push.mutable_thenpc(), &hero);
            pushes.push_back(StandInGameServer::Step::makeReply(15, push));  // "GetNpc"
            if (listed && i == 0) fillWorldCompanion(state.tables(), companion, listed->mutable_npc());
        } else if (grant.kind == 3) {
            WorldMagic magic;
            magic.id = state.nextId++;
            magic.typeId = grant.typeId;
            hero.magic.push_back(magic);
            *batch.add_magics() = worldMagicRecord(state.tables(), magic);
        } else if (grant.kind == 5) {
            const WorldEquipTemplate* kind = state.tables().equipment(grant.typeId);
            WorldEquipment piece;
            piece.id = state.nextId++;
            piece.typeId = grant.typeId;
            if (kind != nullptr) {
                piece.slot = kind->type;
                // The main stat: the first of the template's figures it has.
                piece.attack = kind->attack;
                piece.defense = kind->attack > 0 ? 0 : kind->defence;
                piece.life = kind->attack > 0 || kind->defence > 0 ? 0 : kind->life;
            }
            hero.equipment.push_back(piece);
            *batch.add_equips() = worldEquipRecord(piece);
        } else if (grant.kind == 8) {
            WorldHorse horse;
            horse.id = state.nextId++;
            horse.typeId = grant.typeId;
            hero.horses.push_back(horse);
            *batch.add_horses() = StandInHorses::record(horse);
        }
    }
}

}  // namespace

void worldGrant(WorldState& state, WorldCharacter& hero, const std::vector<WorldAward>& awards,
                google::protobuf::RepeatedPtrField<Vx::Protocol::Award>* listed,
                std::vector<StandInGameServer::Step>& pushes, bool recordUpdate)
{
    bool record = false;
    Vx::Protocol::GetAwardList owned;
    for (const WorldAward& grant : awards) {
        Vx::Protocol::Award* shown = nullptr;
        if (listed) {
            shown = listed->Add();
            *shown = worldAward(grant);
        }
        if (grant.kind == 3 || grant.kind == 5 || grant.kind == 8 || grant.kind == 10) {
            grantOwned(state, hero, grant, shown, owned, pushes);
            continue;
        }
        const bool item = grant.kind == 7 || grant.kind == 109;
        if (grant.kind == 101 || (item && grant.typeId == kWorldSilverItem)) {
            worldAddTo(hero.coin, grant.count);
            record = true;
        } else if (grant.kind == 105 || (item && grant.typeId == kWorldIngotItem)) {
            worldAddTo(hero.dollar, grant.count);
            record = true;
        } else if (item && grant.typeId == kWorldMeritItem) {
            worldAddTo(hero.merit, grant.count);
            record = true;
        } else if (grant.kind == 102) {
            worldAddTo(hero.stamina, grant.count);
            record = true;
        } else if (grant.kind == 103) {
            worldAddTo(hero.qi, grant.count);
            record = true;
        } else if (item && grant.typeId == kWorldArenaPointsItem) {
            worldAddTo(hero.arenaPoints, grant.count);
        } else if (item) {
            pushes.push_back(worldGiveItem(state, hero, grant.typeId, grant.count));
        } else if (grant.kind == 2) {
            WorldItem* stones = nullptr;
            for (WorldItem& stack : hero.spiritStones)
                if (stack.typeId == grant.typeId) stones = &stack;
            if (stones == nullptr) {
                hero.spiritStones.push_back({state.nextId++, grant.typeId, 0});
                stones = &hero.spiritStones.back();
            }
            worldAddTo(stones->count, grant.count);
            Vx::Protocol::GetSpirit push;
            push.mutable_spirit()->set_id(stones->id);
            push.mutable_spirit()->set_typeid_(stones->typeId);
            push.mutable_spirit()->set_count(stones->count);
            pushes.push_back(StandInGameServer::Step::makeReply(71, push));  // "DataGetSpirit"
        }
    }
    if (owned.magics_size() + owned.equips_size() + owned.horses_size() > 0)
        pushes.push_back(StandInGameServer::Step::makeReply(301, owned));  // "DataGetAllAwardList"
    if (record && recordUpdate) pushes.push_back(worldCharacterUpdate(state.tables(), hero));
}

}  // namespace standin
