/*
 * Converts a battle reply from its protobuf form into a tree of autoreleased records and hands the
 * finished tree to the screens through one notification. The fight handler checks the body, then
 * calls the opt converters from the outer record inwards: groups with actors, rounds with turns,
 * turns with their consequences. Side awards take a second path: their figures are applied at
 * once, while the lists wait in a member until the battle screen reports that it closed. The
 * fight-started flag, the screen probe and that waiting list tie the steps together, so the list
 * must be filled before the notification is posted.
 */
#include "Classes/main/controller/BattleController.h"

#include "Classes/framework/utils/TemplateLookup.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/battle/data/DT_BattleActionResult.h"
#include "Classes/ui/battle/data/DT_BattleActor.h"
#include "Classes/ui/battle/data/DT_BattleAward.h"
#include "Classes/ui/battle/data/DT_BattleGroup.h"
#include "Classes/ui/battle/data/DT_BattleResult.h"
#include "Classes/ui/battle/data/DT_BattleRoundResult.h"
#include "Classes/ui/battle/data/DT_BuffEffect.h"
#include "Classes/ui/battle/data/DT_FailStat.h"
#include "Classes/ui/battle/data/DT_NpcExpAward.h"

#include "marmot/cocoa/MMString.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/support/mmUtils.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

bool S_AUTO_TEMPLE_RUN = false;
int64_t S_AUTO_TEMPLE_NEXT_HORSE_ID = 0;

// Wrapping the repeated field lets the header hold it by pointer without including the protobuf
// header. The struct has to be complete before the destructor below, which deletes any entries
// still waiting.
struct BattleController::HeldAwards {
    google::protobuf::RepeatedPtrField<Vx::Protocol::Award> awards;
};

namespace {

struct Registration {
    const char* name;
    marmot::SEL_CallFuncO handler;
};

// In this order: the battle itself, then the arena, tower and demon-lord replies.
const Registration kRegistrations[] = {
    {"BattleResult", callfuncO_selector(BattleController::fight)},
    {"ArenaDataGet", callfuncO_selector(BattleController::getArenaData)},
    {"ArenaDataPointsGet", callfuncO_selector(BattleController::exchangeCredits)},
    {"ArenaDataAwardGet", callfuncO_selector(BattleController::getRankAward)},
    {"GetLiudaoStatus", callfuncO_selector(BattleController::getLiudaoStatus)},
    {"GetLiudaoSummary", callfuncO_selector(BattleController::getLiudaoSummary)},
    {"GetAttackLiudao", callfuncO_selector(BattleController::getAttackLiudao)},
    {"Buy_LiudaoReviveTime", callfuncO_selector(BattleController::buyLiudaoRevivetime)},
    {"GetLiudaoRankList", callfuncO_selector(BattleController::getLiudaoRankList)},
    {"DataAttackArena", callfuncO_selector(BattleController::getAttackArenaData)},
    {"GetGhostLordList", callfuncO_selector(BattleController::getLordList)},
    {"FightGhostLord", callfuncO_selector(BattleController::getFightLord)},
    {"SummonGhostLord", callfuncO_selector(BattleController::getSummonLord)},
    {"UIGiveAwardZhumo", callfuncO_selector(BattleController::uiGiveAward)},
    {"DataTakeTopArenaAward", callfuncO_selector(BattleController::getTakeTopArenaAwardData)},
};

// A function-local static is built on first use and belongs to no controller, so the probe may be
// installed before one exists. The reference lets the setter assign through it.
BattleController::ScreenProbe& screenProbe()
{
    static BattleController::ScreenProbe probe;
    return probe;
}

bool battleScreenOpen()
{
    // The first test asks whether a probe is installed, since calling an empty std::function
    // throws; the second call runs it.
    return screenProbe() && screenProbe()();
}

// A companion or monster template; a type without one is described by "10001".
bool characterTemplate(int64_t typeId, TemplateRecord& out)
{
    // Returns on a hit, so the fallback lookup cannot overwrite the type's own row.
    if (TemplateLookup::find(TemplateLookup::Companion, BattleController::itoa(typeId), out)) return true;
    return TemplateLookup::find(TemplateLookup::Companion, "10001", out);
}

}  // namespace

