#ifndef CLASSES_UI_BATTLE_ACTION_FIGHTACTIONMIFA_H
#define CLASSES_UI_BATTLE_ACTION_FIGHTACTIONMIFA_H

#include <set>

#include "Classes/ui/battle/action/FightActionFramework.h"

// Plays one secret-art step: for every DT_BuffEffect of the order, the secret
// art's armature on the fighter and the glow at the fighter's secret-art
// frame, side by side; the step ends when every secret-art armature has
// finished its first pass. An effect whose fighter or armature is missing
// counts as finished at once. One player serves every secret-art step of a
// sequencer node.
class FightActionMifa : public FightActionFramework {
public:
    // Autoreleased.
    static FightActionMifa* create();

    bool init() override;
    // Plays every effect of the order's array on the cells of DefNodes.
    void optMifaAction() override;
    // Plays one effect.
    void optMifaAction(marmot::MMObject* effect);
    void onArmatureOver(marmot::extension::MMArmature* armature, marmot::extension::MovementEventType type,
                        const char* movementId) override;

    int getMifaCount() const { return m_mifaCount; }

private:
    FightActionMifa() = default;
    // One effect of the current step is over.
    void countDown(DT_UIBattleOPT* order);

    int m_mifaCount = 0;
    // The current step's secret-art armatures still playing.
    std::set<marmot::extension::MMArmature*> m_playing;
};

#endif
