#include "Classes/ui/guide/NewPlayerGuideStep.h"

#include <cstdlib>
#include <string>

#include "Classes/main/GameManager.h"
#include "Classes/main/controller/CharacterController.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/guide/GuideAnswer.h"
#include "Classes/ui/guide/GuideBattle.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

using marmot::MMDirector;

namespace {

marmot::MMNotificationCenter* centre() { return marmot::MMNotificationCenter::sharedNotificationCenter(); }

long long number(const std::string& text) { return std::atoll(text.c_str()); }

CharacterController* characterController()
{
    CharacterController* controller = GameManager::shareManager()->getCharacterController();
    if (controller == nullptr) marmot::MMLog("NewPlayerGuide: no character controller, answer not delivered");
    return controller;
}

}  // namespace

NewPlayerGuideStep* NewPlayerGuideStep::create()
{
    auto* step = new NewPlayerGuideStep();
    if (!step->init()) {
        delete step;
        return nullptr;
    }
    step->autorelease();
    return step;
}

NewPlayerGuideStep::~NewPlayerGuideStep() = default;

bool NewPlayerGuideStep::init()
{
    if (!MMLayer::init()) return false;
    setTouchEnabled(true);
    m_nStep = 0;
    MMDirector::sharedDirector()->setDepthTest(true);
    MMDirector::sharedDirector()->setAlphaBlending(true);
    return true;
}

void NewPlayerGuideStep::onEnter()
{
    MMLayer::onEnter();
    centre()->addObserver(this, callfuncO_selector(NewPlayerGuideStep::getNewPlayerGuideData), "DataNewPlayerGuide",
                          nullptr);
}

void NewPlayerGuideStep::onExit()
{
    MMLayer::onExit();
    centre()->removeObserver(this, "DataNewPlayerGuide");
}

bool NewPlayerGuideStep::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*) { return true; }
void NewPlayerGuideStep::mmTouchMoved(marmot::MMTouch*, marmot::MMEvent*) {}
void NewPlayerGuideStep::mmTouchEnded(marmot::MMTouch*, marmot::MMEvent*) {}