// Ownership passes to the autorelease pool, so the caller must retain the controller to keep it.
// When init fails it was never autoreleased and is deleted directly.
BattleController* BattleController::create()
{
    auto* controller = new BattleController();
    if (!controller->init()) {
        delete controller;
        return nullptr;
    }
    controller->autorelease();
    return controller;
}

BattleController::~BattleController()
{
    // One call removes the fifteen table entries and the extra one added in init, so the centre is
    // left with no pointer to a destroyed controller.
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
}

bool BattleController::init()
{
    // When the base fails, nothing has been observed yet and create can simply delete the object.
    if (!Controller::init()) return false;
    m_fightRecord = false;
    for (const Registration& r : kRegistrations) m_notificationCenter->addObserver(this, r.handler, r.name, nullptr);
    // Other awards held back during a battle appear once its screen has closed.
    m_notificationCenter->addObserver(this, callfuncO_selector(BattleController::showHeldAwards),
                                      "UIUpdateFightResult", nullptr);
    return true;
}

bool BattleController::getFightRecord()
{
    return m_fightRecord;
}

void BattleController::setFightRecord(bool record)
{
    m_fightRecord = record;
}

void BattleController::setBattleScreenProbe(ScreenProbe probe)
{
    screenProbe() = std::move(probe);
}

std::string BattleController::itoa(int64_t value)
{
    // The longest value, -9223372036854775808, takes 20 characters plus the terminator, so 24
    // bytes hold any 64-bit integer.
    char text[24];
    std::snprintf(text, sizeof text, "%" PRId64, value);
    return text;
}

void BattleController::fight(marmot::MMObject* object)
{
    // Leaving before the parse means a dropped result neither raises the fight-started flag nor
    // applies its side awards.
    if (S_AUTO_TEMPLE_RUN) return;
    // A body without its two groups is no battle (another message's body, a
    // cut one): no field opens; the screen that asked for the battle keeps
    // waiting until its request times out. A battle type that is missing or
    // outside its enumeration reads 0 and plays as a campaign level, as the
    // skip and action types read 0.
    Vx::Protocol::BattleResult wire;
    if (!replybody::parseBytes(object, wire, "BattleController::fight")) return;
    if (!wire.has_attacker() || !wire.has_defender()) {
        replybody::refuse("BattleController::fight", "no attacker or defender");
        return;
    }
    GameInfo* info = GameInfo::getInstance();
    // Raised only after both checks, so a refused body cannot leave the flag set. The end of this
    // method lowers it again when no screen took the battle.
    info->setIsFightStart(true);

    DT_BattleResult* result = DT_BattleResult::create();
    result->setWin(wire.win());
    result->setStar(wire.star());
    result->setTripleAward(wire.tripleaward());
    result->setAttackerFirst(wire.attackerfirst());
    result->setBattleType(wire.battletype());
    result->setBattleName(wire.battlename());
    if (result->getBattleType() == 2) result->setLiudaoLevelStar(wire.liudaolevelstar());
    result->setSkipType(wire.skiptype());
    // A missing battle type also arrives here as 0. The level id is copied only when sent, so an
    // absent one keeps the record's initial value instead of a protobuf default.
    if (result->getBattleType() == 0) {
        result->setBestStar(wire.beststar());
        if (wire.has_levelid()) result->setLevelId(static_cast<int>(wire.levelid()));
    }

    marmot::MMDictionary* failStats = marmot::MMDictionary::create();
    for (const Vx::Protocol::FailStat& stat : wire.failstat()) {
        // Stats are keyed by their id for direct lookup. On 32-bit builds intptr_t has 32 bits, so
        // an id must fit in that.
        failStats->setObject(optFailStat(stat), static_cast<intptr_t>(stat.id()));
    }
    result->setFailStat(failStats);
    // An absent award reads as protobuf's default instance, so the result carries an award record
    // even then. The two groups were checked above because a default group would have no actors.
    result->setAward(optBattleAward(wire.award()));
    result->setAttacker(optBattleGroup(wire.attacker()));
    result->setDefender(optBattleGroup(wire.defender()));

    marmot::MMArray* rounds = marmot::MMArray::create();
    for (const Vx::Protocol::BattleRoundResult& round : wire.rounds()) rounds->addObject(optBattleRoundResult(round));
    result->setRounds(rounds);
    result->setBattleMode(wire.has_fightmodel() ? wire.fightmodel() : 0);

    // In mode 3 the side awards travel inside the result, and this controller neither applies nor
    // holds them. The array is set even when it is empty.
    if (info->AbMode == 3) {
        marmot::MMArray* others = marmot::MMArray::create();
        UIHelper::getAwardList(wire.otheraward(), others);
        result->setOtherAward(others);
    } else if (wire.otheraward_size() > 0) {
        // The awards reach the player now; only their popup waits until the
        // battle screen has closed.
        CharacterController::applyAwardFigures(wire.otheraward());
        // The list is copied because the parsed message ends with this call, while the popup may
        // come much later. It is queued before the post, so a screen that closes during the post
        // already finds it.
        auto held = std::make_unique<HeldAwards>();
        held->awards = wire.otheraward();
        m_heldAwards.push_back(std::move(held));
    }

    // Sampled before the post to tell three cases apart. Closed before and open after: the new
    // screen's closing releases the awards. Open before: they wait for that screen's closing
    // notice. Closed before and after, as with no probe installed: nothing would release them, so
    // the branch below does it at once.
    const bool wasOpen = battleScreenOpen();
    m_notificationCenter->postNotification("UI_Battle_Start", result);
    if (!wasOpen && !battleScreenOpen()) {
        // No screen will close this battle: nothing may stay held back.
        info->setIsFightStart(false);
        showHeldAwards(nullptr);
    }
}

