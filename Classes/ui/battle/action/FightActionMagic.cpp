/*
 * Runs a magic attack as two steps, with m_phase telling the armature callbacks which one is
 * current. In the prepare step the end of the charge calls optAtkPrepare, and the end of the
 * launch calls endStep. In the attack step each target gets a hit effect and a 0.6 s delay, and
 * onHurtBegin counts the delays down until the last one ends the step. The effect names come from
 * m_wugong, the item record looked up once in initWithData.
 */
#include "Classes/ui/battle/action/FightActionMagic.h"

#include "Classes/ui/battle/FightSound.h"
#include "Classes/ui/battle/action/FightActionArmatureCbk.h"
#include "Classes/ui/battle/action/FightResManager.h"
#include "Classes/ui/battle/data/DT_BattleActionResult.h"

#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "marmot/actions/MMCallFuncO.h"
#include "marmot/actions/MMDelayTime.h"
#include "marmot/actions/MMFadeOut.h"
#include "marmot/actions/MMFadeTo.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"

#include <cinttypes>
#include <cstdio>

using marmot::extension::MMArmature;

FightActionMagic* FightActionMagic::createWithData(DT_BattleActionResult* action)
{
    auto* player = new FightActionMagic();
    if (!player->initWithData(action)) {
        delete player;
        return nullptr;
    }
    player->autorelease();
    return player;
}

FightActionMagic::FightActionMagic() : m_phase(0), m_actionResult(nullptr), m_launched(false), m_hitsPending(0)
{
}

FightActionMagic::~FightActionMagic()
{
    MM_SAFE_RELEASE(m_actionResult);
}

bool FightActionMagic::initWithData(DT_BattleActionResult* action)
{
    if (!FightActionFramework::init()) return false;
    // The new result is retained before the old one is released, and setting the same result again
    // leaves its count alone.
    if (action != m_actionResult) {
        MM_SAFE_RETAIN(action);
        MM_SAFE_RELEASE(m_actionResult);
        m_actionResult = action;
    }
    // An id without a template still yields a usable record here, because magicItemOf falls back
    // to a default item.
    m_wugong = FightResManager::magicItemOf(action ? action->getValue() : 0);
    return true;
}

std::string FightActionMagic::magicNamePath(int64_t typeId)
{
    char name[48];
    // The longest int64_t takes 20 characters, so with "magic_", ".png" and the closing null the
    // name needs at most 31 of the 48 bytes.
    std::snprintf(name, sizeof name, "magic_%" PRId64 ".png", typeId);
    return std::string("image/battle/magicName/") + name;
}

void FightActionMagic::optPrepareAction()
{
    m_phase = 1;
    m_launched = false;
    marmot::MMNode* attacker = getAtkNode();
    if (!attacker) {
        marmot::MMLog("FightActionMagic: no cell for the attacker");
        endStep();
        return;
    }

    // With a charge, the launch waits for onPrepareOver; without one, optAtkPrepare runs right
    // away so that the step can still reach its end.
    if (MMArmature* charge = createEffectArmature(FightResManager::getResName(m_wugong, 0, false), false)) {
        charge->getAnimation()->setMovementEventCallFunc(this,
                                                         movementEvent_selector(FightActionMagic::onPrepareOver));
        attacker->addChild(charge);
    } else {
        optAtkPrepare();
    }

    // The picture goes by the raw id from the result, not by m_wugong, so an id without a picture
    // shows magic_000 even when the effects come from the fallback item. The title lasts one
    // second, and the step does not wait for it.
    marmot::MMSprite* title = marmot::MMSprite::create(magicNamePath(m_actionResult ? m_actionResult->getValue() : 0).c_str());
    if (!title) title = marmot::MMSprite::create("image/battle/magicName/magic_000.png");
    if (title) {
        title->runAction(marmot::MMSequence::create(marmot::MMFadeTo::create(0.5f, 255), marmot::MMFadeOut::create(0.5f),
                                                    createActionOverFunc(title), nullptr));
        attacker->addChild(title);
    }

    FightSound::fightMusicEffectPlay(FightResManager::indexByMagic(m_wugong), FightResManager::indexByQuality(m_wugong));
}

