/*
 * Moves the attacker's cell through a physical attack with timed actions, while a shadow sprite
 * hung on that cell moves along. The prepare step stores the attacker and the first target in
 * m_positionTool, which then supplies the lift, the contact point and the home position for the
 * later steps. The attack step reports its end at the contact point, in the middle of its action
 * sequence, so the way back overlaps whatever follows. The finish step plays only the way back.
 */
#include "Classes/ui/battle/action/FightActionPhysical.h"

#include "Classes/ui/battle/FightSound.h"

#include "marmot/actions/MMCallFuncO.h"
#include "marmot/actions/MMDelayTime.h"
#include "marmot/actions/MMEaseExponentialIn.h"
#include "marmot/actions/MMEaseExponentialOut.h"
#include "marmot/actions/MMMoveTo.h"
#include "marmot/actions/MMScaleTo.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/actions/MMSpawn.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"

namespace {

// In seconds: the prepare step lasts 0.17, the attack step ends 0.1 after it starts, and the way
// back takes another 0.4.
const float kPrepareTime = 0.17f;
const float kDashTime = 0.1f;
const float kReturnTime = 0.4f;

}  // namespace

FightActionPhysical* FightActionPhysical::create()
{
    auto* player = new FightActionPhysical();
    if (!player->init()) {
        delete player;
        return nullptr;
    }
    player->autorelease();
    return player;
}

FightActionPhysical::FightActionPhysical() : m_shadow(nullptr)
{
}

FightActionPhysical::~FightActionPhysical()
{
    MM_SAFE_RELEASE(m_shadow);
}

bool FightActionPhysical::init()
{
    return FightActionFramework::init();
}

marmot::MMNode* FightActionPhysical::firstTarget()
{
    marmot::MMArray* targets = getDefNodes();
    if (!targets || targets->count() == 0) return nullptr;
    return dynamic_cast<marmot::MMNode*>(targets->objectAtIndex(0));
}

marmot::MMSprite* FightActionPhysical::getShadow()
{
    // m_shadow holds its own reference, so the pointer can outlast the sprite's place on the cell.
    // The parent check gives null once the shadow has been taken off or the attacker is another
    // node.
    return m_shadow && getAtkNode() && m_shadow->getParent() == getAtkNode() ? m_shadow : nullptr;
}

void FightActionPhysical::optPrepareAction()
{
    marmot::MMNode* attacker = getAtkNode();
    marmot::MMNode* target = firstTarget();
    if (!attacker || !target) {
        marmot::MMLog("FightActionPhysical: an attack needs its attacker and a target");
        endStep();
        return;
    }
    // The tool needs both nodes before a move starts, since the home position must be the place
    // where the attacker stood before the lift.
    m_positionTool.setAtkNode(attacker);
    m_positionTool.setDefNode(target);

    // The reference to an earlier attack's shadow is dropped before the member is overwritten.
    MM_SAFE_RELEASE_NULL(m_shadow);
    m_shadow = marmot::MMSprite::createWithSpriteFrameName("bg_zhandou_024.png");
    if (m_shadow) {
        m_shadow->retain();
        m_shadow->setScale(0.95f);
        m_shadow->runAction(marmot::MMMoveTo::create(kPrepareTime, m_positionTool.shadowDstPosition()));
        attacker->addChild(m_shadow, -2, 250);
    }

    // atkPrepareDstPosition is an offset added to the present position, while atkDstPosition in
    // the attack step is used as a full position.
    marmot::MMFiniteTimeAction* lift = marmot::MMSpawn::create(
        marmot::MMMoveTo::create(kPrepareTime, attacker->getPosition() + m_positionTool.atkPrepareDstPosition()),
        marmot::MMScaleTo::create(kPrepareTime, 1.2f), nullptr);
    FightSound::fightMusicEffectPlay(3, 0);
    attacker->runAction(marmot::MMSequence::create(lift, endStepAction(getActionOpt()), nullptr));
}

void FightActionPhysical::returnShadow()
{
    marmot::MMSprite* shadow = getShadow();
    if (!shadow) return;
    // The shadow is a child of the attacker, so (0, 0) brings it back under the cell wherever the
    // cell is moving.
    shadow->runAction(marmot::MMSequence::create(
        marmot::MMEaseExponentialOut::create(marmot::MMMoveTo::create(kReturnTime, marmot::MMPoint(0, 0))),
        createActionOverFunc(shadow), nullptr));
}

void FightActionPhysical::optAttackAction()
{
    marmot::MMNode* attacker = getAtkNode();
    if (!attacker || !firstTarget()) {
        marmot::MMLog("FightActionPhysical: an attack needs its attacker and a target");
        endStep();
        return;
    }
    // After a prepare step the attacker is the same and its stored home stays. Setting it again
    // now would take the lifted position as home.
    if (m_positionTool.getAtkNode() != attacker) {
        m_positionTool.setAtkNode(attacker);
        m_positionTool.setDefNode(firstTarget());
    }
    marmot::MMFiniteTimeAction* dash =
        marmot::MMEaseExponentialIn::create(marmot::MMMoveTo::create(kDashTime, m_positionTool.atkDstPosition()));
    returnShadow();
    marmot::MMFiniteTimeAction* back = marmot::MMSpawn::create(
        marmot::MMEaseExponentialOut::create(marmot::MMMoveTo::create(kReturnTime, m_positionTool.getHomePosition())),
        marmot::MMScaleTo::create(kReturnTime, 1.0f), nullptr);
    // endStepAction sits between dash and back: the step ends after 0.1 s, and the cell needs 0.4
    // s more to get home and shrink from 1.2 to 1.0.
    attacker->runAction(marmot::MMSequence::create(dash, endStepAction(getActionOpt()), back, nullptr));
}

void FightActionPhysical::optFinishAction()
{
    marmot::MMNode* attacker = getAtkNode();
    if (!attacker) {
        endStep();
        return;
    }
    // Without a prepare step the home is where the attacker stands now.
    if (m_positionTool.getAtkNode() != attacker) m_positionTool.setAtkNode(attacker);
    returnShadow();
    marmot::MMFiniteTimeAction* back = marmot::MMSpawn::create(
        marmot::MMEaseExponentialOut::create(marmot::MMMoveTo::create(kReturnTime, m_positionTool.getHomePosition())),
        marmot::MMScaleTo::create(kReturnTime, 1.0f), nullptr);
    // This step ends only after the return and a short rest, 0.4 + 0.2 = 0.6 s.
    attacker->runAction(marmot::MMSequence::create(back, marmot::MMDelayTime::create(0.2f),
                                                   endStepAction(getActionOpt()), nullptr));
}
