#ifndef CLASSES_FRAMEWORK_UTILS_ACTIONFRAMEWORK_H
#define CLASSES_FRAMEWORK_UTILS_ACTIONFRAMEWORK_H

#include "extensions/MarmotStudio/Armature/animation/MMArmatureAnimation.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMCallFuncO;
class MMSequence;
namespace extension {
class MMArmature;
}
}  // namespace marmot

// Builds actions and armatures whose end takes a node off the scene: the
// pop-up numbers and effect armatures of the battle's action players.
// Main thread only.
class ActionFramework : public marmot::MMObject {
public:
    // Removes `object` from its parent when it is a node; anything else is ignored.
    virtual void onActionOver(marmot::MMObject* object);
    // Removes the armature from its parent when a loop of its movement has
    // completed (type 2); start and complete events change nothing.
    virtual void onArmatureOver(marmot::extension::MMArmature* armature, marmot::extension::MovementEventType type,
                                const char* movementId);

    // Scale to 1.2, 0.5 and 1.0 (0.07 s each), to 0.8 (0.1 s), fade out
    // (0.5 s), then onActionOver(object). Autoreleased; the caller runs it on
    // the node it passes.
    marmot::MMSequence* createZoomAction(marmot::MMObject* object);
    // An instant action calling onActionOver(object) (autoreleased; keeps
    // this framework and the object alive until it has run or gone).
    marmot::MMCallFuncO* createActionOverFunc(marmot::MMObject* object);
    // The armature `name` (autoreleased, no parent) with its first movement
    // started on the movement's own settings; with `removeOnLoop` its
    // movement events reach onArmatureOver. Null when the armature is not
    // loaded (logged).
    marmot::extension::MMArmature* createArmature(const char* name, bool removeOnLoop);
};

#endif
