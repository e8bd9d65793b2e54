/*
 * Supplies the endings that clean up short-lived effects: an action sequence finishes by calling
 * onActionOver, and an armature reports its movement events to onArmatureOver. Both take the node
 * off its parent, so the code that starts an effect need not track when it ends.
 */
#include "Classes/framework/utils/ActionFramework.h"

#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "marmot/actions/MMCallFuncO.h"
#include "marmot/actions/MMFadeOut.h"
#include "marmot/actions/MMScaleTo.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/base_nodes/MMNode.h"
#include "marmot/platform/MMCommon.h"

using marmot::extension::MMArmature;
using marmot::extension::MovementEventType;

void ActionFramework::onActionOver(marmot::MMObject* object)
{
    // A null object also fails the cast and is ignored.
    if (auto* node = dynamic_cast<marmot::MMNode*>(object)) node->removeFromParent();
}

void ActionFramework::onArmatureOver(MMArmature* armature, MovementEventType type, const char* movementId)
{
    (void)movementId;
    if (type == marmot::extension::MOVEMENT_LOOP_COMPLETE && armature) armature->removeFromParent();
}

marmot::MMSequence* ActionFramework::createZoomAction(marmot::MMObject* object)
{
    // The steps add up to 0.81 seconds. The scales are absolute targets, so the node's earlier
    // scale affects only the first step. Removal applies to `object`, not to whichever node runs
    // the sequence.
    return marmot::MMSequence::create(marmot::MMScaleTo::create(0.07f, 1.2f), marmot::MMScaleTo::create(0.07f, 0.5f),
                                      marmot::MMScaleTo::create(0.07f, 1.0f), marmot::MMScaleTo::create(0.1f, 0.8f),
                                      marmot::MMFadeOut::create(0.5f), createActionOverFunc(object), nullptr);
}

marmot::MMCallFuncO* ActionFramework::createActionOverFunc(marmot::MMObject* object)
{
    return marmot::MMCallFuncO::create(this, callfuncO_selector(ActionFramework::onActionOver), object);
}

MMArmature* ActionFramework::createArmature(const char* name, bool removeOnLoop)
{
    // An empty name would make the engine's blank armature: not an effect.
    MMArmature* armature = name && *name ? MMArmature::create(name) : nullptr;
    // Callers must expect null for a null, empty or unknown name.
    if (!armature) {
        marmot::MMLog("ActionFramework: no armature \"%s\" is loaded", name ? name : "");
        return nullptr;
    }
    if (removeOnLoop) {
        // Registered before playback starts. A movement that finishes with a plain complete event,
        // not a loop, leaves the armature in place.
        armature->getAnimation()->setMovementEventCallFunc(this,
                                                           movementEvent_selector(ActionFramework::onArmatureOver));
    }
    armature->getAnimation()->playWithIndex(0, -1, -1, -1, 10000);
    return armature;
}
