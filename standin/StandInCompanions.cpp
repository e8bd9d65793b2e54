#include "standin/StandInCompanions.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sstream>

#include "standin/world/WorldRanges.h"

namespace standin {

namespace {

using Step = StandInGameServer::Step;

// Pills are looked up in the bag by type like other items; evolveLevel() spends the first type and
// combine() the second.
constexpr int64_t kPillType = 40019;
constexpr int64_t kFusionPill = 40020;
constexpr int64_t kSilverItem = StandInCompanions::kSilverItem;

// The words of a command line after its sequence number and verb.
std::vector<std::string> wordsAfterVerb(const StandInGameServer::Command& command)
{
    std::istringstream in(command.line);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) words.push_back(word);
    // The line starts with the sequence number and the verb, so "17 EvolveLevel 95001" leaves
    // {"95001"}. A line with fewer than two words is returned as it was split.
    if (words.size() >= 2) words.erase(words.begin(), words.begin() + 2);
    return words;
}

// Reads the first argument as a number; a command without arguments gives 0. Text that is no
// number is left to commandNumber to refuse, so call this only for verbs whose first word is an
// id.
int64_t idOf(const StandInGameServer::Command& command)
{
    const std::vector<std::string> words = wordsAfterVerb(command);
    return words.empty() ? 0 : commandNumber(words[0]);
}

// An item given back; silver comes back as silver (kind 101).
void addItemAward(google::protobuf::RepeatedPtrField<Vx::Protocol::Award>* awards, int64_t typeId, int count)
{
    Vx::Protocol::Award* award = awards->Add();
    // Silver is told apart here by its type id, and only silver also fills the coin field; its
    // type and count go into the shadow entity as for other items.
    award->set_entitytype(static_cast<Vx::Protocol::EntityType>(typeId == kSilverItem ? 101 : 7));
    if (typeId == kSilverItem) award->set_coin(count);
    award->set_preview(false);
    award->set_satisfied(true);
    award->mutable_shadowentity()->set_typeid_(typeId);
    award->mutable_shadowentity()->set_count(count);
}

}  // namespace

// Builds the wire record of one companion. The id must be present, since at() throws
// std::out_of_range otherwise; callers add a new companion to the map before asking for its
// record.
Vx::Protocol::Npc StandInCompanions::npcRecord(int64_t id) const
{
    Vx::Protocol::Npc record;
    // A copy on purpose: figures may overwrite attack, life and the rest for this record, and the
    // stored companion keeps its own values.
    Companion c = companions.at(id);
    if (figures) figures(id, c);
    record.set_id(id);
    record.set_typeid_(c.typeId);
    record.set_position(c.position);
    record.set_attack(c.attack);
    record.set_defense(c.defense);
    record.set_magic(c.magic);
    record.set_maxhp(c.maxhp);
    record.set_level(c.level);
    record.set_npcclass(c.quality);
    record.set_ismain(c.isMain);
    record.set_relation(c.relation);
    record.set_battlepower(c.battlePower);
    record.set_potential(c.potential);
    record.set_evolvelevel(c.evolveLevel);
    record.set_inxiulian(false);
    record.set_inhufa(c.inHufa);
    record.set_activatedmifaindex(0);
    return record;
}

// The records come in ascending instance id, the order of the map.
std::vector<Vx::Protocol::Npc> StandInCompanions::npcRecords() const
{
    std::vector<Vx::Protocol::Npc> out;
    for (const auto& entry : companions) out.push_back(npcRecord(entry.first));
    return out;
}

// Unlike npcRecord(), an unknown id does not throw but gives a record with type 0 and count 0.
Vx::Protocol::Item StandInCompanions::itemRecord(int64_t id) const
{
    Vx::Protocol::Item record;
    record.set_id(id);
    auto found = items.find(id);
    record.set_typeid_(found != items.end() ? found->second.typeId : 0);
    record.set_count(found != items.end() ? found->second.count : 0);
    return record;
}

// Takes the lock itself, and the mutex is not recursive, so a caller that already holds lock()
// must not call this.
void StandInCompanions::pushAll(StandInGameServer& server)
{
    auto guard = lock();
    Vx::Protocol::AllItem bag;
    for (const auto& entry : items) *bag.add_itemlist() = itemRecord(entry.first);
    server.push(406, bag);
    Vx::Protocol::AllSpirit souls;
    for (const auto& entry : stones) {
        Vx::Protocol::Spirit* record = souls.add_spiritlist();
        record->set_id(entry.first);
        record->set_typeid_(entry.second.typeId);
        record->set_count(entry.second.count);
    }
    server.push(405, souls);
}