void NewPlayerGuideStep::registerWithTouchDispatcher()
{
    MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void NewPlayerGuideStep::showGuideStep(int index)
{
    // The overlay with its hole, hand and bubble is drawn by a later change;
    // the index alone already decides the local answers.
    m_nStep = index;
}

void NewPlayerGuideStep::setGuideTouchEnable(bool enable)
{
    marmot::MMLog("NewPlayerGuideStep::setGuideTouchEnable==%d", enable ? 1 : 0);
    setTouchEnabled(enable);
}

void NewPlayerGuideStep::getNewPlayerGuideData(marmot::MMObject*)
{
    marmot::MMLog("新手引导temGuideIndex==%d", m_nStep);
    switch (m_nStep) {
    case 0: answerTempleTask(true); break;
    case 1: answerTempleTask(false); break;
    case 2: GuideBattle::fight(); break;
    case 4:
        // The mount capture's reader arrives with the mounts.
        marmot::MMLog("NewPlayerGuide: the mount capture is not built, step 4 answers nothing");
        break;
    case 8: answerEvolveLevel("1"); break;
    case 9: answerEvolveLevel("2"); break;
    case 10: answerNewCompanion(); break;
    case 12: answerLevelRecords(); break;
    default: break;  // the command is dropped
    }
}

void NewPlayerGuideStep::answerTempleTask(bool first)
{
    Person* me = PersonManager::shareManager()->getMe();
    if (me != nullptr) {
        me->believerNumber = first ? "1500" : "1600";
        me->godStamina = std::to_string(number(me->godStamina) - 1);
        me->believerNumber = std::to_string(number(me->believerNumber) + (first ? 60 : 100));
    } else {
        marmot::MMLog("NewPlayerGuide: no player record for the temple task");
    }
    Vx::Protocol::CompleteTempleTask answer;
    answer.set_merit(100);
    answer.set_believer(100);
    answer.set_nexttaskindex(first ? 50 : 51);
    Vx::Protocol::Award* award = answer.add_awardlist();
    award->set_entitytype(static_cast<Vx::Protocol::EntityType>(5));
    award->mutable_shadowentity()->set_typeid_(first ? 30011 : 30016);
    award->mutable_shadowentity()->set_count(1);
    award->set_preview(true);
    award->set_satisfied(false);
    GuideAnswer::post(answer, "CompleteTempleTask");
}

void NewPlayerGuideStep::answerEvolveLevel(const char* level)
{
    Person* me = PersonManager::shareManager()->getMe();
    NPC* companion = nullptr;
    if (me != nullptr && me->getNpcList() != nullptr) {
        for (unsigned i = 0; i < me->getNpcList()->count(); ++i) {
            auto* npc = dynamic_cast<NPC*>(me->getNpcList()->objectAtIndex(i));
            if (npc != nullptr && !npc->ismain) {
                companion = npc;
                break;
            }
        }
    }
    if (companion == nullptr) {
        marmot::MMLog("NewPlayerGuide: no companion besides the hero, step %d answers nothing", m_nStep);
        return;
    }
    companion->evolvelevel = level;
    CharacterController* controller = characterController();
    if (controller == nullptr) return;
    Vx::Protocol::EvolveLevel answer;
    answer.set_success(true);
    GuideAnswer::deliver(answer, [controller](marmot::MMObject* msg) { controller->getEvolveLevelData(msg); });
}

void NewPlayerGuideStep::answerNewCompanion()
{
    Person* me = PersonManager::shareManager()->getMe();
    marmot::MMArray* list = me != nullptr ? me->getNpcList() : nullptr;
    NPC* evolving = nullptr;
    for (unsigned i = 0; list != nullptr && i < list->count(); ++i) {
        auto* npc = dynamic_cast<NPC*>(list->objectAtIndex(i));
        if (npc != nullptr && npc->typeId == "11800") {
            evolving = npc;
            break;
        }
    }
    if (evolving == nullptr) {
        marmot::MMLog("NewPlayerGuide: no companion of type 11800, step 10 answers nothing");
        return;
    }
    // Read before the new companion extends the same list.
    const long long evolvingId = number(evolving->instanceId);

    Character* kind = PersonManager::shareManager()->copyNpcByType("11801", NPC_TYPE_NPC);
    long long magicType = 0;
    if (kind != nullptr) {
        MagicWeapon* magic = ItemManager::shareManager()->copyMagicByType(kind->geniusMagicType);
        if (magic != nullptr) {
            magicType = number(magic->id);
            magic->release();
        }
        kind->release();
    }

    CharacterController* controller = characterController();
    if (controller == nullptr) return;
    Vx::Protocol::NewNpc fresh;
    Vx::Protocol::Npc* npc = fresh.mutable_thenpc();
    npc->set_id(10086);
    npc->set_typeid_(11801);
    npc->set_attack(300);
    npc->set_defense(160);
    npc->set_level(1);
    npc->set_magic(160);
    npc->set_maxhp(520);
    npc->set_position(2);
    npc->set_npcclass(2);
    npc->set_ismain(false);
    npc->set_battlepower(0);
    npc->set_relation(2);
    npc->set_evolvelevel(0);
    npc->set_inhufa(false);
    npc->set_baseattack(300);
    npc->set_basedefense(160);
    npc->set_basehp(520);
    npc->set_basemagic(160);
    npc->set_activatedmifaindex(0);
    npc->set_inxiulian(false);
    npc->set_exp(0);
    npc->set_nextlevelexp(100);
    npc->set_potential(0);
    npc->set_seq(0);
    Vx::Protocol::Magic* magic = fresh.mutable_geniusmagic();
    magic->set_id(10087);
    magic->set_name("name");
    magic->set_typeid_(magicType);
    magic->set_category(static_cast<Vx::Protocol::MagicCategory>(3));
    magic->set_buffattack(0);
    magic->set_buffdefense(10);
    magic->set_buffhp(0);
    magic->set_buffmagic(0);
    magic->set_seq(0);
    magic->set_magicpower(10);
    magic->set_power(10);
    magic->set_level(1);
    magic->set_equiptorid(10086);
    magic->set_equippart(static_cast<Vx::Protocol::MagicPart>(1));
    magic->set_exp(0);
    magic->set_nextlevelexp(100);
    magic->set_satisfied(false);
    magic->set_battlepower(0);
    GuideAnswer::deliver(fresh, [controller](marmot::MMObject* msg) { controller->addDisciple(msg); });

    Vx::Protocol::Evolve evolve;
    evolve.set_originalactor(evolvingId);
    GuideAnswer::deliver(evolve, [controller](marmot::MMObject* msg) { controller->getEvolveData(msg); });
}

void NewPlayerGuideStep::answerLevelRecords()
{
    CharacterController* controller = characterController();
    if (controller == nullptr) return;
    Vx::Protocol::GetLevelRecords answer;
    answer.set_currentlevelid(0);
    answer.set_currentsceneid(0);
    answer.set_nextsweeptime(0);
    GuideAnswer::deliver(answer, [controller](marmot::MMObject* msg) { controller->getLevelRecordsData(msg); });
}
