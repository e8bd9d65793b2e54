/*
 * Plays one battle action as a chain: opening secret arts, the action itself, its consequences,
 * closing secret arts, then the report to its own call-back. Each played step puts a new order
 * into a player and posts a notification carrying that player; the chain goes on only when the
 * order's call-back runs. Consequences are child centres that run the same chain, and the children
 * still attached are the ones not yet finished. Data and call-back must be set before execute, and
 * onExit releases both.
 */
#include "Classes/ui/battle/data/FDActionCenter.h"

#include "Classes/ui/battle/action/FightActionHurt.h"
#include "Classes/ui/battle/action/FightActionMagic.h"
#include "Classes/ui/battle/action/FightActionMifa.h"
#include "Classes/ui/battle/action/FightActionPhysical.h"
#include "Classes/ui/battle/data/DT_BattleActionResult.h"
#include "Classes/ui/battle/data/DT_UIBattleOPT.h"
#include "Classes/ui/battle/data/FightStepLoop.h"

#include "marmot/actions/MMCallFuncO.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

#include <cinttypes>

namespace {

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

marmot::MMArray* orEmpty(marmot::MMArray* array)
{
    // A null list becomes an empty array, so a secret-art order has an array as its data even when
    // there is nothing to play.
    return array ? array : marmot::MMArray::create();
}

}  // namespace

FDActionCenter* FDActionCenter::create()
{
    auto* center = new FDActionCenter();
    if (!center->init()) {
        delete center;
        return nullptr;
    }
    center->autorelease();
    return center;
}

FDActionCenter::FDActionCenter()
    : m_cbk(nullptr),
      m_atkAction(nullptr),
      m_actionData(nullptr),
      m_actionFrame(nullptr),
      m_mifaFrame(nullptr),
      m_startingConsequences(false)
{
}

FDActionCenter::~FDActionCenter()
{
    MM_SAFE_RELEASE(m_cbk);
    MM_SAFE_RELEASE(m_actionData);
    MM_SAFE_RELEASE(m_actionFrame);
    MM_SAFE_RELEASE(m_mifaFrame);
}

bool FDActionCenter::init()
{
    return marmot::MMNode::init();
}

void FDActionCenter::onEnter()
{
    marmot::MMNode::onEnter();
    mifaFrame();
}

void FDActionCenter::onExit()
{
    // The orders of the players hold call-backs on this centre and its
    // parent; releasing them here lets the whole action go.
    removeAllChildren();
    // Set to null as well as released, so that a step's call-back arriving after this stops at the
    // null checks in the methods below.
    MM_SAFE_RELEASE_NULL(m_actionData);
    MM_SAFE_RELEASE_NULL(m_cbk);
    MM_SAFE_RELEASE_NULL(m_actionFrame);
    MM_SAFE_RELEASE_NULL(m_mifaFrame);
    marmot::MMNode::onExit();
}

marmot::MMCallFuncO* FDActionCenter::getCbk()
{
    return m_cbk;
}

void FDActionCenter::setCbk(marmot::MMCallFuncO* cbk)
{
    if (cbk == m_cbk) return;
    MM_SAFE_RETAIN(cbk);
    MM_SAFE_RELEASE(m_cbk);
    m_cbk = cbk;
}

DT_BattleActionResult* FDActionCenter::getAtkAction()
{
    return m_atkAction;
}

void FDActionCenter::setAtkAction(DT_BattleActionResult* action)
{
    // Borrowed, not retained: optConsequence passes the parent centre's own action data, which the
    // parent retains.
    m_atkAction = action;
}

void FDActionCenter::setData(DT_BattleActionResult* action)
{
    if (action == m_actionData) return;
    MM_SAFE_RETAIN(action);
    MM_SAFE_RELEASE(m_actionData);
    m_actionData = action;
}

FightActionMifa* FDActionCenter::mifaFrame()
{
    // One player serves both the opening and the closing secret arts, with a new order for each.
    // It is made on first use and retained until onExit or destruction.
    if (!m_mifaFrame) {
        m_mifaFrame = FightActionMifa::create();
        m_mifaFrame->retain();
    }
    return m_mifaFrame;
}

void FDActionCenter::setActionFrame(FightActionFramework* frame)
{
    if (frame == m_actionFrame) return;
    MM_SAFE_RETAIN(frame);
    MM_SAFE_RELEASE(m_actionFrame);
    m_actionFrame = frame;
}

void FDActionCenter::execute()
{
    // With either one missing, no step starts and no call-back runs.
    if (!m_actionData || !m_cbk) {
        marmot::MMLog("FDActionCenter: an action needs its data and its call-back");
        return;
    }
    optPreMifa();
}

void FDActionCenter::optPreMifa()
{
    DT_UIBattleOPT* order = DT_UIBattleOPT::create();
    order->setCbk(marmot::MMCallFuncO::create(this, callfuncO_selector(FDActionCenter::onPreMifaOver), nullptr));
    order->setData(orEmpty(m_actionData->getPreBuffEffect()));
    optMifa(order);
}

void FDActionCenter::optMifa(DT_UIBattleOPT* order)
{
    FightActionMifa* player = mifaFrame();
    // The order must be in place before the post, because the notification carries only the
    // player.
    player->setActionOpt(order);
    centre()->postNotification("UI_Fight_MifaAction", player);
}

void FDActionCenter::onPreMifaOver(marmot::MMObject* object)
{
    (void)object;
    optAction();
}