// Reads silver from the coin while the rules keep one (coin not negative); with coin at -1 silver
// is looked up in the bag like an ordinary item. A type that is not there counts as 0.
int StandInCompanions::held(int64_t typeId) const
{
    if (typeId == kSilverItem && coin >= 0) return coin;
    for (const auto& entry : items)
        if (entry.second.typeId == typeId) return entry.second.count;
    return 0;
}

// Adds delta to what the player holds of a type and returns the push that reports it. Silver kept
// as coin gives a character update instead of an item push. Totals stop at 0, so a caller that
// must not take more than is held checks with held() first.
Step StandInCompanions::changeItem(int64_t typeId, int delta)
{
    if (typeId == kSilverItem && coin >= 0) {
        coin = std::max(0, coin + delta);
        return characterUpdate();
    }
    int64_t id = 0;
    for (auto& entry : items) {
        if (entry.second.typeId == typeId) id = entry.first;
    }
    // A type that is not in the bag yet gets a stack under a fresh id, taken from the same counter
    // as new companions, so the two never share a newly made id.
    if (id == 0) {
        id = nextId++;
        items[id] = Stack{typeId, 0};
    }
    Stack& stack = items[id];
    stack.count = std::max(0, stack.count + delta);
    Vx::Protocol::GetItem push;
    *push.mutable_item() = itemRecord(id);
    // An emptied stack goes only after the push was filled from it: itemRecord() would otherwise
    // find nothing and send type 0. The push thus names the item with count 0, and the reference
    // to the stack is not used after this line.
    if (stack.count == 0) items.erase(id);
    return Step::makeReply(kItemGet, push);
}

// Takes a snapshot of the companion now, so call it after the change; later changes do not reach
// the returned step.
Step StandInCompanions::companionUpdate(int64_t id) const
{
    Vx::Protocol::UpdateNpcList update;
    *update.add_list() = npcRecord(id);
    return Step::makeReply(kDataUpdateNpcList, update);
}

// Sends the current ingots and merit together, whichever of them changed. The coin is included
// only when the rules keep it, so the -1 marker is not sent as an amount.
Step StandInCompanions::characterUpdate() const
{
    Vx::Protocol::UpdateCharacterProperty update;
    update.mutable_character()->set_id(characterId);
    update.mutable_character()->set_dollar(dollar);
    update.mutable_character()->set_merit(merit);
    if (coin >= 0) update.mutable_character()->set_coin(coin);
    return Step::makeReply(kCharacterUpProperty, update);
}

// Raises a companion by one rank. Limit, items and ingots are all tested before anything is taken,
// so a refusal leaves items, ingots and companion as they were and sends just the reply, with
// success still false.
StandInCompanions::Steps StandInCompanions::rankUp(int64_t id, bool payIngots)
{
    Vx::Protocol::UpgradeActorRank reply;
    reply.set_issuccess(false);
    reply.set_originalactorid(id);
    reply.set_newactorid(id);
    auto found = companions.find(id);
    if (found == companions.end() || refuseRankUp) return {Step::makeReply(kDataUpgradeActorRank, reply)};
    Companion& c = found->second;
    auto limit = rankLimits.find(c.typeId);
    if (limit != rankLimits.end() && c.potential >= limit->second) return {Step::makeReply(kDataUpgradeActorRank, reply)};
    const std::vector<Cost>& costs = rankCosts[c.typeId];
    // The current rank is the index: a companion at rank 2 pays costs[2] to reach rank 3. A rank
    // outside the table, or a type with no table, costs nothing.
    const Cost cost =
        c.potential >= 0 && c.potential < static_cast<int>(costs.size()) ? costs[static_cast<size_t>(c.potential)] : Cost();
    int ingots = 0;
    for (const auto& need : cost) {
        // Ingots stand in only for the shortfall. With 5 needed, 3 held and a price of 10, 2 are
        // missing and 20 ingots are added to the bill; without payIngots the same shortfall
        // refuses the rank-up.
        const int missing = std::max(0, need.second - held(need.first));
        if (missing > 0 && !payIngots) return {Step::makeReply(kDataUpgradeActorRank, reply)};
        ingots += missing * prices[need.first];
    }
    if (ingots > dollar) return {Step::makeReply(kDataUpgradeActorRank, reply)};
    Steps steps;
    // Takes no more than is held, since the ingots cover the rest: in the case of 5 needed and 3
    // held, the change is -3.
    for (const auto& need : cost) steps.push_back(changeItem(need.first, -std::min(need.second, held(need.first))));
    if (ingots > 0) {
        dollar -= ingots;
        steps.push_back(characterUpdate());
    }
    c.potential += 1;
    c.maxhp += gainHp;
    c.attack += gainAttack;
    c.defense += gainDefense;
    c.magic += gainMagic;
    // The companion first: the result popup reads the new rank.
    steps.push_back(companionUpdate(id));
    reply.set_issuccess(true);
    steps.push_back(Step::makeReply(kDataUpgradeActorRank, reply));
    return steps;
}

