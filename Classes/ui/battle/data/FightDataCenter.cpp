/*
 * Replays a battle record by using up two working copies: the rounds still to play and the turns
 * left in the current round. execute() fills the first; each step then takes the front element and
 * starts a player, whose call-back leads to the next step. An empty turns copy ends the round and
 * an empty rounds copy ends the battle. A non-null rounds copy is also the sign that a replay is
 * running.
 */
#include "Classes/ui/battle/data/FightDataCenter.h"

#include "Classes/ui/battle/action/FightActionMifa.h"
#include "Classes/ui/battle/data/DT_BattleActionResult.h"
#include "Classes/ui/battle/data/DT_BattleResult.h"
#include "Classes/ui/battle/data/DT_BattleRoundResult.h"
#include "Classes/ui/battle/data/DT_UIBattleOPT.h"
#include "Classes/ui/battle/data/FDActionCenter.h"

#include "marmot/actions/MMCallFuncO.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

}  // namespace

FightDataCenter* FightDataCenter::create()
{
    auto* center = new FightDataCenter();
    if (!center->init()) {
        delete center;
        return nullptr;
    }
    center->autorelease();
    return center;
}

FightDataCenter::FightDataCenter() : m_data(nullptr), m_roundsArr(nullptr), m_turnsArr(nullptr), m_mifaFrame(nullptr)
{
}

FightDataCenter::~FightDataCenter()
{
    MM_SAFE_RELEASE(m_data);
    MM_SAFE_RELEASE(m_roundsArr);
    MM_SAFE_RELEASE(m_turnsArr);
    MM_SAFE_RELEASE(m_mifaFrame);
}

bool FightDataCenter::init()
{
    return marmot::MMNode::init();
}

void FightDataCenter::onEnter()
{
    marmot::MMNode::onEnter();
    if (!m_mifaFrame) {
        m_mifaFrame = FightActionMifa::create();
        m_mifaFrame->retain();
    }
}

void FightDataCenter::onExit()
{
    // The players' orders hold call-backs on this centre: letting them go
    // here is what lets the replay go.
    MM_SAFE_RELEASE_NULL(m_data);
    // With the arrays null, a call-back that still arrives later stops in optTurnsArr() or
    // optRoundsArr().
    MM_SAFE_RELEASE_NULL(m_roundsArr);
    MM_SAFE_RELEASE_NULL(m_turnsArr);
    MM_SAFE_RELEASE_NULL(m_mifaFrame);
    marmot::MMNode::onExit();
}

DT_BattleResult* FightDataCenter::getData()
{
    return m_data;
}

void FightDataCenter::setData(DT_BattleResult* data)
{
    if (data == m_data) return;
    // Retained first, in case the old record holds the last reference to the new one.
    MM_SAFE_RETAIN(data);
    MM_SAFE_RELEASE(m_data);
    m_data = data;
}

void FightDataCenter::execute()
{
    // battleEnd() and onExit() clear m_roundsArr, so a new replay can start after either, given a
    // record.
    if (!m_data || m_roundsArr) {
        marmot::MMLog("FightDataCenter: %s", m_data ? "a replay is running already" : "no battle to replay");
        return;
    }
    m_roundsArr = m_tool.createArr(m_data->getRounds());
    m_roundsArr->retain();
    optRoundsArr();
}

void FightDataCenter::optRoundsArr()
{
    if (!m_roundsArr) return;
    if (m_roundsArr->count() == 0) {
        battleEnd();
        return;
    }
    auto* round = dynamic_cast<DT_BattleRoundResult*>(m_roundsArr->objectAtIndex(0));
    // Leaving the array drops its reference; this one keeps the round alive until optRoundResult()
    // has returned.
    round->retain();
    // Removed before it is played: if the steps end at once and re-enter this method, the front
    // must already be the next round.
    m_roundsArr->removeObjectAtIndex(0);
    optRoundResult(round);
    round->release();
}

void FightDataCenter::optRoundResult(DT_BattleRoundResult* round)
{
    MM_SAFE_RELEASE_NULL(m_turnsArr);
    // A null round gives no turns and no effects, so it passes straight on to the round's end.
    m_turnsArr = m_tool.createArr(round ? round->getTurns() : nullptr);
    m_turnsArr->retain();
    optMifa(round ? round->getPreBuffEffect() : nullptr);
}

void FightDataCenter::optMifa(marmot::MMArray* effects)
{
    if (!m_mifaFrame) {
        m_mifaFrame = FightActionMifa::create();
        m_mifaFrame->retain();
    }
    DT_UIBattleOPT* order = DT_UIBattleOPT::create();
    order->setCbk(marmot::MMCallFuncO::create(this, callfuncO_selector(FightDataCenter::onMifaOver), nullptr));
    // An empty list is still handed to the player, since the turns start only from onMifaOver().
    order->setData(effects ? effects : marmot::MMArray::create());
    // The order must be in place before the notification, whose observer gets the player and
    // nothing else.
    m_mifaFrame->setActionOpt(order);
    centre()->postNotification("UI_Fight_MifaAction", m_mifaFrame);
}

void FightDataCenter::onMifaOver(marmot::MMObject* object)
{
    (void)object;
    optTurnsArr();
}

void FightDataCenter::optTurnsArr()
{
    if (!m_turnsArr) return;
    if (m_turnsArr->count() == 0) {
        battleRoundEnd();
        return;
    }
    auto* turn = dynamic_cast<DT_BattleActionResult*>(m_turnsArr->objectAtIndex(0));
    turn->retain();
    m_turnsArr->removeObjectAtIndex(0);
    optActionResult(turn);
    turn->release();
}

void FightDataCenter::optActionResult(DT_BattleActionResult* action)
{
    removeAllChildren();
    FDActionCenter* center = FDActionCenter::create();
    center->setData(action);
    // Added before execute(), so that if this node is running, the child's onEnter() has already
    // made its player.
    addChild(center);
    center->setCbk(marmot::MMCallFuncO::create(this, callfuncO_selector(FightDataCenter::onActionOver), nullptr));
    center->execute();
}

void FightDataCenter::onActionOver(marmot::MMObject* object)
{
    (void)object;
    removeAllChildren();
    optTurnsArr();
}

void FightDataCenter::battleRoundEnd()
{
    // The current round has already left the copy, so it counts as done: with 5 rounds and the
    // second just played, 3 are left and 5 - 3 = 2 is posted.
    const unsigned int total = m_data && m_data->getRounds() ? m_data->getRounds()->count() : 0;
    const unsigned int left = m_roundsArr ? m_roundsArr->count() : 0;
    // An observer may close the battle screen, and this centre with it.
    retain();
    autorelease();
    centre()->postNotification("UI_Fight_RefreshRoundCount", marmot::MMInteger::create(static_cast<int>(total - left)));
    MM_SAFE_RELEASE_NULL(m_turnsArr);
    optRoundsArr();
}

void FightDataCenter::battleEnd()
{
    // Cleared before the notification, so an observer may call execute() again from within it.
    MM_SAFE_RELEASE_NULL(m_roundsArr);
    centre()->postNotification("UI_Fight_Finish", m_data);
}
