/*
 * Holds what the battle's action players share: the four retained properties, the building of
 * damage numbers, the hurt call-back and the end of a step. A player ends its step with endStep,
 * at once or through the timed action from endStepAction, and the order itself decides whether
 * that end still counts. The step operations are empty here, so a player that leaves one out must
 * not be given that step, as nobody would end it.
 */
#include "Classes/ui/battle/action/FightActionFramework.h"

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/ui/battle/data/FightStepLoop.h"

#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/textures/MMTextureCache.h"

using marmot::extension::MMArmature;

const char* const FightActionFramework::kDamageDigits = "image/ui/fight/disable/ui_zhandou_shanghaishuzi01.png";

FightActionFramework::FightActionFramework()
    : m_atkNode(nullptr), m_defNodes(nullptr), m_hurtOPT(nullptr), m_actionOpt(nullptr)
{
}

FightActionFramework::~FightActionFramework()
{
    MM_SAFE_RELEASE(m_atkNode);
    MM_SAFE_RELEASE(m_defNodes);
    MM_SAFE_RELEASE(m_hurtOPT);
    MM_SAFE_RELEASE(m_actionOpt);
}

bool FightActionFramework::init()
{
    return true;
}

void FightActionFramework::optPrepareAction()
{
}

void FightActionFramework::optAttackAction()
{
}

void FightActionFramework::optFinishAction()
{
}

void FightActionFramework::optHurtAction()
{
}

void FightActionFramework::optMifaAction()
{
}

marmot::MMSprite* FightActionFramework::createNumNode(int value)
{
    marmot::MMTexture2D* digits = marmot::MMTextureCache::sharedTextureCache()->addImage(kDamageDigits);
    marmot::MMSprite* number = marmot::MMSprite::create();
    UIHelper::optNumNode(number, digits, value, 0);
    number->setPositionY(number->getContentSize().height / 2);
    return number;
}

marmot::MMSprite* FightActionFramework::createHurtNode(const std::string& background, int value)
{
    marmot::MMSprite* plate = marmot::MMSprite::create(background.c_str());
    if (!plate) {
        marmot::MMLog("FightActionFramework: no hurt background %s", background.c_str());
        return nullptr;
    }
    marmot::MMSprite* number = createNumNode(value);
    const marmot::MMSize size = plate->getContentSize();
    // The height offset from createNumNode stays in the sum: a number 20 high on a plate of 100 by
    // 60 gets y = 10 + 30 = 40.
    number->setPosition(number->getPosition() + marmot::MMPoint(size.width / 2, size.height / 2));
    // Opacity has to cascade at both levels, from the plate to the number and from the number to
    // its own children.
    number->setCascadeOpacityEnabled(true);
    plate->addChild(number);
    plate->setCascadeOpacityEnabled(true);
    return plate;
}

void FightActionFramework::optHurtNode(marmot::MMNode* cell, int value)
{
    if (!m_hurtOPT || !cell) return;
    marmot::MMArray* args = marmot::MMArray::create();
    args->addObject(cell);
    args->addObject(marmot::MMInteger::create(value));
    // The same call-back object serves each hit, so its argument is replaced just before it runs.
    m_hurtOPT->setObject(args);
    m_hurtOPT->execute();
}

void FightActionFramework::endStep(DT_UIBattleOPT* order)
{
    if (!order) order = m_actionOpt;
    // takeReport lets an order through once, so a timer and an armature event may both try to end
    // the same step.
    if (!order || !order->takeReport()) return;
    // The next step may let this player go while it is still on the stack.
    retain();
    autorelease();
    FightStepLoop::run(order->getCbk());
}

marmot::MMCallFuncO* FightActionFramework::endStepAction(DT_UIBattleOPT* order)
{
    // The action carries its order along, so it ends the step it was made for even if ActionOpt
    // has changed by the time it runs.
    return marmot::MMCallFuncO::create(this, callfuncO_selector(FightActionFramework::onStepTimer), order);
}

void FightActionFramework::onStepTimer(marmot::MMObject* order)
{
    // Anything but an order is dropped here; passing null on would make endStep end the current
    // step instead.
    if (auto* opt = dynamic_cast<DT_UIBattleOPT*>(order)) endStep(opt);
}

MMArmature* FightActionFramework::createEffectArmature(const std::string& name, bool route)
{
    MMArmature* armature = createArmature(name.c_str(), route);
    if (!armature) return nullptr;
    // An armature without a movement would send no event, and a step waiting for its end would
    // hang, so the caller gets null as if it were not loaded.
    if (!armature->getAnimation()->getMovementData()) {
        marmot::MMLog("FightActionFramework: the armature \"%s\" has no movement to play", name.c_str());
        return nullptr;
    }
    return armature;
}

bool FightActionFramework::passEnded(marmot::extension::MovementEventType type)
{
    return type == marmot::extension::MOVEMENT_LOOP_COMPLETE || type == marmot::extension::MOVEMENT_COMPLETE;
}
