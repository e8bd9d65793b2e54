/*
 * Turns a scripted battle from a JSON file into a BattleResult message and hands it to the battle
 * controller in the form of a server reply. fight gathers the player's hero and the file's text,
 * build translates the chosen battle, and GuideAnswer::deliver wraps the result. The small readers
 * at the top replace missing or mistyped values with defaults and log them, so a flawed field does
 * not stop the battle; an unreadable document or a missing battle does.
 */
#include "Classes/ui/guide/GuideBattle.h"

#include <map>

#include <rapidjson/document.h>

#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/BattleController.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/guide/GuideAnswer.h"
#include "extensions/MarmotStudio/Json/BoundedJson.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"

namespace GuideBattle {
namespace {

using Value = rapidjson::Value;

// Null means "use the default" to the readers below. A value that is not an object also gives
// null, but without a log line, so an array entry of the wrong kind reads as all defaults.
const Value* member(const Value& object, const char* name)
{
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    if (it == object.MemberEnd()) {
        marmot::MMLog("guide.json: \"%s\" missing, default used", name);
        return nullptr;
    }
    return &it->value;
}

long long integer(const Value& object, const char* name, long long fallback = 0)
{
    const Value* v = member(object, name);
    if (v == nullptr) return fallback;
    // Fractions, strings and numbers beyond 64 bits fail this test and take the fallback.
    if (!v->IsInt64()) {
        marmot::MMLog("guide.json: \"%s\" is not an integer, default used", name);
        return fallback;
    }
    return v->GetInt64();
}

bool boolean(const Value& object, const char* name)
{
    const Value* v = member(object, name);
    if (v == nullptr) return false;
    if (!v->IsBool()) {
        marmot::MMLog("guide.json: \"%s\" is not a bool, default used", name);
        return false;
    }
    return v->GetBool();
}

std::string text(const Value& object, const char* name)
{
    const Value* v = member(object, name);
    if (v == nullptr) return std::string();
    if (!v->IsString()) {
        marmot::MMLog("guide.json: \"%s\" is not a string, default used", name);
        return std::string();
    }
    return std::string(v->GetString(), v->GetStringLength());
}

// Returns a reference into the document, or to a static empty object that outlives the call.
// Callers can therefore read on without a null check: each field of the empty object falls back to
// its own default.
const Value& objectOf(const Value& object, const char* name)
{
    static const Value kEmpty(rapidjson::kObjectType);
    const Value* v = member(object, name);
    if (v == nullptr) return kEmpty;
    if (!v->IsObject()) {
        marmot::MMLog("guide.json: \"%s\" is not an object, default used", name);
        return kEmpty;
    }
    return *v;
}

// Same scheme as objectOf; the static empty array makes a caller's loop run zero times.
const Value& arrayOf(const Value& object, const char* name)
{
    static const Value kEmpty(rapidjson::kArrayType);
    const Value* v = member(object, name);
    if (v == nullptr) return kEmpty;
    if (!v->IsArray()) {
        marmot::MMLog("guide.json: \"%s\" is not an array, default used", name);
        return kEmpty;
    }
    return *v;
}

// Fills one side. The attacker takes its leader name from the player instead of the file, and its
// actor with id 0 takes the hero's type id, so the scripted hero looks like the player's own. An
// attacking actor without an id reads as 0 and is treated the same way.
void fillGroup(const Value& json, bool attacker, const std::string& heroName, long long heroTypeId,
               Vx::Protocol::BattleGroup* group)
{
    group->set_leaderid(integer(json, "leaderid"));
    group->set_battlepower(static_cast<int>(integer(json, "power")));
    group->set_leadername(attacker ? heroName : text(json, "name"));
    for (const Value& a : arrayOf(json, "actors").GetArray()) {
        Vx::Protocol::BattleActor* actor = group->add_actors();
        const long long id = integer(a, "id");
        actor->set_id(id);
        actor->set_typeid_(attacker && id == 0 ? heroTypeId : integer(a, "typeid"));
        actor->set_maxhp(static_cast<int>(integer(a, "maxhp")));
        actor->set_magic(static_cast<int>(integer(a, "magic")));
        actor->set_name(text(a, "name"));
    }
}

void fillAward(const Value& json, Vx::Protocol::BattleAward* award)
{
    award->set_coin(static_cast<int>(integer(json, "coin")));
    award->set_cexp(static_cast<int>(integer(json, "cexp")));
    award->set_levelup(static_cast<int>(integer(json, "levelup")));
    award->set_newcexp(static_cast<int>(integer(json, "newcexp")));
    for (const Value& n : arrayOf(json, "npc").GetArray()) {
        Vx::Protocol::NpcExpAward* npc = award->add_npcawards();
        npc->set_id(integer(n, "id"));
        npc->set_exp(static_cast<int>(integer(n, "exp")));
        npc->set_newexp(static_cast<int>(integer(n, "newcexp")));
        npc->set_oldlevel(static_cast<int>(integer(n, "oldlevel")));
        const long long type = integer(n, "type", 1);
        // The range is tested on the full 64-bit value because the cast can wrap: 4294967298
        // becomes 2 as an int, yet fails type <= 4 and ends as 1.
        if (Vx::Protocol::ExpType_IsValid(static_cast<int>(type)) && type >= 1 && type <= 4) {
            npc->set_type(static_cast<Vx::Protocol::ExpType>(type));
        } else {
            marmot::MMLog("guide.json: experience type %lld out of range, 1 used", type);
            npc->set_type(static_cast<Vx::Protocol::ExpType>(1));
        }
    }
}

bool validAction(long long action)
{
    // The range test comes first, so the cast to int sees only 0 to 7.
    return action >= 0 && action <= 7 && Vx::Protocol::BattleActionType_IsValid(static_cast<int>(action));
}

}  // namespace

// Works on a local message and touches `out` only on success. Returns false when the text is not a
// JSON object or no usable battle is found.
bool build(const std::string& json, const std::string& key, const std::string& heroName, long long heroTypeId,
           Vx::Protocol::BattleResult& out)
{
    rapidjson::Document doc;
    if (!marmot::extension::parseBoundedJson(doc, json.data(), json.size()) || !doc.IsObject()) {
        marmot::MMLog("guide.json: not a JSON object, no battle");
        return false;
    }
    auto it = doc.FindMember(key.c_str());
    // Battle "1" stands in for an unknown key only; a key that exists but holds no object is
    // refused below.
    if (it == doc.MemberEnd()) it = doc.FindMember("1");
    if (it == doc.MemberEnd() || !it->value.IsObject()) {
        marmot::MMLog("guide.json: no battle \"%s\" nor \"1\"", key.c_str());
        return false;
    }
    const Value& battle = it->value;

    Vx::Protocol::BattleResult result;
    result.set_win(boolean(battle, "win"));
    result.set_star(static_cast<int>(integer(battle, "star")));
    result.set_attackerfirst(boolean(battle, "attackerfirst"));
    result.set_tripleaward(boolean(battle, "tripleaward"));
    result.set_battlename(text(battle, "battlename"));
    const long long type = integer(battle, "battletype");
    if (type >= 0 && type <= 8 && Vx::Protocol::BattleType_IsValid(static_cast<int>(type))) {
        result.set_battletype(static_cast<Vx::Protocol::BattleType>(type));
    } else {
        marmot::MMLog("guide.json: battle type %lld out of range, 0 used", type);
        result.set_battletype(static_cast<Vx::Protocol::BattleType>(0));
    }
    // Both groups must be filled before the turns are read, because a blow on a whole group is
    // expanded from the actors stored here.
    fillGroup(objectOf(battle, "attacker"), true, heroName, heroTypeId, result.mutable_attacker());
    fillGroup(objectOf(battle, "defender"), false, heroName, heroTypeId, result.mutable_defender());
    fillAward(objectOf(battle, "award"), result.mutable_award());
    result.set_beststar(0);
    result.set_levelid(0);
    result.set_skiptype(static_cast<Vx::Protocol::SkipBattleType>(0));

    const Value& rounds = objectOf(battle, "rounds");
    // The script holds a single round, so all turns go into this one.
    Vx::Protocol::BattleRoundResult* round = result.add_rounds();
    round->set_finished(boolean(rounds, "finished"));
    std::map<long long, long long> tally;  // acting actor -> damage, ascending ids
    const long long attackerLeader = result.attacker().leaderid();
    for (const Value& t : arrayOf(rounds, "turns").GetArray()) {
        const long long action = integer(t, "action");
        const Value& c = objectOf(t, "consequence");
        const long long consequenceAction = integer(c, "action");
        // Checked before add_turns, so a dropped turn leaves no half-filled entry behind and adds
        // nothing to the tally.
        if (!validAction(action) || !validAction(consequenceAction)) {
            marmot::MMLog("guide.json: action %lld/%lld out of range, turn dropped", action, consequenceAction);
            continue;
        }
        Vx::Protocol::BattleActionResult* turn = round->add_turns();
        const long long leader = integer(t, "leaderid");
        turn->set_leaderid(leader);
        turn->set_actorid(integer(t, "actorid"));
        turn->set_action(static_cast<Vx::Protocol::BattleActionType>(action));
        turn->set_value(integer(t, "value"));

        const long long value = integer(c, "value");
        long long hits = 1;
        // Number of targets the value applies to, used for the tally below.
        if (integer(c, "actorid") == -1) {
            // Every actor of the opposing group takes the blow.
            const Vx::Protocol::BattleGroup& opposing = leader == attackerLeader ? result.defender() : result.attacker();
            hits = opposing.actors_size();
            for (const Vx::Protocol::BattleActor& actor : opposing.actors()) {
                Vx::Protocol::BattleActionResult* one = turn->add_consequence();
                one->set_leaderid(integer(c, "leaderid"));
                one->set_actorid(actor.id());
                one->set_action(static_cast<Vx::Protocol::BattleActionType>(consequenceAction));
                one->set_value(value);
            }
        } else {
            Vx::Protocol::BattleActionResult* one = turn->add_consequence();
            one->set_leaderid(integer(c, "leaderid"));
            one->set_actorid(integer(c, "actorid"));
            one->set_action(static_cast<Vx::Protocol::BattleActionType>(consequenceAction));
            one->set_value(value);
        }
        // Counts the turns of leader 0, summed per acting actor. A value of 120 dealt to a whole
        // group of 5 adds 600, and a single target adds 120.
        if (leader == 0) tally[turn->actorid()] += value * hits;
    }
    for (const auto& [id, damage] : tally) {
        Vx::Protocol::FailStat* stat = result.add_failstat();
        stat->set_id(id);
        stat->set_failedround(0);
        stat->set_alldamage(static_cast<int>(damage));
    }
    // Hands the finished message over without copying it; whatever `out` held before is discarded
    // with the local.
    out.Swap(&result);
    return true;
}

// Needs the player, a hero companion, the file and a battle controller; if one is absent it
// returns and no battle starts.
void fight()
{
    Person* me = PersonManager::shareManager()->getMe();
    NPC* hero = me != nullptr ? me->getHeroNPC() : nullptr;
    if (hero == nullptr) {
        marmot::MMLog("NewPlayerGuide: no hero companion, no tutorial battle");
        return;
    }
    // Done before build, which receives this name as the attacker's leader name.
    hero->name = me->name;

    unsigned long size = 0;
    unsigned char* data = marmot::MMFileUtils::sharedFileUtils()->getFileData("config/guide.json", "rt", &size);
    if (data == nullptr) return;
    // Copied with its explicit size, since the buffer need not end in a zero byte, and the buffer
    // can then be freed at once.
    const std::string json(reinterpret_cast<const char*>(data), size);
    delete[] data;

    Vx::Protocol::BattleResult result;
    // The type id is kept as text; atoll reads its leading digits and gives 0 when there are none.
    if (!build(json, GameInfo::getInstance()->GuideMode, hero->name, std::atoll(hero->typeId.c_str()), result)) return;
    BattleController* controller = GameManager::shareManager()->getBattleController();
    if (controller == nullptr) {
        marmot::MMLog("NewPlayerGuide: no battle controller, tutorial battle dropped");
        return;
    }
    // The controller pointer is used before deliver returns. If a required field is still unset,
    // deliver logs it and the controller is not called.
    GuideAnswer::deliver(result, [controller](marmot::MMObject* msg) { controller->fight(msg); });
}

}  // namespace GuideBattle
