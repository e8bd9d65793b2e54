#ifndef CLASSES_UI_BATTLE_ACTION_FIGHTACTIONARMATURECBK_H
#define CLASSES_UI_BATTLE_ACTION_FIGHTACTIONARMATURECBK_H

#include "extensions/MarmotStudio/Armature/animation/MMArmatureAnimation.h"
#include "marmot/cocoa/MMObject.h"

// The movement-event target of a magic attack's hit armature: removes the
// armature when its pass ends. Attach it with watch(), which lets the
// armature keep it alive for as long as the armature lives.
class FightActionArmatureCbk : public marmot::MMObject {
public:
    // Autoreleased.
    static FightActionArmatureCbk* create();
    bool init();
    // Routes the armature's movement events here and hands this object to it.
    void watch(marmot::extension::MMArmature* armature);
    void onArmatureOver(marmot::extension::MMArmature* armature, marmot::extension::MovementEventType type,
                        const char* movementId);
};

#endif
