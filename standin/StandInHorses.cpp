/*
 * Keeps a herd of horses in memory and answers the client commands that change it, each with a
 * protobuf reply describing the change. install() registers one handler for four verbs; it holds
 * lock() while answer() splits the line and hands the words to sell(), equip() or talent(). The
 * push methods hold lock() too, because commands are answered on the server thread while a push
 * can come from another. A word that is no number throws through answer() to the server's failure
 * answer, while an unknown verb just gives no steps.
 */
#include "standin/StandInHorses.h"

#include <cstdlib>
#include <sstream>

namespace standin {

namespace {

using Step = StandInGameServer::Step;
namespace P = Vx::Protocol;

// A word of the command as a number; one that is none refuses the command
// (commandNumber throws).
bool number(const std::string& text, long long& out)
{
    // Either sets `out` or throws, so false never comes back; the bool only lets callers chain
    // reads in one condition.
    out = commandNumber(text);
    return true;
}

// The pointer aims into the vector, so it holds only until a horse is added or erased.
WorldHorse* find(std::vector<WorldHorse>& horses, long long id)
{
    for (WorldHorse& horse : horses)
        if (horse.id == id) return &horse;
    return nullptr;
}

std::vector<Step> sell(const std::vector<std::string>& args, std::vector<WorldHorse>& horses)
{
    // All ids are read before any horse is erased, so a bad word in "3,x" throws with the herd
    // untouched.
    std::vector<long long> ids;
    if (args.size() == 2 && args[0] == "true" && args[1] == "null") {
        for (const WorldHorse& horse : horses)
            if (horse.rider == 0) ids.push_back(horse.id);
    } else if (args.size() == 2 && args[0] == "false") {
        std::istringstream list(args[1]);
        std::string part;
        while (std::getline(list, part, ',')) {
            long long id = 0;
            if (number(part, id)) ids.push_back(id);
        }
    } else if (args.size() == 1) {
        long long id = 0;
        if (number(args[0], id)) ids.push_back(id);
    }
    P::SellHorse reply;
    int sold = 0;
    // Named mounts are sold as named (the client lists only those no
    // companion of the player rides); the select-all form sells the free ones.
    for (long long id : ids) {
        WorldHorse* horse = find(horses, id);
        if (horse == nullptr) continue;
        reply.add_id(id);
        ++sold;
    }
    // Erasing waits until here because it shifts the horses that find() points to.
    for (long long id : reply.id()) {
        for (auto it = horses.begin(); it != horses.end(); ++it) {
            if (it->id == id) {
                horses.erase(it);
                // erase() invalidates the iterator, so the loop must end here.
                break;
            }
        }
    }
    reply.set_soldmerit(0);
    reply.set_newmerit(0);
    // The reply goes out even when nothing was sold, then with no ids and no award. Three horses
    // sold give one award with a count of 3 * kSalePrice.
    if (sold > 0) {
        P::Award* award = reply.add_awardlist();
        award->set_entitytype(P::ENTITY_TYPE_101);
        award->set_preview(false);
        award->set_satisfied(true);
        award->mutable_shadowentity()->set_typeid_(40094);
        award->mutable_shadowentity()->set_count(sold * StandInHorses::kSalePrice);
    }
    return {Step::makeReply(StandInHorses::kDataSellHorse, reply)};
}

std::vector<Step> equip(const std::vector<std::string>& args, std::vector<WorldHorse>& horses)
{
    long long rider = 0;
    long long id = 0;
    if (args.size() != 2 || !number(args[0], rider) || !number(args[1], id)) return {};
    WorldHorse* chosen = find(horses, id);
    if (chosen == nullptr) return {};
    P::EquipHorse reply;
    reply.set_label(0);
    reply.set_unequipedequip(0);
    // Frees the rider's former mount. With rider 7 on horse 3 and a command "7 5", horse 3 gets
    // rider 0 and is reported as unequipped, then horse 5 gets rider 7. Choosing the horse already
    // ridden reports 0.
    for (WorldHorse& horse : horses) {
        if (horse.rider == rider && horse.id != id) {
            horse.rider = 0;
            reply.set_unequipedequip(horse.id);
        }
    }
    chosen->rider = rider;
    reply.set_equiptorid(rider);
    reply.set_equipid(id);
    return {Step::makeReply(StandInHorses::kDataEquipHorse, reply)};
}

// "RefreshHorseGenius id slot paid" and "ActivateHorseGenius id slot".
template <typename Reply>
std::vector<Step> talent(const std::vector<std::string>& args, std::vector<WorldHorse>& horses, int typeId,
                         long long given = 0)
{
    long long id = 0;
    long long slot = 0;
    if (args.size() < 2 || !number(args[0], id) || !number(args[1], slot) || slot < 0 || slot > 4) return {};
    WorldHorse* horse = find(horses, id);
    if (horse == nullptr) return {};
    while (horse->talents.size() <= static_cast<size_t>(slot)) horse->talents.push_back(-1);
    // Taken only after the padding, since push_back may move the elements. Slot 2 of an empty list
    // first becomes -1, -1, -1, and the last of these is then replaced.
    long long& value = horse->talents[static_cast<size_t>(slot)];
    // A nonzero `given` fixes the result; 0 steps to the next talent.
    value = given != 0 ? given : StandInHorses::nextTalent(value);
    Reply reply;
    reply.set_horseid(id);
    reply.set_geniusid(value);
    reply.set_index(static_cast<int>(slot));
    return {Step::makeReply(typeId, reply)};
}

}  // namespace

long long StandInHorses::nextTalent(long long current)
{
    // Cycles through 1 to 12: 4 gives 5, 12 gives 1, and so does the -1 of an empty slot.
    return current >= 1 && current < 12 ? current + 1 : 1;
}

P::Horse StandInHorses::record(const WorldHorse& horse)
{
    P::Horse out;
    out.set_id(horse.id);
    out.set_equiptorid(horse.rider);
    out.set_typeid_(horse.typeId);
    out.set_todaytrainingtimes(0);
    out.set_level(horse.level);
    // The stats follow from the level alone: level 3 gives battle power 30, attack 15, defense 12
    // and hp 90.
    out.set_battlepower(10 * horse.level);
    out.set_exp(0);
    out.set_nextlevelexp(100);
    out.set_attack(5 * horse.level);
    out.set_defense(4 * horse.level);
    out.set_hp(30 * horse.level);
    out.set_magic(horse.magic);
    for (long long talent : horse.talents) out.add_geniusids(talent);
    out.set_satisfied(true);
    return out;
}

P::AllHorse StandInHorses::all(const std::vector<WorldHorse>& horses)
{
    P::AllHorse out;
    for (const WorldHorse& horse : horses) *out.add_horselist() = record(horse);
    return out;
}

std::vector<Step> StandInHorses::answer(const std::string& line, std::vector<WorldHorse>& horses, long long given)
{
    std::istringstream words(line);
    std::string sequence;
    std::string verb;
    // A line with fewer than two words leaves the verb empty, which matches nothing below.
    words >> sequence >> verb;
    const std::vector<std::string> args = commandArguments(line);
    if (verb == "SellHorse") return sell(args, horses);
    if (verb == "EquipHorse") return equip(args, horses);
    if (verb == "RefreshHorseGenius")
        return talent<P::RefreshHorseGenius>(args, horses, kDataRefreshHorseGenius, given);
    if (verb == "ActivateHorseGenius") return talent<P::ActivateHorseGenius>(args, horses, kDataActivateHorseGenius);
    return {};
}

void StandInHorses::install(StandInGameServer& server)
{
    for (const char* verb : {"SellHorse", "EquipHorse", "RefreshHorseGenius", "ActivateHorseGenius"}) {
        // The handler captures `this`, so this object must outlive the scripts it installs.
        server.onCommand(verb, [this](const StandInGameServer::Command& command) {
            auto guard = lock();
            return answer(command.line, horses);
        });
    }
}

void StandInHorses::pushUpdate(StandInGameServer& server)
{
    auto guard = lock();
    P::UpdateHorse update;
    for (const WorldHorse& horse : horses) *update.add_horse() = record(horse);
    // Queued while still locked, so that updates pushed from several threads leave in the order of
    // the states they show.
    server.push(kUpdateHorse, update);
}

void StandInHorses::pushProperty(StandInGameServer& server, long long id)
{
    auto guard = lock();
    P::UpdateHorseProperty update;
    // An id not in the herd still sends an update, built from the id alone.
    WorldHorse* horse = find(horses, id);
    *update.mutable_horse() = record(horse ? *horse : WorldHorse{id});
    server.push(kDataUpdateHorseProperty, update);
}

// Changes the herd as well as building the message, and takes no lock itself, so callers must hold
// it. A negative payback leaves that field unset; a captured id of 0 means no horse, and nothing
// is added.
P::CaptureHorseResult StandInHorses::captureResult(bool success, const WorldHorse& captured, int payback)
{
    P::CaptureHorseResult result;
    result.set_success(success);
    if (payback >= 0) result.set_payback(payback);
    if (success && captured.id != 0) {
        *result.mutable_horse() = record(captured);
        horses.push_back(captured);
    }
    return result;
}

void StandInHorses::pushCaptureResult(StandInGameServer& server, bool success, const WorldHorse& captured,
                                      int payback)
{
    auto guard = lock();
    server.push(kDataCaptureHorseResult, captureResult(success, captured, payback));
}

void StandInHorses::pushCaptureEvent(StandInGameServer& server, bool withResult, bool success,
                                     const WorldHorse& captured, long long nextHorseType)
{
    auto guard = lock();
    P::CaptureHorseEvent event;
    // Without a result, `success` and `captured` are ignored and the herd stays as it is.
    if (withResult) *event.mutable_result() = captureResult(success, captured, -1);
    event.set_nexthorseid(nextHorseType);
    server.push(kDataCaptureHorseEvent, event);
}

}  // namespace standin