// Undoes one rank: the fixed gains are subtracted again and the cost of that rank goes back as
// items. A companion at rank 0 or an unknown id gets only the failed reply.
StandInCompanions::Steps StandInCompanions::rankDown(int64_t id)
{
    Vx::Protocol::ReduceActorRank reply;
    reply.set_issuccess(false);
    reply.set_originalactorid(id);
    reply.set_newactorid(id);
    auto found = companions.find(id);
    if (found == companions.end() || found->second.potential <= 0) return {Step::makeReply(kDataReduceActorRank, reply)};
    Companion& c = found->second;
    c.potential -= 1;
    c.maxhp -= gainHp;
    c.attack -= gainAttack;
    c.defense -= gainDefense;
    c.magic -= gainMagic;
    Steps steps{companionUpdate(id)};
    // The rank was lowered above, so it now indexes the cost of the step just undone: going from 3
    // to 2 returns costs[2], the entry rankUp() charges at rank 2. The listed counts are returned
    // in full, including any part that was paid with ingots.
    const std::vector<Cost>& costs = rankCosts[c.typeId];
    if (c.potential >= 0 && c.potential < static_cast<int>(costs.size())) {
        for (const auto& back : costs[static_cast<size_t>(c.potential)]) {
            steps.push_back(changeItem(back.first, back.second));
            // Each returned item appears twice on purpose, as a push that changes the bag and as
            // an award in the reply.
            addItemAward(reply.mutable_items(), back.first, back.second);
        }
    }
    reply.set_issuccess(true);
    steps.push_back(Step::makeReply(kDataReduceActorRank, reply));
    return steps;
}

// Raises the evolution level by one for pills and merit. Both amounts are tested before either is
// taken, so a refusal costs nothing.
StandInCompanions::Steps StandInCompanions::evolveLevel(int64_t id)
{
    Vx::Protocol::EvolveLevel reply;
    reply.set_success(false);
    auto found = companions.find(id);
    if (found == companions.end() || refuseEvolveLevel) return {Step::makeReply(kDataEvolveLevel, reply)};
    Companion& c = found->second;
    auto limit = evolveLimits.find(c.typeId);
    // Indexed only within the table: a level kept out of it is refused.
    if (c.evolveLevel < 0 || c.evolveLevel >= static_cast<int>(evolveCosts.size()) ||
        (limit != evolveLimits.end() && c.evolveLevel >= limit->second))
        return {Step::makeReply(kDataEvolveLevel, reply)};
    // The current level is the index, so level 0 pays evolveCosts[0] to reach level 1; the first
    // figure is pills, the second merit.
    const auto cost = evolveCosts[static_cast<size_t>(c.evolveLevel)];
    if (held(kPillType) < cost.first || merit < cost.second) return {Step::makeReply(kDataEvolveLevel, reply)};
    Steps steps{changeItem(kPillType, -cost.first)};
    merit -= cost.second;
    steps.push_back(characterUpdate());
    c.evolveLevel += 1;
    steps.push_back(companionUpdate(id));
    reply.set_success(true);
    steps.push_back(Step::makeReply(kDataEvolveLevel, reply));
    return steps;
}

