#ifndef CLASSES_UI_BATTLE_ACTION_FIGHTACTIONMAGIC_H
#define CLASSES_UI_BATTLE_ACTION_FIGHTACTIONMAGIC_H

#include "Classes/framework/utils/TemplateLookup.h"
#include "Classes/ui/battle/action/FightActionFramework.h"

class DT_BattleActionResult;

// Plays one magic attack: the magic item's charge on the attacker with its
// name picture and sound, the launch at the attacker (the prepare step ends
// with its first pass), then a hit on every target and, 0.6 s later, the
// hurts (the attack step ends). A missing effect ends its part at once.
class FightActionMagic : public FightActionFramework {
public:
    // Autoreleased; null when initWithData fails.
    static FightActionMagic* createWithData(DT_BattleActionResult* action);
    ~FightActionMagic() override;

    bool initWithData(DT_BattleActionResult* action);
    void onArmatureOver(marmot::extension::MMArmature* armature, marmot::extension::MovementEventType type,
                        const char* movementId) override;
    void optPrepareAction() override;
    void optAttackAction() override;

    void onPrepareOver(marmot::extension::MMArmature* armature, marmot::extension::MovementEventType type,
                       const char* movementId);
    void optAtkPrepare();
    // One target's 0.6 s have passed (the object is the attack step's order).
    void onHurtBegin(marmot::MMObject* order);

    int getPhase() const { return m_phase; }
    const TemplateRecord& getWugong() const { return m_wugong; }
    // The name picture of a magic item type id.
    static std::string magicNamePath(int64_t typeId);

private:
    FightActionMagic();

    int m_phase;
    DT_BattleActionResult* m_actionResult;
    TemplateRecord m_wugong;
    // The charge has handed over to the launch.
    bool m_launched;
    // Hits whose 0.6 s have not yet passed.
    int m_hitsPending;
};

#endif
