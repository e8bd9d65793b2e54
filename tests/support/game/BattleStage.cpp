/*
 * Plays the battle screen's part in a replay by building two groups of fighter cells from a battle
 * result and answering four step notifications. For a mifa, prepare or hurt step it looks up the
 * cells named in the step's data, hands them to the step's player and then starts the player
 * through one dispatcher; an attack step goes to the dispatcher as it comes. A hurt step also
 * installs a callback that brings the damage back here. The stage listens from constructor to
 * destructor, so it must exist before the first step is posted.
 */
#include "tests/support/game/BattleStage.h"

#include "Classes/ui/battle/FightCell.h"
#include "Classes/ui/battle/action/FightActionCenter.h"
#include "Classes/ui/battle/action/FightActionFramework.h"
#include "Classes/ui/battle/action/FightActionMifa.h"
#include "Classes/ui/battle/action/MMShake.h"
#include "Classes/ui/battle/data/DT_BattleActionResult.h"
#include "Classes/ui/battle/data/DT_BattleGroup.h"
#include "Classes/ui/battle/data/DT_BattleResult.h"
#include "Classes/ui/battle/data/DT_BuffEffect.h"

#include "marmot/actions/MMCallFuncO.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/support/MMNotificationCenter.h"

namespace marmot {
namespace test {

namespace {

MMNotificationCenter* centre()
{
    return MMNotificationCenter::sharedNotificationCenter();
}

}  // namespace

BattleStage::BattleStage(MMNode* field, DT_BattleResult* result, bool cells) : m_field(field)
{
    // Kept until the destructor's release. The two groups are not retained here, because the field
    // holds them as its children.
    m_field->retain();
    m_left = MMNode::create();
    m_left->setPosition(MMPoint(150, 400));
    m_right = MMNode::create();
    m_right->setPosition(MMPoint(490, 400));
    m_field->addChild(m_left);
    m_field->addChild(m_right);
    if (result) {
        if (result->getAttacker()) m_leftLeader = result->getAttacker()->getLeaderId();
        fillGroup(m_left, cells ? result->getAttacker() : nullptr, false);
        fillGroup(m_right, cells ? result->getDefender() : nullptr, true);
        // The tag is an int, so a 64-bit leader id beyond its range does not survive whole; cell()
        // compares with m_leftLeader instead, which keeps the full id.
        if (result->getAttacker()) m_left->setTag(static_cast<int>(result->getAttacker()->getLeaderId()));
        if (result->getDefender()) m_right->setTag(static_cast<int>(result->getDefender()->getLeaderId()));
    }
    centre()->addObserver(this, callfuncO_selector(BattleStage::showMifaAction), "UI_Fight_MifaAction", nullptr);
    centre()->addObserver(this, callfuncO_selector(BattleStage::showPrepareAction), "UI_Fight_PrepareAction", nullptr);
    centre()->addObserver(this, callfuncO_selector(BattleStage::showAttackAction), "UI_Fight_AttackAction", nullptr);
    centre()->addObserver(this, callfuncO_selector(BattleStage::showHurtAction), "UI_Fight_HurtAction", nullptr);
}

BattleStage::~BattleStage()
{
    // Stops the notifications first, so that no step can reach the stage while the dispatcher and
    // the field are being given up.
    centre()->removeAllObservers(this);
    dropDispatcher();
    m_field->release();
}

// Fills columns of four from the top down and moves outwards from the middle of the screen, each
// column 50 higher than the last. Index 5 is column 1, row 1: x = 1 * 150 + 75 = 225, negated on
// the left side, and y = 100 + 0.5 * 192 + 50 = 246, both relative to the group node.
MMPoint BattleStage::positionInGroup(int index, bool leftSide)
{
    const int column = index / 4;
    const int row = index % 4;
    float x = column * 150 + 75;
    if (leftSide) x = -x;
    return MMPoint(x, 100 - (row - 1.5f) * 192 + column * 50);
}

// A null object fails the cast and leaves the group empty, which the constructor relies on when
// `cells` is false or a side is missing.
void BattleStage::fillGroup(MMNode* node, MMObject* object, bool rightSide)
{
    auto* group = dynamic_cast<DT_BattleGroup*>(object);
    if (!group || !group->getActors()) return;
    MMArray* actors = group->getActors();
    for (unsigned int i = 0; i < actors->count(); ++i) {
        FightCell* cell = FightCell::create();
        cell->setData(actors->objectAtIndex(i), rightSide);
        cell->setPosition(positionInGroup(static_cast<int>(i), !rightSide));
        node->addChild(cell);
    }
}

// A leader id other than the attacker's is searched on the right, even an unknown one. The
// children array is tested because a group without cells may have none.
FightCell* BattleStage::cell(int64_t leaderId, int64_t actorId) const
{
    MMNode* side = leaderId == m_leftLeader ? m_left : m_right;
    MMArray* children = side->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        auto* c = dynamic_cast<FightCell*>(children->objectAtIndex(i));
        if (c && c->getActorId() == actorId) return c;
    }
    return nullptr;
}

FightActionCenter* BattleStage::dispatcher()
{
    if (!m_dispatcher) {
        m_dispatcher = FightActionCenter::create();
        m_dispatcher->retain();
    }
    return m_dispatcher;
}

void BattleStage::dropDispatcher()
{
    // Clearing the pointer lets the destructor drop again after an early drop, and lets
    // dispatcher() build a new centre.
    if (m_dispatcher) m_dispatcher->release();
    m_dispatcher = nullptr;
}

void BattleStage::showMifaAction(MMObject* object)
{
    auto* player = dynamic_cast<FightActionMifa*>(object);
    if (!player || !player->getActionOpt()) return;
    MMArray* targets = MMArray::create();
    if (auto* effects = dynamic_cast<MMArray*>(player->getActionOpt()->getData())) {
        for (unsigned int i = 0; i < effects->count(); ++i) {
            auto* effect = dynamic_cast<DT_BuffEffect*>(effects->objectAtIndex(i));
            // Effects whose fighter has no cell are left out, so the target list may be shorter
            // than the effect list, or empty.
            if (FightCell* c = effect ? cell(effect->getLeaderId(), effect->getActorId()) : nullptr) {
                targets->addObject(c);
            }
        }
    }
    player->setDefNodes(targets);
    dispatcher()->optMifaAction(player);
}

// Sets the attacker and target cells from the step's action result: the action itself names the
// attacker, its consequences name the targets. The attacker may be null and the target list empty;
// both are still set, replacing what the player held.
void BattleStage::fillPlayer(MMObject* object, bool raise)
{
    auto* player = dynamic_cast<FightActionFramework*>(object);
    if (!player || !player->getActionOpt()) return;
    auto* action = dynamic_cast<DT_BattleActionResult*>(player->getActionOpt()->getData());
    if (!action) return;
    FightCell* actor = cell(action->getLeaderId(), action->getActorId());
    player->setAtkNode(actor);
    MMArray* targets = MMArray::create();
    if (MMArray* consequences = action->getConsequence()) {
        for (unsigned int i = 0; i < consequences->count(); ++i) {
            auto* c = dynamic_cast<DT_BattleActionResult*>(consequences->objectAtIndex(i));
            if (FightCell* target = c ? cell(c->getLeaderId(), c->getActorId()) : nullptr) targets->addObject(target);
        }
    }
    player->setDefNodes(targets);
    // Both groups go back to 0 first, so only the acting fighter's side is drawn over the other,
    // whichever side acted before.
    if (raise && actor && actor->getParent()) {
        m_left->setZOrder(0);
        m_right->setZOrder(0);
        actor->getParent()->setZOrder(1);
    }
}

void BattleStage::showPrepareAction(MMObject* object)
{
    fillPlayer(object, true);
    dispatcher()->optPrepareAction(dynamic_cast<FightActionFramework*>(object));
}

void BattleStage::showAttackAction(MMObject* object)
{
    // No cells are looked up here: the player runs with the nodes it already holds.
    dispatcher()->optAttackAction(dynamic_cast<FightActionFramework*>(object));
}

void BattleStage::showHurtAction(MMObject* object)
{
    auto* player = dynamic_cast<FightActionFramework*>(object);
    if (!player) return;
    fillPlayer(player, false);
    // The callback has to be in place before the dispatcher starts the player, or damage dealt at
    // once would find no receiver.
    player->setHurtOPT(MMCallFuncO::create(this, callfuncO_selector(BattleStage::onHurtOPT), nullptr));
    dispatcher()->optHurtAction(player);
    // Counts hurt steps, not hurt fighters: one step with three targets adds one.
    ++shakes;
    m_field->runAction(dispatcher()->shakeAction());
}

// Expects an array of the hurt cell and its damage, in that order. The damage is recorded even
// when the first entry is not a cell, so `damages` can hold more than the cells were shown.
void BattleStage::onHurtOPT(MMObject* object)
{
    auto* args = dynamic_cast<MMArray*>(object);
    if (!args || args->count() < 2) return;
    auto* target = dynamic_cast<FightCell*>(args->objectAtIndex(0));
    auto* damage = dynamic_cast<MMInteger*>(args->objectAtIndex(1));
    if (damage) damages.push_back(damage->getValue());
    if (target && damage) target->optInfoNode(damage);
}

}  // namespace test
}  // namespace marmot
