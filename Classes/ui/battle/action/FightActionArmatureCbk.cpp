/*
 * Removes an armature from its parent once its movement has finished a pass. The armature and this
 * object refer to each other: the animation calls back here, and the armature's user object keeps
 * this target alive.
 */
#include "Classes/ui/battle/action/FightActionArmatureCbk.h"

#include "extensions/MarmotStudio/Armature/MMArmature.h"

FightActionArmatureCbk* FightActionArmatureCbk::create()
{
    auto* cbk = new FightActionArmatureCbk();
    if (!cbk->init()) {
        delete cbk;
        return nullptr;
    }
    cbk->autorelease();
    return cbk;
}

bool FightActionArmatureCbk::init()
{
    return true;
}

void FightActionArmatureCbk::watch(marmot::extension::MMArmature* armature)
{
    if (!armature) return;
    armature->getAnimation()->setMovementEventCallFunc(
        this, movementEvent_selector(FightActionArmatureCbk::onArmatureOver));
    // The animation does not keep its target: the armature does.
    armature->setUserObject(this);
}

void FightActionArmatureCbk::onArmatureOver(marmot::extension::MMArmature* armature,
                                            marmot::extension::MovementEventType type, const char* movementId)
{
    (void)movementId;
    const bool passEnded =
        type == marmot::extension::MOVEMENT_LOOP_COMPLETE || type == marmot::extension::MOVEMENT_COMPLETE;
    // The removal can free the armature and, with it, this object, so nothing may touch either of
    // them after this line.
    if (passEnded && armature) armature->removeFromParent();
}