void FightActionMagic::onPrepareOver(MMArmature* armature, marmot::extension::MovementEventType type,
                                     const char* movementId)
{
    (void)movementId;
    if (!passEnded(type) || !armature) return;
    // m_launched keeps a second end-of-pass event from starting another launch.
    if (!m_launched) optAtkPrepare();
    armature->removeFromParent();
}

void FightActionMagic::optAtkPrepare()
{
    m_launched = true;
    marmot::MMNode* attacker = getAtkNode();
    MMArmature* launch = createEffectArmature(FightResManager::getResName(m_wugong, 1, false), true);
    if (!launch || !attacker || !attacker->getParent()) {
        // Nothing to wait for: the prepare step is over.
        if (m_phase == 1) endStep();
        return;
    }
    // The launch is a sibling of the attacker, so the attacker's position can be used without
    // conversion.
    launch->setPosition(attacker->getPosition());
    attacker->getParent()->addChild(launch, 9);
}

void FightActionMagic::onArmatureOver(MMArmature* armature, marmot::extension::MovementEventType type,
                                      const char* movementId)
{
    (void)movementId;
    if (!passEnded(type) || !armature) return;
    // Keep the armature until the next step has been started from here.
    armature->retain();
    // Only the prepare step ends here. endStep may already start the attack step and set m_phase
    // to 2, after which a late launch event must not end that step as well.
    if (m_phase == 1) endStep();
    armature->removeFromParent();
    armature->release();
}

void FightActionMagic::optAttackAction()
{
    m_phase = 2;
    marmot::MMArray* targets = getDefNodes();
    const unsigned int count = targets ? targets->count() : 0;
    if (count == 0) {
        marmot::MMLog("FightActionMagic: an attack without targets ends at once");
        endStep();
        return;
    }
    const int z = count <= 1 ? 10 : 8;
    // The count must be complete before the loop, because a target off the field calls onHurtBegin
    // from inside it. With three targets and one off the field, it drops to 2 at once and reaches
    // 0 only when the other two delays have passed.
    m_hitsPending = static_cast<int>(count);
    const std::string hitName = FightResManager::getResName(m_wugong, 2, false);
    DT_UIBattleOPT* order = getActionOpt();
    // onHurtBegin takes entries off the list: walk a copy.
    marmot::MMArray* list = marmot::MMArray::create();
    list->addObjectsFromArray(targets);
    list->retain();
    for (unsigned int i = 0; i < count; ++i) {
        auto* cell = dynamic_cast<marmot::MMNode*>(list->objectAtIndex(i));
        marmot::MMNode* stage = cell && cell->getParent() ? cell->getParent()->getParent() : nullptr;
        MMArmature* hit = stage ? createEffectArmature(hitName, false) : nullptr;
        if (hit) {
            FightActionArmatureCbk::create()->watch(hit);
            hit->setPosition(stage->convertToNodeSpace(cell->convertToWorldSpace(marmot::MMPoint(0, 0))));
            stage->addChild(hit, z);
        }
        if (!stage) {
            marmot::MMLog("FightActionMagic: a target is not on the field");
            onHurtBegin(order);
            continue;
        }
        // The delay runs on the stage and not on the hit armature, so the hurt comes even when the
        // effect is missing.
        stage->runAction(marmot::MMSequence::create(
            marmot::MMDelayTime::create(0.6f),
            marmot::MMCallFuncO::create(this, callfuncO_selector(FightActionMagic::onHurtBegin), order), nullptr));
    }
    list->release();
}

void FightActionMagic::onHurtBegin(marmot::MMObject* object)
{
    auto* order = dynamic_cast<DT_UIBattleOPT*>(object);
    if (m_hitsPending > 0) --m_hitsPending;
    // Entries leave from the front, one per call, whichever target's delay has passed.
    if (getDefNodes() && getDefNodes()->count() > 0) getDefNodes()->removeObjectAtIndex(0);
    if (m_hitsPending == 0) endStep(order);
}