// Replaces a companion by its next form under a new instance id. A refusal is a reply with no
// fields set. The success reply carries the old id and the position, after the push that
// introduces the new form.
StandInCompanions::Steps StandInCompanions::evolve(int64_t id)
{
    Vx::Protocol::Evolve reply;
    auto found = companions.find(id);
    if (found == companions.end() || evolveTargets.count(found->second.typeId) == 0)
        return {Step::makeReply(kDataEvolve, reply)};
    auto limit = evolveLimits.find(found->second.typeId);
    // A listed type must have reached its last evolution level: with a limit of 5, level 4 is
    // refused and level 5 goes through. A type without a limit may change form at once.
    if (limit != evolveLimits.end() && found->second.evolveLevel < limit->second) return {Step::makeReply(kDataEvolve, reply)};
    // Copied before the old entry is erased, because the iterator is invalid from then on. Rank,
    // level, position and figures carry over; type, evolution level and quality are set anew.
    Companion next = found->second;
    next.typeId = evolveTargets[found->second.typeId];
    next.evolveLevel = 0;
    auto quality = qualities.find(next.typeId);
    next.quality = quality == qualities.end() ? next.quality + 1 : quality->second;
    const int64_t newId = nextId++;
    companions.erase(found);
    companions[newId] = next;
    Vx::Protocol::NewNpc gained;
    *gained.mutable_thenpc() = npcRecord(newId);
    reply.set_originalactor(id);
    reply.set_position(next.position);
    return {Step::makeReply(kGetNpc, gained), Step::makeReply(kDataEvolve, reply)};
}

// Turns stones into a companion. An unknown stone id, a companion of that type already held, or
// too few stones gives no steps at all, so no reply is sent from here.
StandInCompanions::Steps StandInCompanions::recruit(int64_t stoneId)
{
    auto found = stones.find(stoneId);
    if (found == stones.end()) return {};
    Stones& s = found->second;
    for (const auto& entry : companions)
        if (entry.second.typeId == s.typeId) return {};
    if (s.count < s.needed) return {};
    // Only the needed number is used up: 45 stones with 30 needed leave 15. The entry stays in the
    // map even when it reaches 0.
    s.count -= s.needed;
    Companion gained;
    gained.typeId = s.typeId;
    if (qualities.count(gained.typeId)) gained.quality = qualities[gained.typeId];
    const int64_t newId = nextId++;
    companions[newId] = gained;
    Vx::Protocol::NewNpc push;
    *push.mutable_thenpc() = npcRecord(newId);
    Vx::Protocol::RecruitBySpirit reply;
    reply.set_typeid_(s.typeId);
    reply.set_newcount(s.count);
    return {Step::makeReply(kGetNpc, push), Step::makeReply(kRecruitBySpiritNpc, reply)};
}

// Splits the list at commas and each entry at its first two colons: "95001:0:1" gives id 95001,
// kind 0, count 1. An empty list gives no entries.
std::vector<StandInCompanions::ReleaseEntry> StandInCompanions::releaseEntries(const std::string& entries)
{
    std::vector<ReleaseEntry> out;
    std::stringstream list(entries);
    std::string entry;
    while (std::getline(list, entry, ',')) {
        const size_t first = entry.find(':');
        // When the first colon is missing, second takes npos as well, so the one test below covers
        // both cases.
        const size_t second = first == std::string::npos ? first : entry.find(':', first + 1);
        if (second == std::string::npos) throw CommandArgumentError("no release entry: \"" + entry + "\"");
        ReleaseEntry read;
        read.id = commandNumber(entry.substr(0, first));
        read.kind = static_cast<int>(commandNumber(entry.substr(first + 1, second - first - 1), INT_MIN, INT_MAX));
        read.count = static_cast<int>(commandNumber(entry.substr(second + 1), INT_MIN, INT_MAX));
        out.push_back(read);
    }
    return out;
}

