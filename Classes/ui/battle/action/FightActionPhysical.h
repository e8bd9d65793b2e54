#ifndef CLASSES_UI_BATTLE_ACTION_FIGHTACTIONPHYSICAL_H
#define CLASSES_UI_BATTLE_ACTION_FIGHTACTIONPHYSICAL_H

#include "Classes/ui/battle/action/FightActionFramework.h"
#include "Classes/ui/battle/action/PositionTool.h"

namespace marmot {
class MMSprite;
}

// Plays one physical attack: the attacker lifts toward its first target while
// a shadow slides away beneath it (prepare), dashes to the contact point
// (the attack step ends there and the hurts start) and springs back. Without
// an attacker or a target each step ends at once.
class FightActionPhysical : public FightActionFramework {
public:
    // Autoreleased.
    static FightActionPhysical* create();
    ~FightActionPhysical() override;

    bool init() override;
    void optPrepareAction() override;
    void optAttackAction() override;
    // The return alone (reached only through the screen's move-back handler).
    void optFinishAction() override;

    PositionTool& positionTool() { return m_positionTool; }
    // The prepare step's shadow while it hangs on the attacker (else null).
    marmot::MMSprite* getShadow();

private:
    FightActionPhysical();
    // The shadow slides home and goes; the cell's own nodes are never touched.
    void returnShadow();
    marmot::MMNode* firstTarget();

    PositionTool m_positionTool;
    marmot::MMSprite* m_shadow;  // retained while it exists
};

#endif