void FDActionCenter::optAction()
{
    if (!m_actionData) return;
    // Drops any earlier player first, so types that make none leave the frame null.
    setActionFrame(nullptr);
    switch (m_actionData->getAction()) {
    case 1:
        setActionFrame(FightActionPhysical::create());
        optActionPrepare(m_actionData);
        break;
    case 2:
        setActionFrame(FightActionMagic::createWithData(m_actionData));
        if (m_actionFrame) {
            optActionPrepare(m_actionData);
        } else {
            // With no magic player the chain goes straight to the closing secret arts, as for type
            // 5 and unknown types; consequences start only from onActionOver.
            optPostMifa();
        }
        break;
    case 3:
        setActionFrame(FightActionHurt::create());
        optActionHurt(m_actionData);
        break;
    case 5:
        optPostMifa();
        break;
    default:
        // No step of its own here: its secret arts play, the action is passed over.
        marmot::MMLog("FDActionCenter: action type %d of fighter %" PRId64 " is not played",
                      m_actionData->getAction(), m_actionData->getActorId());
        optPostMifa();
        break;
    }
}

void FDActionCenter::optActionPrepare(marmot::MMObject* object)
{
    (void)object;
    DT_UIBattleOPT* order = DT_UIBattleOPT::create();
    order->setCbk(marmot::MMCallFuncO::create(this, callfuncO_selector(FDActionCenter::onPrepareOver), m_actionData));
    order->setData(m_actionData);
    m_actionFrame->setActionOpt(order);
    centre()->postNotification("UI_Fight_PrepareAction", m_actionFrame);
}

void FDActionCenter::onPrepareOver(marmot::MMObject* object)
{
    (void)object;
    optActionAttack();
}

void FDActionCenter::optActionAttack()
{
    // Either may be gone if the centre left the scene during the preparation. The same player
    // takes the attack, its new order replacing the preparation's.
    if (!m_actionFrame || !m_actionData) return;
    DT_UIBattleOPT* order = DT_UIBattleOPT::create();
    order->setCbk(marmot::MMCallFuncO::create(this, callfuncO_selector(FDActionCenter::onActionOver), nullptr));
    order->setData(m_actionData);
    m_actionFrame->setActionOpt(order);
    centre()->postNotification("UI_Fight_AttackAction", m_actionFrame);
}

void FDActionCenter::optActionHurt(marmot::MMObject* object)
{
    (void)object;
    DT_UIBattleOPT* order = DT_UIBattleOPT::create();
    order->setCbk(marmot::MMCallFuncO::create(this, callfuncO_selector(FDActionCenter::onActionOver), nullptr));
    order->setData(m_actionData);
    // Lets the hurt player know which attack caused the damage; it stays null if none was set on
    // this centre.
    order->setAtkAction(m_atkAction);
    m_actionFrame->setActionOpt(order);
    centre()->postNotification("UI_Fight_HurtAction", m_actionFrame);
}

void FDActionCenter::onActionOver(marmot::MMObject* object)
{
    (void)object;
    if (!m_actionData) return;
    marmot::MMArray* consequences = m_actionData->getConsequence();
    if (!consequences || consequences->count() == 0) {
        optPostMifa();
        return;
    }
    // All consequences start now and play side by side.
    m_startingConsequences = true;
    for (unsigned int i = 0; i < consequences->count(); ++i) {
        if (auto* c = dynamic_cast<DT_BattleActionResult*>(consequences->objectAtIndex(i))) optConsequence(c);
    }
    m_startingConsequences = false;
    // Goes on here when no child is left after the loop, either because all of them ended while
    // being started or because no entry was an action record. Otherwise the last onConsequenceOver
    // goes on.
    if (getChildrenCount() == 0) optPostMifa();
}

void FDActionCenter::optConsequence(DT_BattleActionResult* action)
{
    FDActionCenter* child = FDActionCenter::create();
    child->setData(action);
    // Only a hurt is told its cause; other consequences are actions of their own.
    if (action->getAction() == 3) child->setAtkAction(m_actionData);
    // Attached before it executes, so that it counts as unfinished from the start and can be
    // removed when it reports.
    addChild(child);
    child->setCbk(marmot::MMCallFuncO::create(this, callfuncO_selector(FDActionCenter::onConsequenceOver), nullptr));
    child->execute();
}

void FDActionCenter::onConsequenceOver(marmot::MMObject* object)
{
    // The object is the finished child, which optEnd put into the call-back.
    if (auto* child = dynamic_cast<marmot::MMNode*>(object)) removeChild(child);
    // The flag covers children that end while others are still to be started. With two hurts, if
    // the first ends inside its own execute, the child count is 0 although the second has not
    // begun, and without the flag the closing secret arts would play too early and then again.
    if (m_startingConsequences || getChildrenCount() > 0) return;
    optPostMifa();
}

void FDActionCenter::optPostMifa()
{
    if (!m_actionData) return;
    DT_UIBattleOPT* order = DT_UIBattleOPT::create();
    order->setCbk(marmot::MMCallFuncO::create(this, callfuncO_selector(FDActionCenter::onPostMifaOver), nullptr));
    order->setData(orEmpty(m_actionData->getPostBuffEffect()));
    optMifa(order);
}

void FDActionCenter::onPostMifaOver(marmot::MMObject* object)
{
    (void)object;
    optEnd();
}

void FDActionCenter::optEnd()
{
    if (!m_cbk) return;
    // Names this centre as the sender, so a parent centre knows which child to remove.
    m_cbk->setObject(this);
    FightStepLoop::run(m_cbk);
}