// Entries "id:kind:count" (kind 0 a companion, 1 a spirit stone); ids are
// 64-bit. An entry that names nothing held is skipped.
StandInCompanions::Steps StandInCompanions::release(const std::string& entries)
{
    // Kept before the text is parsed, so a list that is then refused is still recorded.
    releases.push_back(entries);
    // Summed wide: a stack of stones may hold up to a figure.
    long long gained = 0;
    Steps steps;
    Vx::Protocol::DeleteNpc gone;
    // The whole list is parsed before the first pass of the loop, so a malformed entry throws
    // before any companion or stone is touched.
    for (const ReleaseEntry& entry : releaseEntries(entries)) {
        const long long id = entry.id;
        const int kind = entry.kind;
        const int count = entry.count;
        if (count <= 0) continue;
        if (kind == 0) {
            auto found = companions.find(id);
            if (found == companions.end()) continue;
            // The type is read before the entry is erased. A companion named twice is found only
            // once, so its merit is counted once; a type without a listed merit adds 0.
            gained += cardMerit[found->second.typeId];
            gone.add_npcids(id);
            companions.erase(found);
        } else if (kind == 1) {
            auto found = stones.find(id);
            if (found == stones.end()) continue;
            // A count above the stack takes just what is there: asking for 10 of 4 stones takes 4,
            // and merit is paid for 4.
            const int taken = std::min(count, found->second.count);
            found->second.count -= taken;
            gained += static_cast<long long>(taken) * spiritMerit[found->second.typeId];
            Vx::Protocol::GetSpirit push;
            push.mutable_spirit()->set_id(id);
            push.mutable_spirit()->set_typeid_(found->second.typeId);
            push.mutable_spirit()->set_count(found->second.count);
            steps.push_back(Step::makeReply(kDataGetSpirit, push));
            if (found->second.count == 0) stones.erase(found);
        }
    }
    // Removed companions are gathered into one message, placed ahead of the stone pushes collected
    // during the loop.
    if (gone.npcids_size() > 0) steps.insert(steps.begin(), Step::makeReply(kDataDeleteNpc, gone));
    // Capped before it is added and before it is narrowed to int for the reply, so the reply
    // reports the capped gain. The new merit is read after the addition.
    gained = std::min<long long>(gained, kWorldFigure);
    worldAddTo(merit, gained);
    steps.push_back(characterUpdate());
    Vx::Protocol::ReleaseSoul reply;
    reply.set_merit(static_cast<int>(gained));
    reply.set_newmerit(merit);
    steps.push_back(Step::makeReply(kDataReleaseSoul, reply));
    return steps;
}

// Fuses the companions a recipe names into its target. The candidates are chosen first and nothing
// is taken until companions, ingots and pills are all found sufficient; a refusal returns no
// steps.
StandInCompanions::Steps StandInCompanions::combine(int64_t recipeId, bool payIngots)
{
    auto found = recipes.find(recipeId);
    if (found == recipes.end()) return {};
    const Recipe& recipe = found->second;
    // Holds the ids already chosen, so a recipe that needs the same type twice must find two
    // different companions. Among several that fit, the lowest id is taken.
    std::vector<int64_t> consumed;
    int missing = 0;
    for (int64_t need : recipe.needs) {
        int64_t id = 0;
        // A lineup companion and the player's own hero are never fused away.
        for (const auto& entry : companions) {
            if (entry.second.typeId == need && entry.second.position <= 0 && !entry.second.isMain &&
                std::find(consumed.begin(), consumed.end(), entry.first) == consumed.end()) {
                id = entry.first;
                break;
            }
        }
        if (id != 0) consumed.push_back(id);
        else ++missing;
    }
    // At most one companion may be missing, and only when the caller pays. With three needed, two
    // held and a price of 50, 120 ingots become 70; with one held, the fusion is refused whatever
    // the ingots.
    if (missing > 1 || (missing == 1 && (!payIngots || dollar < recipe.price)) || held(kFusionPill) < recipe.pills)
        return {};
    if (missing == 1) dollar -= recipe.price;
    Steps steps{changeItem(kFusionPill, -recipe.pills)};
    for (int64_t id : consumed) companions.erase(id);
    Companion fused;
    fused.typeId = recipe.target;
    if (qualities.count(fused.typeId)) fused.quality = qualities[fused.typeId];
    const int64_t newId = nextId++;
    companions[newId] = fused;
    Vx::Protocol::NewNpc push;
    *push.mutable_thenpc() = npcRecord(newId);
    steps.push_back(Step::makeReply(kGetNpc, push));
    Vx::Protocol::CombineBudda reply;
    reply.set_targetid(recipe.target);
    reply.set_newdollar(dollar);
    // The consumed companions get no removal push here; their ids in the reply are what tells the
    // client they are gone. A companion replaced by ingots has no id and is not listed.
    for (int64_t id : consumed) reply.add_consumednpc(id);
    steps.push_back(Step::makeReply(kDataCombineBudda, reply));
    return steps;
}