void BattleController::showHeldAwards(marmot::MMObject* object)
{
    (void)object;
    // A popup's observer may start another battle: take the list first.
    std::vector<std::unique_ptr<HeldAwards>> held;
    // The swap leaves the member empty, so a second notice shows nothing twice. With two lists
    // held, a battle started by the first popup adds its own list to the member, while the loop
    // goes on over the two local ones undisturbed.
    held.swap(m_heldAwards);
    for (const auto& awards : held) UIHelper::dealWithAward(awards->awards, nullptr, 0);
}

DT_FailStat* BattleController::optFailStat(const Vx::Protocol::FailStat& wire)
{
    DT_FailStat* stat = DT_FailStat::create();
    stat->setFailedRound(wire.failedround());
    stat->setAllDamage(wire.alldamage());
    return stat;
}

// Absent figures read as their protobuf defaults. The companions' gains become nested records, and
// with none the array is empty, not null.
DT_BattleAward* BattleController::optBattleAward(const Vx::Protocol::BattleAward& wire)
{
    DT_BattleAward* award = DT_BattleAward::create();
    award->setCoin(wire.coin());
    award->setCexp(wire.cexp());
    award->setArenaScore(wire.arenascore());
    award->setSectCredit(wire.sectcredit());
    award->setSectFeats(wire.sectfeats());
    award->setLevelUp(wire.levelup());
    award->setLevelUpDollar(wire.levelupdollar());
    award->setNewcExp(wire.newcexp());
    award->setOldLevel(wire.oldlevel());
    marmot::MMArray* npcAwards = marmot::MMArray::create();
    for (const Vx::Protocol::NpcExpAward& npc : wire.npcawards()) npcAwards->addObject(optNpcExpAward(npc));
    award->setNpcAwards(npcAwards);
    return award;
}

DT_NpcExpAward* BattleController::optNpcExpAward(const Vx::Protocol::NpcExpAward& wire)
{
    DT_NpcExpAward* award = DT_NpcExpAward::create();
    award->setId(wire.id());
    award->setExp(wire.exp());
    award->setLevelUp(wire.levelup());
    award->setNewExp(wire.newexp());
    award->setOldLevel(wire.oldlevel());
    return award;
}

