// The ledger's gates: what the screens open only from a player level or a
// VIP level. A case of a gated command plays at its gate; below it, the
// world refuses the command as a game server does, in the words the screen
// shows at the gate, and takes nothing.

#include <algorithm>
#include <set>
#include <string>

#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/controller/WordController.h"
#include "WorldLedger.h"
#include "standin/world/WorldReplies.h"

namespace ledger {

namespace {

// A gate toast of the panel host: its word key formatted with the level.
std::function<std::string()> toast(const char* key, int level)
{
    return [key, level] {
        return WordFormat::format(100, WordFormat::Cut::Character, WordController::GetInstance()->GetWordByKey(key),
                                  {level});
    };
}

// The trials hub's own gate, which closes its pages with it.
constexpr int kHubLevel = 20;

// Pages of the hub that open without a toast of their own: the floor's words.
std::function<std::string()> floorWords()
{
    return [] { return std::string(standin::kWorldCannotNow); };
}

}  // namespace

const std::vector<Gate>& gates()
{
    static const std::vector<Gate> all = {
        {"AttackArena", 15, 0, toast("Open_Pk", 15)},
        {"OneAttackArena", 15, 0, toast("Open_Pk", 15)},
        {"ConvertArenaPoints", 15, 0, toast("Open_Pk", 15)},
        {"RetrieveFirstAchievedArenaAward", 15, 0, toast("Open_Pk", 15)},
        {"TakeTopArenaAward", 15, 0, toast("Open_Pk", 15)},
        {"MakeAlchemist", kHubLevel, 0, toast("Open_Adventure", kHubLevel)},
        {"BaoMing", kHubLevel, 0, toast("Open_Adventure", kHubLevel)},
        {"XiaZhu", kHubLevel, 0, toast("Open_Adventure", kHubLevel)},
        {"AttackLiudao", 25, 0, floorWords()},
        {"ChooseBuff", 25, 0, floorWords()},
        {"NextLiudaoLevel", 25, 0, floorWords()},
        {"BuyLiudaoReviveTime", 25, 0, floorWords()},
        {"SummonGhostLord", 30, 0, floorWords()},
        {"FightGhostLord", 30, 0, floorWords()},
        {"AttackLundao", 45, 0, toast("Open_Hero", 45)},
        {"AdmireLundao", 45, 0, toast("Open_Hero", 45)},
        // The temple's automatic run's own toast.
        {"CompleteAutoTempleTask", 0, 3, [] { return std::string("需要VIP3级开启"); }},
    };
    return all;
}

void openGates(const std::string& verb, standin::WorldCharacter& hero)
{
    for (const Gate& gate : gates()) {
        if (verb != gate.verb) continue;
        if (hero.level < gate.level) hero.level = gate.level;
        if (hero.vip < gate.vip) hero.vip = gate.vip;
    }
}

std::vector<LedgerCase> gateCases(const std::vector<LedgerCase>& cases)
{
    // Names kept for the life of the cases.
    static std::set<std::string> names;
    auto kept = [](const std::string& text) { return names.insert(text).first->c_str(); };
    std::vector<LedgerCase> out;
    for (const Gate& gate : gates()) {
        const LedgerCase* first = nullptr;
        for (const LedgerCase& c : cases)
            if (first == nullptr && !c.belowGate && verbOf(c) == gate.verb) first = &c;
        if (first == nullptr) continue;
        // Just below the gate; a page of the hub also below the hub.
        std::vector<std::pair<int, int>> below;  // level, VIP
        if (gate.level > 0) below.push_back({gate.level - 1, gate.vip});
        if (gate.level > kHubLevel) below.push_back({kHubLevel - 1, gate.vip});
        if (gate.vip > 0) below.push_back({std::max(1, gate.level), gate.vip - 1});
        for (const auto& at : below) {
            LedgerCase c = *first;
            c.id = kept(std::string(gate.verb) + "BelowLevel" + std::to_string(at.first) + "Vip" +
                        std::to_string(at.second));
            c.name = kept(std::string(gate.verb) + " at level " + std::to_string(at.first) + ", VIP " +
                          std::to_string(at.second) + ", below its screen's gate: refused in the gate's words");
            c.belowGate = true;
            const Prepare prepare = first->prepare;
            c.prepare = [prepare, at](standin::WorldState& state, standin::WorldCharacter& h, std::vector<standin::StandInGameServer::Step>& pushes) {
                if (prepare) prepare(state, h, pushes);
                h.level = at.first;
                h.vip = at.second;
            };
            c.price = nullptr;
            c.elapse = nullptr;
            c.screen = nullptr;
            c.onClient = nullptr;
            c.times = 1;
            const std::function<std::string()> words =
                at.first < kHubLevel && gate.level > kHubLevel ? toast("Open_Adventure", kHubLevel) : gate.words;
            c.expect = [words](const Books& b, Context& context) { return refusal(b, context, words()); };
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace ledger