// Works the status out afresh from the companions held now; only the taken flag is stored. It does
// not lock, so the caller must hold lock() when the server may be changing the state.
Vx::Protocol::TianYuanCollectStatus StandInCompanions::goalStatus() const
{
    Vx::Protocol::TianYuanCollectStatus status;
    for (const auto& entry : goals) {
        Vx::Protocol::TianYuanCollect* goal = status.add_collectinfo();
        goal->set_id(entry.first);
        goal->set_hastakenaward(entry.second.taken);
        for (int64_t need : entry.second.needs) {
            for (const auto& companion : companions) {
                if (companion.second.typeId != need) continue;
                goal->add_existsnpcs(need);
                break;
            }
        }
        // Each need adds at most one entry, so equal sizes mean that none is absent: 2 present of
        // 3 needed is incomplete. A goal without needs is never claimable.
        const bool complete =
            !entry.second.needs.empty() && goal->existsnpcs_size() == static_cast<int>(entry.second.needs.size());
        goal->set_cantakeaward(complete && !entry.second.taken);
    }
    return status;
}

// Claims a goal's awards once. Whether it can be claimed is read from goalStatus(), so the claim
// follows the same rule as the status shown; an unknown or unclaimable goal still gets a reply
// with the status and no awards.
StandInCompanions::Steps StandInCompanions::takeGoalAward(int64_t goalId)
{
    Steps steps;
    Vx::Protocol::TakeTianYuanCollectAward reply;
    auto found = goals.find(goalId);
    bool claimable = false;
    if (found != goals.end()) {
        const Vx::Protocol::TianYuanCollectStatus status = goalStatus();
        for (const Vx::Protocol::TianYuanCollect& goal : status.collectinfo())
            if (goal.id() == goalId) claimable = goal.cantakeaward();
    }
    if (claimable) {
        // Set before the status below is built, so the reply already shows the award as taken and
        // no longer claimable.
        found->second.taken = true;
        for (const Award& award : found->second.awards) {
            Vx::Protocol::Award* shown = reply.add_awards();
            shown->set_entitytype(static_cast<Vx::Protocol::EntityType>(award.kind));
            shown->set_preview(false);
            shown->set_satisfied(false);
            shown->mutable_shadowentity()->set_typeid_(award.typeId);
            shown->mutable_shadowentity()->set_count(award.count);
            // Only kind 7 reaches the bag; awards of other kinds are listed in the reply without
            // changing any state here.
            if (award.kind == 7) steps.push_back(changeItem(award.typeId, award.count));
        }
    }
    *reply.mutable_status() = goalStatus();
    steps.push_back(Step::makeReply(kDataTakeTianYuanCollectAward, reply));
    return steps;
}

StandInCompanions::Steps StandInCompanions::answer(const StandInGameServer::Command& command)
{
    const std::vector<std::string> words = wordsAfterVerb(command);
    // Handled before idOf() because the argument is a list such as "95001:0:1" and not a plain
    // number.
    if (command.verb == "ReleaseSoul") return release(words.empty() ? std::string() : words[0]);
    if (command.verb == "GetTianYuanList") return {Step::makeReply(kDataTianYuanCollectStatus, goalStatus())};
    const int64_t id = idOf(command);
    // Ingots are spent only when the second word is exactly "true"; a missing or different word
    // counts as no.
    if (command.verb == "upgradeActorRank") return rankUp(id, words.size() > 1 && words[1] == "true");
    if (command.verb == "ReduceActorRank") return rankDown(id);
    if (command.verb == "EvolveLevel") return evolveLevel(id);
    if (command.verb == "Evolve") return evolve(id);
    if (command.verb == "RecruitBySpirit") return recruit(id);
    if (command.verb == "CombineBudda") return combine(id, words.size() > 1 && words[1] == "true");
    if (command.verb == "ReleaseSoul") return release(words.empty() ? std::string() : words[0]);
    if (command.verb == "GetTianYuanList") return {Step::makeReply(kDataTianYuanCollectStatus, goalStatus())};
    if (command.verb == "TakeTianYuanAward") return takeGoalAward(id);
    return {};
}

void StandInCompanions::install(StandInGameServer& server)
{
    for (const char* verb : {"upgradeActorRank", "ReduceActorRank", "EvolveLevel", "Evolve", "RecruitBySpirit",
                             "ReleaseSoul", "CombineBudda", "GetTianYuanList", "TakeTianYuanAward"}) {
        // The lock spans the whole answer, so one command's checks and changes are not mixed with
        // another's. The callback keeps a plain pointer to this object.
        server.onCommand(verb, [this](const StandInGameServer::Command& command) {
            auto guard = lock();
            return answer(command);
        });
    }
    // Recorded only: the temple answers it.
    server.onCommand("GetCurrentTempleTask", Steps{});
}

}  // namespace standin
