// The companion draws: "RecruitNpc <grade> <free>" (grades 0 to 2) and
// "RecruitNpcInBatch 2". A free draw must be due: five a day of the lowest
// grade, ten minutes apart, one a day of the middle grade and one every
// three days of the top grade. A paid draw spends a token of the grade
// ("40021" to "40023") when the hero holds one, else 500, 1000 or 3000
// ingots; a batch of ten top-grade draws is covered by the free draw and
// the tokens first, the rest at 2700 ingots each. Each draw takes the next
// companion of the grade's pool in turn (so runs repeat): a companion the
// hero lacks joins him ("NewNpc"), one he owns gives 10 of its spirit
// stones ("DataGetSpirit"). The answer follows with the new draw state
// ("DataRecruitNpc" or "DataShilianchou"). A draw the hero cannot pay, or
// a free draw not due, is refused by the error reply.

#include <algorithm>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/world/StandInWorld.h"
#include "standin/world/WorldReplies.h"

namespace standin {

namespace {

using Step = StandInGameServer::Step;
using Command = StandInGameServer::Command;
namespace P = Vx::Protocol;

constexpr int kRecruitInfo = 41;
constexpr int kRecruitNpc = 42;
constexpr int kShilianchou = 43;
constexpr int kDataGetSpirit = 71;
constexpr int kGetNpc = 15;
constexpr int kFreeLowPerDay = 5;
constexpr int kStonesForOwned = 10;
constexpr int kBatchUnitPrice = 2700;
const long long kFreeInterval[] = {600, 86400, 3 * 86400};
const int kPrices[] = {500, 1000, 3000};
const long long kTokens[] = {40021, 40022, 40023};
// The companions of each grade, drawn in this order (the shipped companion
// table: the lowest grade up to quality 2, the middle 1 to 3, the top 2 to 4).
// The top-grade screen's round of draws and the quality its last one is
// sure to bring (甲级: 丙 and 乙 are the qualities up to 2).
constexpr int kPromisedRound = 7;
constexpr int kPromisedQuality = 3;
const std::vector<long long> kPools[] = {
    {10011, 10002, 10021, 10003, 10012, 10004},
    {10021, 10013, 10031, 10022, 10014, 10032},
    {10031, 10022, 10041, 10033, 10023, 10042, 10032, 10024, 10043, 10034},
};


bool freeDue(const WorldState& state, const WorldCharacter& hero, int grade)
{
    if (grade == 0 && hero.freeLowDrawsUsed >= kFreeLowPerDay) return false;
    return hero.nextFreeDrawAt[grade] <= state.now();
}

void useFree(const WorldState& state, WorldCharacter& hero, int grade)
{
    if (grade == 0) ++hero.freeLowDrawsUsed;
    hero.nextFreeDrawAt[grade] = state.now() + kFreeInterval[grade];
}

WorldItem* tokenOf(WorldCharacter& hero, int grade)
{
    for (WorldItem& item : hero.items)
        if (item.typeId == kTokens[grade] && item.count > 0) return &item;
    return nullptr;
}

// One draw's companion: it joins the hero, or its stones do when he owns it.
P::Award drawOne(WorldState& state, WorldCharacter& hero, int grade, std::vector<Step>& pushes)
{
    const std::vector<long long>& pool = kPools[grade];
    long long typeId = pool[static_cast<size_t>(hero.draws++) % pool.size()];
    // The top-grade screen's promise, "再抽N次，必得甲级伙伴" with N = 7 minus
    // the counter modulo 7: the draw that fills a round of seven brings one.
    if (grade == 2 && (hero.topDrawCounter + 1) % kPromisedRound == 0) {
        for (size_t i = 0; i < pool.size() && worldCompanionQuality(state.tables(), typeId) < kPromisedQuality; ++i)
            typeId = pool[static_cast<size_t>(hero.draws + i) % pool.size()];
    }
    if (grade == 2) ++hero.topDrawCounter;
    P::Award award;
    award.set_preview(false);
    award.set_satisfied(true);
    award.mutable_shadowentity()->set_typeid_(typeId);
    const bool owned = std::any_of(hero.companions.begin(), hero.companions.end(),
                                   [typeId](const WorldCompanion& c) { return c.typeId == typeId; });
    if (owned) {
        WorldItem* stones = nullptr;
        for (WorldItem& stack : hero.spiritStones)
            if (stack.typeId == typeId) stones = &stack;
        if (stones == nullptr) {
            hero.spiritStones.push_back({state.nextId++, typeId, 0});
            stones = &hero.spiritStones.back();
        }
        stones->count += kStonesForOwned;
        P::GetSpirit push;
        push.mutable_spirit()->set_id(stones->id);
        push.mutable_spirit()->set_typeid_(typeId);
        push.mutable_spirit()->set_count(stones->count);
        pushes.push_back(Step::makeReply(kDataGetSpirit, push));
        award.set_entitytype(P::ENTITY_TYPE_2);
        award.mutable_shadowentity()->set_count(kStonesForOwned);
        return award;
    }
    WorldCompanion companion;
    companion.id = state.nextId++;
    companion.typeId = typeId;
    companion.quality = worldCompanionQuality(state.tables(), typeId);
    hero.companions.push_back(companion);
    P::NewNpc push;
    fillWorldCompanion(state.tables(), companion, push.mutable_thenpc(), &hero);
    pushes.push_back(Step::makeReply(kGetNpc, push));
    award.set_entitytype(P::ENTITY_TYPE_10);
    award.mutable_shadowentity()->set_count(1);
    fillWorldCompanion(state.tables(), companion, award.mutable_npc());
    return award;
}

P::GetRecruitInfo recruitInfo(const WorldState& state, const WorldCharacter& hero)
{
    P::GetRecruitInfo info;
    info.set_donefirstrecruitmiddle(hero.draws > 0);
    info.set_donefirstrecruithigh(hero.topDrawCounter > 0);
    info.set_nextrecruitlowtime(worldSecondsLeft(state, hero.nextFreeDrawAt[0], kFreeInterval[0]));
    info.set_nextrecruitmiddletime(worldSecondsLeft(state, hero.nextFreeDrawAt[1], kFreeInterval[1]));
    info.set_nextrecruithightime(worldSecondsLeft(state, hero.nextFreeDrawAt[2], kFreeInterval[2]));
    info.set_todayrecruitlowcount(hero.freeLowDrawsUsed);
    info.set_highrecruititemcount(hero.topDrawCounter);
    info.set_midrecruititemcount(0);
    info.set_lowrecruititemcount(0);
    return info;
}

// Takes one paid draw's price: a token of the grade, else ingots.
bool payOne(WorldState& state, WorldCharacter& hero, int grade, std::vector<Step>& pushes)
{
    if (tokenOf(hero, grade) != nullptr) {
        pushes.push_back(worldGiveItem(state, hero, kTokens[grade], -1));
        return true;
    }
    if (hero.dollar < kPrices[grade]) return false;
    worldSpendIngots(hero, kPrices[grade]);
    return true;
}

}  // namespace

StandInGameServer::Step worldRecruitInfo(const WorldState& state, const WorldCharacter& hero)
{
    return Step::makeReply(kRecruitInfo, recruitInfo(state, hero));
}

void installDrawReplies(StandInWorld& world)
{
    StandInGameServer& server = world.gameServer();

    server.onCommand("RecruitNpc", [&world](const Command& command) {
        const std::vector<std::string> words = commandArguments(command.line);
        const int grade = words.empty() ? -1 : intArgument(command.line, 0);
        const bool free = words.size() > 1 && words[1] == "true";
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr || grade < 0 || grade > 2) return;
            std::vector<Step> pushes;
            if (free) {
                if (!freeDue(state, *hero, grade)) {
                    // The draw state as it stands puts the row's free draw right.
                    steps.push_back(worldRecruitInfo(state, *hero));
                    steps.push_back(worldRefusal("免费次数未到"));
                    return;
                }
                useFree(state, *hero, grade);
            } else if (!payOne(state, *hero, grade, pushes)) {
                steps.push_back(worldRefusal(kWorldShortOfIngots));
                return;
            }
            P::RecruitNpc reply;
            *reply.add_awardlist() = drawOne(state, *hero, grade, pushes);
            *reply.mutable_recruitinfo() = recruitInfo(state, *hero);
            steps = std::move(pushes);
            steps.push_back(worldCharacterUpdate(state.tables(), *hero));
            steps.push_back(Step::makeReply(kRecruitNpc, reply));
        });
        world.log("draw: " + command.line + (steps.size() < 2 ? " (refused)" : ""));
        return steps;
    });

    server.onCommand("RecruitNpcInBatch", [&world](const Command& command) {
        std::vector<Step> steps;
        world.withState([&](WorldState& state) {
            WorldCharacter* hero = state.heroOf(command.connection);
            if (hero == nullptr || numberArgument(command.line, 0) != 2) return;
            const bool free = freeDue(state, *hero, 2);
            WorldItem* tokens = tokenOf(*hero, 2);
            const int fromTokens = std::min(tokens ? tokens->count : 0, 10 - (free ? 1 : 0));
            const int paid = 10 - (free ? 1 : 0) - fromTokens;
            if (hero->dollar < paid * kBatchUnitPrice) {
                steps.push_back(worldRefusal(kWorldShortOfIngots));
                return;
            }
            std::vector<Step> pushes;
            worldSpendIngots(*hero, paid * kBatchUnitPrice);
            if (free) useFree(state, *hero, 2);
            if (fromTokens > 0) pushes.push_back(worldGiveItem(state, *hero, kTokens[2], -fromTokens));
            P::RecruitNpcsList reply;
            for (int i = 0; i < 10; ++i) {
                P::Award award = drawOne(state, *hero, 2, pushes);
                reply.add_npcids(award.shadowentity().typeid_());
                *reply.add_awardlist() = award;
            }
            *reply.mutable_recruitinfo() = recruitInfo(state, *hero);
            ++hero->tenDraws;
            steps = std::move(pushes);
            steps.push_back(worldCharacterUpdate(state.tables(), *hero));
            steps.push_back(Step::makeReply(kShilianchou, reply));
        });
        world.log("ten draws: " + command.line + (steps.size() < 2 ? " (refused)" : ""));
        return steps;
    });
}

}  // namespace standin
