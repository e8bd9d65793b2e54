#ifndef CLASSES_UI_BATTLE_ACTION_FIGHTACTIONCENTER_H
#define CLASSES_UI_BATTLE_ACTION_FIGHTACTIONCENTER_H

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMShake;
}

class FightActionFramework;
class FightActionMifa;

// The battle screen's dispatcher: forwards each step of the replay to its
// player. One per battle screen; destroying it ends the battle's resources
// and drops the textures nothing uses any more.
class FightActionCenter : public marmot::MMObject {
public:
    // Autoreleased.
    static FightActionCenter* create();
    ~FightActionCenter() override;
    bool init();

    void optMifaAction(FightActionMifa* player);
    void optPrepareAction(FightActionFramework* player);
    void optAttackAction(FightActionFramework* player);
    // Runs the player's finish step.
    void optMoveBackAction(FightActionFramework* player);
    void optHurtAction(FightActionFramework* player);
    // A new shake of 0.3 s within 10 points (autoreleased).
    marmot::MMShake* shakeAction();

private:
    FightActionCenter() = default;
};

#endif
