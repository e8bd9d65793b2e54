#ifndef CLASSES_UI_BATTLE_ACTION_FIGHTACTIONHURT_H
#define CLASSES_UI_BATTLE_ACTION_FIGHTACTIONHURT_H

#include "Classes/ui/battle/action/FightActionFramework.h"

// Plays one hurt: the damage number pops over the hurt fighter on a
// background of the causing attack's kind, the screen gives the cell the
// damage, and the step ends 0.6 s after it started. Without a cell the step
// ends at once.
class FightActionHurt : public FightActionFramework {
public:
    // Autoreleased.
    static FightActionHurt* create();

    bool init() override;
    void optHurtAction() override;

    // The hurt background of a background index (0 fire, 1 poison, 2 thunder, 3 other).
    static std::string backgroundPath(int index);

private:
    FightActionHurt() = default;
};

#endif