// Builds one side with its actors in wire order. An actor's name, code and quality come from the
// wire or from the template table, never mixed, apart from the leader's name given to a quality 6
// actor.
DT_BattleGroup* BattleController::optBattleGroup(const Vx::Protocol::BattleGroup& wire)
{
    DT_BattleGroup* group = DT_BattleGroup::create();
    group->setLeaderId(wire.leaderid());
    group->setLeaderName(wire.leadername());
    group->setBattlePower(wire.battlepower());

    marmot::MMArray* actors = marmot::MMArray::create();
    for (const Vx::Protocol::BattleActor& a : wire.actors()) {
        DT_BattleActor* actor = DT_BattleActor::create();
        actor->setId(a.id());
        actor->setTypeId(a.typeid_());
        actor->setMaxHp(a.maxhp());
        actor->setMagic(a.magic());
        // The presence of a code decides the source for the whole group of fields. Gender is not
        // read from the wire, so this branch sets a fixed text.
        if (a.has_code()) {
            // Quality 6 is the side's hero, who is shown under the leader's name.
            actor->setName(a.quality() == 6 ? wire.leadername() : a.name());
            actor->setCode(a.code());
            actor->setQuality(a.quality());
            actor->setGender("-1");
        } else {
            // Declared inside the loop, so no actor can inherit fields from the one before. Types
            // without a row get the fallback row's looks but keep their own type id, set above.
            TemplateRecord record;
            characterTemplate(a.typeid_(), record);
            // The template holds quality as text; it is converted first so that the same rule for
            // 6 applies as in the other branch.
            const int quality = marmot::mmTextToInt(record.quality.c_str());
            actor->setName(quality == 6 ? wire.leadername() : record.name);
            actor->setCode(record.code);
            actor->setQuality(quality);
            actor->setGender(record.gender);
        }
        if (a.bufftype_size() > 0) {
            marmot::MMArray* buffTypes = marmot::MMArray::create();
            // The array holds objects only, so each type is stored as decimal text: 12 becomes
            // "12". An actor without buff types gets no array at all, unlike the lists elsewhere
            // that are set empty.
            for (int64_t type : a.bufftype()) buffTypes->addObject(marmot::MMString::create(itoa(type)));
            actor->setBuffType(buffTypes);
        }
        actors->addObject(actor);
    }
    group->setActors(actors);
    return group;
}

// Turns keep their wire order, which is the order of play. Effects that precede the turns go into
// a list of their own, and both lists exist even when empty.
DT_BattleRoundResult* BattleController::optBattleRoundResult(const Vx::Protocol::BattleRoundResult& wire)
{
    DT_BattleRoundResult* round = DT_BattleRoundResult::create();
    marmot::MMArray* turns = marmot::MMArray::create();
    for (const Vx::Protocol::BattleActionResult& turn : wire.turns()) turns->addObject(optBattleActionResult(turn));
    round->setTurns(turns);
    marmot::MMArray* effects = marmot::MMArray::create();
    for (const Vx::Protocol::BuffEffect& effect : wire.prebuffeffect()) effects->addObject(optBuffEffect(effect));
    round->setPreBuffEffect(effects);
    round->setFinished(wire.finished());
    return round;
}

// Consequences are the same message type, so the method calls itself and the records mirror the
// wire's nesting. It stops at an action without consequences: a blow with one consequence that has
// none itself gives two records. Effects before and after the action stay in separate lists.
DT_BattleActionResult* BattleController::optBattleActionResult(const Vx::Protocol::BattleActionResult& wire)
{
    DT_BattleActionResult* action = DT_BattleActionResult::create();
    action->setLeaderId(wire.leaderid());
    action->setActorId(wire.actorid());
    action->setAction(wire.action());
    action->setValue(wire.value());
    marmot::MMArray* consequences = marmot::MMArray::create();
    for (const Vx::Protocol::BattleActionResult& c : wire.consequence()) consequences->addObject(optBattleActionResult(c));
    action->setConsequence(consequences);
    marmot::MMArray* pre = marmot::MMArray::create();
    for (const Vx::Protocol::BuffEffect& effect : wire.prebuffeffect()) pre->addObject(optBuffEffect(effect));
    action->setPreBuffEffect(pre);
    marmot::MMArray* post = marmot::MMArray::create();
    for (const Vx::Protocol::BuffEffect& effect : wire.postbuffeffect()) post->addObject(optBuffEffect(effect));
    action->setPostBuffEffect(post);
    return action;
}

DT_BuffEffect* BattleController::optBuffEffect(const Vx::Protocol::BuffEffect& wire)
{
    DT_BuffEffect* effect = DT_BuffEffect::create();
    effect->setLeaderId(wire.leaderid());
    effect->setActorId(wire.actorid());
    // Set only when sent, so an absent id keeps the record's initial value.
    if (wire.has_mifatypeid()) effect->setMifaTypeId(wire.mifatypeid());
    // Presence is stored apart from the value, because an absent field and one sent with the
    // default value would otherwise read the same.
    effect->setHasActiviate(wire.has_iconactiviated());
    if (wire.has_iconactiviated()) effect->setIconActiviated(wire.iconactiviated());
    return effect;
}


